/*
 * Drives the player character. It loads tuning, combos and hit volumes from XML and the catalogue,
 * then each frame runs a state machine over idle, running, combo attacks, guard, dash, impact,
 * death, revolver and abduction states. update is the hub: it regenerates life, calls the current
 * state's handler, then moves and poses the body, repositions the sword, area and line volumes and
 * applies their hits to the characters they touch. Input, camera, sound, effects, HUD, explosions
 * and boss strikes all go through services_, and each member is checked before use, so a missing
 * one just turns its effect off. Combo moves share timers and flags that enterAttack, move
 * switches and abortCurrentState reset together, and kills earn the bullets that revolver entry
 * and combo transitions spend.
 */
#include "characters/EntityPlayer.h"

#include "base/DebugText.h"
#include "base/Log.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/AITypeNames.h"
#include "characters/IIAAlien.h"
#include "characters/IPlayerHud.h"
#include "platform/Input.h"
#include "world/CollisionWorld.h"
#include "world/Inventario.h"
#include "world/Objeto_colision_LOD.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kYellow = 0xFFFFFF00;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr const char* kDataFolder = "./data/xml/";
constexpr const char* kModelName = "feng_niu";
constexpr const char* kFatalityEffect = "fatality.xml";
// Depth of the line volume, which also sets its placement: 15 / 2.2 puts the box's centre about
// 6.82 ahead of the player.
constexpr float kLineLength = 15.0f;
// The long box stands this high and reaches its depth / 2.2 ahead.
constexpr float kAttackBoxHeight = 1.0f;
constexpr float kAttackBoxReach = 2.2f;

// Adds or subtracts whole turns until the angle lies in [-π, π]. For example 4.0 becomes 4.0 −
// 6.283 = −2.283, so turnTowards is always given a wrapped target.
float wrapAngle(float a) {
    while (a > kPi) {
        a -= 2.0f * kPi;
    }
    while (a < -kPi) {
        a += 2.0f * kPi;
    }
    return a;
}

// The two specials make the player invulnerable while they play, and they start without the whoosh
// that the other moves get.
bool isSpecialMove(const std::string& move) {
    return move == "fatality" || move == "area";
}

}  // namespace

TEntityPlayer::TEntityPlayer() : IPersonaje(true, true, 0.0f) {
    yaw = kPi;
    modelPoints[0] = Vec3(-0.067f, 1.43f, 0.916f);
    modelPoints[1] = Vec3(0.466f, 1.425f, 0.791f);
    modelPoints[2] = Vec3(-0.587f, 1.42f, 0.705f);
    // The world matrix is rebuilt after yaw is set, so the first matrix already faces π.
    updateWorldMatrix();
}

TEntityPlayer::~TEntityPlayer() {
    // The collision world calls back into the player as the body leaves,
    // which must happen while this is still a whole player.
    dropBody();
}

// ---- loading ---------------------------------------------------------------

void TEntityPlayer::loadFromXml(const std::string& file) {
    // Its problems were logged once each by the reader.
    XMLPlayer loader;
    // file is a name relative to the XML data folder.
    loader.load(kDataFolder + file);
    applyTuning(loader.getTuning());
    loadCrosshair();
    initFromCatalogue(kModelName, "");
    createHitVolumes();
    // createEffect is optional. A null effect only switches the fatality glow off, since every use
    // of fatalityEffect checks it first.
    fatalityEffect = services_.createEffect ? services_.createEffect(kFatalityEffect) : nullptr;
    if (fatalityEffect == nullptr) {
        LOG_WARNING("world", "the stampede's effect %s was not made", kFatalityEffect);
    }
}

// Copies the tuning into the player's fields, and the first shot interval starts at its maximum.
// The attack slot pool is rebuilt last because it is sized from attackSlotCount and
// attackSlotCooldown just copied, and it replaces any previous pool.
void TEntityPlayer::applyTuning(const TPlayerTuning& t) {
    maxLife = t.maxLife;
    attackSlotCount = t.attackSlotCount;
    attackSlotCooldown = t.attackSlotCooldown;
    maxBlock = t.maxBlock;
    walkSpeed = t.walkSpeed;
    dashTime = t.dashTime;
    impactTime = t.impactTime;
    explosionDelayMin = t.explosionDelayMin;
    explosionDelayMax = t.explosionDelayMax;
    shotIntervalMin = t.shotIntervalMin;
    shotIntervalMax = t.shotIntervalMax;
    shotInterval = t.shotIntervalMax;
    bulletImpactTime = t.bulletImpactTime;
    revolverMaxTime = t.revolverMaxTime;
    maxBullets = t.maxBullets;
    revolverDamage = t.revolverDamage;
    revolverAreaDamage = t.revolverAreaDamage;
    revolverAreaRadius = t.revolverAreaRadius;
    rangeFar = t.rangeFar;
    rangeNear = t.rangeNear;
    stampedeFreqMin = t.stampedeFreqMin;
    stampedeFreqMax = t.stampedeFreqMax;
    forwardInertia = t.inertia;
    setStateTable(t.states);
    attackSlots = std::make_unique<CAttackSlots>(attackSlotCount, attackSlotCooldown);
}

// The three volumes are owned by the player, so getOwner on one of them leads back here. The body
// capsule serves faceNearestEnemy's query, the wider capsule the area special, and the
// kLineLength-deep box the stampede. The body volume is placed only here and in faceNearestEnemy,
// while placeVolumes moves the other two.
void TEntityPlayer::createHitVolumes() {
    bodyHitVolume = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
    bodyHitVolume->makeCapsule(3.0f, 2.0f);
    areaHitVolume = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
    areaHitVolume->makeCapsule(5.0f, 2.0f);
    lineHitVolume = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume);
    lineHitVolume->makeBox(2.5f, 2.0f, kLineLength);
    for (CObjeto_colision_LOD* v :
         {bodyHitVolume.get(), areaHitVolume.get(), lineHitVolume.get()}) {
        v->setOwner(this);
    }
    bodyHitVolume->setPosition(position.x, position.y, position.z);
    placeVolumes();
}

