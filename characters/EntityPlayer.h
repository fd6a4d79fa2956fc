#pragma once

// The one player character: a cowboy who runs, fights with melee combos,
// guards, dashes and takes hits. Built once at start-up, tuned from
// player.xml, reused by every level; the game calls update once a frame.
//
// Attackers never set its states: they call guardHit or receiveHit. The
// characters its attacks strike are found through the collision world's hit
// queries and struck through IEntity3D::hit.

#include "characters/AimMarker.h"
#include "characters/AttackSlots.h"
#include "characters/Personaje.h"
#include "characters/XMLCombosParser.h"
#include "characters/XMLPlayer.h"
#include "world/Explosion.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDebugText;
class CInput;
class CObjeto_colision_LOD;
class IObject3D;
class IPlayerHud;
class TTrackerBoneEntityColision;

// The follow camera as the revolver's aim reads it.
struct TAimView {
    Vec3 eye{0.0f};
    Vec3 right{1.0f, 0.0f, 0.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
    float yaw = 0.0f;
    float goalYaw = 0.0f;
    bool arrived = true;
};

// What the player reaches of the game. Any part may be left empty: a null
// input reads no action, no debug text writes no lines, an empty camera
// yaw reads 0, an empty game state reads as playing, and the feedback
// hooks (sounds, rumble, shake) do nothing.
struct TPlayerServices {
    CInput* input = nullptr;
    CDebugText* debugText = nullptr;
    // The HUD hears of hits, of the guard meter and of death.
    IPlayerHud* hud = nullptr;
    // The game state (2 playing, 3 pause, 4 tutorial screen).
    std::function<int()> gameState;
    // The follow camera's current yaw, which the controls are relative to.
    std::function<float()> cameraYaw;
    // (sound name, restart a playing channel)
    std::function<void(const std::string&, bool)> playSound;
    std::function<void()> cameraShake;
    // The skip action stops a cutscene that may be interrupted.
    std::function<bool()> cutsceneInterruptible;
    std::function<void()> stopCutscene;
    // (effect file under particulas/, position, yaw): a one-shot effect.
    std::function<void(const std::string&, const Vec3&, float)> spawnEffect;
    // A new effect from particulas/, started but not active; the caller owns
    // it (the stampede's glow on the sword).
    std::function<std::unique_ptr<IEntity>(const std::string&)> createEffect;
    // What the player's own explosion record reaches, and the definitions of
    // explosiones.xml by name.
    const TExplosionServices* explosionServices = nullptr;
    std::function<TExplosionData(const std::string&)> explosionDefinition;
    // Asks the camera manager for a camera mode.
    std::function<void(int)> setCameraMode;
    // The bone of the followed entity the camera follows ("" for none), and
    // the camera's transition time; the stampede holds the camera on the
    // hips and puts the time back afterwards.
    std::function<void(const std::string&)> setCameraBone;
    std::function<float()> cameraTransitionTime;
    std::function<void(float)> setCameraTransitionTime;
    // The final boss's two melee boxes against a striking volume (damage,
    // the player's position, the player's hit list); the strikes landed.
    std::function<int(CObjeto_colision&, int, const Vec3&, std::vector<CObjeto_colision*>&)>
        strikeBoss;

    // --- revolver ---
    std::function<int()> cameraMode;
    std::function<void(int)> setTimeScalerMode;
    std::function<TAimView()> aimView;
    std::function<void(float)> setCameraGoalYaw;
    // (centre, radius): inside the camera's view frustum.
    std::function<bool(const Vec3&, float)> sphereVisible;
    // What the revolver may aim at now: live aliens, barrels not exploded,
    // exposed weak points.
    std::function<std::vector<IObject3D*>()> collectTargets;
    // Whether a target found earlier is still in the world (alive or not):
    // barrels go without telling anyone once their explosion has lingered.
    std::function<bool(const IObject3D*)> targetExists;
    std::function<const TTexture*(const std::string&)> loadTexture;
    TAimMarker::DrawFn drawWorldSprite;
    // The HUD's revolver indicator.
    std::function<void(int)> gunSetBullets;
    std::function<void(int)> gunSetSequence;
    std::function<void(int)> gunAnimateBullets;
    std::function<void()> gunFire;
    // (name, position): an explosion at once, integer parameters 0, 0, 0.
    std::function<void(const std::string&, const Vec3&)> spawnExplosion;
    // (name, position, delay): a queued explosion, parameters 0, 0, 0.
    std::function<void(const std::string&, const Vec3&, float)> queueExplosion;
    // The script camera distance and its previous value swap places.
    std::function<void()> swapScriptCameraDistance;

