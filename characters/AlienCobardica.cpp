/*
 * Runs the coward alien as a per-frame state machine. dispatchState moves him from the start state
 * -1 to waiting. Once run is set he runs, steering toward goal each frame until he is close
 * enough, and there he bursts. hit lowers his life, plays sounds and slime, and either flinches
 * him by the side the blow came from or sends him straight to dying. Every flinch hands back to
 * running after kHitReactionTime. Dying waits kDyingTime, then takes him out of the world; the
 * removed state's dispatch deletes him and returns false.
 */
#include "characters/AlienCobardica.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/ScriptedAlienFx.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

#include <algorithm>
#include <cmath>

CAlienCobardica::CAlienCobardica(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                                 float goalX, float goalY, float goalZ)
    : IIAAlien(managerIn, groupIn, slotIndexIn, kAIType), goal(goalX, goalY, goalZ) {
    typeId = kAlienCobardica;
}

void CAlienCobardica::reset() {}

bool CAlienCobardica::playerDashing() const {
    const TEntityPlayer* player = manager != nullptr ? manager->services().player : nullptr;
    return player != nullptr && player->dashWindow;
}

// As the melee aliens turn: at most one step of the type's turn per call.
void CAlienCobardica::turnTowardGoal() {
    // d is the signed angle from the current yaw to the direction of goal, clamped to params.step
    // degrees. With step 30 and d of 90 degrees, the target is yaw plus 30 degrees, and
    // turnTowards eases toward it over kFaceGoalTurn.
    const float d = angleDifference(yaw, yawFromDirection(goal - position));
    const float target = yaw + sign(d) * std::min(std::fabs(d), params.step * kDegToRad);
    turnTowards(scaledDt, target, kFaceGoalTurn);
}

int CAlienCobardica::hit(int damage, const Vec3* source) {
    // One death only: a blow on the burst would start it over and splat twice.
    if (state == kCobardicaDying || state == kCobardicaRemoved) {
        return life;
    }
    life -= damage;
    scriptedAlienSound(*this, "impacto");
    // The cry plays on every draw except 0.
    if (randomInt(0, 3) > 0) {
        scriptedAlienSound(*this, "ouch_alien");
    }
    scriptedAlienEffect(*this, "mocos.xml");
    if (life > 0) {
        // With no source, or one at his own x and z, there is no direction, so the side flinch is
        // used.
        if (source == nullptr || (source->x == position.x && source->z == position.z)) {
            setAnimState(kCobardicaHitSide);
        } else {
            const float a = angleDifference(yaw, yawFromDirection(*source - position));
            // A blow within 45 degrees either way of his facing is frontal. Otherwise a
            // non-negative difference picks the side flinch and a negative one the other side.
            if (std::fabs(a) <= kPi * 0.25f) {
                setAnimState(kCobardicaHitFront);
            } else if (a >= 0.0f) {
                setAnimState(kCobardicaHitSide);
            } else {
                setAnimState(kCobardicaHitOtherSide);
            }
        }
        // During the player's dash window he is pushed backwards at his running speed.
        if (playerDashing()) {
            forwardRequest = -params.speed;
        }
    } else {
        scriptedAlienEffect(*this, "moco_esx.xml");
        setAnimState(kCobardicaDying);
    }
    // untouchable is set on both paths. Only the end of a flinch clears it; the dying path never
    // does.
    untouchable = true;
    stateTimer = 0.0f;
    // If scenery collision was switched off, a hit turns it back on. Without a world or a body,
    // the flag is just cleared.
    if (sceneryCollisionOff) {
        CCollisionWorld* world = getCollisionWorld();
        if (world != nullptr && bodyCollision != nullptr) {
            world->enableSceneryCollision(bodyCollision.get());
        } else {
            sceneryCollisionOff = false;
        }
    }
    return life;
}

void CAlienCobardica::startDeath() {
    // Passes this class's own dying and removed states, so the burst finishes in the dying and
    // removed cases below.
    startScriptedBurst(*this, kCobardicaDying, kCobardicaRemoved);
}

bool CAlienCobardica::dispatchState() {
    // A cutscene, or a state outside -1 to removed, leaves him untouched for the frame, and true
    // keeps him alive.
    if (inCutscene || state < -1 || state > kCobardicaRemoved) {
        return true;
    }
    // Every transition restarts the state timer, which the timed states count up from zero.
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    switch (state) {
        case -1:
            go(kCobardicaWaiting);
            break;
        case kCobardicaWaiting:
            if (run) {
                go(kCobardicaRunning);
            }
            break;
        case kCobardicaRunning:
            // He runs until his x-z Manhattan distance to goal drops under params.waypointEpsilon.
            // For example, position (0,0,0) and goal (3,5,4) give 3 + 4 = 7, since height is
            // ignored.
            if (manhattanDistanceXZ(position, goal) >= params.waypointEpsilon) {
                turnTowardGoal();
                forwardRequest = params.speed;
            } else {
                // Reaching the goal bursts him without touching his life.
                scriptedAlienEffect(*this, "moco_esx.xml");
                go(kCobardicaDying);
            }
            break;
        case kCobardicaHitSide:
        case kCobardicaHitOtherSide:
        case kCobardicaHitFront:
            stateTimer += scaledDt;
            if (playerDashing()) {
                forwardRequest = -params.speed;
            }
            // A flinch always ends in running, even if run was never set, so a hit makes a waiting
            // coward start for his goal.
            if (stateTimer > kHitReactionTime) {
                untouchable = false;
                go(kCobardicaRunning);
            }
            break;
        case kCobardicaDying:
            stateTimer += scaledDt;
            if (stateTimer > kDyingTime) {
                // Collision goes first, then deactivation and the body drop. The removed state
                // deletes him on the next dispatch.
                destroyAttachedCollision();
                IPersonaje::deactivate();
                dropBody();
                scriptedAlienSound(*this, "splat");
                go(kCobardicaRemoved);
            }
            break;
        case kCobardicaRemoved:
            // Of all the states, only this one returns false.
            removeWhenDead();
            return false;
        default:
            break;
    }
    return true;
}
