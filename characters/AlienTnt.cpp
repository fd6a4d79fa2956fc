/*
 * Runs the train alien's throwing cycle. It rides until both ready and permission are set, waits a
 * random time, takes the manager's TNT slot, throws at the release moment and gives the slot back
 * once the throw ends. The train moves it through attachToTrainPiece and followTrainPiece. Once
 * permission is granted, holdPosition keeps it where it stood at that moment. Hits and death run
 * through the same state machine, and its removal queues the pre-explosion script and purges the
 * manager's sticks.
 */
#include "characters/AlienTnt.h"

#include "base/Random.h"
#include "characters/EnemyManager.h"
#include "characters/EntityPlayer.h"
#include "characters/HandThrow.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

namespace {

const Vec3 kSlimeOffset(0.0f, 1.0f, 0.0f);

// The wait is what randomFloat gives between 0.25 and 1.25, plus 0.5 s. Later throws use 1.5 to
// 4.0 plus 0.5 s, each counted from the start of the waiting state.
float firstThrowWait() {
    return randomFloat(0.25f, 1.25f) + 0.5f;
}

float nextThrowWait() {
    return randomFloat(1.5f, 4.0f) + 0.5f;
}

}  // namespace

CAlienTnt::CAlienTnt(CEnemyManager* managerIn, int groupIn, int slotIndexIn,
                     const std::string& aiType)
    : IIAAlien(managerIn, groupIn, slotIndexIn, aiType) {
    typeId = kAlienTnt;
}

CAlienTnt::~CAlienTnt() {
    releaseTntSlot();
}

void CAlienTnt::releaseTntSlot() {
    // The index is cleared after giving the slot back. A second call, from a hit, the end of a
    // throw or the destructor, then changes nothing in the manager.
    if (tntSlot != -1 && manager != nullptr) {
        manager->releaseTntSlot(tntSlot);
    }
    tntSlot = -1;
}

void CAlienTnt::effect(const std::string& name) const {
    if (manager != nullptr && manager->services().spawnEffect) {
        manager->services().spawnEffect(name, position + kSlimeOffset);
    }
}

void CAlienTnt::sound(const std::string& name) const {
    if (manager != nullptr && manager->services().playSound) {
        manager->services().playSound(name);
    }
}

Vec3 CAlienTnt::playerPosition() const {
    // Without a manager or a player, the alien aims at its own position.
    const TEntityPlayer* player = manager != nullptr ? manager->services().player : nullptr;
    return player != nullptr ? player->position : position;
}

void CAlienTnt::showStick(bool on) {
    showAttachedItems(*this, on);
}

// ---- the train --------------------------------------------------------------------

void CAlienTnt::placeOn(const Matrix& pieceWorld, const Vec3& add) {
    world = pieceWorld;
    // The translation row is divided by its w element to get a point, and a zero w counts as 1.
    // For example, a row of (4, 2, 6, 2) places the alien at (2, 1, 3) plus add.
    const float w = pieceWorld[3][3] != 0.0f ? pieceWorld[3][3] : 1.0f;
    position = Vec3(pieceWorld[3][0], pieceWorld[3][1], pieceWorld[3][2]) / w + add;
    updateWorldMatrix();
}

void CAlienTnt::attachToTrainPiece(IEntity* piece, const Vec3& offsetIn, float yawIn) {
    trainPiece = piece;
    offset = offsetIn;
    yaw = yawIn;
    if (piece != nullptr) {
        // Attaching puts it on the piece with no offset. The stored offset applies only from the
        // next followTrainPiece.
        placeOn(piece->world, Vec3(0.0f));
    } else {
        updateWorldMatrix();
    }
}

void CAlienTnt::followTrainPiece() {
    if (trainPiece != nullptr) {
        placeOn(trainPiece->world, offset);
    }
}

void CAlienTnt::grantPermission() {
    permission = true;
    // The position at the moment of leave is the spot holdPosition restores on every later update,
    // whatever the train does.
    heldPosition = position;
}

void CAlienTnt::removeBodyFromWorld() {
    CCollisionWorld* world_ = getCollisionWorld();
    if (world_ != nullptr && bodyCollision != nullptr) {
        world_->removeCharacter(bodyCollision.get());
    }
}

