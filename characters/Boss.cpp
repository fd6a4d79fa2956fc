#include "characters/Boss.h"

#include "base/Math.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/BossBody.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/Weakness.h"
#include "platform/Collision.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Tracker.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A sphere the robot's body puts in the hero's way: it rides one bone of the
// pose, at a fixed place in that bone's frame (given in the model's bind pose,
// where no bone is turned, from the bone's own place).
struct TBossObstaclePart {
    const char* bone;
    Vec3 offset;
    float radius;
};

namespace {

const char* const kRightHand = "Bip02 R Hand";
const char* const kStep = "robot_step_b";
const Vec3 kUp(0.0f, 1.0f, 0.0f);

// The missiles land on the arena's floor at these points: their height is
// the floor's under them (see floorUnder), so each blast bursts where the
// hero stands and its marker lies on the ground.
struct MissileShot {
    Vec3 launch;
    float targetX;
    float targetZ;
};
const MissileShot kMissiles[5] = {
    {{-4.709f, 62.772f, 339.564f}, 10.0f, 272.0f},
    {{-4.679f, 62.348f, 339.435f}, 5.5f, 263.33f},
    {{-4.709f, 62.772f, 339.564f}, -4.512f, 260.0f},
    {{-4.679f, 62.348f, 339.435f}, -14.0f, 263.33f},
    {{-4.711f, 64.652f, 337.49f}, -17.825f, 272.0f},
};
// The beam leaves the head at this point of the head bone's frame, and
// strikes the ground on the middle line of its hit box, where the hero
// stands along it (never nearer the robot than the first of these, nor
// beyond the box's end).
const Vec3 kBeamOrigin(0.0f, 0.4f, 0.8f);
const float kBeamNearest = 10.0f;
const float kBeamLength = 90.0f;
// How far above the stage's floor the ground under a point is looked for: a
// step's height, so nothing overhead is taken for the floor.
const float kFloorSearchHeight = 1.0f;

// A part of the robot's body (characters/BossBody.h) as its collision boxes
// it: a square prism, carried whole by one bone, from one end of its axis to
// the other (in the bind pose, from the bone's own place) and as thick as its
// half sides there. Round parts are boxed by the square their section holds.
struct TBossBlock {
    const char* bone;
    Vec3 from;
    Vec3 to;
    float half0;
    float half1;
};
constexpr TBossBlock boxOf(const TBossBodyPart& part) {
    return {part.bone, part.from, part.to, bossPartBoxHalf(part, false),
            bossPartBoxHalf(part, true)};
}
constexpr TBossBlock kRightForearm = boxOf(*findBossBodyPart("Bip02 R Forearm"));
constexpr TBossBlock kRightFist = boxOf(*findBossBodyPart("Bip02 R Hand"));

// The forearm's hit box runs this long along the forearm and the fist
// (their blocks, elbow to knuckles, are some four and a half units long).
const float kForearmBoxLength = 5.0f;

// Every sphere reaches this far out of its block and no farther: wherever the
// hero is stopped, a drawn part is that near. Its reach and his body's width
// together close the whole block to him.
const float kObstacleReach = 0.4f;
// Under each part's sphere a smaller one, its skirt, this much thinner,
// rests on the floor wherever the part's sphere would stop a character
// standing there before the skirt does (elsewhere it stays inside the part's
// sphere). It stops no one the body does not, but closes the floor under a
// part that lies on it or low over it: the aliens look for the hero along
// the ground. Nothing is drawn there: the skirts are the collision's alone.
const float kSkirtInset = 0.3f;
// A block is filled with rows of spheres side by side, each row no thicker
// than this (its square's half side): a thicker row's corners would lie
// beyond the reach of a sphere that keeps within the reach of the block.
const float kRowHalf = 1.2f;

float halfAt(const TBossBlock& b, float share) {
    return b.half0 + (b.half1 - b.half0) * share;
}

// The spheres that fill a block: each as large as the block holds round its
// centre, plus the reach; the end ones set in from the ends by their row's
// half side, the rest spaced so that the reach and the hero's width close
// every corner between them.
void fillBlock(const TBossBlock& b, std::vector<TBossObstaclePart>& out) {
    const Vec3 along = b.to - b.from;
    const float length = glm::length(along);
    const Vec3 axis = along / length;
    // The model's square sides face the same two directions as here.
    const Vec3 helper = std::fabs(axis.z) > 0.9f ? Vec3(1.0f, 0.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    const Vec3 side1 = glm::normalize(glm::cross(helper, axis));
    const Vec3 side2 = glm::cross(axis, side1);
    const int rows =
        std::max(1, static_cast<int>(std::ceil(std::max(b.half0, b.half1) / kRowHalf)));
    const float n = static_cast<float>(rows);
    const float inset0 = std::min(b.half0 / n, 0.5f * length);
    const float inset1 = std::min(b.half1 / n, 0.5f * length);
    // Centres this far apart leave no corner of a row's square (half side
    // h, the corner h times root two off its line) beyond what both spheres
    // stop, a hero's width out from their surfaces.
    float spacing = length;
    for (const float end : {b.half0, b.half1}) {
        const float h = end / n;
        const float stops = h + kObstacleReach + IPersonaje::kBodyRadius;
        spacing =
            std::min(spacing, 2.0f * std::sqrt(std::max(stops * stops - 2.0f * h * h, 0.01f)));
    }
    const float run = length - inset0 - inset1;
    const int stations = run <= 0.0f ? 1 : 2 + static_cast<int>(run / spacing);
    for (int i = 0; i < stations; ++i) {
        const float t =
            stations == 1 ? 0.5f * length
                          : inset0 + run * static_cast<float>(i) / static_cast<float>(stations - 1);
        const float half = halfAt(b, t / length) / n;
        const float radius = std::min(half, std::min(t, length - t)) + kObstacleReach;
        for (int row = 0; row < rows * rows; ++row) {
            const float u = half * static_cast<float>(2 * (row % rows) + 1 - rows);
            const float v = half * static_cast<float>(2 * (row / rows) + 1 - rows);
            out.push_back({b.bone, b.from + axis * t + side1 * u + side2 * v, radius});
        }
    }
}

// The felled robot's spheres, on every block of its body.
const std::vector<TBossObstaclePart>& bodyObstacleParts() {
    static const std::vector<TBossObstaclePart> parts = [] {
        std::vector<TBossObstaclePart> all;
        for (const TBossBodyPart& part : kBossBody) {
            fillBlock(boxOf(part), all);
        }
        return all;
    }();
    return parts;
}

// The stuck fist's two spheres: one in the fist, one along the forearm, each
// as large as its block holds plus the reach.
TBossObstaclePart middleSphere(const TBossBlock& b) {
    const float length = glm::length(b.to - b.from);
    const float radius = std::min(halfAt(b, 0.5f), 0.5f * length) + kObstacleReach;
    return {b.bone, 0.5f * (b.from + b.to), radius};
}
const TBossObstaclePart kFistObstacles[CFinal_Boss::kFistObstacleCount] = {
    middleSphere(kRightFist),
    middleSphere(kRightForearm),
};

std::unique_ptr<CObjeto_colision_LOD> makeBox(float x, float y, float z) {
    auto box = std::make_unique<CObjeto_colision_LOD>(kTagHitVolume, CObjeto_colision_LOD::kBox);
    box->makeBox(x, y, z);
    return box;
}

}  // namespace

// ---- attack order ---------------------------------------------------------------------

int TBossAttackBag::next() {
    int a = 0;
    switch (step) {
        case 0:
            a = randomInt(0, 2);
            used[static_cast<std::size_t>(a)] = true;
            step = 1;
            return a;
        case 1: {
            const int r = randomInt(0, 1);
            if (used[0]) {
                a = r == 0 ? 1 : 2;
            } else if (used[1]) {
                a = r == 0 ? 0 : 2;
            } else {
                a = r == 0 ? 0 : 1;
            }
            used[static_cast<std::size_t>(a)] = true;
            step = 2;
            return a;
        }
        default:
            a = !used[0] ? 0 : (!used[1] ? 1 : 2);
            clear();
            return a;
    }
}

// ---- wound sparks ---------------------------------------------------------------------

CBossDamageSparks::CBossDamageSparks(CFinal_Boss* ownerBoss, float maxLife)
    : owner(ownerBoss),
      lastLife(maxLife),
      highThreshold(2.0f * maxLife / 3.0f),
      lowThreshold(maxLife / 3.0f) {
    fillBones();
}

void CBossDamageSparks::fillBones() {
    bones = {"Bip02 R Hand",     "Bip02 L Hand",     "Bip02 R Forearm", "Bip02 L Forearm",
             "Bip02 R UpperArm", "Bip02 L UpperArm", "Bip02 Spine",     "Bip02",
             "Bip02 R Calf",     "Bip02 L Calf",     "Bip02 R Foot",    "Bip02 L Foot"};
}

std::string CBossDamageSparks::takeRandomBone() {
    if (bones.empty()) {
        fillBones();
    }
    const int i = randomInt(0, static_cast<int>(bones.size()) - 1);
    std::string bone = bones[static_cast<std::size_t>(i)];
    bones.erase(bones.begin() + i);
    return bone;
}

void CBossDamageSparks::chooseInterval(float life) {
    if (life > highThreshold) {
        interval = randomFloat(8.0f, 12.0f);
    } else if (life > lowThreshold) {
        interval = randomFloat(3.5f, 5.5f);
    } else {
        interval = randomFloat(0.5f, 2.0f);
    }
    clock = 0.0f;
}

void CBossDamageSparks::update(float dt, float life) {
    if (!started) {
        if (life == lastLife) {
            return;
        }
        started = true;
        chooseInterval(life);
        return;
    }
    clock += dt;
    if (clock <= interval) {
        return;
    }
    chooseInterval(life);
    const Vec3 where = owner->bonePosition(takeRandomBone());
    const TBossServices& s = owner->services();
    if (s.spawnEffect) {
        s.spawnEffect("boss_hit.xml", where);
        s.spawnEffect("explosion_misil.xml", where);
        if (randomFloat(0.0f, 100.0f) > 50.0f) {
            s.spawnEffect("boss_hit.xml", where);
        }
    }
}

// ---- construction ---------------------------------------------------------------------

CFinal_Boss::CFinal_Boss(CEnemyManager* owner) : IPersonaje(false, true, 0.0f), manager(owner) {
    attackBag.clear();
    reset();
    placeFromTuning(tuning.centreX, tuning.centreY, tuning.centreZ, tuning.centreYaw);
    bossLife = static_cast<int>(tuning.maxLife);
    state = kBossInit;
    headBox = makeBox(10.0f, 6.0f, 10.0f);
    forearmBox = makeBox(3.0f, 3.0f, kForearmBoxLength);
    laserBox = makeBox(1.0f, 10.0f, 90.0f);
    punchBoxes[0] = makeBox(1.5f, 1.0f, 25.0f);
    punchBoxes[1] = makeBox(1.5f, 1.0f, 25.0f);
    punchBoxes[0]->setPosition(position.x + 0.75f, position.y, position.z);
    punchBoxes[1]->setPosition(position.x - 0.75f, position.y, position.z);
    for (auto* box : {headBox.get(), forearmBox.get(), laserBox.get()}) {
        box->setOwner(this);
    }
    weakPoints[0] = std::make_unique<CWeakness>(this, 0);
    weakPoints[1] = std::make_unique<CWeakness>(this, 1);
    if (manager != nullptr) {
        manager->setBossCameraPlace(position, yaw);
    }
    damageSparks = std::make_unique<CBossDamageSparks>(this, tuning.maxLife);
}

CFinal_Boss::~CFinal_Boss() {
    weakPoints = {};
    jammedEffect.reset();
    CCollisionWorld* world = getCollisionWorld();
    if (manager != nullptr && manager->services().collisionWorld != nullptr) {
        world = manager->services().collisionWorld;
    }
    auto drop = [world](std::unique_ptr<CObjeto_colision_LOD>& sphere) {
        if (sphere != nullptr && world != nullptr) {
            world->removeScenery(sphere.get());
        }
        sphere.reset();
    };
    std::for_each(fistObstacles.begin(), fistObstacles.end(), drop);
    std::for_each(bodyObstacles.begin(), bodyObstacles.end(), drop);
    std::for_each(bodySkirts.begin(), bodySkirts.end(), drop);
    damageSparks.reset();
    hitList.clear();
    deactivate();
}

void CFinal_Boss::reset() {
    if (manager != nullptr) {
        tuning = manager->getBossTuning();
    }
    setStateTable(tuning.states);
    deathExplosions = tuning.explosionEffects;
}

void CFinal_Boss::placeFromTuning(float x, float y, float z, float placeYaw) {
    position = Vec3(x, y, z);
    yaw = placeYaw;
    updateWorldMatrix();
}

TEntityPlayer* CFinal_Boss::player() const {
    return manager != nullptr ? manager->services().player : nullptr;
}

Vec3 CFinal_Boss::centre() const {
    return Vec3(tuning.centreX, tuning.centreY, tuning.centreZ);
}

float CFinal_Boss::floorUnder(float x, float z) const {
    float floor = tuning.centreY;
    const CCollisionWorld* world =
        manager != nullptr && manager->services().collisionWorld != nullptr
            ? manager->services().collisionWorld
            : getCollisionWorld();
    if (world != nullptr) {
        world->groundHeightBelow(Vec3(x, tuning.centreY + kFloorSearchHeight, z), floor);
    }
    return floor;
}

Vec3 CFinal_Boss::bonePosition(const std::string& bone) const {
    Vec3 out = position;
    return getBonePosition(out, bone, position);
}

void CFinal_Boss::removeBodyCollision() {
    if (bodyCollision != nullptr) {
        dropBody();
    }
}

void CFinal_Boss::laserOn() {
    CTrackerManager* trackers = worldServices().trackers;
    for (std::uint32_t handle : meshTrackers) {
        TTracker* tracker = trackers != nullptr ? trackers->find(handle) : nullptr;
        if (tracker != nullptr && tracker->attached != nullptr) {
            tracker->attached->activate();
        }
    }
}

void CFinal_Boss::laserOff() {
    CTrackerManager* trackers = worldServices().trackers;
    for (std::uint32_t handle : meshTrackers) {
        TTracker* tracker = trackers != nullptr ? trackers->find(handle) : nullptr;
        if (tracker != nullptr && tracker->attached != nullptr) {
            tracker->attached->deactivate();
        }
    }
}

void CFinal_Boss::aimBeam(float angle) {
    const int head = findBoneId("Bip02 Head");
    Quat rotation;
    Vec3 translation;
    if (head < 0 || !getBoneAbsolute(head, rotation, translation)) {
        return;  // no model: no beam is drawn
    }
    Matrix headWorld = matrixRotationQuaternion(rotation);
    headWorld[3] = Vec4(translation, 1.0f);
    const Vec3 origin = transformCoord(kBeamOrigin, headWorld);
    const Vec3 along = directionFromYaw(angle);
    float reach = 0.5f * kBeamLength;
    if (const TEntityPlayer* hero = player()) {
        reach = std::clamp(glm::dot(hero->position - position, along), kBeamNearest, kBeamLength);
    }
    Vec3 strike = position + along * reach;
    strike.y = floorUnder(strike.x, strike.z);
    const Vec3 forward = vec3Normalize(strike - origin);
    const Vec3 side = vec3Normalize(vec3Cross(kUp, forward));
    Matrix beam(1.0f);
    beam[0] = Vec4(side, 0.0f);
    beam[1] = Vec4(vec3Cross(forward, side), 0.0f);
    beam[2] = Vec4(forward, 0.0f);
    beam[3] = Vec4(origin, 1.0f);
    // The tracker places its item at offset x bone: the offset that puts the
    // rod on this line in the head's present pose.
    const Matrix offset = matrixMultiply(beam, matrixInverse(headWorld));
    CTrackerManager* trackers = worldServices().trackers;
    for (std::uint32_t handle : meshTrackers) {
        TTracker* tracker = trackers != nullptr ? trackers->find(handle) : nullptr;
        if (tracker != nullptr) {
            tracker->offset = offset;
        }
    }
}

void CFinal_Boss::renderDebugCollision() const {
    headBox->render(kDebugColour);
    forearmBox->render(kDebugColour);
    laserBox->render(kDebugColour);
}

// ---- small services ---------------------------------------------------------------------

void CFinal_Boss::sound(const std::string& name, bool restart) {
    if (services_.playSound) {
        services_.playSound(name, restart);
    }
}

void CFinal_Boss::effect(const std::string& name, const Vec3& where) {
    if (services_.spawnEffect) {
        services_.spawnEffect(name, where);
    }
}

void CFinal_Boss::explosion(const Vec3& where, const std::string& name) {
    if (services_.spawnExplosion) {
        services_.spawnExplosion(where, name);
    }
}

// ---- the frame ----------------------------------------------------------------------------

void CFinal_Boss::update(float dt) {
    step(dt);
}

bool CFinal_Boss::step(float dt) {
    frameTime = dt;
    attackClock += dt;

    if (weakPointHitPending) {
        if (areWeakPointsExposed()) {
            setAnimState(kBossFalling);
            stateTime = 0.0f;
            vulnerable = true;
            bodyObstaclesOn = true;
            planLanding();
            TEntityPlayer* hero = player();
            if (hero != nullptr && hero->bossCameraFar) {
                hero->switchBossCamera(false);
            }
        }
        weakPointHitPending = false;
    }

    const int handled = state;
    if (state != kBossInit) {
        stateTime += frameTime;
    }
    const float t = stateTime;
    switch (state) {
        case kBossInit:
            // Activation shows every carried item, the beam among them; it
            // stays hidden until the boss fires.
            laserOff();
            stateInitGeneric();
            break;
        case kBossWaiting:
            stateWaiting(t);
            break;
        case kBossIntro:
            stateIntro(t);
            break;
        case kBossIdle:
            stateIdle(t);
            break;
        case kBossRotate:
            stateRotate(t);
            break;
        case kBossChooseWalk:
            stateChooseWalk();
            break;
        case kBossWalkForward:
            stateWalk(t, true);
            break;
        case kBossWalkBackward:
            stateWalk(t, false);
            break;
        case kBossTaunt:
            stateTaunt(t);
            break;
        case kBossJumpToAttack:
            stateJumpToAttack(t);
            break;
        case kBossChooseAttack:
            stateChooseAttack();
            break;
        case kBossMissiles:
            stateMissiles(t);
            break;
        case kBossLaser:
            stateLaser(t);
            break;
        case kBossPunch:
            statePunch(t);
            break;
        case kBossAfterPunch:
            stateTime = 0.0f;
            if (punchConnected) {
                startWalkBack();
            } else {
                setAnimState(kBossJammed);
            }
            break;
        case kBossJammed:
            stateJammed(t);
            break;
        case kBossWalkBack:
            stateWalkBack(t);
            break;
        case kBossJumpBack:
            stateJumpBack(t);
            break;
        case kBossFalling:
            stateFalling(t);
            break;
        case kBossFallen:
            stateFallen(t);
            break;
        case kBossGettingUp:
            stateGettingUp(t);
            break;
        case kBossHitWhileFallen:
            stateHitWhileFallen(t);
            break;
        case kBossDying:
            stateDying(t);
            break;
        case kBossWon:
            stateWon(t);
            break;
        default:
            break;
    }
    if (handled == kBossWon) {
        return false;  // frozen: no movement, animation or parts
    }

    applyMovement(dt);
    bonesBeforeRotation_.clear();
    bonesBeforeTranslation_.clear();
    Quat boneRotation;
    Vec3 boneTranslation;
    for (int bone = 0; getBoneAbsolute(bone, boneRotation, boneTranslation); ++bone) {
        bonesBeforeRotation_.push_back(boneRotation);
        bonesBeforeTranslation_.push_back(boneTranslation);
    }
    updateSkeleton(animate ? dt : 0.0f);
    damageSparks->update(dt, static_cast<float>(bossLife));
    updateBodyObstacles();
    if (state == kBossFalling) {
        clearLanding();
    } else {
        landing.clear();
        fallPath.clear();
    }
    // On the pose this frame draws: the head turns as the beam sweeps.
    if (state == kBossLaser && actionDone) {
        aimBeam(laserAngle(stateTime));
    }
    if (manager != nullptr) {
        manager->setBossCameraPlace(position, yaw);
    }
    if (jammedEffect != nullptr) {
        jammedEffect->position = bonePosition(kRightHand);
        jammedEffect->updateWorldMatrix();
        jammedEffect->update(dt);
    }

    // No hint over a dying hero or the game-over screen: a hint still up
    // when he falls is taken down before the screen comes.
    const TEntityPlayer* hero = player();
    const bool heroDown = hero != nullptr && (hero->life <= 0 || hero->state == kPlayerDying ||
                                              hero->state == kPlayerCorpse);
    if (heroDown && !heroWasDown_ && hintQueued_ && services_.hideSign) {
        services_.hideSign(kHintSign);
    }
    heroWasDown_ = heroDown;
    if (!weakPointFound && !heroDown && state != kBossInit && state != kBossWaiting &&
        state != kBossIntro && state != kBossDying && state != kBossWon) {
        hintClock += dt;
        if (hintClock > tuning.timeBeforeWarning) {
            hintClock = 0.0f;
            if (services_.queueScript) {
                services_.queueScript("tutorial_boss", 0.0f);
                hintQueued_ = true;
            }
        }
    }

    const Vec3 ahead = directionFromYaw(yaw);
    headBox->setPosition(0.0f, 0.0f, 0.0f);
    headBox->setRotationAxisAngle(false, true, false, yaw);
    const Vec3 head = bonePosition("Bip02 Head") - Vec3(0.0f, 3.0f, 0.0f) + ahead * 5.0f;
    headBox->setPosition(head.x, head.y, head.z);
    // The forearm's box lies on the drawn forearm and fist, from the elbow to
    // the knuckles, turned to where they point (the boss's heading while the
    // arm hangs).
    const Vec3 elbow = obstaclePlace({kRightForearm.bone, kRightForearm.from, 0.0f});
    const Vec3 knuckles = obstaclePlace({kRightFist.bone, kRightFist.to, 0.0f});
    const Vec3 reach = knuckles - elbow;
    const float armYaw =
        reach.x * reach.x + reach.z * reach.z > 0.01f ? yawFromDirection(reach) : yaw;
    const Vec3 arm = 0.5f * (elbow + knuckles);
    forearmBox->setPosition(0.0f, 0.0f, 0.0f);
    forearmBox->setRotationAxisAngle(false, true, false, armYaw);
    forearmBox->setPosition(arm.x, arm.y, arm.z);

    for (auto& weakPoint : weakPoints) {
        weakPoint->update(dt);
    }
    if (hitObject != nullptr) {
        hitObject->setPosition(position.x, position.y + hitObject->getSizeY() * 0.5f, position.z);
    }

    if (services_.addDebugLine) {
        char line[96];
        std::snprintf(line, sizeof line, "POSICION DEL BOSS: (%4.2f, %4.2f, %4.2f)",
                      static_cast<double>(position.x), static_cast<double>(position.y),
                      static_cast<double>(position.z));
        services_.addDebugLine(line, 0xFF00FF00);
        std::snprintf(line, sizeof line, "VIDA DEL BOSS: %d", bossLife);
        services_.addDebugLine(line, 0xFF00FF00);
    }
    return state != kBossWon;
}

// ---- hits ---------------------------------------------------------------------------------

int CFinal_Boss::hit(int damage, const Vec3* source) {
    if (!vulnerable || bossLife < 1 || state == kBossDying || state == kBossWon) {
        return bossLife;
    }
    hitFlashClock = 0.0f;
    bossLife -= damage;
    untouchable = true;
    sound("impacto_robot");
    TEntityPlayer* hero = player();
    Vec3 where = source != nullptr ? *source : position;
    if (hero != nullptr && hero->getBodyCollision() != nullptr) {
        where = hero->getBodyCollision()->getPosition();
    }
    effect("boss_hit.xml", where);

    if (bossLife < 1) {
        if (state == kBossJammed) {
            bossLife = 1;  // it cannot die with its fist stuck
            return 1;
        }
        startDeath(true);
    } else if (state == kBossFallen) {
        setAnimState(kBossHitWhileFallen);
        // The fallen clock already carries the time before earlier hits
        // (state 20 resumes it from fallClock): adding would count it twice.
        fallClock = stateTime;
        stateTime = 0.0f;
    }
    return bossLife;
}

int CFinal_Boss::takeMeleeStrikes(CObjeto_colision& volume, int damage, const Vec3& source,
                                  std::vector<CObjeto_colision*>& playerHitList) {
    if (!vulnerable) {
        return 0;
    }
    int strikes = 0;
    for (CObjeto_colision* box : {static_cast<CObjeto_colision*>(headBox.get()),
                                  static_cast<CObjeto_colision*>(forearmBox.get())}) {
        Vec3 common(0.0f);
        if (volume.getObject() == nullptr || box->getObject() == nullptr ||
            !DT_GetCommonPoint(volume.getObject(), box->getObject(), common)) {
            continue;
        }
        const bool listed =
            std::find(playerHitList.begin(), playerHitList.end(), box) != playerHitList.end();
        if (!listed) {
            playerHitList.push_back(box);
        }
        if (!listed || !untouchable) {
            ++strikes;
            hit(damage, &source);
        }
    }
    return strikes;
}

void CFinal_Boss::startDeath(bool cameraAndInput) {
    // Struck down during the intro: its frozen pose and title go with it.
    if (state == kBossIntro) {
        endShowOff();
    }
    setAnimState(kBossDying);
    stateTime = 0.0f;
    if (services_.clearScriptQueue) {
        services_.clearScriptQueue();
    }
    if (manager != nullptr) {
        manager->killGroup(0);
    }
    if (TEntityPlayer* hero = player()) {
        hero->invisible = true;
    }
    if (cameraAndInput) {
        if (services_.setCameraMode) {
            services_.setCameraMode(9);
        }
        if (services_.disableInput) {
            services_.disableInput();
        }
    }
}

bool CFinal_Boss::punchHitTest(CObjeto_colision& box, float damage) {
    CCollisionWorld* world = manager != nullptr ? manager->services().collisionWorld : nullptr;
    if (world == nullptr) {
        return false;
    }
    bool touchedPlayer = false;
    for (CObjeto_colision* body : world->queryCharactersTouching(&box, nullptr)) {
        auto* lod = dynamic_cast<CObjeto_colision_LOD*>(body);
        auto* character = lod != nullptr ? dynamic_cast<IPersonaje*>(lod->getOwner()) : nullptr;
        if (character == nullptr) {
            continue;
        }
        touchedPlayer = touchedPlayer || character->isPlayer;
        const bool listed = std::find(hitList.begin(), hitList.end(), body) != hitList.end();
        if (listed && character->untouchable) {
            continue;
        }
        if (!listed) {
            hitList.push_back(body);
        }
        character->hit(static_cast<int>(damage), &position);
    }
    return touchedPlayer;
}

void CFinal_Boss::laserHitTest(CObjeto_colision& box, float damage) {
    CCollisionWorld* world = manager != nullptr ? manager->services().collisionWorld : nullptr;
    if (world == nullptr) {
        return;
    }
    for (CObjeto_colision* body : world->queryCharactersTouching(&box, nullptr)) {
        auto* lod = dynamic_cast<CObjeto_colision_LOD*>(body);
        auto* character = lod != nullptr ? dynamic_cast<IPersonaje*>(lod->getOwner()) : nullptr;
        if (character == nullptr) {
            continue;
        }
        const bool listed = std::find(hitList.begin(), hitList.end(), body) != hitList.end();
        if (listed && character->untouchable) {
            continue;
        }
        if (!listed) {
            hitList.push_back(body);
        }
        auto* hero = character->isPlayer ? dynamic_cast<TEntityPlayer*>(character) : nullptr;
        if (hero == nullptr) {
            character->hit(kLaserKillDamage, &position);
        } else if (hero->isBlocking()) {
            const CObjeto_colision* weapon = hero->getBodyCollision();
            explosion(weapon != nullptr ? weapon->getPosition() : hero->position, "impacto_laser");
        } else {
            hero->receiveHit(static_cast<int>(damage), &position);
        }
    }
}

// ---- movement helpers ---------------------------------------------------------------------

void CFinal_Boss::turnTowardsPoint(const Vec3& point, float maxDegrees, float halfTurnTime) {
    const float diff = angleDifference(yaw, yawFromDirection(point - position));
    const float turn = std::min(std::fabs(diff), maxDegrees * kPi / 180.0f);
    turnTowards(frameTime, yaw + sign(diff) * turn, halfTurnTime);
}

bool CFinal_Boss::isPlayerOffAxis(bool playTurn) {
    TEntityPlayer* hero = player();
    if (hero == nullptr) {
        return false;
    }
    const float diff = angleDifference(yaw, yawFromDirection(hero->position - position));
    if (std::fabs(diff) < kPlayerOffAxis) {
        return false;
    }
    if (playTurn) {
        const std::string anim = diff <= 0.0f ? "rotate_right" : "rotate_left";
        applyTransition(currentAnim, anim);
        currentAnim = anim;
    }
    return true;
}

void CFinal_Boss::startTaunt() {
    stateTime = 0.0f;
    std::string anim = "taunt";
    if (!isPlayerOffAxis(false) && randomInt(0, 1) == 0) {
        anim = "taunt_finger";
    }
    applyTransition(currentAnim, anim);
    currentAnim = anim;
    if (TEntityPlayer* hero = player()) {
        hero->switchBossCamera(false);
    }
    actionDone = false;
    sound(kStep);
    setAnimState(kBossTaunt);
}

float CFinal_Boss::tierLimit(bool maximum, int& tier) const {
    const float third = tuning.maxLife / 3.0f;
    const float life = static_cast<float>(bossLife);
    tier = life >= 2.0f * third ? 0 : (life >= third ? 1 : 2);
    return maximum ? tuning.attackTimerMax[tier] : tuning.attackTimerMin[tier];
}

void CFinal_Boss::chooseAttackInterval() {
    int tier = 0;
    const float most = tierLimit(true, tier);
    attackInterval = randomFloat(most, tuning.attackTimerMin[tier]);
}

void CFinal_Boss::clampAttackInterval() {
    int tier = 0;
    attackInterval = std::min(attackInterval, tierLimit(true, tier));
}

int CFinal_Boss::checkArena(bool shrinking) const {
    float v = tuning.walkSpeedForward;
    if (shrinking) {
        const float total = frames(tuning.walkForwardDuration);
        v = total > 0.0f ? (total - stateTime) * v / total : 0.0f;
    }
    const Vec3 d = glm::normalize(directionFromYaw(yaw)) * v;
    auto isFree = [this](const Vec3& p) {
        const float limit = std::fabs(yawFromDirection(p)) < kHalfPi ? tuning.walkLimitAway
                                                                     : tuning.walkLimitCloser;
        return limit > glm::length(p);
    };
    const bool ahead = isFree(position + d - centre());
    const bool behind = isFree(position - d - centre());
    if (ahead && behind) {
        return 0;
    }
    if (ahead) {
        return 1;
    }
    return behind ? 2 : -1;
}

void CFinal_Boss::placeBox(CObjeto_colision& box, const Vec3& point, float boxYaw) const {
    box.setPosition(0.0f, 0.0f, 0.0f);
    box.setRotationAxisAngle(false, true, false, boxYaw);
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    box.getSize(sx, sy, sz);
    const Vec3 at = point + kUp + directionFromYaw(boxYaw) * (sz * 0.5f);
    box.setPosition(at.x, at.y, at.z);
}

void CFinal_Boss::turnWithin(float goalYaw, float endTime) {
    targetYaw = goalYaw;
    const float remaining = endTime - stateTime;
    if (remaining <= frameTime) {
        yaw = goalYaw;
    } else {
        yaw += angleDifference(yaw, goalYaw) * frameTime / remaining;
        if (yaw > kPi) {
            yaw -= kTwoPi;
        } else if (yaw < -kPi) {
            yaw += kTwoPi;
        }
    }
    updateWorldMatrix();
}

void CFinal_Boss::glideTo(const Vec3& target, float endTime) {
    const Vec3 d = target - position;
    const float distance = glm::length(d);
    const float remaining = endTime - stateTime;
    // A window already closed (a long frame) lands at once instead of
    // dividing by zero or stepping backwards.
    if (remaining <= frameTime) {
        position = target;
    } else if (distance > 0.0f) {
        position += d / distance * (distance * frameTime / remaining);
    }
    updateWorldMatrix();
}

float CFinal_Boss::laserAngle(float t) const {
    const float a = frames(tuning.laserShotStart);
    const float b = frames(tuning.laserShotEnd);
    const float share = b > a ? (t - a) / (b - a) : 0.0f;
    float angle = (-164.354f - 31.29f * share) * kPi / 180.0f;
    if (angle > kPi) {
        angle -= kTwoPi;
    } else if (angle < -kPi) {
        angle += kTwoPi;
    }
    return angle;
}

Vec3 CFinal_Boss::obstaclePlace(const TBossObstaclePart& part, int bone,
                                 const std::vector<Quat>& rotations,
                                 const std::vector<Vec3>& translations, const Vec3& fallback) {
    if (bone < 0 || static_cast<std::size_t>(bone) >= rotations.size()) {
        return fallback;
    }
    Matrix frame = matrixRotationQuaternion(rotations[static_cast<std::size_t>(bone)]);
    frame[3] = Vec4(translations[static_cast<std::size_t>(bone)], 1.0f);
    return transformCoord(part.offset, frame);
}

void CFinal_Boss::planLanding() {
    landing.clear();
    fallPath.clear();
    // The way down as the fall's state plays it: the robot stands, then
    // glides and turns to the fall place between its move window's ends
    // while its clip brings it down; sampled every fifteenth of a second.
    const Vec3 from = position;
    const float fromYaw = yaw;
    const Vec3 place(tuning.fallX, tuning.fallY, tuning.fallZ);
    const float start = frames(tuning.fallStart);
    const float end = frames(tuning.fallEnd);
    const float last = frames(tuning.fallDuration);
    constexpr float kFallSample = 1.0f / 15.0f;
    for (float t = 0.0f;; t = std::min(t + kFallSample, last)) {
        const float share = end > start ? std::clamp((t - start) / (end - start), 0.0f, 1.0f)
                                        : (t > start ? 1.0f : 0.0f);
        TFallPose pose;
        pose.time = t;
        const float heading = fromYaw + angleDifference(fromYaw, tuning.fallYaw) * share;
        if (!poseOfAnimation(currentAnim, t, from + (place - from) * share, heading,
                             pose.rotations, pose.translations)) {
            fallPath.clear();
            return;  // no model: nothing is drawn to come down on anyone
        }
        fallPath.push_back(std::move(pose));
        if (t >= last) {
            break;
        }
    }
    // Where it lies at the end of it.
    std::vector<Quat> rotations;
    std::vector<Vec3> translations;
    poseOfAnimation(currentAnim, -1.0f, place, tuning.fallYaw, rotations, translations);
    for (const TBossObstaclePart& part : bodyObstacleParts()) {
        landing.push_back(
            {obstaclePlace(part, findBoneId(part.bone), rotations, translations, place),
             part.radius});
    }
}

namespace {

// How far from the body a character's way out of its landing may start:
// the room a hero needs between two parts.
constexpr float kLandingExitStep = 0.05f;
constexpr int kLandingExitWays = 32;
// A part this near a character's axis, sideways, is coming down over him.
constexpr float kOverReach = 1.0f;

// The sideways reach of a sphere round a character's upright axis from its
// feet: how near its centre the axis may pass, horizontally, without the
// character's body meeting it (0 when it passes over or under him).
float reachAround(const Vec3& feet, const Vec3& centre, float radius) {
    const float low = feet.y + IPersonaje::kBodyRadius;
    const float high = low + IPersonaje::kBodyLength;
    const float above = centre.y > high ? centre.y - high : (centre.y < low ? low - centre.y : 0.0f);
    const float touch = radius + IPersonaje::kBodyRadius;
    return above < touch ? std::sqrt(touch * touch - above * above) : 0.0f;
}

}  // namespace

void CFinal_Boss::clearLanding() {
    CCollisionWorld* world = getCollisionWorld();
    if (manager != nullptr && manager->services().collisionWorld != nullptr) {
        world = manager->services().collisionWorld;
    }
    if (world == nullptr || landing.empty()) {
        return;
    }
    for (CObjeto_colision* body : world->getCharacters()) {
        auto* lod = dynamic_cast<CObjeto_colision_LOD*>(body);
        auto* character = lod != nullptr ? dynamic_cast<IPersonaje*>(lod->getOwner()) : nullptr;
        if (character == nullptr || character == this || !character->collidesWithScenery) {
            continue;
        }
        const Vec3 feet = character->position;
        // The push: the farthest a part over him moved this frame.
        float push = 0.0f;
        for (std::size_t i = 0; i < bodyObstacles.size() && i < bodyObstaclesBefore_.size(); ++i) {
            if (bodyObstacles[i] == nullptr || !bodyObstaclesBefore_[i]) {
                continue;
            }
            const Vec3 at = bodyObstacles[i]->getPosition();
            const float aside = std::hypot(at.x - feet.x, at.z - feet.z);
            if (aside <= bodyObstacles[i]->getRadius() + IPersonaje::kBodyRadius + kOverReach) {
                push = std::max(push, glm::length(at - *bodyObstaclesBefore_[i]));
            }
        }
        if (push <= 0.0f) {
            continue;
        }
        // The nearest way out of where the body will lie and of where it is
        // now, along the ground: each sphere bars a stretch of each way.
        // (Out of the landing alone, the body on its way down would push him
        // back in.)
        std::vector<TLandingSphere> bars = landing;
        for (const auto* spheres : {&bodyObstacles, &bodySkirts}) {
            for (const auto& sphere : *spheres) {
                if (sphere != nullptr) {
                    bars.push_back({sphere->getPosition(), sphere->getRadius()});
                }
            }
        }
        float best = -1.0f;
        Vec3 bestWay(0.0f);
        std::vector<std::pair<float, float>> barred;
        for (int w = 0; w < kLandingExitWays; ++w) {
            const float angle = kTwoPi * static_cast<float>(w) / kLandingExitWays;
            const Vec3 way(std::sin(angle), 0.0f, std::cos(angle));
            barred.clear();
            for (const TLandingSphere& sphere : bars) {
                const float reach = reachAround(feet, sphere.centre, sphere.radius);
                const Vec3 to(sphere.centre.x - feet.x, 0.0f, sphere.centre.z - feet.z);
                const float along = glm::dot(to, way);
                const float off2 = glm::dot(to, to) - along * along;
                if (reach > 0.0f && off2 < reach * reach) {
                    const float half = std::sqrt(reach * reach - off2);
                    if (along + half > 0.0f) {
                        barred.emplace_back(along - half, along + half);
                    }
                }
            }
            std::sort(barred.begin(), barred.end());
            float out = 0.0f;
            for (const auto& [from, to] : barred) {
                if (from > out) {
                    break;
                }
                out = std::max(out, to);
            }
            if (best < 0.0f || out < best) {
                best = out;
                bestWay = way;
            }
        }
        if (best <= 0.0f) {
            continue;  // clear of where the body will lie
        }
        const float step = std::min(best + kLandingExitStep, push);
        character->position += bestWay * step;
        character->updateWorldMatrix();
        character->placeBody();
    }
}

bool CFinal_Boss::getBoneAbsoluteBefore(int boneId, Quat& rotation, Vec3& translation) const {
    if (boneId < 0 || static_cast<std::size_t>(boneId) >= bonesBeforeRotation_.size()) {
        return false;
    }
    rotation = bonesBeforeRotation_[static_cast<std::size_t>(boneId)];
    translation = bonesBeforeTranslation_[static_cast<std::size_t>(boneId)];
    return true;
}

Vec3 CFinal_Boss::obstaclePlace(const TBossObstaclePart& part) const {
    const int bone = findBoneId(part.bone);
    Quat rotation;
    Vec3 translation;
    if (bone < 0 || !getBoneAbsolute(bone, rotation, translation)) {
        return position;  // no model: the boss's own place, as its bones read
    }
    Matrix frame = matrixRotationQuaternion(rotation);
    frame[3] = Vec4(translation, 1.0f);
    return transformCoord(part.offset, frame);
}

void CFinal_Boss::updateBodyObstacles() {
    CCollisionWorld* world = getCollisionWorld();
    if (manager != nullptr && manager->services().collisionWorld != nullptr) {
        world = manager->services().collisionWorld;
    }
    const std::vector<TBossObstaclePart>& parts = bodyObstacleParts();
    bodyObstaclesBefore_.clear();
    for (const auto& sphere : bodyObstacles) {
        bodyObstaclesBefore_.push_back(sphere != nullptr ? std::optional<Vec3>(sphere->getPosition())
                                                         : std::nullopt);
    }
    bodyObstacles.resize(parts.size());
    bodySkirts.resize(parts.size());
    auto keep = [&](std::unique_ptr<CObjeto_colision_LOD>& sphere, float radius) {
        if (sphere == nullptr) {
            sphere =
                std::make_unique<CObjeto_colision_LOD>(kTagScenery, CObjeto_colision_LOD::kSphere);
            sphere->makeSphere(radius);
            if (world != nullptr) {
                world->addScenery(sphere.get());
            }
        }
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!bodyObstaclesOn) {
            for (auto* sphere : {&bodyObstacles[i], &bodySkirts[i]}) {
                if (*sphere != nullptr && world != nullptr) {
                    world->removeScenery(sphere->get());
                }
                sphere->reset();
            }
            continue;
        }
        const TBossObstaclePart& part = parts[i];
        const float skirtRadius = std::max(part.radius - kSkirtInset, kSkirtInset);
        keep(bodyObstacles[i], part.radius);
        keep(bodySkirts[i], skirtRadius);
        const Vec3 at = obstaclePlace(part);
        bodyObstacles[i]->setPosition(at.x, at.y, at.z);
        // The skirt goes down to the floor while the part's own sphere stops
        // a character standing there before the skirt does.
        const float floor = floorUnder(at.x, at.z);
        const float low = floor + IPersonaje::kBodyRadius;
        const float high = low + IPersonaje::kBodyLength;
        const float off = at.y < low ? low - at.y : (at.y > high ? at.y - high : 0.0f);
        const float reach = part.radius + IPersonaje::kBodyRadius;
        const float skirtReach = skirtRadius + IPersonaje::kBodyRadius;
        const bool down = off < reach && skirtReach * skirtReach - IPersonaje::kBodyRadius *
                                                                       IPersonaje::kBodyRadius <=
                                             reach * reach - off * off;
        bodySkirts[i]->setPosition(at.x, down ? floor : at.y, at.z);
    }
    // The stuck fist's spheres ride its pose as it tugs at the ground.
    for (std::size_t i = 0; i < fistObstacles.size(); ++i) {
        if (fistObstacles[i] != nullptr) {
            const Vec3 at = obstaclePlace(kFistObstacles[i]);
            fistObstacles[i]->setPosition(at.x, at.y, at.z);
        }
    }
}

