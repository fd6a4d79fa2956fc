/*
 * Drives the train gag alien from the script's run flag alone. dispatchState goes from the start
 * state -1 to waiting, then runs forward while run is set and stops when it is cleared. When run
 * is set again, he turns half a circle, deactivates the trackers attached to his meshes and runs
 * back with no further exit. hit changes nothing. startDeath hands the burst to the shared
 * scripted code, with this class's dying and removed states handled here.
 */
#include "characters/AlienGagTren.h"

#include "base/Math.h"
#include "characters/EnemyManager.h"
#include "characters/ScriptedAlienFx.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

CAlienGagTren::CAlienGagTren(CEnemyManager* managerIn, int groupIn, int slotIndexIn)
    : IIAAlien(managerIn, groupIn, slotIndexIn, kAIType, false) {
    typeId = kAlienGagTren;
    // Starting at -1 makes the first dispatch set the waiting animation.
    setAnimState(-1);
}

int CAlienGagTren::hit(int /*damage*/, const Vec3* /*source*/) {
    return kUnharmed;  // whatever its life: the script alone ends it
}

void CAlienGagTren::reset() {
    setAnimState(-1);
}

void CAlienGagTren::startDeath() {
    startScriptedBurst(*this, kGagDying, kGagRemoved);
}

bool CAlienGagTren::dispatchState() {
    if (inCutscene || state < -1 || state > kGagRemoved) {
        return true;
    }
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    switch (state) {
        case -1:
            go(kGagWaiting);
            break;
        case kGagWaiting:
            if (run) {
                go(kGagRunningAway);
            }
            break;
        case kGagRunningAway:
            if (run) {
                forwardRequest = params.speed;
            } else {
                go(kGagStopped);
            }
            break;
        case kGagStopped:
            if (run) {
                // Adding kPi turns him to face the opposite way. The world matrix is rebuilt right
                // away, so it matches the new yaw before the trackers are released.
                yaw += kPi;
                updateWorldMatrix();
                // What he carries stays behind, out of the world.
                if (CTrackerManager* trackers = worldServices().trackers) {
                    trackers->deactivateAttached(meshTrackers);
                }
                go(kGagRunningBack);
            }
            break;
        case kGagRunningBack:
            // Running back has no exit of its own: only the scripted death leaves it.
            forwardRequest = params.speed;
            break;
        case kGagDying:
            stateTimer += scaledDt;
            if (stateTimer > kDyingTime) {
                // His body stays registered until he is deleted, a frame on.
                destroyAttachedCollision();
                IPersonaje::deactivate();
                scriptedAlienSound(*this, "splat");
                go(kGagRemoved);
            }
            break;
        case kGagRemoved:
            removeWhenDead();
            return false;
        default:
            break;
    }
    return true;
}