void TEntityPlayer::reloadModel() {
    deactivate();
    loadCrosshair();
    // What the catalogue draws and carries is made anew: the render items,
    // and the trackers with their items (the sword among them), each item a
    // new pick of its tracker's candidates. The old ones go while the player
    // is out of the lists. The skeleton, the body and the hit volumes stay.
    if (const TEntidadData* record = lookUp(kModelName, "")) {
        // A model whose load failed keeps its previous render items and trackers untouched.
        if (!modelFailed()) {
            buildRenderItems(*record);
            createTrackers(*record);
        }
    } else {
        LOG_WARNING("world", "the catalogue has no %s: the player keeps his model", kModelName);
    }
    // The reloaded player is set back at the origin before being put back into the lists.
    position = Vec3(0.0f);
    updateWorldMatrix();
    activate();
}

// Non-empty comboDocument_ text is parsed in place of the file, under the same file name for
// messages. The issue list is carried from one load to the next. The combo timers and flags are
// reset so that no switch chosen under the old table fires in the new one.
void TEntityPlayer::loadCombos() {
    // Its problems were logged once each by the reader.
    XMLCombosParser loader;
    loader.setFallback("moves not read cannot be played");
    loader.setKnownIssues(comboIssues_);
    const std::string path = std::string(kDataFolder) + XMLCombosParser::kFileName;
    if (comboDocument_.empty()) {
        loader.load(path);
    } else {
        loader.loadText(comboDocument_, XMLCombosParser::kFileName);
    }
    comboIssues_ = loader.getIssues();
    combos = loader.getCombos();
    comboTimer = 0.0f;
    switchTime = 0.0f;
    nextMove.clear();
    nextChosen = false;
    blendStarted = false;
    areaTriggered = false;
}

// ---- services --------------------------------------------------------------

void TEntityPlayer::debugLine(const std::string& text, std::uint32_t colour, bool top) {
    // Does nothing when no debug text service is present. stateLine below prefixes the state name
    // through it.
    if (services_.debugText != nullptr) {
        services_.debugText->addLine(text, colour, top);
    }
}

void TEntityPlayer::stateLine(const char* name) {
    debugLine(std::string("PLAYER STATE: ") + name);
}

// Without a gameState service the game counts as playing, so stateInit can run.
bool TEntityPlayer::isPlaying() const {
    return !services_.gameState || services_.gameState() == kGameStatePlaying;
}

// With no input service, pressed, down and value report false and 0.
bool TEntityPlayer::pressed(int action) const {
    return services_.input != nullptr && services_.input->isPressed(action);
}

bool TEntityPlayer::down(int action) const {
    return services_.input != nullptr && services_.input->isDown(action);
}

float TEntityPlayer::value(int action) const {
    return services_.input != nullptr ? services_.input->getValue(action) : 0.0f;
}

float TEntityPlayer::cameraYaw() const {
    // Without a camera service the camera yaw is taken as 0, so steering is relative to world yaw.
    return services_.cameraYaw ? services_.cameraYaw() : 0.0f;
}

void TEntityPlayer::sound(const std::string& name, bool restart) {
    if (services_.playSound) {
        services_.playSound(name, restart);
    }
}

void TEntityPlayer::effect(const std::string& name, const Vec3& where, float effectYaw) {
    if (services_.spawnEffect) {
        services_.spawnEffect(name, where, effectYaw);
    }
}

// One rumble and one camera shake per strike. applyMeleeHits calls this once per touched body and
// once per boss strike.
void TEntityPlayer::strikeFeedback() {
    if (services_.input != nullptr) {
        services_.input->startRumble(0.15f, 1.0f);
    }
    if (services_.cameraShake) {
        services_.cameraShake();
    }
}

// ---- per frame -------------------------------------------------------------

void TEntityPlayer::stateInit() {
    // Outside play it returns at once and stays in the init state, so it tries again on the next
    // frame. It refills block and life, and latches the camera yaw and the current yaw as the
    // references that turnByButtons compares against.
    if (!isPlaying()) {
        return;
    }
    abortCurrentState();
    stateTimer = 0.0f;
    block = maxBlock;
    life = maxLife;
    stateLine("INIT");
    regenTimer = 0.0f;
    moveYawReference = cameraYaw();
    initialYaw = yaw;
    loadCombos();
    setAnimState(kPlayerIdle);
}