// ---- states -------------------------------------------------------------------------------

void CFinal_Boss::idle(float durationFrames) {
    setAnimState(kBossIdle);
    idleDuration = durationFrames;
    stateTime = 0.0f;
}

void CFinal_Boss::stateWaiting(float) {
    if (active) {
        setAnimState(kBossIntro);
        stateTime = 0.0f;
        showOffDone = false;
        sound(kStep);
    }
}

void CFinal_Boss::stateIntro(float t) {
    if (t > (tuning.introDuration + 60.0f) / 30.0f) {
        stateTime = 0.0f;
        attackClock = 0.0f;
        idleDuration = 2.0f * tuning.idleLong;
        chooseAttackInterval();
        setAnimState(kBossIdle);
        if (TEntityPlayer* hero = player()) {
            hero->setBossRange();
        }
        // A show-off that thaws after the intro's end would never thaw: the
        // intro's handler no longer runs. The fight starts moving, unsigned.
        endShowOff();
        return;
    }
    // The show-off moment is counted in sixtieths, unlike every other value.
    // It happens once: after the pose thaws `active` is set again, and the
    // freeze must not start over every frame until the intro ends.
    if (t > tuning.introShowOff / 60.0f && active && !showOffDone) {
        showOffDone = true;
        active = false;
        animate = false;
        sound("wahwahwah");
        if (services_.showSign) {
            services_.showSign("boss", 0.2f, 999.0f, 0.5f);
        }
    }
    if (t > (tuning.introShowOff + 60.0f) / 30.0f && !active) {
        endShowOff();
    }
}

