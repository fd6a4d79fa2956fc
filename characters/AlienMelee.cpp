/*
 * Implements the melee alien, which the other aliens here extend. dispatchState runs each frame,
 * moving from the start state -1 through idle or patrol, alarm and chase to a decide step. Decide
 * picks side steps, steps, pauses, flight or an attack. Hit reactions, a knock-up sequence, a wave
 * entry along waypoints and death are handled there too. The player is reached through the
 * manager's services. Decide takes an attack slot from the player, and every way out of an attack
 * gives it back through releaseSlot, the destructor included. Hits pass through hitCommonStart and
 * hitCommonEnd, which alert the whole group.
 */
#include "characters/AlienMelee.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Times are in seconds. Several are written as a count over 30, the same divisor the attack impact
// moments use below.
constexpr float kKnockUpTime = 23.0f / 30.0f;
constexpr float kInTheAirTime = 2.0f / 30.0f;
constexpr float kFallingTime = 38.0f / 30.0f;
constexpr float kLandingTime = 0.4f;
constexpr float kGettingUpTime = 0.6f;
constexpr float kFacePlayerTurn = 0.2f;
constexpr float kFaceWaypointTurn = 1.2f;
// Slime effects spawn one unit up the y axis from the alien's position.
const Vec3 kSlimeOffset(0.0f, 1.0f, 0.0f);

// A draw from 0 to 100, truncated for the whole-number thresholds.
int percentDraw() {
    return static_cast<int>(randomFloat(0.0f, 100.0f));
}

}  // namespace

void strikePlayer(TEntityPlayer& player, const IEntity& attacker, int damage) {
    // The player takes the full hit unless he is blocking, the attacker is not behind him and he
    // has block left. In that case guardHit takes the damage instead.
    if (!player.isBlocking() || player.isAttackFromBehind(attacker) || player.block <= 0) {
        player.receiveHit(damage, &attacker.position);
    } else {
        player.guardHit(damage);
    }
}

CAlienMelee::CAlienMelee(bool patrolsIn, const std::vector<Vec3>& waypointsIn,
                         CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                         const std::string& aiType)
    : IIAAlien(managerIn, groupIn, slotIndexIn, aiType),
      alertDelay(randomAroundUnit(0.5f)),
      patrols(patrolsIn),
      waypoints(waypointsIn) {
    typeId = kAlienMelee;
}

CAlienMelee::CAlienMelee(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                         const std::string& aiType)
    : CAlienMelee(false, {}, managerIn, groupIn, slotIndexIn, aiType) {}

CAlienMelee::~CAlienMelee() {
    // Whatever the state: a calm can take an attacker out of its attack
    // with the slot still in hand.
    releaseSlot();
}

TEntityPlayer* CAlienMelee::player() const {
    // Null without a manager; every caller in this file checks for it.
    return manager != nullptr ? manager->services().player : nullptr;
}

Vec3 CAlienMelee::playerPosition() const {
    const TEntityPlayer* p = player();
    // Without a player, the alien's own position is the target, so distances to it are zero.
    return p != nullptr ? p->position : position;
}

void CAlienMelee::releaseSlot() {
    // -1 marks no held slot. The field is reset even when no player is found, so one slot is never
    // given back twice.
    if (attackSlot != -1) {
        if (TEntityPlayer* p = player()) {
            p->releaseAttackSlot(attackSlot);
        }
        attackSlot = -1;
    }
}

void CAlienMelee::sound(const std::string& name) const {
    if (manager != nullptr && manager->services().playSound) {
        manager->services().playSound(name);
    }
}

void CAlienMelee::effect(const std::string& name) const {
    if (manager != nullptr && manager->services().spawnEffect) {
        manager->services().spawnEffect(name, position + kSlimeOffset);
    }
}

void CAlienMelee::sceneryCollisionOn() {
    CCollisionWorld* world = getCollisionWorld();
    if (world != nullptr && bodyCollision != nullptr) {
        world->enableSceneryCollision(bodyCollision.get());
    } else {
        sceneryCollisionOff = false;
    }
}

// ---- perception and steering -------------------------------------------------

bool CAlienMelee::canHearPlayer() const {
    const TEntityPlayer* p = player();
    if (p == nullptr || p->invisible) {
        return false;
    }
    // Hearing ignores facing: the player counts within params.hearingDistance in x-z Manhattan
    // distance, unless invisible.
    return manhattanDistanceXZ(position, p->position) < params.hearingDistance;
}