    // --- abduction ---
    // (sign, fade-in, fade-out) in hold-out mode.
    std::function<void(const std::string&, float, float)> showSignHoldOut;
    std::function<void()> clearSigns;
    std::function<void(const std::string&)> callScript;
};

// One shot marked in the revolver's aim, fired once the aim ends.
struct TRevolverShot {
    IObject3D* target = nullptr;  // null once the target is gone
    bool hit = false;
};

// The player's states. 7 to 16 are the revolver, 20 to 25 the abduction.
enum PlayerState {
    kPlayerInit = -1,
    kPlayerIdle = 0,
    kPlayerRunning = 1,
    kPlayerAttacking = 2,
    kPlayerStartBlock = 3,
    kPlayerBlocking = 4,
    kPlayerStopBlock = 5,
    kPlayerDashing = 6,
    kPlayerRevolverStart = 7,
    kPlayerRevolverAim = 8,
    kPlayerDrawGun = 9,
    kPlayerShooting = 10,
    kPlayerShotWait = 11,
    kPlayerHolsterGun = 12,
    kPlayerHolsterReturn = 13,
    kPlayerHolsterGunIdle = 14,
    kPlayerChangeTarget = 15,
    kPlayerAimEntry = 16,
    kPlayerRevolverLast = 16,
    kPlayerImpact = 17,
    kPlayerDying = 18,
    kPlayerCorpse = 19,
    kPlayerPreAbduction = 20,
    kPlayerPreAbductionIdle = 21,
    kPlayerAbducted = 22,
    kPlayerAbductedStandby = 23,
    kPlayerPreIdleStandby = 24,
    kPlayerPreIdle = 25,
    kPlayerStateCount = 27,  // -1 to 25
};

// The input actions the player reads.
enum PlayerAction {
    kPlayerLeft = 0,
    kPlayerRight = 1,
    kPlayerUp = 2,
    kPlayerDown = 3,
    kPlayerStickX = 4,
    kPlayerStickY = 5,
    kPlayerStrong = 6,
    kPlayerWeak = 7,
    kPlayerRevolver = 8,
    kPlayerGuard = 9,
    kPlayerSkip = 10,
};

class TEntityPlayer : public IPersonaje {
public:
    static constexpr int kGameStatePlaying = 2;
    static constexpr int kGameStatePaused = 3;
    static constexpr int kGameStateTutorial = 4;
    // The revolver opens only on a full cylinder (the tutorial sign says so).
    static constexpr int kFullCylinder = 6;
    // Regeneration: after this long unhurt, 5 life a second up to 100.
    static constexpr float kRegenDelay = 3.5f;
    static constexpr int kRegenStep = 5;
    static constexpr int kRegenCap = 100;
    static constexpr float kGuardRampTime = 1.0f / 6.0f;
    static constexpr int kGuardRefill = 40;
    static constexpr float kDyingTime = 1.0f;
    // Within this angle of an enemy the automatic facing keeps the yaw.
    static constexpr float kFacingTolerance = 0.2617994f;

    TEntityPlayer();
    ~TEntityPlayer() override;

    void setServices(const TPlayerServices& services) { services_ = services; }
    const TPlayerServices& getServices() const { return services_; }