void CFinal_Boss::endShowOff() {
    const bool signUp = showOffDone && !active;
    active = true;
    animate = true;
    if (signUp && services_.hideSign) {
        services_.hideSign("boss");
    }
}

void CFinal_Boss::stateIdle(float t) {
    if (attackClock > attackInterval) {
        startTaunt();
    } else if (isPlayerOffAxis(true)) {
        setAnimState(kBossRotate);
        sound("robot_step_l");
        stateTime = 0.0f;
    } else if (t > frames(idleDuration)) {
        setAnimState(kBossChooseWalk);
        stateTime = 0.0f;
    }
}

void CFinal_Boss::stateRotate(float t) {
    if (t > frames(tuning.rotateDuration)) {
        idle(tuning.idleShort);
    } else if (t >= frames(tuning.rotateStartFrame) && t <= frames(tuning.rotateEndFrame)) {
        if (TEntityPlayer* hero = player()) {
            turnTowardsPoint(hero->position, tuning.rotateTurnStep, 0.2f);
        }
    }
}

void CFinal_Boss::stateChooseWalk() {
    if (attackClock > attackInterval) {
        startTaunt();
        stateTime = 0.0f;
        return;
    }
    switch (checkArena(true)) {
        case 0:
            setAnimState(randomInt(0, 1) == 0 ? kBossWalkForward : kBossWalkBackward);
            break;
        case 1:
            setAnimState(kBossWalkForward);
            break;
        case 2:
            setAnimState(kBossWalkBackward);
            break;
        default:
            startTaunt();
            break;
    }
    stepSoundA = false;
    stepSoundB = false;
    stateTime = 0.0f;
}