// ---- hits and death ---------------------------------------------------------------

int CAlienTnt::hit(int damage, const Vec3* /*source*/) {
    // Any hit gives back a held TNT slot, so a throw cut short frees the pool for the other
    // riders.
    life -= damage;
    releaseTntSlot();
    sound("impacto");
    // The cry plays unless randomInt(0, 3) returns 0.
    if (randomInt(0, 3) > 0) {
        sound("ouch_alien");
    }
    effect("mocos.xml");
    if (life > 0) {
        showStick(true);
        setAnimState(kTntHit);
    } else {
        effect("moco_esx.xml");
        setAnimState(kTntDying);
    }
    stateTimer = 0.0f;
    // untouchable is cleared only when the hit reaction time ends in kTntHit. A dying alien keeps
    // it.
    untouchable = true;
    return life;
}

void CAlienTnt::startDeath() {
    stateTimer += 50.25f;
    effect("moco_esx.xml");
    setAnimState(kTntDying);
}

// ---- per frame ------------------------------------------------------------------------

void CAlienTnt::holdPosition() {
    // Before the leave there is no place of its own to hold: the train
    // still carries it (a rider shot or killed on the move stays on it).
    if (!permission) {
        return;
    }
    position = heldPosition;
    updateWorldMatrix();
}

bool CAlienTnt::dispatchState() {
    if (inCutscene) {
        return true;
    }
    const float dt = scaledDt;
    auto go = [this](int s) {
        stateTimer = 0.0f;
        setAnimState(s);
    };
    switch (state) {
        case -1:
            go(kTntRiding);
            break;
        case kTntRiding:
            // The two flags may arrive in either order. It rides until the second one is set.
            if (ready && permission) {
                go(kTntWaiting);
                throwWait = firstThrowWait();
            }
            break;
        case kTntWaiting:
            holdPosition();
            stateTimer += dt;
            // If the wait is over but another rider holds the slot, it stays in this state and
            // retries on every update.
            if (stateTimer > throwWait && manager != nullptr) {
                const int slot = manager->takeTntSlot();
                if (slot != -1) {
                    tntSlot = slot;
                    thrown = false;
                    go(kTntThrow);
                }
            }
            break;
        case kTntThrow:
            holdPosition();
            stateTimer += dt;
            // thrown keeps the stick from leaving twice. The release comes after kReleaseMoment
            // (about 0.33 s), and the return to waiting after kThrowTime (about 0.83 s), when the
            // stick is shown again.
            if (!thrown && stateTimer > kReleaseMoment) {
                throwTntFromHand(manager, position, yaw, playerPosition());
                showStick(false);
                thrown = true;
            }
            if (thrown && stateTimer > kThrowTime) {
                go(kTntWaiting);
                throwWait = nextThrowWait();
                showStick(true);
                releaseTntSlot();
            }
            break;
        case kTntHit:
            holdPosition();
            stateTimer += dt;
            if (stateTimer > kHitTime) {
                untouchable = false;
                // A hit taken before both flags are set goes back to riding, not to waiting.
                if (ready && permission) {
                    go(kTntWaiting);
                    throwWait = nextThrowWait();
                } else {
                    go(kTntRiding);  // no throwing from a train on the move
                }
            }
            break;
        case kTntDying:
            holdPosition();
            stateTimer += dt;
            // The teardown runs once, after kDyingTime. The removal state then runs on the next
            // update.
            if (stateTimer > kDyingTime) {
                destroyAttachedCollision();
                IPersonaje::deactivate();
                dropBody();
                sound("splat");
                go(kTntRemoved);
            }
            break;
        case kTntRemoved: {
            // The script is queued and the sticks purged before removeWhenDead, which is the last
            // step. This case is the dispatch's only false return.
            CEnemyManager* owner = manager;
            if (owner != nullptr) {
                if (owner->services().enqueueScript) {
                    owner->services().enqueueScript(kPreExplosionDelay, kPreExplosionScript);
                }
                owner->purgeTnts();
            }
            removeWhenDead();
            return false;
        }
        default:
            break;
    }
    return true;
}