    // --- loading ---
    // Reads "./data/xml/" + file, takes its tuning and state table, the
    // model "feng_niu" and the hit volumes.
    void loadFromXml(const std::string& file);
    // The tuning part of loadFromXml, without the model (tests).
    void applyTuning(const TPlayerTuning& tuning);
    // Each level load: the crosshair tuning, the render items and the
    // trackers again from the catalogue entry "feng_niu", the player back at
    // the origin and active. Nothing else he owns changes.
    void reloadModel();
    // The model (and the body) again from the catalogue entry of that name.
    void reinitModel(const std::string& catalogueName) { initFromCatalogue(catalogueName, ""); }
    // Reads the combo diagram again (every level start and restart). A
    // document handed in by setComboDocument is read instead of the file.
    void loadCombos();
    void setComboDocument(const std::string& xml) { comboDocument_ = xml; }
    // The hit volumes; loadFromXml builds them, tests may call it alone.
    void createHitVolumes();

    // --- per frame ---
    void update(float dt) override;
    void reset() override {}
    // The handler of state -1: runs only while the game is playing.
    void stateInit();

    // --- hits ---
    int hit(int damage, const Vec3* source) override { return receiveHit(damage, source); }
    // A hit that got past the guard; returns the life left. Ignored while
    // invulnerable, dead or in revolver mode.
    int receiveHit(int damage, const Vec3* source);
    // A guarded hit costs guard points only.
    void guardHit(int damage);
    // The collision world calls it before a character's body leaves.
    void forgetCharacter(CObjeto_colision* body) override;
    // An attacker's rule for choosing guardHit: it reaches the player's back
    // when it faces within 90 degrees of the player's own heading.
    bool isAttackFromBehind(const IEntity& attacker) const;

    // --- the interface others call ---
    void stopMovement(bool toIdle);
    bool isInRevolverMode() const { return state >= 7 && state <= 16; }
    bool isAimingRevolver() const {
        return state == 7 || state == 8 || state == 9 || state == 10 || state == 15 || state == 16;
    }
    // The camera manager tells the player the mode it stores for him.
    void setCameraMode(int mode) { cameraMode = mode; }
    // A mode asked for while the revolver aims waits for the holster, which
    // applies it in place of the mode from before the aim.
    void parkCameraMode(int mode) {
        cameraMode = mode;
        parkedCameraMode = mode;
    }
    // Undoes what the current state has set up in the rest of the game (the
    // dash's barred attack slots, the revolver's slowed time, camera, light
    // and crosshairs, the stampede's camera, the guard meter), so a state
    // forced on the player from outside starts clean. The state number is
    // left alone; calling it twice does nothing more.
    void abortCurrentState();
    void switchBossCamera(bool forceFar);
    bool isBlocking() const { return state >= 3 && state <= 5; }
    CObjeto_colision_LOD* getBodyObject() const { return bodyCollision.get(); }
    // The body: barrels test it against their sensors.
    CObjeto_colision_LOD* getBodyCollision() const { return bodyCollision.get(); }
    // The carried weapon's collision box, which the combos strike with: the
    // box of the bone tracker of the model that carries one (the sword on
    // "espada"). Null while the model carries none.
    CObjeto_colision_LOD* getWeaponVolume() const;
    bool isDealingDamage() const { return damageActive; }
    int takeAttackSlot() { return attackSlots ? attackSlots->take() : -1; }
    void releaseAttackSlot(int slot) {
        if (attackSlots) {
            attackSlots->release(slot);
        }
    }
    void resetAttackSlots() {
        if (attackSlots) {
            attackSlots->reset();
        }
    }
    void enterCutscene();
    void leaveCutscene() { noControl = false; }
    void advanceAbductionStep() { abductionStep = true; }
    void saveCheckpoint(int n) {
        checkpoint = n;
        savedBullets = bullets;
    }
    int getCheckpoint() const { return checkpoint; }
    void restoreCheckpointBullets() {
        bullets = savedBullets;
        if (services_.gunAnimateBullets) {
            services_.gunAnimateBullets(bullets);
        }
    }
    void addBullet();
    void removeBullet() {
        if (bullets > 0) {
            --bullets;
        }
    }
    void setBossRange() { rangeFar = 300.0f; }

