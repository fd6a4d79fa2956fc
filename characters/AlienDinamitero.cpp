#include "characters/AlienDinamitero.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/HandThrow.h"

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

// The melee decision, but a slot may start the dynamite instead of a blow,
// and an alien low on life that does not flee runs off with its stick.
int CAlienDinamitero::lowLifeEscape() const {
    return kDinamiteroRunOff;
}

void CAlienDinamitero::beginAttack() {
    const bool dynamite = drawDynamite();
    ++attacksMade;
    hitDone = false;
    if (dynamite) {
        dynamiteChosen = true;
        stateTimer = 0.0f;
        setAnimState(kDinamiteroRunOff);
    } else {
        startAttack();
    }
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