bool CAlienMelee::canSeePlayer() const {
    const TEntityPlayer* p = player();
    if (p == nullptr || p->invisible ||
        !(manhattanDistanceXZ(position, p->position) < params.watchDistance)) {
        return false;
    }
    const float toPlayer = yawFromDirection(p->position - position);
    // watchAngle is the full cone in degrees, so half of it is compared. With watchAngle 90, the
    // player must be within 45 degrees of the facing.
    return std::fabs(angleDifference(yaw, toPlayer)) < params.watchAngle * 0.5f * kDegToRad;
}

void CAlienMelee::turnTowardPoint(const Vec3& p, float halfTurnTime) {
    const float d = angleDifference(yaw, yawFromDirection(p - position));
    // The goal is at most params.step degrees from the current yaw, so a large difference takes
    // several calls.
    const float goal = yaw + sign(d) * std::min(std::fabs(d), params.step * kDegToRad);
    turnTowards(scaledDt, goal, halfTurnTime);
}

void CAlienMelee::turnAwayFromPoint(const Vec3& p) {
    // The same as turning toward p, with the direction reversed, so the alien ends up facing away
    // from it.
    const float d = angleDifference(yaw, yawFromDirection(position - p));
    const float goal = yaw + sign(d) * std::min(std::fabs(d), params.step * kDegToRad);
    turnTowards(scaledDt, goal, kFacePlayerTurn);
}