void TEntityPlayer::update(float dt) {
    if (services_.debugText != nullptr) {
        services_.debugText->addLinef(CDebugText::kDefaultColour, true, "ELAPSED TIME: %f",
                                      static_cast<double>(dt));
    }
    frameDt = dt;
    // The skip button stops a cutscene only while control is off and the cutscene says it can be
    // interrupted.
    if (pressed(kPlayerSkip) && noControl && services_.cutsceneInterruptible &&
        services_.stopCutscene && services_.cutsceneInterruptible()) {
        services_.stopCutscene();
    }
    const int gameState = services_.gameState ? services_.gameState() : kGameStatePlaying;
    // Pause and the tutorial freeze everything, including animation and the stampede show.
    // noControl alone, in a cutscene, skips the states but still animates.
    const bool frozen = gameState == kGameStatePaused || gameState == kGameStateTutorial;
    if (frozen || noControl) {
        debugLine("GAME PAUSED", kYellow);
        // In a cutscene the player keeps animating.
        if (!frozen) {
            updateSkeleton(dt);
        }
    } else {
        regenTimer += dt;
        // A hit zeroes regenTimer, so no life returns until the timer passes kRegenDelay. Each
        // step then subtracts one second, so later steps come about a second apart while the timer
        // keeps running. The timer also runs during impact, death and revolver mode, where the
        // step itself is held back.
        if (regenTimer > kRegenDelay && state != kPlayerImpact && state != kPlayerDying &&
            state != kPlayerCorpse && !isInRevolverMode()) {
            // Regeneration only ever raises life: a maximum above the cap
            // is not cut down to it.
            if (life < kRegenCap) {
                life = std::min(life + kRegenStep, kRegenCap);
            }
            regenTimer -= 1.0f;
        }
        // The combo timer runs in every state, but enterAttack and move switches zero it, so
        // within an attack it counts from the start of the current move.
        comboTimer += dt;

        switch (state) {
            case kPlayerInit:
                stateInit();
                break;
            case kPlayerIdle:
                updateIdle();
                break;
            case kPlayerRunning:
                updateRunning();
                break;
            case kPlayerAttacking:
                updateAttacking();
                break;
            case kPlayerStartBlock:
                updateStartBlock(dt);
                break;
            case kPlayerBlocking:
                updateBlocking();
                break;
            case kPlayerStopBlock:
                updateStopBlock(dt);
                break;
            case kPlayerDashing:
                updateDashing(dt);
                break;
            case kPlayerImpact:
                updateImpact(dt);
                break;
            case kPlayerDying:
                updateDying(dt);
                break;
            case kPlayerCorpse:
                stateLine("CORPSE");
                break;
            case kPlayerRevolverStart:
                updateRevolverStart();
                break;
            case kPlayerRevolverAim:
                updateRevolverAim(dt);
                break;
            case kPlayerDrawGun:
                updateDrawGun(dt);
                break;
            case kPlayerShooting:
                updateShooting(dt);
                break;
            case kPlayerShotWait:
                updateShotWait(dt, kPlayerHolsterGun);
                break;
            case kPlayerHolsterGun:
                updateHolsterGun(dt);
                break;
            case kPlayerHolsterReturn:
                updateShotWait(dt, kPlayerHolsterGunIdle);
                break;
            case kPlayerHolsterGunIdle:
                updateHolsterGunIdle(dt);
                break;
            case kPlayerChangeTarget:
                updateChangeTarget(dt);
                break;
            case kPlayerAimEntry:
                updateAimEntry(dt);
                break;
            case kPlayerPreAbduction:
                updatePreAbduction(dt);
                break;
            case kPlayerPreAbductionIdle:
                updatePreAbductionIdle(dt);
                break;
            case kPlayerAbducted:
                updateAbducted(dt);
                break;
            case kPlayerAbductedStandby:
                updateAbductedStandby(dt);
                break;
            case kPlayerPreIdleStandby:
                updatePreIdleStandby();
                break;
            case kPlayerPreIdle:
                updatePreIdle(dt);
                break;
            default:
                updateNotBuilt();
                break;
        }
        // A move's price is paid at its blend-out or not at all.
        if (state != kPlayerAttacking) {
            pendingBulletCost = 0;
        }

        // The order matters: movement, pose, body, sword tracker and volumes are all brought to
        // this frame before any hit is tested, so strikes use this frame's positions.
        applyMovement(dt);
        updateSkeleton(dt);
        placeBody();
        // The sword's box follows its bone as this frame's pose has it.
        if (TTrackerBoneEntityColision* weapon = weaponTracker()) {
            weapon->update(dt);
        }
        placeVolumes();
        // Only the sword passes isWeapon as true, which changes the outcome only during the
        // fatality.
        applyMeleeHits(getWeaponVolume(), damageActive, true);
        applyMeleeHits(areaHitVolume.get(), areaHitActive, false);
        applyMeleeHits(lineHitVolume.get(), lineHitActive, false);
        if (attackSlots) {
            attackSlots->update(dt);
        }
    }
    // The stampede's glow and blast keep running in cutscenes, but not while paused.
    if (!frozen) {
        updateStampedeShow(dt);
    }

    if (services_.debugText != nullptr) {
        CDebugText& text = *services_.debugText;
        text.addLinef(kGreen, false, "LIFE: [%d / 100]", life);
        text.addLinef(kBlue, false, "BLOCK: [%d / 40]", block);
        text.addLine("[M / B] adds bullets [N / RShoulder] removes bullets");
        text.addLine("[B / START] simulates being hit");
        text.addLinef(CDebugText::kDefaultColour, true, "SLOTS: [ %d / %d ]",
                      attackSlots ? attackSlots->getFree() : 0, attackSlotCount);
        text.addLinef(CDebugText::kDefaultColour, true, "YAW: [%4.5f]", static_cast<double>(yaw));
    }
}

// The area capsule is centred on the player, and the line box is set along the heading by
// placeAttackBox. The body volume is not moved here.
void TEntityPlayer::placeVolumes() {
    if (areaHitVolume != nullptr) {
        areaHitVolume->setPosition(position.x, position.y, position.z);
    }
    placeAttackBox(lineHitVolume.get(), position, yaw);
}

// Returns the first of the player's trackers that is a bone collision tracker with a box. Handles
// are looked up on every call, so after reloadModel rebuilds the trackers the new sword is found.
// Without a tracker manager the result is null.
TTrackerBoneEntityColision* TEntityPlayer::weaponTracker() const {
    const CTrackerManager* trackers = worldServices().trackers;
    if (trackers == nullptr) {
        return nullptr;
    }
    for (std::uint32_t handle : meshTrackers) {
        if (auto* carrier = dynamic_cast<TTrackerBoneEntityColision*>(trackers->find(handle))) {
            if (carrier->collisionBox != nullptr) {
                return carrier;
            }
        }
    }
    return nullptr;
}

CObjeto_colision_LOD* TEntityPlayer::getWeaponVolume() const {
    TTrackerBoneEntityColision* carrier = weaponTracker();
    return carrier != nullptr ? carrier->collisionBox.get() : nullptr;
}

// Only the box's depth is used. For the line box, depth 15 puts the centre 15 / 2.2 ≈ 6.82 ahead
// and 1 up, and the box is turned about the vertical axis by boxYaw. A null box is ignored.
void TEntityPlayer::placeAttackBox(CObjeto_colision_LOD* box, const Vec3& where, float boxYaw) {
    if (box == nullptr) {
        return;
    }
    float width = 0.0f;
    float height = 0.0f;
    float depth = 0.0f;
    box->getSize(width, height, depth);
    const Vec3 at = where + Vec3(0.0f, kAttackBoxHeight, 0.0f) +
                    directionFromYaw(boxYaw) * (depth / kAttackBoxReach);
    box->setRotationAxisAngle(false, true, false, boxYaw);
    box->setPosition(at.x, at.y, at.z);
}