    // --- revolver ---
    enum AimPose { kPoseCentre = 0, kPoseLeft = 1, kPoseRight = 2 };
    static constexpr float kAimEntryTime = 1.5f;
    static constexpr float kDrawGunTime = 1.2f;
    static constexpr float kShotRecoverTime = 8.0f / 30.0f;
    static constexpr float kHolsterTime = 2.4f;
    static constexpr float kHolsterIdleTime = 0.5f;
    // Reads "./data/xml/crosshair.xml" (or the document handed in) and
    // fills the spare markers, one per possible bullet.
    void loadCrosshair();
    void setCrosshairDocument(const std::string& xml) { crosshairDocument_ = xml; }
    // Orders the candidates in view by their angle from the camera's goal
    // yaw, largest first, and keeps those still hittable.
    void searchTargets();
    // Lays the last active marker's ring around the current target.
    void aimAtTarget();
    void choosePose(const IObject3D* target, bool force);
    void returnToCentrePose();
    void placeAttackBox(CObjeto_colision_LOD* box, const Vec3& where, float boxYaw);
    // A target that leaves the world is dropped from the aim and its
    // pending shots fire at nothing.
    void forgetTarget(const IEntity* entity);
    IObject3D* currentTargetEntity() const;
    bool targetExists(const IObject3D* target) const {
        return target != nullptr && (!services_.targetExists || services_.targetExists(target));
    }

    // --- steering (locomotion, guard and dash) ---
    bool turnByButtons(bool up, bool left, bool down, bool right, float cameraYaw, float turnTime);
    bool steerByInput(float turnTime, bool followCamera);
    bool readDashDirection();

    // --- melee ---
    bool startAttack();
    void bufferAttackInput();
    void applyMeleeHits(CObjeto_colision* volume, bool active, bool isWeapon);
    void hitCharacter(CObjeto_colision* body);
    // A blow stronger than 10 that leaves a "jimbo" alive still earns a bullet.
    bool strongBlowOnJimbo(const IEntity3D* owner) const;
    void faceNearestEnemy();
    // True when the feet are locked at time t of the move.
    bool updateFeetLock(float t, bool lockedAtStart, float ini1, float fin1, float ini2,
                        float fin2);
    void updateStampede();
    // The fatality effect shows only while the stampede charges; whatever
    // else ends the move (a hit, a cutscene) takes it down here.
    void updateStampedeShow(float dt);
    // The record of a move; a name the diagram lacks enters an empty one.
    TComboRecord& combo(const std::string& name) { return combos[name]; }

    // --- tuning (player.xml) ---
    int maxLife = 0;
    int attackSlotCount = 0;
    float attackSlotCooldown = 0.0f;
    int maxBlock = 0;
    float walkSpeed = 0.0f;
    float dashTime = 0.0f;
    float impactTime = 0.0f;
    float explosionDelayMin = 0.0f, explosionDelayMax = 0.0f;
    float shotIntervalMin = 0.0f, shotIntervalMax = 0.0f, shotInterval = 0.0f;
    float bulletImpactTime = 0.0f;
    float revolverMaxTime = 0.0f;
    int maxBullets = 0;
    int revolverDamage = 0, revolverAreaDamage = 0;
    float revolverAreaRadius = 0.0f;
    float rangeFar = 0.0f, rangeNear = 0.0f;
    float stampedeFreqMin = 0.0f, stampedeFreqMax = 0.0f;
    // Model points the revolver aims from.
    Vec3 modelPoints[3];

