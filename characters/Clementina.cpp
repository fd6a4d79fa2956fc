/*
 * Runs the cows frame by frame. Each update scales dt (boss and menu cows by a factor drawn once
 * at construction), adds it to the time spent in the current state, and runs a state switch whose
 * tests call setAnimState; then it applies movement and the skeleton with the same scaled dt. Herd
 * cows walk and graze until the abducted or off-scene flag is set from outside, then pass through
 * caught, carried and remove. Boss cows jump straight to carried, and menu cows cycle through
 * intro, loop and outro as they are selected and deselected.
 */
#include "characters/Clementina.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "characters/ActorManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The waypoint list goes last in the protected constructor, where it defaults to empty for boss
// and menu cows.
TClementina::TClementina(const Vec3& where, float yawRadians, int group, int index,
                         CActorManager* owner, const std::vector<Vec3>& waypoints,
                         const TCowParams& params, CCollisionWorld* world)
    : TClementina(where, yawRadians, group, index, owner, kCowHerd, params, world, waypoints) {}

TClementina::TClementina(const Vec3& where, float yawRadians, int group, int index,
                         CActorManager* owner, int kind, const TCowParams& params,
                         CCollisionWorld* world, const std::vector<Vec3>& waypoints)
    : IPersonaje(false, false, 0.0f),
      waypoints_(waypoints),
      owner_(owner),
      params_(params),
      kind_(kind),
      group_(group),
      index_(index) {
    position = where;
    yaw = yawRadians;
    updateWorldMatrix();
    setCollisionWorld(world);
    // The qualified call runs TClementina's own reset even while a boss or menu cow is being
    // built; its derived part is not constructed yet at this point.
    TClementina::reset();
}

TClementina::~TClementina() = default;

// Restarts the route: with waypointIndex_ at -1, the first advanceWaypoint picks index 0.
void TClementina::reset() {
    stateTime_ = 0.0f;
    frameDt_ = 0.0f;
    grazingTime_ = 0.0f;
    forwardInertia = 0.91f;
    sideInertia = 0.91f;
    state = kCowInit;
    waypointIndex_ = -1;
    abducted = false;
    offScene = false;
    if (kind_ == kCowMenu) {
        char name[32];
        // Each menu cow loads its own catalogue entry by index, so index 2 gives "vaca_menu_2".
        std::snprintf(name, sizeof name, "vaca_menu_%d", index_);
        initFromCatalogue(name, "vacas_menu");
    } else {
        initFromCatalogue("clementina", "vacas");
    }
    activate();
}

void TClementina::drawGrazingTime() {
    grazingTime_ = randomFloat(params_.grazeMin, params_.grazeMax);
}

void TClementina::advanceWaypoint() {
    // Wraps after the last waypoint, so with 3 waypoints the index runs 0, 1, 2, 0. Every caller
    // checks first that the list is not empty, as the modulo needs a nonzero size.
    waypointIndex_ = (waypointIndex_ + 1) % static_cast<int>(waypoints_.size());
}

void TClementina::setCarriedPose(const Vec3& where, float yawRadians, float height) {
    // A cow the saucer has not marked cannot be moved by it.
    if (!abducted) {
        return;
    }
    position = where;
    yaw = yawRadians;
    updateWorldMatrix();
    groundHeight = height;
}

void TClementina::steerTowards(const Vec3& target) {
    const float wanted = yawFromDirection(target - position);
    const float difference = angleDifference(yaw, wanted);
    const float limit = params_.step * kPi / 180.0f;
    // Clamps each frame's turn to params_.step degrees. With a step of 10 and the target 30
    // degrees away, the aim is 10 degrees round in the direction of the difference, and
    // turnTowards eases the yaw toward it.
    const float step = sign(difference) * std::min(std::fabs(difference), limit);
    turnTowards(frameDt_, yaw + step, kTurnHalfTime);
}

// On the ground it always steers and walks at full speed with no vertical request. When abducted
// it walks at a quarter of that speed only while more than liftEpsilon away on XZ (Manhattan
// distance), and requests liftSpeed while the heights differ by liftEpsilon or more.
void TClementina::moveTowards(const Vec3& target) {
    const float d = manhattanDistanceXZ(position, target);
    if (!abducted) {
        steerTowards(target);
        forwardRequest = params_.speed;
        verticalRequest = 0.0f;
        return;
    }
    if (d > params_.liftEpsilon) {
        steerTowards(target);
        forwardRequest = params_.speed * 0.25f;
    }
    if (std::fabs(position.y - target.y) >= params_.liftEpsilon) {
        verticalRequest = params_.liftSpeed;
    }
}

void TClementina::requestRemoval() {
    // The manager empties the slot at once and deletes the cow at its next
    // fixed point; a cow without one stays in its remove state.
    if (owner_ != nullptr && !removalRequested_) {
        // Setting the flag first keeps a second call from reaching the manager, and from the next
        // frame it makes update return at once.
        removalRequested_ = true;
        owner_->removeCow(static_cast<unsigned>(group_), static_cast<unsigned>(index_), this);
    }
}

void TClementina::kill() {
    waypoints_.clear();
    deactivate();
    // The trackers are advanced while the cow still holds its slot; only then is removal
    // requested.
    if (owner_ != nullptr) {
        owner_->advanceTrackers(1e-7f);
    }
    requestRemoval();
}