// ---- steering --------------------------------------------------------------

bool TEntityPlayer::turnByButtons(bool up, bool left, bool downButton, bool right,
                                  float cameraYawNow, float turnTime) {
    // Maps buttons to an angle relative to the camera: up alone 0, up+left π/4, up+right −π/4,
    // down π, down+left 3π/4, down+right −3π/4, left π/2, right −π/2. Left wins over right. With
    // no direction button it returns false without turning.
    float angle = 0.0f;
    if (up) {
        angle = left ? kPi * 0.25f : (right ? -kPi * 0.25f : 0.0f);
    } else if (downButton) {
        angle = left ? kPi * 0.75f : (right ? -kPi * 0.75f : kPi);
    } else if (left) {
        angle = kHalfPi;
    } else if (right) {
        angle = -kHalfPi;
    } else {
        return false;
    }
    float aim = 0.0f;
    if (angle != initialYaw) {
        // A new direction latches the camera's yaw, so turning the camera
        // while the same buttons stay held does not swing the run around.
        initialYaw = angle;
        moveYawReference = cameraYaw();
        aim = angle + moveYawReference;
    } else {
        // When the angle is unchanged, the caller's yaw is used. steerByInput passes the latched
        // reference unless followCamera is set, and readDashDirection passes the live camera.
        aim = angle + cameraYawNow;
    }
    turnTowards(frameDt, wrapAngle(aim), turnTime);
    return true;
}

// Any non-zero stick reading steers, with no dead zone here, and always against the live camera.
// atan2(-x, y) turns stick up (0, 1) into 0 and stick right (1, 0) into −π/2, matching the
// buttons. followCamera refreshes the latched reference that the button path uses. The return
// value tells the caller whether the player is steering.
bool TEntityPlayer::steerByInput(float turnTime, bool followCamera) {
    float camera = moveYawReference;
    if (followCamera) {
        camera = cameraYaw();
        moveYawReference = camera;
    }
    const float x = value(kPlayerStickX);
    const float y = value(kPlayerStickY);
    if (x == 0.0f && y == 0.0f) {
        return turnByButtons(down(kPlayerUp), down(kPlayerLeft), down(kPlayerDown),
                             down(kPlayerRight), camera, turnTime);
    }
    turnTowards(frameDt, wrapAngle(std::atan2(-x, y) + cameraYaw()), turnTime);
    return true;
}

// A stick dash needs the stick to pass through neutral first. updateRunning clears stickNeutral
// when entering the guard, so a stick still held from running does not dash at once. Buttons can
// dash at any time.
bool TEntityPlayer::readDashDirection() {
    const float x = value(kPlayerStickX);
    const float y = value(kPlayerStickY);
    if (x == 0.0f && y == 0.0f) {
        stickNeutral = true;
        return turnByButtons(pressed(kPlayerUp), pressed(kPlayerLeft), pressed(kPlayerDown),
                             pressed(kPlayerRight), cameraYaw(), 0.2f);
    }
    if (!stickNeutral) {
        return false;
    }
    turnTowards(frameDt, wrapAngle(std::atan2(-x, y) + cameraYaw()), 0.2f);
    return true;
}

// ---- locomotion ------------------------------------------------------------

bool TEntityPlayer::startAttack() {
    // If several opening buttons are pressed in the same frame, the later entry in kComboOpenings
    // sets the move, and each pressed button plays its own whoosh.
    bool started = false;
    for (const TComboOpening& opening : kComboOpenings) {
        if (pressed(opening.button)) {
            currentMove = opening.move;
            sound("whoosh", false);
            started = true;
        }
    }
    return started;
}

// Resets every per-move timer and flag, empties the input queue, and blends from fromAnimation
// into currentMove.
void TEntityPlayer::enterAttack(const char* fromAnimation) {
    setAnimState(kPlayerAttacking);
    stateTimer = 0.0f;
    comboTimer = 0.0f;
    switchTime = 0.0f;
    nextMove.clear();
    nextChosen = false;
    blendStarted = false;
    areaTriggered = false;
    stampedePhase = 0;
    pendingBulletCost = 0;
    inputQueue.clear();
    applyTransition(fromAnimation, currentMove);
    currentAnim = currentMove;
}

// The guard meter opened here is closed by the stop-block end, by a dash, or by abortCurrentState
// while blocking.
void TEntityPlayer::enterGuard() {
    stateTimer = 0.0f;
    setAnimState(kPlayerStartBlock);
    if (services_.hud != nullptr) {
        services_.hud->openGuardMeter();
    }
}

// The checks run in priority order: attack, then steering, then guard, then revolver, then a
// pending abduction step. The first that applies wins the frame.
void TEntityPlayer::updateIdle() {
    stateLine("IDLE");
    if (startAttack()) {
        enterAttack("idle");
    } else if (steerByInput(0.2f, true)) {
        setAnimState(kPlayerRunning);
    } else if (pressed(kPlayerGuard)) {
        enterGuard();
    } else if (bullets == kFullCylinder && pressed(kPlayerRevolver)) {
        setAnimState(kPlayerRevolverStart);
    } else if (abductionStep) {
        abductionStep = false;
        stateTimer = 0.0f;
        setAnimState(kPlayerPreAbduction);
    }
}

// While running, steering keeps the latched camera reference (followCamera is false), and the walk
// speed is requested again on every frame the player steers.
void TEntityPlayer::updateRunning() {
    stateLine("RUNNING");
    if (startAttack()) {
        enterAttack("run");
    } else if (pressed(kPlayerGuard)) {
        enterGuard();
        stickNeutral = false;
    } else if (steerByInput(0.2f, false)) {
        forwardRequest = walkSpeed;
    } else {
        setAnimState(kPlayerIdle);
    }
}

// ---- melee -----------------------------------------------------------------