void CFinal_Boss::stateWalk(float t, bool forward) {
    if (attackClock > attackInterval) {
        startTaunt();
        return;
    }
    const int room = checkArena(true);
    if (room == -1) {
        startTaunt();
        return;
    }
    if (room == (forward ? 2 : 1)) {
        idle(tuning.idleLong);
        return;
    }
    const float duration = forward ? tuning.walkForwardDuration : tuning.walkBackwardDuration;
    if (t > frames(duration)) {
        if (randomInt(0, 1) == 0) {
            // The walk's time stays on the clock: the idle is that much shorter.
            setAnimState(kBossIdle);
            idleDuration = tuning.idleLong;
            return;
        }
        stepSoundA = false;
        stepSoundB = false;
        stateTime = 0.0f;
    }
    TEntityPlayer* hero = player();
    if (hero != nullptr) {
        turnTowardsPoint(hero->position, tuning.rotateWalkStep, 0.2f);
    }
    if (isPlayerOffAxis(true)) {
        setAnimState(kBossRotate);
        stateTime = 0.0f;
        return;
    }
    forwardRequest = forward ? tuning.walkSpeedForward : -tuning.walkSpeedBackward;
    if (!stepSoundA) {
        stepSoundA = true;
        sound(kStep);
    }
    if (!stepSoundB && stateTime > 0.56666666f) {
        stepSoundB = true;
        sound(kStep);
    }
}