    // --- combat and state ---
    int block = 0;
    bool damageActive = false;
    float currentDamage = 0.0f;
    // The character bodies the current attack has touched.
    std::vector<CObjeto_colision*> hitList;
    float frameDt = 0.0f;
    float stateTimer = 0.0f;
    float regenTimer = 0.0f;
    float comboTimer = 0.0f;
    std::string currentMove;
    std::string nextMove;
    float switchTime = 0.0f;
    int pendingBulletCost = 0;
    bool nextChosen = false;
    bool blendStarted = false;
    std::deque<int> inputQueue;
    bool areaHitActive = false;
    bool lineHitActive = false;
    bool areaTriggered = false;
    int stampedePhase = 0;
    float stampedeTimer = 0.0f;
    float stampedeDelay = 0.0f;
    float moveYawReference = 0.0f;
    float initialYaw = 0.0f;
    bool stickNeutral = false;
    std::unique_ptr<CAttackSlots> attackSlots;
    bool invulnerable = false;
    int checkpoint = 0;
    int savedBullets = 0;
    bool abductionStep = false;
    int bullets = 0;
    bool invisible = false;
    bool noControl = false;
    bool noPause = false;
    std::string checkpointFunction;
    std::unique_ptr<CObjeto_colision_LOD> bodyHitVolume;
    std::unique_ptr<CObjeto_colision_LOD> areaHitVolume;
    std::unique_ptr<CObjeto_colision_LOD> lineHitVolume;
    int cameraMode = 0;
    // -1 while no mode waits for the holster.
    int parkedCameraMode = -1;
    // The camera's transition time from before the stampede.
    float savedTransitionTime = 1.2f;
    // What a state has changed outside the player and must give back.
    bool dashBlocksSlots = false;
    bool revolverEngaged = false;
    bool fatalityCamera = false;
    // The stampede's own explosion, stepped by the player while it lasts.
    TExplosion stampedeExplosion;
    bool stampedeExplosionLive = false;
    // The glow that rides the sword through the stampede's charge.
    std::unique_ptr<IEntity> fatalityEffect;
    bool bossCameraFar = false;
    std::map<std::string, TComboRecord> combos;

    // --- revolver state ---
    std::vector<TAimMarker> spareMarkers;
    std::vector<TAimMarker> activeMarkers;
    std::vector<IObject3D*> targets;
    int currentTarget = 0;
    const IObject3D* previousTarget = nullptr;
    std::vector<TRevolverShot> shotList;
    int aimPose = kPoseCentre;
    std::string aimAnim = "idle_apuntar";
    std::string shootAnim = "disparar";
    int savedCameraMode = 0;
    int shotsLeft = 0;
    int shotIndex = 0;
    bool waitingToFire = false;
    float shotDelay = 0.0f;
    float aimingTime = 0.0f;

private:
    void debugLine(const std::string& text, std::uint32_t colour = 0xFFFF0000, bool top = true);
    void stateLine(const char* name);
    bool isPlaying() const;
    bool pressed(int action) const;
    bool down(int action) const;
    float value(int action) const;
    float cameraYaw() const;
    void sound(const std::string& name, bool restart);
    void effect(const std::string& name, const Vec3& where, float effectYaw);
    void strikeFeedback();
    void placeVolumes();
    TTrackerBoneEntityColision* weaponTracker() const;
    void enterAttack(const char* fromAnimation);
    void enterGuard();
    void closeGuardMeter();
    void releaseFatalityCamera();
    void clearAttack();

    void updateIdle();
    void updateRunning();
    void updateAttacking();
    void updateStartBlock(float dt);
    void updateBlocking();
    void updateStopBlock(float dt);
    void updateDashing(float dt);
    void updateImpact(float dt);
    void updateDying(float dt);
    void updateNotBuilt();

    void updateRevolverStart();
    void updateAimEntry(float dt);
    void updateRevolverAim(float dt);
    void updateChangeTarget(float dt);
    void updateDrawGun(float dt);
    void updateShooting(float dt);
    void updateShotWait(float dt, int next);
    void updateHolsterGun(float dt);
    void updateHolsterGunIdle(float dt);
    void leaveAim();
    // Time, camera and light back as they were before the aim.
    void endRevolver();
    void dropRevolverAim();
    void switchTarget(int to);
    void activateMarker();
    void updateMarkers(float dt);
    void fireBang();
    void holsterBlast();
    void gunSetBullets(int n);

    void updatePreAbduction(float dt);
    void updatePreAbductionIdle(float dt);
    void updateAbducted(float dt);
    void updateAbductedStandby(float dt);
    void updatePreIdleStandby();
    void updatePreIdle(float dt);

    TPlayerServices services_;
    std::string comboDocument_;
    std::string crosshairDocument_;
    // What the last reads of the crosshair and combo files said: they are
    // read again at every level load and every start of the player's state
    // machine, and say each problem once.
    std::vector<LoadIssue> crosshairIssues_;
    std::vector<LoadIssue> comboIssues_;
};
