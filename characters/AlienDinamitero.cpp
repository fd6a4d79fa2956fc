#include "characters/AlienDinamitero.h"

#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/HandThrow.h"
#include "core/MathHelpers.h"
#include "core/Random.h"

namespace {

int percentDraw() {
    return static_cast<int>(randomFloat(0.0f, 100.0f));
}

}  // namespace

CAlienDinamitero::CAlienDinamitero(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                                   const std::string& aiType)
    : CAlienMelee(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienDinamitero;
}

CAlienDinamitero::~CAlienDinamitero() {
    releaseSlot();
}

float CAlienDinamitero::fightDistance() const {
    return manhattanDistance(position, playerPosition());
}

// randomInt(attacksMade, 1): one in two with no earlier attack, certain with
// one. With more, the range is upside down (and with two, empty: a modulo
// by zero), so those count as certain too.
bool CAlienDinamitero::drawDynamite() const {
    if (attacksMade >= 1) {
        return true;
    }
    return randomInt(attacksMade, 1) >= 1;
}

void CAlienDinamitero::decide() {
    // No decision starts with an attack slot in hand, except after a
    // knock-up or a calm that cut the dynamite sequence short: that slot
    // goes back first, or taking a new one over it would lose it for good.
    releaseSlot();
    const float d = fightDistance();
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    if (d >= params.maxDistanceToPlayer) {
        go(kMeleeAlarm);
        return;
    }
    if (life <= 5 && percentDraw() > 60) {
        go(percentDraw() < 60 ? kMeleeFlee : kDinamiteroRunOff);
        return;
    }
    int r = percentDraw();
    if (d > params.weaponReach) {
        go(r < 10   ? kMeleeSideRight
           : r < 20 ? kMeleeSideLeft
           : r < 90 ? kMeleeStepIn
           : r < 95 ? kMeleePause
                    : kMeleeLongPause);
        return;
    }
    if (d > params.minAttackDistance) {
        if (r < params.attackProbability) {
            TEntityPlayer* p = player();
            const int slot = p != nullptr ? p->takeAttackSlot() : -1;
            if (slot != -1) {
                attackSlot = slot;
                const bool dynamite = drawDynamite();
                ++attacksMade;
                hitDone = false;
                if (dynamite) {
                    dynamiteChosen = true;
                    go(kDinamiteroRunOff);
                } else {
                    startAttack();
                }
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
    go(r < 10   ? kMeleeSideRight
       : r < 20 ? kMeleeSideLeft
       : r < 90 ? kMeleeStepBack
       : r < 95 ? kMeleePause
                : kMeleeLongPause);
}

bool CAlienDinamitero::dispatchState() {
    if (inCutscene) {
        return true;
    }
    const float dt = scaledDt;
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    const Vec3 target = playerPosition();
    switch (state) {
        case kMeleeHitSide:
        case kMeleeHitOtherSide:
        case kMeleeHitFront: {
            stateTimer += dt;
            const TEntityPlayer* p = player();
            if (stateTimer <= kHitReactionTime) {
                if (p != nullptr && p->dashWindow) {
                    forwardRequest = -params.speed;
                }
                break;
            }
            untouchable = false;
            go(dynamiteThrown ? kMeleeFlee : dynamiteChosen ? kDinamiteroRunOff : kMeleeStepBack);
            break;
        }
        case kDinamiteroRunOff:
            stateTimer += dt;
            if (stateTimer < kRunOffTime) {
                turnAwayFromPoint(target);
                forwardRequest = params.speed;
            } else {
                go(kDinamiteroThrow);
                dynamiteThrown = false;
                // A fresh stick in the hand for every throw.
                showAttachedItems(*this, true);
            }
            break;
        case kDinamiteroThrow:
            stateTimer += dt;
            turnTowardPoint(target, kThrowTurn);
            if (!dynamiteThrown && stateTimer > kReleaseMoment) {
                throwTntFromHand(manager, position, yaw, target);
                showAttachedItems(*this, false);
                dynamiteThrown = true;
            }
            if (dynamiteThrown && stateTimer > kThrowTime) {
                go(kMeleeFlee);
                releaseSlot();
            }
            break;
        default:
            return CAlienMelee::dispatchState();
    }
    return true;
}