bool TClementina::runHerdState() {
    // Off scene first, then abducted; either ends the handler.
    const auto leaveTests = [this]() {
        if (offScene) {
            setAnimState(kCowRemove);
            return true;
        }
        if (abducted) {
            // Zeroed so that kCaughtTime counts from the moment of the catch.
            stateTime_ = 0.0f;
            setAnimState(kCowCaught);
            return true;
        }
        return false;
    };
    switch (state) {
        // The first update draws the graze time, then either stands (no route) or heads for
        // waypoint 0.
        case kCowInit:
            drawGrazingTime();
            if (waypoints_.empty()) {
                setAnimState(kCowStanding);
            } else {
                advanceWaypoint();
                setAnimState(kCowWalking);
            }
            break;
        case kCowStanding:
            leaveTests();
            break;
        case kCowGrazing:
            if (leaveTests()) {
                break;
            }
            // Grazing lasts the fixed kGrazeTime of about 5.37 s (161/30). With no route the timer
            // just restarts and the cow keeps grazing.
            if (stateTime_ > kGrazeTime) {
                if (!waypoints_.empty()) {
                    advanceWaypoint();
                    setAnimState(kCowWalking);
                }
                stateTime_ = 0.0f;
            }
            break;
        case kCowWalking: {
            if (leaveTests()) {
                break;
            }
            const Vec3& target = waypoints_[static_cast<std::size_t>(waypointIndex_)];
            // Arrival is the XZ Manhattan distance falling below waypointEpsilon; on arrival the
            // state timer restarts.
            if (manhattanDistanceXZ(position, target) >= params_.waypointEpsilon) {
                moveTowards(target);
            } else {
                stateTime_ = 0.0f;
                drawGrazingTime();
                setAnimState(kCowGrazing);
            }
            break;
        }
        case kCowCaught:
            // Waits 0.6 s from the catch; neither flag is tested in this state.
            if (stateTime_ > kCaughtTime) {
                setAnimState(kCowCarried);
            }
            break;
        case kCowCarried:
            // Here alone, the off-scene flag ends the carry: the route is dropped and the cow
            // deactivated.
            if (offScene) {
                setAnimState(kCowRemove);
                waypoints_.clear();
                deactivate();
            }
            break;
        case kCowRemove:
            requestRemoval();
            // Returning false makes update skip movement and the skeleton this frame.
            return false;
        default:
            break;
    }
    return true;
}

void TClementina::update(float dt) {
    if (removalRequested_) {
        return;
    }
    frameDt_ = dt;
    stateTime_ += frameDt_;
    if (!runHerdState()) {
        return;
    }
    applyMovement(frameDt_);
    updateSkeleton(frameDt_);
}

TClementina_boss::TClementina_boss(const Vec3& where, float yawRadians, int group, int index,
                                   CActorManager* owner, const TCowParams& params,
                                   CCollisionWorld* world)
    : TClementina(where, yawRadians, group, index, owner, kCowBoss, params, world),
      timeFactor_(randomFloat(0.9f, 1.1f)) {}

void TClementina_boss::update(float dt) {
    if (removalRequested_) {
        return;
    }
    // Never walks or tests abduction: from kCowInit it goes straight to carried and waits for the
    // off-scene flag.
    frameDt_ = timeFactor_ * dt;
    stateTime_ += frameDt_;
    switch (state) {
        case kCowInit:
            setAnimState(kCowCarried);
            break;
        case kCowCarried:
            if (offScene) {
                setAnimState(kCowRemove);
                deactivate();
            }
            break;
        case kCowRemove:
            requestRemoval();
            return;
        default:
            break;
    }
    applyMovement(frameDt_);
    updateSkeleton(frameDt_);
}

TClementina_menu::TClementina_menu(const Vec3& where, float yawRadians, int group, int index,
                                   CActorManager* owner, const TCowParams& params,
                                   CCollisionWorld* world)
    : TClementina(where, yawRadians, group, index, owner, kCowMenu, params, world),
      timeFactor_(randomFloat(0.9f, 1.1f)),
      pinned_(where) {}

TClementina_menu::~TClementina_menu() {
    deactivate();
}

void TClementina_menu::update(float dt) {
    // Scaling dt also scales the state timers; with a factor of 1.1 the 0.7 s selection time ends
    // after about 0.64 s of real time.
    frameDt_ = timeFactor_ * dt;
    stateTime_ += frameDt_;
    switch (state) {
        case kCowInit:
            setAnimState(kCowStanding);
            break;
        case kCowStanding:
            if (selected_) {
                stateTime_ = 0.0f;
                setAnimState(kCowMenuIntro);
            }
            break;
        case kCowMenuIntro:
            if (stateTime_ > kSelectionTime) {
                setAnimState(kCowMenuLoop);
            }
            break;
        case kCowMenuLoop:
            if (!selected_) {
                stateTime_ = 0.0f;
                setAnimState(kCowMenuOutro);
            }
            break;
        case kCowMenuOutro:
            if (stateTime_ > kSelectionTime) {
                setAnimState(kCowStanding);
            }
            break;
        case kCowMenuGone:
            // Once gone, nothing more runs: no movement, no skeleton update and no pinning.
            return;
        default:
            break;
    }
    // Off scene wins over whatever the state's own test chose.
    if (offScene) {
        setAnimState(kCowMenuGone);
    }
    applyMovement(frameDt_);
    updateSkeleton(frameDt_);
    // applyMovement and updateSkeleton may shift the cow, so its position is put back on pinned_
    // and the matrix is rebuilt after them.
    position = pinned_;
    updateWorldMatrix();
}
