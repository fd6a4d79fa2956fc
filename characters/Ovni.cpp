/*
 * Runs the flying saucer as a state machine in update. Each frame runs the current state, then
 * movement, skeleton and beam effects, until removal is requested. The waypoint constructor flies
 * waypoints and then abducts its cow; the displacement constructor starts with the cow carried and
 * flies off along an axis. Scripts drive it through activateFlight, activateWith, requestTakeOff,
 * markOffScene and kill. Removal goes once through the actor manager's removeUfo, after which
 * update returns at once. The cow is held by raw pointer and is dropped through forgetCow when it
 * goes away.
 */
#include "characters/Ovni.h"

#include "base/MathHelpers.h"
#include "characters/ActorManager.h"
#include "characters/Clementina.h"
#include "world/Efecto.h"

#include <algorithm>
#include <cmath>

TOvni::TOvni(const Vec3& where, float yawRadians, float height, int group, int index,
             const std::vector<Vec3>& waypoints, TClementina* cow, CActorManager* owner,
             bool waitsForTakeOff, bool smoke, const TUfoParams& params, CCollisionWorld* world)
    : IPersonaje(false, false, height),
      group_(group),
      index_(index),
      displacementMode_(false),
      waitsForTakeOff_(waitsForTakeOff),
      startHeight_(height),
      waypoints_(waypoints),
      cow_(cow),
      owner_(owner),
      smoke_(smoke),
      params_(params) {
    position = where;
    yaw = yawRadians;
    updateWorldMatrix();
    setCollisionWorld(world);
    // Position and yaw are set first because reset places the smoke effect at the saucer's
    // position.
    TOvni::reset();
}

TOvni::TOvni(const Vec3& where, float yawRadians, float height, int group, int index,
             TClementina* cow, CActorManager* owner, bool smoke, const TUfoParams& params,
             CCollisionWorld* world)
    : IPersonaje(false, false, height),
      group_(group),
      index_(index),
      displacementMode_(true),
      waitsForTakeOff_(false),
      startHeight_(height),
      cow_(cow),
      owner_(owner),
      smoke_(smoke),
      params_(params) {
    position = where;
    yaw = yawRadians;
    updateWorldMatrix();
    setCollisionWorld(world);
    // In this mode the cow starts carried: marked abducted and in the carried state, so catching
    // and lifting never run for it.
    if (cow_ != nullptr) {
        cow_->markAbducted();
        cow_->setAnimState(kCowCarried);
        cow_->setCarriedPose(where, yawRadians, groundHeight - 2.0f);
    }
    TOvni::reset();
}

TOvni::~TOvni() {
    waypoints_.clear();
}

void TOvni::reset() {
    initFromCatalogue("ovni", "ovnis");
    // The old smoke effect is released first, so resetting again does not keep it alive; each beam
    // column is replaced the same way below.
    smokeEffect_.reset();
    if (smoke_ && owner_ != nullptr) {
        smokeEffect_ = owner_->createEffect(kSmokeEffect);
        if (smokeEffect_ != nullptr) {
            smokeEffect_->setPosition(position + Vec3(0.0f, kEffectHeight, 0.0f));
            smokeEffect_->updateWorldMatrix();
            smokeEffect_->activate();
        }
    }
    for (std::unique_ptr<TEfecto>& beam : beams_) {
        // Without an owner every column stays null; showBeam, hideBeam and updateBeamEffects skip
        // null columns.
        beam = owner_ != nullptr ? owner_->createEffect(kBeamEffect) : nullptr;
    }
    activate();
    stateTime_ = 0.0f;
    frameDt_ = 0.0f;
    forwardInertia = 0.91f;
    sideInertia = 0.91f;
    offScene_ = false;
    displacementAxis_ = -1;
    // The next update leaves this start state for the first real state, chosen from the mode
    // flags.
    state = kUfoInit;
    displacementLimit_ = 0.0f;
    lateralSpeed_ = 0.0f;
}

void TOvni::activateFlight() {
    if (!active_) {
        active_ = true;
    }
}

// Activation happens once: later calls change neither active_ nor the axis and limit.
void TOvni::activateWith(int axis, float limit) {
    if (!active_) {
        displacementLimit_ = limit;
        active_ = true;
        displacementAxis_ = axis;
    }
}

void TOvni::requestTakeOff() {
    // Only a saucer built to wait for take-off accepts the request; others ignore it.
    if (waitsForTakeOff_) {
        takeOffRequested_ = true;
    }
}

void TOvni::forgetCow(const TClementina* cow) {
    if (cow_ == cow) {
        cow_ = nullptr;
    }
}

Vec3 TOvni::getHullPosition() const {
    Vec3 hull;
    return getBonePosition(hull, kHullBone, position + Vec3(0.0f, kHullHeight, 0.0f));
}