void CFinal_Boss::stateTaunt(float t) {
    if (!actionDone && t > 3.8333333f) {
        sound("robot_laugh");
        actionDone = true;
    }
    if (t > frames(tuning.tauntDuration)) {
        stateTime = 0.0f;
        setAnimState(kBossJumpToAttack);
        sound(kStep);
        chooseAttackInterval();
        attackClock = 0.0f;
    }
}

void CFinal_Boss::stateJumpToAttack(float t) {
    const float end = frames(tuning.jumpAttackDuration);
    if (t > end) {
        placeFromTuning(tuning.attackX, tuning.attackY, tuning.attackZ, tuning.attackYaw);
        setAnimState(kBossChooseAttack);
        stateTime = 0.0f;
        sound(kStep);
    } else if (t > frames(tuning.jumpAttackJumpStart)) {
        if (t < frames(tuning.jumpAttackSlideStart)) {
            turnWithin(tuning.attackYaw, frames(tuning.jumpAttackSlideStart));
        }
        glideTo(Vec3(tuning.attackX, tuning.attackY, tuning.attackZ), end);
    }
}

void CFinal_Boss::stateChooseAttack() {
    switch (attackBag.next()) {
        case 0: {
            punchTarget = Vec3(kPunchTargetX, position.y, kPunchTargetZ);
            TEntityPlayer* hero = player();
            punchYaw =
                yawFromDirection((hero != nullptr ? hero->position : position) - punchTarget);
            punchConnected = false;
            cameraSwitched = false;
            setAnimState(kBossPunch);
            jumpExplosionLive_ = false;
            if (services_.explosionDefinition && services_.explosionServices != nullptr) {
                jumpExplosion = TExplosion();
                jumpExplosion.start(*services_.explosionServices, bonePosition(kRightHand),
                                    services_.explosionDefinition("jump_boss"), kDamageNone, 0, 0);
                jumpExplosionLive_ = true;
            }
            break;
        }
        case 1:
            setAnimState(kBossMissiles);
            missileCount = 1;
            break;
        default:
            setAnimState(kBossLaser);
            break;
    }
    actionDone = false;
    stateTime = 0.0f;
    hitList.clear();
}