void TEntityPlayer::bufferAttackInput() {
    // Presses are queued in the fixed order strong, weak, revolver. The queue lasts across frames
    // until a transition uses it or it is cleared.
    for (int action : {kPlayerStrong, kPlayerWeak, kPlayerRevolver}) {
        if (pressed(action)) {
            inputQueue.push_back(action);
        }
    }
}

// Closes all three volumes and empties hitList, so the next window may strike the same bodies
// again.
void TEntityPlayer::clearAttack() {
    damageActive = false;
    areaHitActive = false;
    lineHitActive = false;
    hitList.clear();
}

void TEntityPlayer::updateAttacking() {
    bufferAttackInput();
    stateLine("ATTACKING");
    const float t = comboTimer;
    const TComboRecord& move = combo(currentMove);

    // The move ends once the timer reaches its duration, even if a chosen next move has a switch
    // time beyond that.
    if (move.duration <= t) {
        setAnimState(kPlayerIdle);
        clearAttack();
        return;
    }

    // areaTriggered gates both specials. The area move fires once, 2 s in, and also opens the area
    // volume.
    if (!areaTriggered) {
        if (currentMove == "fatality") {
            updateStampede();
        } else if (currentMove == "area" && t >= 2.0f) {
            effect("vacas_area.xml", position, yaw);
            if (services_.spawnExplosion) {
                services_.spawnExplosion("area", position);
            }
            sound("area", true);
            areaTriggered = true;
            areaHitActive = true;
        }
    }

    updateFeetLock(t, move.feetLockedAtStart, move.lockWindow1Start, move.lockWindow1End,
                   move.lockWindow2Start, move.lockWindow2End);

    // The blend-out runs only while no next move is chosen. From here on, steering or guard may
    // cut the move short.
    if (move.blendOut && !nextChosen && move.blendOutStart <= t && t < move.duration) {
        if (!blendStarted) {
            blendStarted = true;
            applyTransition(currentMove, "idle");
            currentAnim = "idle";
            // Pays the move's bullet cost, clamped at zero. For example, 6 bullets with a cost of
            // 3 leaves 3, and the gun display is updated only when something was paid.
            bullets = std::max(0, bullets - pendingBulletCost);
            if (pendingBulletCost > 0) {
                gunSetBullets(bullets);
            }
            pendingBulletCost = 0;
            if (isSpecialMove(currentMove)) {
                invulnerable = false;
            }
            if (currentMove == "fatality") {
                releaseFatalityCamera();
            }
        }
        // Leaving the move early closes its hit volumes with it, the
        // weapon's too: nothing strikes from a run or a guard.
        if (steerByInput(1.2f, true)) {
            setAnimState(kPlayerRunning);
            clearAttack();
            return;
        }
        if (down(kPlayerGuard)) {
            enterGuard();
            clearAttack();
            return;
        }
    }

    // Damage runs from damageStart to damageEnd. The fatality keeps currentDamage after its window
    // closes, so the stampede's line volume later strikes with the move's damage.
    if (t >= move.damageEnd) {
        if (damageActive) {
            damageActive = false;
            if (currentMove != "fatality") {
                currentDamage = 0.0f;
            }
            hitList.clear();
        }
    } else if (t >= move.damageStart && !damageActive) {
        damageActive = true;
        currentDamage = move.damageAmount;
    }

    // The switch happens at switchTime on the current move's clock, and that clock then restarts
    // from zero for the new move.
    if (nextChosen) {
        if (switchTime <= t) {
            applyTransition(currentMove, nextMove);
            currentMove = nextMove;
            currentAnim = currentMove;
            comboTimer = 0.0f;
            nextMove.clear();
            switchTime = 0.0f;
            currentDamage = 0.0f;
            nextChosen = false;
            blendStarted = false;
            areaTriggered = false;
            stampedePhase = 0;
            clearAttack();
            if (!isSpecialMove(currentMove)) {
                sound("whoosh", false);
            } else {
                invulnerable = true;
            }
            // During the fatality the camera rides the Bip01 bone with a near-instant transition.
            // The previous transition time is saved so releaseFatalityCamera can restore it.
            if (currentMove == "fatality") {
                if (services_.setCameraBone) {
                    services_.setCameraBone("Bip01");
                }
                if (services_.cameraTransitionTime) {
                    savedTransitionTime = services_.cameraTransitionTime();
                }
                if (services_.setCameraTransitionTime) {
                    services_.setCameraTransitionTime(0.01f);
                }
                fatalityCamera = true;
            }
        }
    } else if (!inputQueue.empty()) {
        const int button = inputQueue.front();
        bool windowOpen = false;
        for (const TComboTransition& tr : move.transitions) {
            if (tr.windowIn <= t && t <= tr.windowOut && bullets >= tr.bulletCost) {
                windowOpen = true;
                if (tr.button == button) {
                    nextChosen = true;
                    if (!inputQueue.empty()) {
                        inputQueue.pop_front();
                    }
                    nextMove = tr.nextAnimation;
                    switchTime = tr.switchTime;
                    pendingBulletCost = tr.bulletCost;
                }
            }
        }
        // Example: with a window of 0.3–0.6, a press made at 0.1 stays queued until 0.3. A press
        // that finds a window open but matches none of its transitions empties the queue.
        if (windowOpen && !nextChosen) {
            inputQueue.clear();
        }
    }
}

// The debug line shows the times multiplied by 30. The return value tells whether the feet are
// locked this frame, and an unlocked frame lets the player steer or else face the nearest enemy.
bool TEntityPlayer::updateFeetLock(float t, bool lockedAtStart, float ini1, float fin1, float ini2,
                                   float fin2) {
    if (services_.debugText != nullptr) {
        services_.debugText->addLinef(
            kYellow, true,
            "Datos bloqueo pies: timer %4.2f ini1 %4.2f fin1 %4.2f ini2 %4.2f fin2 %4.2f",
            static_cast<double>(t * 30.0f), static_cast<double>(ini1 * 30.0f),
            static_cast<double>(fin1 * 30.0f), static_cast<double>(ini2 * 30.0f),
            static_cast<double>(fin2 * 30.0f));
    }
    bool locked = false;
    if (fin1 != 0.0f) {
        bool inside = false;
        if (t >= ini1 && t <= fin1) {
            inside = true;
        } else if (t > fin1) {
            inside = t >= ini2 && t <= fin2;
        }
        // If fin1 is 0 there are no windows and the feet are never locked. Window 2 is tested only
        // after t passes fin1. Example: ini1 0.2, fin1 0.5, t 0.3 gives inside, so the feet are
        // locked when lockedAtStart is false and free when it is true.
        locked = inside == !lockedAtStart;
    }
    if (!locked) {
        if (!steerByInput(1.2f, true)) {
            faceNearestEnemy();
        }
        debugLine("PUEDE MOVERSE", kYellow);
    }
    return locked;
}