void TOvni::updateBeamEffects() {
    // Without an owner the effects advance by zero; the smoke advances at 1.5 times the step.
    const float effectStep = owner_ != nullptr ? owner_->effectStep() : 0.0f;
    if (smokeEffect_ != nullptr) {
        smokeEffect_->setPosition(position + Vec3(0.0f, kEffectHeight, 0.0f));
        smokeEffect_->updateWorldMatrix();
        smokeEffect_->update(1.5f * effectStep);
    }
    for (int i = 0; i < kBeamColumns; ++i) {
        TEfecto* beam = beams_[static_cast<std::size_t>(i)].get();
        if (beam == nullptr) {
            continue;
        }
        // Columns stand at pi/4 steps around the saucer, turning with its yaw; column 2 sits at
        // yaw + pi/2. The direction is normalized, so each column is one unit out in XZ at the
        // effect height.
        const float angle = static_cast<float>(i) * kPi / 4.0f + yaw;
        const Vec3 d = glm::normalize(directionFromYaw(angle));
        beam->setPosition(Vec3(position.x + d.x, position.y + kEffectHeight, position.z + d.z));
        beam->updateWorldMatrix();
        beam->update(effectStep);
    }
}

void TOvni::showBeam() {
    // Positions are refreshed before switching on, so the effects appear at the saucer rather than
    // where they last stood.
    updateBeamEffects();
    if (smokeEffect_ != nullptr) {
        smokeEffect_->activate();
    }
    for (std::unique_ptr<TEfecto>& beam : beams_) {
        if (beam != nullptr) {
            beam->activate();
        }
    }
}

void TOvni::hideBeam() {
    if (smokeEffect_ != nullptr) {
        smokeEffect_->deactivate();
    }
    for (std::unique_ptr<TEfecto>& beam : beams_) {
        if (beam != nullptr) {
            beam->deactivate();
        }
    }
}

bool TOvni::isDisplacementDone() const {
    // Rising more than 40 above the start height ends the flight whatever the axis; e.g. start 10
    // ends once groundHeight passes 50. An unset axis (-1) can only end this way.
    if (groundHeight > startHeight_ + kDisplacementClimb) {
        return true;
    }
    switch (displacementAxis_) {
        case 0:
            return position.z >= displacementLimit_;
        case 1:
            return position.x >= displacementLimit_;
        case 2:
            return position.x <= displacementLimit_;
        case 3:
            return position.z <= displacementLimit_;
        default:
            return false;
    }
}

void TOvni::steerTowards(const Vec3& target) {
    const float wanted = yawFromDirection(target - position);
    const float difference = angleDifference(yaw, wanted);
    // params_.step is in degrees, converted to radians. For example, step 5 caps each turn at
    // about 0.087 rad, so a difference of -0.3 becomes a step of -0.087. turnTowards then eases
    // toward the result.
    const float limit = params_.step * kPi / 180.0f;
    const float step = sign(difference) * std::min(std::fabs(difference), limit);
    turnTowards(frameDt_, yaw + step, kTurnHalfTime);
}

void TOvni::moveTowards(const Vec3& target) {
    steerTowards(target);
    forwardRequest = params_.speed;
    // Height changes only within the window: between waypoints of
    // different heights the saucer flies level.
    const float dy = position.y - target.y;
    // E.g. epsilon 1 with the saucer 0.4 above the target: dy is 0.4, so it descends; at dy 1.5 it
    // flies level.
    if (std::fabs(dy) < params_.heightEpsilon) {
        verticalRequest = dy >= 0.0f ? -params_.verticalSpeed : params_.verticalSpeed;
    }
}

void TOvni::leave() {
    // Goes straight to the removal state, which requests removal on the next update.
    deactivate();
    setAnimState(kUfoRemove);
}

void TOvni::releaseCow() {
    if (cow_ != nullptr) {
        cow_->markOffScene();
        cow_ = nullptr;
    }
}

void TOvni::requestRemoval() {
    // The flag makes removal happen once and makes every later update return at once.
    if (owner_ != nullptr && !removalRequested_) {
        removalRequested_ = true;
        owner_->removeUfo(static_cast<unsigned>(group_), static_cast<unsigned>(index_), this);
    }
}

void TOvni::kill() {
    waypoints_.clear();
    deactivate();
    hideBeam();
    setAnimState(kUfoRemove);
    if (owner_ != nullptr) {
        owner_->advanceTrackers(1e-7f);
    }
    requestRemoval();
}