namespace {

// Gives the index of the point closest to 'to' in x-z Manhattan distance. Ties keep the earlier
// index, and an empty list gives 0.
int nearestPoint(const std::vector<Vec3>& points, const Vec3& to) {
    int best = 0;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float d = manhattanDistanceXZ(points[i], to);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

int CAlienMelee::stepAlongPath(const Vec3& target, int i) const {
    // Needs a collision world with waypoints; moveToward checks both before calling this.
    const std::vector<Vec3>& points = getCollisionWorld()->getWaypoints();
    const int last = static_cast<int>(points.size()) - 1;
    const int n = nearestPoint(points, target);
    // At the point nearest the target the alien stays: stepping on would
    // send it back and forth between two points while its ray is blocked.
    if (n == i) {
        return i;
    }
    // The index moves one step toward the index of the target's nearest point, clamped to the
    // list. At index 3 with the nearest point at 7, the next is 4.
    return n > i ? std::min(i + 1, last) : std::max(i - 1, 0);
}

void CAlienMelee::moveToward(const Vec3& target, bool usePath) {
    CCollisionWorld* world = getCollisionWorld();
    // The waypoint path is used only when asked for, with a non-empty list and the ray cast from
    // alien to target returning true.
    if (usePath && world != nullptr && !world->getWaypoints().empty() &&
        world->rayCast(position.x, position.y, position.z, target.x, target.y, target.z)) {
        const std::vector<Vec3>& points = world->getWaypoints();
        // A path starts from the point nearest the alien. It also restarts when the kept index is
        // outside the current list.
        if (!followingPath || pathIndex < 0 || pathIndex >= static_cast<int>(points.size())) {
            followingPath = true;
            pathIndex = nearestPoint(points, position);
        }
        Vec3 q = points[static_cast<std::size_t>(pathIndex)];
        // Within kPathPointReached of the current point, the index steps toward the target before
        // steering.
        if (manhattanDistanceXZ(position, q) < kPathPointReached) {
            pathIndex = stepAlongPath(target, pathIndex);
            q = points[static_cast<std::size_t>(pathIndex)];
        }
        turnTowardPoint(q, kFacePlayerTurn);
        forwardRequest = params.speed;
        return;
    }
    turnTowardPoint(target, kFacePlayerTurn);
    // A clear line drops the path, so the next blocked ray starts it again from the nearest point.
    followingPath = false;
    forwardRequest = params.speed;
}

// ---- hits on the player and on the alien ---------------------------------------

void CAlienMelee::hitPlayer(int damage) {
    if (TEntityPlayer* p = player()) {
        strikePlayer(*p, *this, damage);
    }
    // Every strike ends the attack, blocked or not: the slot goes back and the alien pauses.
    releaseSlot();
    stateTimer = 0.0f;
    setAnimState(kMeleePause);
}

void CAlienMelee::hitCommonStart(int damage) {
    // A hit during either attack ends it, so its slot goes back now.
    if (state == kMeleeAttack || state == kMeleeSpecialAttack) {
        releaseSlot();
    }
    life -= damage;
    sound("impacto");
    // The cry plays on every draw except 0.
    if (randomInt(0, 3) > 0) {
        sound("ouch_alien");
    }
    effect("mocos.xml");
}

void CAlienMelee::hitCommonEnd() {
    stateTimer = 0.0f;
    // Set for every hit, fatal ones included. The hit reaction, getting-up and fatal-landing paths
    // clear it.
    untouchable = true;
    if (manager != nullptr) {
        // Any hit alerts the alien's whole group through the manager.
        manager->alertGroup(group);
    }
    if (sceneryCollisionOff) {
        sceneryCollisionOn();
    }
}

void CAlienMelee::takeHit(int damage, bool showEffect, const Vec3* source) {
    (void)showEffect;
    hitCommonStart(damage);
    if (life > 0) {
        // No source, or one at the alien's own x and z, leaves no direction, so the side flinch is
        // used.
        if (source == nullptr || (source->x == position.x && source->z == position.z)) {
            setAnimState(kMeleeHitSide);
        } else {
            const float a = angleDifference(yaw, yawFromDirection(*source - position));
            // Within 45 degrees of the facing, a blow gives the front flinch; otherwise the sign
            // of the difference picks the side.
            if (std::fabs(a) <= kPi * 0.25f) {
                setAnimState(kMeleeHitFront);
            } else if (a >= 0.0f) {
                setAnimState(kMeleeHitSide);
            } else {
                setAnimState(kMeleeHitOtherSide);
            }
        }
        const TEntityPlayer* p = player();
        // During the player's dash window, the alien is pushed back at running speed.
        if (p != nullptr && p->dashWindow) {
            forwardRequest = -params.speed;
        }
    } else {
        effect("moco_esx.xml");
        setAnimState(kMeleeDying);
    }
    hitCommonEnd();
}

int CAlienMelee::hit(int damage, const Vec3* source) {
    takeHit(damage, true, source);
    return life;
}

int CAlienMelee::receiveDamage(int damage) {
    hitCommonStart(damage);
    // Sourceless damage always starts the knock-up, even when it kills; the landing state then
    // picks between getting up and leaving.
    setAnimState(kMeleeKnockedUp);
    hitCommonEnd();
    return life;
}

void CAlienMelee::startDeath() {
    stateTimer += 50.25f;
    effect("moco_esx.xml");
    setAnimState(kMeleeDying);
}

void CAlienMelee::startWaveEntry() {
    reset();
    setAnimState(kMeleeEntryNext);
}

void CAlienMelee::leaveWorld() {
    // Order of the exit: collision, deactivation, body drop, splat, then the removed state, whose
    // next dispatch deletes the alien.
    destroyAttachedCollision();
    IPersonaje::deactivate();
    dropBody();
    sound("splat");
    setAnimState(kMeleeRemoved);
}

// ---- decisions ---------------------------------------------------------------

void CAlienMelee::startAttack() {
    hitDone = false;
    stateTimer = 0.0f;
    // A special attack needs a positive probability, a non-empty list and a draw under it. With
    // specialProbability 25, draws 0 to 24 pick one.
    if (params.specialProbability > 0.0f && !params.specialAttacks.empty() &&
        percentDraw() < params.specialProbability) {
        attackIndex = randomInt(0, static_cast<int>(params.specialAttacks.size()) - 1);
        const std::string& anim =
            params.specialAttacks[static_cast<std::size_t>(attackIndex)].animation;
        // state is set directly, and the transition goes to the chosen special animation instead
        // of going through setAnimState.
        state = kMeleeSpecialAttack;
        applyTransition(currentAnim, anim);
        currentAnim = anim;
        return;
    }
    setAnimState(kMeleeAttack);
}

float CAlienMelee::fightDistance() const {
    // A flat x-z Manhattan distance, which subclasses may measure differently.
    return manhattanDistanceXZ(position, playerPosition());
}

void CAlienMelee::decide() {
    // An attack cut short by a calm leaves its slot held; it goes back
    // before a new one is taken over it and lost.
    releaseSlot();
    const float d = fightDistance();
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    // Too far from the player: back to the alarm, which restarts the chase.
    if (d >= params.maxDistanceToPlayer) {
        go(kMeleeAlarm);
        return;
    }
    // With life 5 or less, a draw over 60 takes a way out. A second draw under 60 flees; anything
    // else takes lowLifeEscape's state.
    if (life <= 5 && percentDraw() > 60) {
        go(percentDraw() < 60 ? kMeleeFlee : lowLifeEscape());
        return;
    }
    int r = percentDraw();
    // Beyond weapon reach, the alien mostly steps in (draws 20 to 89). The rest side-step, pause
    // or pause long.
    if (d > params.weaponReach) {
        go(r < 10   ? kMeleeSideRight
           : r < 20 ? kMeleeSideLeft
           : r < 90 ? kMeleeStepIn
           : r < 95 ? kMeleePause
                    : kMeleeLongPause);
        return;
    }
    if (d > params.minAttackDistance) {
        // An attack needs the draw under params.attackProbability and a free slot from the player.
        // Failing either, a fresh draw repositions the alien.
        if (r < params.attackProbability) {
            TEntityPlayer* p = player();
            const int slot = p != nullptr ? p->takeAttackSlot() : -1;
            if (slot != -1) {
                attackSlot = slot;
                beginAttack();
                return;
            }
        }
        r = percentDraw();
        go(r < 20   ? kMeleeSideRight
           : r < 40 ? kMeleeSideLeft
           : r < 65 ? kMeleeStepIn
           : r < 90 ? kMeleeStepBack
           : r < 95 ? kMeleePause
                    : kMeleeLongPause);
        return;
    }
    // Inside minAttackDistance, the alien mostly steps back (draws 20 to 89).
    go(r < 10   ? kMeleeSideRight
       : r < 20 ? kMeleeSideLeft
       : r < 90 ? kMeleeStepBack
       : r < 95 ? kMeleePause
                : kMeleeLongPause);
}

void CAlienMelee::updateAttack() {
    stateTimer += scaledDt;
    turnTowardPoint(playerPosition(), kFacePlayerTurn);
    // Before the impact moment, losing sight of the player aborts the attack and returns the slot.
    if (stateTimer < params.attackImpactMoment / 30.0f) {
        if (!canSeePlayer()) {
            releaseSlot();
            stateTimer = 0.0f;
            setAnimState(kMeleePause);
        }
        return;
    }
    // The strike is tried once, and both outcomes leave for the pause.
    if (!hitDone) {
        hitDone = true;
        if (canSeePlayer()) {
            hitPlayer(static_cast<int>(params.attackDamage));
        } else {
            releaseSlot();
            stateTimer = 0.0f;
            setAnimState(kMeleePause);
        }
    }
}

void CAlienMelee::updateSpecialAttack() {
    stateTimer += scaledDt;
    turnTowardPoint(playerPosition(), kFacePlayerTurn);
    // An index outside the list ends the attack at once, with the slot returned.
    if (attackIndex < 0 || attackIndex >= static_cast<int>(params.specialAttacks.size())) {
        releaseSlot();
        stateTimer = 0.0f;
        setAnimState(kMeleePause);
        return;
    }
    const TSpecialAttack& attack = params.specialAttacks[static_cast<std::size_t>(attackIndex)];
    // A special attack also needs the player within weapon reach, not only in sight.
    const bool inReach =
        canSeePlayer() && manhattanDistanceXZ(position, playerPosition()) <= params.weaponReach;
    if (stateTimer < attack.impactMoment / 30.0f) {
        if (!inReach) {
            releaseSlot();
            stateTimer = 0.0f;
            setAnimState(kMeleePause);
        }
        return;
    }
    if (!hitDone) {
        hitDone = true;
        if (inReach) {
            hitPlayer(static_cast<int>(attack.damage));
        } else {
            releaseSlot();
            stateTimer = 0.0f;
            setAnimState(kMeleePause);
        }
    }
}

void CAlienMelee::selfDestruct() {
    life = 0;
    CCollisionWorld* world = getCollisionWorld();
    TEntityPlayer* p = player();
    if (world != nullptr) {
        const std::vector<CObjeto_colision*> bodies =
            world->queryCharactersInSphere(position.x, position.y, position.z, kBurstRadius);
        for (CObjeto_colision* body : bodies) {
            // Only bodies of the LOD collision type give an owner; the rest are skipped.
            auto* lod = dynamic_cast<CObjeto_colision_LOD*>(body);
            IEntity3D* owner = lod != nullptr ? lod->getOwner() : nullptr;
            if (owner == nullptr) {
                continue;
            }
            if (p != nullptr && owner == p) {
                strikePlayer(*p, *this, kBurstDamage);
            } else {
                owner->hit(kBurstDamage, &position);
            }
        }
    }
    if (p != nullptr) {
        // The player gains a bullet per burst, as after a flight that ends in a burst.
        p->addBullet();
    }
    effect("moco_esx.xml");
    stateTimer = 0.0f;
    setAnimState(kMeleeDying);
}

// Idle, patrol and waypoint wait: an alerted alien wakes after its delay.
bool CAlienMelee::reactToAlert() {
    // Returns true whenever the alien is alerted, even while the delay still runs, so callers skip
    // their own perception meanwhile.
    if (!alerted) {
        return false;
    }
    alertTimer += scaledDt;
    // With alertDelay 0.5, the alarm starts on the first frame that brings the timer to 0.5 or
    // more.
    if (alertTimer >= alertDelay) {
        stateTimer = 0.0f;
        setAnimState(kMeleeAlarm);
    }
    return true;
}

bool CAlienMelee::dispatchState() {
    // Cutscenes and out-of-range states freeze the alien for the frame.
    if (inCutscene || state < -1 || state >= kMeleeStateCount) {
        return true;
    }
    const float dt = scaledDt;
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    // The player's position is read once and shared by every state this frame.
    const Vec3 target = playerPosition();
    switch (state) {
        case -1:
            go(patrols && !waypoints.empty() ? kMeleePatrol : kMeleeIdle);
            break;
        case kMeleeIdle:
            if (!reactToAlert() && (canHearPlayer() || canSeePlayer())) {
                go(kMeleeRaiseAlarm);
            }
            break;
        case kMeleePatrol: {
            if (waypoints.empty()) {
                go(kMeleeIdle);
                break;
            }
            // The modulo keeps the index inside the list.
            const Vec3& wp = waypoints[static_cast<std::size_t>(waypointIndex) % waypoints.size()];
            if (reactToAlert()) {
                break;
            }
            moveToward(wp, false);
            if (canHearPlayer() || canSeePlayer()) {
                go(kMeleeRaiseAlarm);
            } else if (manhattanDistanceXZ(position, wp) < params.waypointEpsilon) {
                go(kMeleeWaitWaypoint);
                // The index advances as the wait starts, so the wait already turns toward the next
                // waypoint.
                waypointIndex = (waypointIndex + 1) % static_cast<int>(waypoints.size());
            }
            break;
        }
        case kMeleeWaitWaypoint:
            followingPath = false;
            if (reactToAlert()) {
                break;
            }
            stateTimer += dt;
            if (!waypoints.empty()) {
                turnTowardPoint(
                    waypoints[static_cast<std::size_t>(waypointIndex) % waypoints.size()],
                    kFaceWaypointTurn);
            }
            if (canHearPlayer() || canSeePlayer()) {
                go(kMeleeRaiseAlarm);
            } else if (stateTimer >= params.waypointWait) {
                go(kMeleePatrol);
            }
            break;
        case kMeleeRaiseAlarm:
            if (manager != nullptr) {
                manager->alertGroup(group);
            }
            go(kMeleeAlarm);
            break;
        case kMeleeAlarm:
            followingPath = false;
            lastKnownPlayer = target;
            go(kMeleeChase);
            break;
        case kMeleeChase:
            lastKnownPlayer = target;
            // The chase may follow the waypoint path. Inside weapon reach it hands over to decide.
            if (manhattanDistanceXZ(position, target) >= params.weaponReach) {
                moveToward(target, true);
            } else {
                go(kMeleeDecide);
            }
            break;
        case kMeleeDecide:
            decide();
            break;
        case kMeleeSideRight:
        case kMeleeSideLeft:
            stateTimer += dt;
            turnTowardPoint(target, kFacePlayerTurn);
            // Side steps and steps run a fixed time at kStepSpeed, facing the player, and then
            // decide again.
            sideRequest = state == kMeleeSideRight ? kStepSpeed : -kStepSpeed;
            if (stateTimer >= kSideStepTime) {
                go(kMeleeDecide);
            }
            break;
        case kMeleeStepIn:
        case kMeleeStepBack:
            stateTimer += dt;
            turnTowardPoint(target, kFacePlayerTurn);
            forwardRequest = state == kMeleeStepIn ? kStepSpeed : -kStepSpeed;
            if (stateTimer >= kStepTime) {
                go(kMeleeDecide);
            }
            break;
        case kMeleeFlee:
            stateTimer += dt;
            if (stateTimer < kFleeTime) {
                turnAwayFromPoint(target);
                // Flight runs away from the player at two thirds of normal speed for kFleeTime.
                // Then the alien bursts and the player gains a bullet.
                forwardRequest = params.speed / 1.5f;
            } else {
                life = 0;
                effect("moco_esx.xml");
                go(kMeleeDying);
                if (TEntityPlayer* p = player()) {
                    p->addBullet();
                }
            }
            break;
        case kMeleeSelfDestruct:
            stateTimer += dt;
            if (stateTimer > kBurstDelay) {
                selfDestruct();
            }
            break;
        case kMeleePause:
        case kMeleeLongPause:
            stateTimer += dt;
            turnTowardPoint(target, kFacePlayerTurn);
            if (stateTimer > (state == kMeleePause ? kPauseTime : kLongPauseTime)) {
                go(kMeleeDecide);
            }
            break;
        case kMeleeAttack:
            updateAttack();
            break;
        case kMeleeSpecialAttack:
            updateSpecialAttack();
            break;
        case kMeleeHitSide:
        case kMeleeHitOtherSide:
        case kMeleeHitFront: {
            stateTimer += dt;
            const TEntityPlayer* p = player();
            if (p != nullptr && p->dashWindow) {
                forwardRequest = -params.speed;
            }
            // A hit reaction always ends in a step back, with the alien touchable again.
            if (stateTimer > kHitReactionTime) {
                untouchable = false;
                go(kMeleeStepBack);
            }
            break;
        }
        case kMeleeDying:
            stateTimer += dt;
            if (stateTimer > kDyingTime) {
                stateTimer = 0.0f;
                leaveWorld();
            }
            break;
        case kMeleeRemoved:
            removeWhenDead();
            // In this method, only this state returns false.
            return false;
        case kMeleeEntryNext:
            followingPath = false;
            // Entry ends when the player is heard or seen, or the waypoints run out. Scenery
            // collision is then turned back on, and the alien chases.
            if (canHearPlayer() || canSeePlayer() ||
                waypointIndex >= static_cast<int>(waypoints.size())) {
                sceneryCollisionOn();
                go(kMeleeAlarm);
            } else {
                turnTowardPoint(waypoints[static_cast<std::size_t>(waypointIndex)],
                                kFaceWaypointTurn);
                go(kMeleeEntryWalk);
            }
            break;
        case kMeleeEntryWalk: {
            if (waypointIndex >= static_cast<int>(waypoints.size())) {
                go(kMeleeEntryNext);
                break;
            }
            const Vec3& wp = waypoints[static_cast<std::size_t>(waypointIndex)];
            moveToward(wp, false);
            if (canHearPlayer() || canSeePlayer()) {
                sceneryCollisionOn();
                go(kMeleeAlarm);
            } else if (manhattanDistanceXZ(position, wp) < params.waypointEpsilon) {
                go(kMeleeEntryNext);
                // The index steps as the state changes, so kMeleeEntryNext reads the next point on
                // the following frame.
                ++waypointIndex;
            }
            break;
        }
        case kMeleeKnockedUp:
            stateTimer += dt;
            // Kept set through the whole knock-up; only getting up or a fatal landing clears it.
            untouchable = true;
            if (stateTimer > kKnockUpTime) {
                go(kMeleeInTheAir);
            }
            break;
        case kMeleeInTheAir:
            stateTimer += dt;
            if (stateTimer > kInTheAirTime) {
                go(kMeleeFalling);
            }
            break;
        case kMeleeFalling:
            stateTimer += dt;
            if (stateTimer > kFallingTime) {
                go(kMeleeLanding);
            }
            break;
        case kMeleeLanding:
            stateTimer += dt;
            if (stateTimer > kLandingTime) {
                // A knock-up that killed ends with a burst on landing instead of getting up.
                if (life > 0) {
                    go(kMeleeGettingUp);
                } else {
                    effect("moco_esx.xml");
                    untouchable = false;
                    stateTimer = 0.0f;
                    leaveWorld();
                }
            }
            break;
        case kMeleeGettingUp:
            stateTimer += dt;
            if (stateTimer > kGettingUpTime) {
                untouchable = false;
                go(kMeleeDecide);
            }
            break;
        default:
            break;
    }
    return true;
}