void CFinal_Boss::stateMissiles(float t) {
    if (t > frames(tuning.missileDuration)) {
        setAnimState(kBossJumpBack);
        stateTime = 0.0f;
        sound(kStep);
        return;
    }
    const int n = missileCount;
    if (n < 6 && t > frames(tuning.missileMoments[std::min(std::max(n, 1), 5) - 1])) {
        const MissileShot& shot = kMissiles[std::min(std::max(n, 1), 5) - 1];
        sound("misil");
        explosion(shot.launch, "lanzar_misil");
        if (manager != nullptr) {
            const Vec3 target(shot.targetX, floorUnder(shot.targetX, shot.targetZ), shot.targetZ);
            manager->createMissile(shot.launch, target, static_cast<int>(tuning.missileDamage),
                                   2.0f);
        }
        missileCount += 1;
    }
}

void CFinal_Boss::stateLaser(float t) {
    if (t > frames(tuning.laserDuration)) {
        // A shot window that runs to the end of the state, or a long frame
        // past both, would otherwise leave the beam lit through the jump.
        if (actionDone) {
            actionDone = false;
            laserOff();
        }
        setAnimState(kBossJumpBack);
        stateTime = 0.0f;
        sound(kStep);
        return;
    }
    const float a = frames(tuning.laserShotStart);
    const float b = frames(tuning.laserShotEnd);
    if (a < t && t < b) {
        if (!actionDone) {
            actionDone = true;
            laserOn();
            sound("laser_boss");
        }
        placeBox(*laserBox, position, laserAngle(t));
        laserHitTest(*laserBox, tuning.laserDamage);
    }
    if (t > b && actionDone) {
        actionDone = false;
        laserOff();
    }
}