void TEntityPlayer::faceNearestEnemy() {
    CCollisionWorld* world = getCollisionWorld();
    if (world == nullptr || bodyHitVolume == nullptr) {
        return;
    }
    // The body volume is placed here because placeVolumes does not move it.
    bodyHitVolume->setPosition(position.x, position.y, position.z);
    const std::vector<CObjeto_colision*> near =
        world->queryCharactersTouching(bodyHitVolume.get(), bodyCollision.get());
    if (near.empty()) {
        return;
    }
    auto yawTo = [this](CObjeto_colision* body) {
        const IEntity3D* owner = static_cast<CObjeto_colision_LOD*>(body)->getOwner();
        const Vec3 p = owner != nullptr ? owner->position : position;
        return yawFromDirection(p - position);
    };
    // With a single character in reach, the player turns straight to it.
    float goal = yawTo(near.front());
    if (near.size() > 1) {
        // Several in reach: keep the heading when one is already ahead,
        // else turn to the one that needs the smallest turn.
        goal = yaw;
        float best = 99999.0f;
        bool ahead = false;
        for (CObjeto_colision* body : near) {
            const float a = yawTo(body);
            const float d = angleDifference(yaw, a);
            if (std::fabs(d) <= kFacingTolerance) {
                ahead = true;
                break;
            }
            if (std::fabs(d) < best) {
                best = std::fabs(d);
                goal = a;
            }
        }
        if (ahead) {
            goal = yaw;
        }
    }
    turnTowards(frameDt, goal, 1.2f);
}

void TEntityPlayer::applyMeleeHits(CObjeto_colision* volume, bool active, bool isWeapon) {
    CCollisionWorld* world = getCollisionWorld();
    if (!active || volume == nullptr || world == nullptr) {
        return;
    }
    // Boss strikes are counted first, through their own service, which also receives hitList. Each
    // one gets its own feedback.
    if (services_.strikeBoss) {
        const int strikes =
            services_.strikeBoss(*volume, static_cast<int>(currentDamage), position, hitList);
        for (int i = 0; i < strikes; ++i) {
            strikeFeedback();
        }
    }
    const std::vector<CObjeto_colision*> touched =
        world->queryCharactersTouching(volume, bodyCollision.get());
    for (CObjeto_colision* body : touched) {
        // A character an earlier strike of this loop killed may have left
        // the world (and been deleted) already.
        const std::vector<CObjeto_colision*>& present = world->getCharacters();
        if (std::find(present.begin(), present.end(), body) == present.end()) {
            continue;
        }
        auto* owner =
            dynamic_cast<IPersonaje*>(static_cast<CObjeto_colision_LOD*>(body)->getOwner());
        const bool ownerUntouchable = owner != nullptr && owner->untouchable;
        const bool listed = std::find(hitList.begin(), hitList.end(), body) != hitList.end();
        // A body already in hitList is struck again on each frame it is touched, unless its owner
        // is untouchable. Only the first contact adds it to the list.
        if (listed) {
            if (ownerUntouchable) {
                continue;
            }
            strikeFeedback();
            hitCharacter(body);
            continue;
        }
        hitList.push_back(body);
        strikeFeedback();
        if (currentMove == "fatality") {
            if (isWeapon) {
                // When randomInt(0, 4) returns above 1, the strike goes through hitCharacter with
                // the player as source. Otherwise damage goes straight to receiveDamage. Both
                // follow the same bullet rule.
                if (randomInt(0, 4) > 1) {
                    hitCharacter(body);
                } else if (owner != nullptr) {
                    const bool wasAlive = owner->life > 0;
                    const int lifeLeft = owner->receiveDamage(static_cast<int>(currentDamage));
                    if (wasAlive && (lifeLeft <= 0 || strongBlowOnJimbo(owner))) {
                        addBullet();
                    }
                }
            } else if (!ownerUntouchable) {
                hitCharacter(body);
            }
        } else {
            hitCharacter(body);
        }
    }
}

// An owner that is not an IPersonaje counts as alive. A bullet is earned when the hit kills, or
// when it is a strong blow on a Jimbo.
void TEntityPlayer::hitCharacter(CObjeto_colision* body) {
    IEntity3D* owner = static_cast<CObjeto_colision_LOD*>(body)->getOwner();
    if (owner == nullptr) {
        return;
    }
    const Vec3 source = position;
    // Only a living character pays: striking a corpse earns nothing.
    const auto* character = dynamic_cast<const IPersonaje*>(owner);
    const bool wasAlive = character == nullptr || character->life > 0;
    const int lifeLeft = owner->hit(static_cast<int>(currentDamage), &source);
    if (wasAlive && (lifeLeft <= 0 || strongBlowOnJimbo(owner))) {
        addBullet();
    }
}

// A strong blow means more than 10 damage against an alien whose AI type name is kAITypeJimbo.
bool TEntityPlayer::strongBlowOnJimbo(const IEntity3D* owner) const {
    const auto* alien = dynamic_cast<const IIAAlien*>(owner);
    return alien != nullptr && alien->aiTypeName == kAITypeJimbo && currentDamage > 10.0f;
}

