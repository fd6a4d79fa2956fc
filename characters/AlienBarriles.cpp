/*
 * Runs the barrel thrower's cycle: -1, then Hold, Wait, Ready, Throw and Recover, then back to
 * Hold. A throw slot is taken from the manager in Ready and only then may a throw start. The slot
 * goes back in Recover, when the state leaves the cycle, on a hit or knock-up, and in the
 * destructor. The barrel itself is created through the manager's createBarrel service at the
 * release moment. Any state outside 29..33 other than -1 is run by CAlienMelee.
 */
#include "characters/AlienBarriles.h"

#include "base/Random.h"
#include "characters/EnemyManager.h"

namespace {

// The blast is centred one unit above the alien's position.
const Vec3 kBlastOffset(0.0f, 1.0f, 0.0f);
constexpr const char* kBarrelExplosion = "barril";
constexpr int kBlastKind = 2;
constexpr int kBlastRadius = 2;
constexpr int kBlastDamage = 20;

}  // namespace

CAlienBarriles::CAlienBarriles(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                               const std::string& aiType)
    : CAlienMelee(managerIn, groupIn, slotIndexIn, aiType),
      wait(randomFloat(kWaitMinFrames, kWaitMaxFrames)) {
    typeId = kAlienBarriles;
}

CAlienBarriles::~CAlienBarriles() {
    releaseThrowSlot();
}

void CAlienBarriles::releaseThrowSlot() {
    if (throwSlot != -1 && manager != nullptr) {
        manager->releaseBarrelSlot(throwSlot);
    }
    // Resetting to -1 makes a second release do nothing, as several paths may call it for the same
    // throw.
    throwSlot = -1;
}

bool CAlienBarriles::holdsBarrel() const {
    // From the release moment of a throw on, the barrel is away and a hit is an ordinary melee
    // hit.
    return state == kBarrilesHold || (state == kBarrilesThrow && !barrelAway);
}

// The hit as any melee alien takes it, with the barrel exploding in its
// hands in place of the reaction.
void CAlienBarriles::blowUp(int damage) {
    hitCommonStart(damage);
    // Life is forced to 0 whatever the damage, and untouchable stops further hits on the dying
    // alien.
    life = 0;
    effect("moco_esx.xml");
    setAnimState(kMeleeDying);
    if (manager != nullptr && manager->services().spawnExplosion) {
        manager->services().spawnExplosion(position + kBlastOffset, kBarrelExplosion, kBlastKind,
                                           kBlastRadius, kBlastDamage);
    }
    stateTimer = 0.0f;
    untouchable = true;
    if (manager != nullptr) {
        // The blast always alerts the whole group, as a noticed player would.
        manager->alertGroup(group);
    }
    if (sceneryCollisionOff) {
        sceneryCollisionOn();
    }
}

int CAlienBarriles::hit(int damage, const Vec3* source) {
    // Read before barrelAway is cleared: clearing it first would count a throw whose barrel is
    // already away as still holding.
    const bool holding = holdsBarrel();
    releaseThrowSlot();
    barrelAway = false;
    if (holding) {
        blowUp(damage);
        // Always 0, since blowUp set life to 0.
        return life;
    }
    return CAlienMelee::hit(damage, source);
}

int CAlienBarriles::receiveDamage(int damage) {
    releaseThrowSlot();
    barrelAway = false;
    return CAlienMelee::receiveDamage(damage);
}

bool CAlienBarriles::dispatchState() {
    if (inCutscene) {
        return true;
    }
    if (state != -1 && (state < kBarrilesHold || state >= kBarrilesStateEnd)) {
        // Out of the throw cycle (calmed, or taken off it some other way)
        // the throw the slot was held for will never end.
        releaseThrowSlot();
        return CAlienMelee::dispatchState();
    }
    const float dt = scaledDt;
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    switch (state) {
        case -1:
            // The alert delay starts at 0 here; Ready waits alertTimer up to whatever value it
            // holds by then.
            alertDelay = 0.0f;
            go(kBarrilesHold);
            break;
        case kBarrilesHold:
            stateTimer += dt;
            if (stateTimer > kHoldTime) {
                go(kBarrilesWait);
            }
            break;
        case kBarrilesWait:
            stateTimer += dt;
            // wait is in frames: 60 frames mean 2 s.
            if (stateTimer > wait / 30.0f) {
                go(kBarrilesReady);
            }
            break;
        case kBarrilesReady:
            if (alerted) {
                alertTimer += dt;
                if (alertTimer >= alertDelay) {
                    go(kMeleeAlarm);
                }
                break;
            }
            if (canHearPlayer() || canSeePlayer()) {
                go(kMeleeRaiseAlarm);
            } else if (manager != nullptr) {
                // With no free slot (-1) the alien stays in Ready and asks again on its next
                // dispatch.
                const int slot = manager->takeBarrelSlot();
                if (slot != -1) {
                    throwSlot = slot;
                    go(kBarrilesThrow);
                }
            }
            break;
        case kBarrilesThrow:
            stateTimer += dt;
            // barrelAway keeps the barrel from being created again on later frames of the same
            // throw.
            if (!barrelAway && stateTimer > kReleaseMoment) {
                if (manager != nullptr && manager->services().createBarrel) {
                    manager->services().createBarrel(slotIndex);
                }
                barrelAway = true;
            }
            if (stateTimer > kThrowTime) {
                barrelAway = false;
                go(kBarrilesRecover);
            }
            break;
        case kBarrilesRecover:
            // Recover lasts a single dispatch: the slot is freed, a new wait is drawn and the
            // cycle restarts at Hold.
            releaseThrowSlot();
            wait = randomFloat(kWaitMinFrames, kWaitMaxFrames);
            go(kBarrilesHold);
            break;
        default:
            break;
    }
    return true;
}