void CFinal_Boss::statePunch(float t) {
    if (t <= frames(tuning.punchJumpDuration)) {
        if (jumpExplosionLive_ && services_.explosionServices != nullptr) {
            jumpExplosion.position = bonePosition(kRightHand);
            jumpExplosion.update(*services_.explosionServices, frameTime);
        }
        if (t > frames(tuning.punchJumpStart)) {
            if (t >= frames(tuning.punchJumpEnd)) {
                placeFromTuning(punchTarget.x, punchTarget.y, punchTarget.z, punchYaw);
            } else {
                turnWithin(punchYaw, frames(tuning.punchJumpEnd));
                glideTo(punchTarget, frames(tuning.punchJumpEnd));
            }
        }
        if (!cameraSwitched && t > 0.5f) {
            if (TEntityPlayer* hero = player()) {
                hero->switchBossCamera(true);
            }
            cameraSwitched = true;
        }
        if (!actionDone && t > frames(tuning.punchHitFrame)) {
            punchStrikes();
        }
        return;
    }
    stateTime = 0.0f;
    if (services_.startRumble) {
        services_.startRumble(0.35f, 1.0f);
    }
    if (services_.cameraShake) {
        services_.cameraShake();
    }
    if (punchConnected) {
        startWalkBack();
    } else {
        setAnimState(kBossJammed);
        vulnerable = true;
        if (services_.createEffect) {
            jammedEffect = services_.createEffect("jammed.xml");
            if (jammedEffect != nullptr) {
                jammedEffect->position = bonePosition(kRightHand);
                jammedEffect->updateWorldMatrix();
                jammedEffect->activate();
            }
        }
        CCollisionWorld* world =
            manager != nullptr ? manager->services().collisionWorld : getCollisionWorld();
        for (std::size_t i = 0; i < fistObstacles.size(); ++i) {
            auto sphere =
                std::make_unique<CObjeto_colision_LOD>(kTagScenery, CObjeto_colision_LOD::kSphere);
            sphere->makeSphere(kFistObstacles[i].radius);
            const Vec3 at = obstaclePlace(kFistObstacles[i]);
            sphere->setPosition(at.x, at.y, at.z);
            if (world != nullptr) {
                world->addScenery(sphere.get());
            }
            fistObstacles[i] = std::move(sphere);
        }
    }
    sound(kStep);
}