void TEntityPlayer::updateStampede() {
    const float t = comboTimer;
    // The glow rides the sword through the charge (phases 1 and 2).
    auto followSword = [this] {
        if (fatalityEffect != nullptr) {
            Vec3 at;
            fatalityEffect->position = getBonePosition(at, "espada", position);
            fatalityEffect->updateWorldMatrix();
            fatalityEffect->update(frameDt);
        }
    };
    // The phases run on the move's clock: glow at 1/6 s, ground smoke at 16/30 s, random
    // hoof-falls until 47/30 s, smoke again at 2.4 s, and the stampede itself at 2.9 s.
    switch (stampedePhase) {
        case 0:
            if (t >= 1.0f / 6.0f) {
                if (fatalityEffect != nullptr) {
                    fatalityEffect->activate();
                }
                followSword();
                stampedePhase = 1;
            }
            break;
        case 1:
            followSword();
            if (t >= 16.0f / 30.0f) {
                effect("humo_suelo.xml", position + Vec3(0.0f, 0.15f, 0.0f), 0.0f);
                stampedeTimer = 0.0f;
                stampedeDelay = randomFloat(stampedeFreqMin, stampedeFreqMax);
                stampedePhase = 2;
            }
            break;
        case 2:
            followSword();
            stampedeTimer += frameDt;
            // Each hoof-fall draws a new delay between stampedeFreqMin and stampedeFreqMax.
            if (stampedeTimer >= stampedeDelay) {
                stampedeDelay = randomFloat(stampedeFreqMin, stampedeFreqMax);
                // A hoof-fall somewhere around the hips.
                Vec3 hips;
                getBonePosition(hips, "Bip01", position + Vec3(0.0f, 1.0f, 0.0f));
                // The hoof-fall lands 0.5–2.5 from the hips bone, in a random direction, or 1 up
                // from the feet if the bone is not found.
                const Vec3 away = directionFromYawPitch(randomFloat(0.0f, 2.0f * kPi),
                                                        randomFloat(0.0f, 2.0f * kPi));
                if (services_.spawnExplosion) {
                    services_.spawnExplosion("salto_estampida",
                                             hips + away * randomFloat(0.5f, 2.5f));
                }
                sound("whoosh", true);
                stampedeTimer = 0.0f;
            }
            if (t >= 47.0f / 30.0f) {
                if (fatalityEffect != nullptr) {
                    fatalityEffect->deactivate();
                }
                stampedePhase = 3;
            }
            break;
        case 3:
            if (t >= 2.4f) {
                effect("humo_suelo.xml", position + Vec3(0.0f, 0.15f, 0.0f), 0.0f);
                stampedePhase = 4;
            }
            break;
        default:
            if (t >= 2.9f) {
                effect("estampida.xml", position + directionFromYaw(yaw) * 1.5f, yaw);
                if (services_.explosionServices != nullptr && services_.explosionDefinition) {
                    stampedeExplosion = TExplosion();
                    stampedeExplosion.start(*services_.explosionServices, position,
                                            services_.explosionDefinition("estampida"));
                    stampedeExplosionLive = true;
                }
                sound("stampede", true);
                // Setting areaTriggered stops updateAttacking from calling this again, so
                // resetting the phase to 0 does not restart the charge.
                areaTriggered = true;
                lineHitActive = true;
                stampedePhase = 0;
            }
            break;
    }
}

void TEntityPlayer::updateStampedeShow(float dt) {
    const bool charging = state == kPlayerAttacking && currentMove == "fatality" &&
                          (stampedePhase == 1 || stampedePhase == 2);
    // Outside the charge the glow is always switched off, which also covers leaving the fatality
    // part-way through.
    if (fatalityEffect != nullptr && !charging) {
        fatalityEffect->deactivate();
    }
    if (stampedeExplosionLive && services_.explosionServices != nullptr) {
        // The stampede's blast runs with the player.
        stampedeExplosion.position = position;
        stampedeExplosion.update(*services_.explosionServices, dt);
        stampedeExplosionLive = !stampedeExplosion.finished;
    }
}

void TEntityPlayer::addBullet() {
    // Bullets stop at maxBullets, and extra earnings are lost.
    if (bullets < maxBullets) {
        ++bullets;
        if (services_.gunAnimateBullets) {
            services_.gunAnimateBullets(bullets);
        }
    }
}

// ---- guard, dash, hits -----------------------------------------------------

void TEntityPlayer::updateStartBlock(float dt) {
    stateLine("START_BLOCK");
    stateTimer += dt;
    // Both guard ramps, in and out, last kGuardRampTime.
    if (stateTimer > kGuardRampTime) {
        setAnimState(kPlayerBlocking);
    }
}

void TEntityPlayer::updateBlocking() {
    stateLine("BLOCKING");
    if (!down(kPlayerGuard)) {
        stateTimer = 0.0f;
        setAnimState(kPlayerStopBlock);
    } else if (readDashDirection()) {
        if (attackSlots) {
            attackSlots->block();
        }
        dashBlocksSlots = true;
        stateTimer = 0.0f;
        invulnerable = true;
        setAnimState(kPlayerDashing);
        closeGuardMeter();
    }
}

void TEntityPlayer::updateStopBlock(float dt) {
    stateLine("STOP_BLOCK");
    stateTimer += dt;
    if (stateTimer > kGuardRampTime) {
        setAnimState(kPlayerIdle);
        // Releasing the guard sets block to kGuardRefill, while maxBlock is restored by impact and
        // by stateInit.
        block = kGuardRefill;
        closeGuardMeter();
    }
}

void TEntityPlayer::updateDashing(float dt) {
    stateLine("DASHING");
    stateTimer += dt;
    turnTowards(dt, targetYaw, 0.2f);
    // The dash window opens at 0.5 s and closes at dashTime − 0.25. With dashTime 1.0 it lasts
    // from 0.5 to 0.75, and with dashTime 0.7 it closes on the frame it opens.
    if (!dashWindow && stateTimer > 0.5f) {
        dashWindow = true;
    }
    if (dashWindow && stateTimer > dashTime - 0.25f) {
        dashWindow = false;
    }
    if (stateTimer > dashTime) {
        setAnimState(kPlayerIdle);
        resetAttackSlots();
        dashBlocksSlots = false;
        invulnerable = false;
        dashWindow = false;
    }
}