void TOvni::update(float dt) {
    if (removalRequested_) {
        return;
    }
    frameDt_ = dt;
    stateTime_ += dt;
    switch (state) {
        case kUfoInit:
            // Starting at -1 lets the at-waypoint increment reach waypoint 0 first.
            waypointIndex_ = -1;
            if (displacementMode_) {
                setAnimState(kUfoDisplacementWait);
            } else if (!waitsForTakeOff_ && cow_ != nullptr) {
                setAnimState(kUfoAtWaypoint);
            } else {
                setAnimState(kUfoWaitingTakeOff);
            }
            break;
        case kUfoToWaypoint: {
            if (offScene_) {
                leave();
                break;
            }
            // The index is in range here, because to-waypoint is entered only after the size check
            // below.
            const Vec3& target = waypoints_[static_cast<std::size_t>(waypointIndex_)];
            // Arrival uses the XZ Manhattan distance, so the height need not match.
            if (manhattanDistanceXZ(position, target) < params_.waypointEpsilon) {
                setAnimState(kUfoAtWaypoint);
            } else {
                moveTowards(target);
            }
            break;
        }
        case kUfoAtWaypoint:
            // A new saucer hovers here until a script activates it.
            if (active_) {
                ++waypointIndex_;
                // With 3 waypoints, indices 0, 1 and 2 are flown; the fourth increment gives 3 and
                // sends the saucer to its cow.
                if (waypointIndex_ < static_cast<int>(waypoints_.size())) {
                    setAnimState(kUfoToWaypoint);
                } else {
                    setAnimState(kUfoToCow);
                }
            }
            break;
        case kUfoToCow:
            if (!offScene_ && cow_ != nullptr) {
                // The cow counts as reached within abductionEpsilon on X plus Z; with no cow or
                // once off scene the saucer leaves.
                if (manhattanDistanceXZ(position, cow_->position) >= params_.abductionEpsilon) {
                    moveTowards(cow_->position);
                } else {
                    setAnimState(kUfoCatch);
                }
            } else {
                leave();
            }
            break;
        case kUfoCatch:
            if (cow_ == nullptr) {
                leave();
                break;
            }
            // Catching lasts one frame: the cow is marked, lifting begins and the beam switches
            // on.
            cow_->markAbducted();
            setAnimState(kUfoLifting);
            showBeam();
            break;
        case kUfoLifting:
            if (cow_ == nullptr) {
                leave();
                break;
            }
            updateBeamEffects();
            // Lifting ends once the cow is at most 2.5 below the saucer. A saucer at y 12 and a
            // cow at 9.5 give a gap of 2.5, so hovering starts; until then the cow is pulled
            // toward the saucer.
            if (position.y - cow_->position.y <= kCarryGap) {
                stateTime_ = 0.0f;
                setAnimState(kUfoHovering);
            } else {
                cow_->moveTowards(position);
            }
            break;
        case kUfoHovering:
            updateBeamEffects();
            // stateTime_ was zeroed on entering hover, so hoverTime counts from the cow coming
            // aboard.
            if (stateTime_ >= params_.hoverTime) {
                setAnimState(kUfoClimbing);
                if (owner_ != nullptr) {
                    owner_->playSound("muu", false);
                }
            }
            break;
        case kUfoClimbing:
            updateBeamEffects();
            // Saucer and cow climb together at three times the vertical speed until groundHeight
            // passes 20 above the start height. A script's markOffScene also ends the climb here,
            // in the same frame.
            if (!(groundHeight > startHeight_ + kClimbHeight)) {
                verticalRequest = 3.0f * params_.verticalSpeed;
                if (cow_ != nullptr) {
                    cow_->verticalRequest = 3.0f * params_.verticalSpeed;
                }
            } else {
                offScene_ = true;
            }
            if (offScene_) {
                releaseCow();
                waypoints_.clear();
                deactivate();
                hideBeam();
                setAnimState(kUfoRemove);
            }
            break;
        case kUfoRemove:
            // Returns before movement and effects, so nothing more runs once removal is requested.
            requestRemoval();
            return;
        case kUfoWaitingTakeOff:
            if (offScene_) {
                leave();
            } else if (takeOffRequested_) {
                stateTime_ = 0.0f;
                setAnimState(kUfoTakingOff);
            }
            break;
        case kUfoTakingOff:
            // stateTime_ was zeroed on entering, so the push starts after 10/30 (about 0.33) of
            // accumulated dt and the saucer is off scene after 35/30 (about 1.17).
            if (stateTime_ >= kTakeOffStart) {
                forwardRequest = kTakeOffSpeedFactor * params_.speed;
            }
            if (stateTime_ >= kTakeOffEnd) {
                offScene_ = true;
            }
            if (offScene_) {
                deactivate();
                hideBeam();
                setAnimState(kUfoRemove);
            }
            break;
        case kUfoDisplacementWait:
            if (offScene_) {
                releaseCow();
                deactivate();
                hideBeam();
                setAnimState(kUfoRemove);
            } else if (active_) {
                setAnimState(kUfoDisplacement);
            }
            break;
        case kUfoDisplacement:
            // Checked before moving each frame. A carried cow gets the same climb and forward
            // speed, but not the lateral speed.
            offScene_ = isDisplacementDone();
            if (!offScene_) {
                verticalRequest = params_.verticalSpeed;
                forwardRequest = 3.0f * params_.speed;
                sideRequest = lateralSpeed_;
                if (cow_ != nullptr) {
                    cow_->verticalRequest = params_.verticalSpeed;
                    cow_->forwardRequest = 3.0f * params_.speed;
                }
            } else {
                releaseCow();
                deactivate();
                hideBeam();
                setAnimState(kUfoRemove);
            }
            break;
        default:
            break;
    }
    // Movement, skeleton and effects run after every state except removal.
    applyMovement(dt);
    updateSkeleton(dt);
    updateBeamEffects();
}