void CFinal_Boss::punchStrikes() {
    TEntityPlayer* hero = player();
    const float y = hero != nullptr ? hero->position.y : position.y;
    placeBox(*punchBoxes[0], Vec3(position.x + 0.75f, y, position.z), punchYaw);
    placeBox(*punchBoxes[1], Vec3(position.x - 0.75f, y, position.z), punchYaw);
    // Both boxes always strike, even when the first one touched the player.
    const bool first = punchHitTest(*punchBoxes[0], tuning.punchDamage);
    const bool second = punchHitTest(*punchBoxes[1], tuning.punchDamage);
    punchConnected = first || second;
    actionDone = true;
    effect("boss_punch.xml", bonePosition("Bip02 R Finger31"));
    sound("impacto_punyo");
    explosion(bonePosition(kRightHand), "hit_boss");
}

void CFinal_Boss::stateJammed(float t) {
    hitFlashClock += frameTime;
    if (t > frames(tuning.punchJammedDuration)) {
        startWalkBack();
        stateTime = 0.0f;
        vulnerable = false;
        untouchable = false;
        jammedEffect.reset();
        CCollisionWorld* world =
            manager != nullptr ? manager->services().collisionWorld : getCollisionWorld();
        for (auto& sphere : fistObstacles) {
            if (sphere != nullptr && world != nullptr) {
                world->removeScenery(sphere.get());
            }
            sphere.reset();
        }
        sound(kStep);
    } else if (hitFlashClock > 0.3f) {
        untouchable = false;
        hitFlashClock = 0.0f;
    }
}

void CFinal_Boss::startWalkBack() {
    setAnimState(kBossWalkBack);
    walkingBack_ = true;
    walkBackFrom_ = position;
    walkBackFromYaw_ = yaw;
    walkBackWalked_ = 0.0f;
}

void CFinal_Boss::applyRootMotion(const Vec3& motion) {
    walkingBack_ = walkingBack_ && state == kBossWalkBack;
    if (!walkingBack_) {
        IPersonaje::applyRootMotion(motion);
        return;
    }
    // Once the logic's own return has begun it places the robot, and the
    // walk's movement is spent.
    if (stateTime > frames(tuning.punchReturnStart)) {
        return;
    }
    walkBackWalked_ -= motion.z;
    const float share = std::clamp(walkBackWalked_ / kBossWalkBackTravel, 0.0f, 1.0f);
    position = walkBackFrom_ + (centre() - walkBackFrom_) * share;
    yaw = walkBackFromYaw_ + angleDifference(walkBackFromYaw_, tuning.centreYaw) * share;
    if (yaw > kPi) {
        yaw -= kTwoPi;
    } else if (yaw < -kPi) {
        yaw += kTwoPi;
    }
}

void CFinal_Boss::stateWalkBack(float t) {
    if (t > frames(tuning.punchReturnDuration)) {
        setAnimState(kBossIdle);
        stateTime = 0.0f;
        attackClock = 0.0f;
        chooseAttackInterval();
        if (TEntityPlayer* hero = player()) {
            hero->switchBossCamera(false);
        }
    } else if (t > frames(tuning.punchReturnStart)) {
        if (t >= frames(tuning.punchReturnEnd)) {
            placeFromTuning(tuning.centreX, tuning.centreY, tuning.centreZ, tuning.centreYaw);
        } else {
            turnWithin(tuning.centreYaw, frames(tuning.punchReturnEnd));
            glideTo(centre(), frames(tuning.punchReturnEnd));
        }
    }
}

void CFinal_Boss::stateJumpBack(float t) {
    if (t > frames(tuning.jumpBackDuration)) {
        setAnimState(kBossIdle);
        stateTime = 0.0f;
        attackClock = 0.0f;
        chooseAttackInterval();
        placeFromTuning(tuning.centreX, tuning.centreY, tuning.centreZ, tuning.centreYaw);
        if (TEntityPlayer* hero = player()) {
            hero->switchBossCamera(false);
        }
        sound(kStep);
    } else if (frames(tuning.jumpBackJumpStart) < t && t < frames(tuning.jumpBackJumpEnd)) {
        turnWithin(tuning.centreYaw, frames(tuning.jumpBackJumpEnd));
        glideTo(centre(), frames(tuning.jumpBackJumpEnd));
    }
}

void CFinal_Boss::stateFalling(float t) {
    if (t > frames(tuning.fallDuration)) {
        setAnimState(kBossFallen);
        stateTime = 0.0f;
        sound("impacto_punyo");
    } else if (t > frames(tuning.fallStart)) {
        if (t >= frames(tuning.fallEnd)) {
            placeFromTuning(tuning.fallX, tuning.fallY, tuning.fallZ, tuning.fallYaw);
        } else {
            turnWithin(tuning.fallYaw, frames(tuning.fallEnd));
            glideTo(Vec3(tuning.fallX, tuning.fallY, tuning.fallZ), frames(tuning.fallEnd));
        }
    }
}

void CFinal_Boss::stateFallen(float t) {
    if (t > frames(tuning.fallIdle)) {
        setAnimState(kBossGettingUp);
        stateTime = 0.0f;
        vulnerable = false;
        sound("robot_step_l");
    }
}

void CFinal_Boss::stateGettingUp(float t) {
    if (t > frames(tuning.fallReturnDuration)) {
        idle(tuning.idleShort);
        bodyObstaclesOn = false;
        fallClock = 0.0f;
        clampAttackInterval();
        sound(kStep);
    }
}

void CFinal_Boss::stateHitWhileFallen(float t) {
    if (t <= frames(tuning.fallHitDuration)) {
        return;
    }
    if (bossLife > 0) {
        untouchable = false;
        stateTime = fallClock + t;
        if (stateTime < frames(tuning.fallIdle)) {
            setAnimState(kBossFallen);  // the fallen clock goes on from there
        } else {
            stateTime = 0.0f;
            setAnimState(kBossGettingUp);
            vulnerable = false;
        }
        return;
    }
    TEntityPlayer* hero = player();
    if (hero != nullptr && !hero->bossCameraFar) {
        hero->switchBossCamera(false);
    }
    startDeath(false);
}

void CFinal_Boss::stateDying(float t) {
    if (nextDeathExplosion < static_cast<int>(deathExplosions.size()) &&
        deathExplosions[static_cast<std::size_t>(nextDeathExplosion)].time <= t) {
        const TBossExplosionEffect& entry =
            deathExplosions[static_cast<std::size_t>(nextDeathExplosion)];
        // The angle is drawn in degrees and used as radians: any direction.
        const Vec3 where = position + Vec3(0.0f, 5.0f, 0.0f) +
                           directionFromYaw(randomFloat(0.0f, 360.0f)) * randomFloat(2.0f, 6.0f);
        if (entry.effect == "MEGA") {
            const float slice = 0.042857144f;
            for (int i = 0; i < 7; ++i) {
                const float delay =
                    randomFloat(static_cast<float>(i) * slice, static_cast<float>(i + 1) * slice);
                if (services_.queueExplosion) {
                    services_.queueExplosion(where, "boss_big", delay);
                }
            }
        } else {
            explosion(where, entry.effect);
        }
        nextDeathExplosion += 1;
    }
    if (t > frames(tuning.explosionDuration)) {
        setAnimState(kBossWon);
        stateTime = 0.0f;
        if (services_.showSign) {
            services_.showSign("you_win", 0.2f, 999.0f, 0.5f);
        }
        sound("aaaa", true);
        if (services_.setHudVisible) {
            services_.setHudVisible(false);
        }
    }
}

void CFinal_Boss::stateWon(float t) {
    if (t > kWonDuration && !creditsRequested_) {
        // Once: the game leaves play, and nothing should ask again if the
        // boss happens to be stepped in the credits.
        creditsRequested_ = true;
        if (services_.hideSign) {
            services_.hideSign("you_win");
        }
        if (services_.setGameState) {
            services_.setGameState(5);
        }
    }
}