void TEntityPlayer::updateImpact(float dt) {
    stateLine("IMPACT");
    // Block is refilled on every frame of the stagger. untouchable, set by receiveHit, is cleared
    // only when the stagger ends.
    block = maxBlock;
    stateTimer += dt;
    if (stateTimer > impactTime) {
        stateTimer = 0.0f;
        untouchable = false;
        setAnimState(life > 0 ? kPlayerIdle : kPlayerDying);
    }
}

void TEntityPlayer::updateDying(float dt) {
    stateLine("DYING");
    untouchable = false;
    stateTimer += dt;
    if (stateTimer > kDyingTime) {
        setAnimState(kPlayerCorpse);
        if (services_.hud != nullptr) {
            services_.hud->showGameOver();
        }
    }
}

void TEntityPlayer::releaseFatalityCamera() {
    // The flag makes this a no-op unless the fatality took the camera, so it can be called from
    // both the blend-out and abortCurrentState.
    if (!fatalityCamera) {
        return;
    }
    fatalityCamera = false;
    if (services_.setCameraBone) {
        services_.setCameraBone("");
    }
    if (services_.setCameraTransitionTime) {
        services_.setCameraTransitionTime(savedTransitionTime);
    }
}

void TEntityPlayer::closeGuardMeter() {
    if (services_.hud != nullptr) {
        services_.hud->closeGuardMeter();
    }
}

void TEntityPlayer::updateNotBuilt() {
    // A state number outside the machine hands control straight back.
    stateLine(stateName(state).c_str());
    setAnimState(kPlayerIdle);
}

int TEntityPlayer::receiveHit(int damage, const Vec3*) {
    // The abduction carries the player off whatever strikes him.
    const bool abducted = state >= kPlayerPreAbduction && state <= kPlayerPreIdle;
    // A rejected hit changes nothing and returns the current life.
    if (invulnerable || life <= 0 || state == kPlayerDying || state == kPlayerCorpse ||
        isInRevolverMode() || abducted) {
        return life;
    }
    life -= damage;
    untouchable = true;
    sound("impacto", false);
    effect("impacto_feng.xml", position + Vec3(0.0f, randomFloat(0.8f, 1.3f), 0.0f), yaw);
    // Life below 1 goes straight to dying without the stagger. For example, 10 life and 15 damage
    // leaves −5 and starts dying.
    setAnimState(life < 1 ? kPlayerDying : kPlayerImpact);
    stateTimer = 0.0f;
    regenTimer = 0.0f;
    if (services_.input != nullptr) {
        services_.input->startRumble(0.25f, 1.0f);
    }
    currentDamage = 0.0f;
    damageActive = false;
    // The specials' volumes go with the move they belong to: one left live
    // through the stagger would strike from IMPACT and IDLE.
    areaHitActive = false;
    lineHitActive = false;
    hitList.clear();
    dashWindow = false;
    if (services_.hud != nullptr) {
        services_.hud->onPlayerHit();
    }
    return life;
}

// Only block drops here, with no floor, and life is untouched.
void TEntityPlayer::guardHit(int damage) {
    block -= damage;
    if (services_.hud != nullptr) {
        services_.hud->onPlayerHit();
    }
    sound("guardia", true);
    const Vec3 body = bodyCollision != nullptr ? bodyCollision->getPosition() : position;
    effect("guardia.xml", body, 0.0f);
}

// Drops the body from hitList and its owner from the targets.
void TEntityPlayer::forgetCharacter(CObjeto_colision* body) {
    auto it = std::find(hitList.begin(), hitList.end(), body);
    if (it != hitList.end()) {
        hitList.erase(it);
    }
    if (body != nullptr) {
        forgetTarget(static_cast<CObjeto_colision_LOD*>(body)->getOwner());
    }
}

// True when the attacker faces within 90° of the player's own heading. For example, both at yaw 0
// gives 0 ≤ π/2, so the attack comes from behind.
bool TEntityPlayer::isAttackFromBehind(const IEntity& attacker) const {
    return std::fabs(angleDifference(attacker.yaw, yaw)) <= kHalfPi;
}

// ---- the interface others call ---------------------------------------------

void TEntityPlayer::stopMovement(bool toIdle) {
    // Without the switch to idle the state goes on and undoes its own work.
    if (toIdle) {
        abortCurrentState();
    }
    // The hit volumes close, but hitList is kept.
    forwardRequest = 0.0f;
    speed = 0.0f;
    invulnerable = false;
    damageActive = false;
    areaHitActive = false;
    lineHitActive = false;
    if (toIdle) {
        setAnimState(kPlayerIdle);
    }
}

void TEntityPlayer::switchBossCamera(bool forceFar) {
    // forceFar sends mode 7 and leaves bossCameraFar true, so the next plain toggle makes it false
    // and sends 8. The toggle after that sends 6.
    int mode = 0;
    if (forceFar) {
        bossCameraFar = false;
        mode = 7;
    } else {
        bossCameraFar = !bossCameraFar;
        mode = bossCameraFar ? 6 : 8;
    }
    if (services_.setCameraMode) {
        services_.setCameraMode(mode);
    }
    if (forceFar) {
        bossCameraFar = true;
    }
}

void TEntityPlayer::enterCutscene() {
    abortCurrentState();
    // With noControl set, update skips every state handler until control returns.
    noControl = true;
    damageActive = false;
    areaHitActive = false;
    lineHitActive = false;
    invulnerable = false;
    setAnimState(kPlayerIdle);
}

// Undoes what any state may have left behind: held attack slots, invulnerability, the dash window,
// an open guard meter, live hit volumes, an unpaid bullet cost, the fatality camera and the
// revolver aim.
void TEntityPlayer::abortCurrentState() {
    if (dashBlocksSlots) {
        dashBlocksSlots = false;
        resetAttackSlots();
    }
    invulnerable = false;
    dashWindow = false;
    if (isBlocking()) {
        closeGuardMeter();
    }
    clearAttack();
    pendingBulletCost = 0;
    releaseFatalityCamera();
    dropRevolverAim();
}
