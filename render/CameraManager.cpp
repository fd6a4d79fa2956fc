#include "render/CameraManager.h"

#include "base/Config.h"
#include "base/MathHelpers.h"
#include "base/Random.h"
#include "render/CameraHost.h"
#include "render/Light.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDeg = kPi / 180.0f;
constexpr float kShakeTime = 0.075f;
constexpr float kMaxRollStep = 0.08726647f;
constexpr float kPlayerNear = 1.75f;

}  // namespace

void CCameraManager::init(ICameraHost* host, IEntity* player, TLight* light) {
    host_ = host;
    light_ = light;
    defaultEntity_ = followed_ = player;
    boneName_.clear();
    camera_.lookAt(Vec3(15, 15, 15), Vec3(0, 0, 0));
    float aspect =
        gScreenMode.height > 0 ? float(gScreenMode.width) / float(gScreenMode.height) : 1.0f;
    camera_.setProjection(kPi / 4.0f, aspect, 0.1f, 2000.0f);
    controller_ = CCameraController3rdPersonCow();
    controller_.setYaw(0.0f);
    controller_.setPitch(-15.0f * kDeg);
    controller_.setDistance(7.5f);
    controller_.setFactor(0.9f);
    controller_.setGoalAngle(camera_.getFov());
    controller_.applyToCamera(camera_);
    pointA_ = pointB_ = Vec3(0.0f);
    rollGoal_ = rollAngle_ = 0.0f;
    shaking_ = returning_ = false;
}

void CCameraManager::applyModeGoals(int mode) {
    Vec3 player = host_ != nullptr ? host_->getPlayerPosition() : Vec3(0.0f);
    float playerYaw = host_ != nullptr ? host_->getPlayerYaw() : 0.0f;
    Vec3 boss = host_ != nullptr ? host_->getBossPosition() : Vec3(0.0f);
    float bossYaw = host_ != nullptr ? host_->getBossYaw() : 0.0f;
    const Vec3 eyeHeight(0.0f, 1.5f, 0.0f);
    float yaw = 0.0f;
    switch (mode) {
        case 1: {
            yaw = playerYaw;
            bool lowAngle = lowAngle_ && std::fabs(playerYaw) < 45.0f * kDeg;
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch((lowAngle ? 10.0f : -10.0f) * kDeg);
            controller_.setGoalDistance(4.25f);
            controller_.setGoalTarget(player + eyeHeight + 1.2f * directionFromYaw(yaw + kHalfPi) +
                                      2.0f * directionFromYaw(yaw));
            break;
        }
        case 5:
            yaw = wrapAngleOnce(playerYaw + kPi);
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch(-20.0f * kDeg);
            controller_.setGoalDistance(5.5f);
            controller_.setGoalTarget(player + eyeHeight + 1.0f * directionFromYaw(yaw));
            break;
        case 6:
        case 7:
        case 8: {
            // Behind the hero and a little below the point looked at, which
            // rises over his head toward the boss: the hero stands in the
            // lower part of the frame, the fifteen-unit robot whole above
            // him. Near, middle and far.
            struct BossView {
                float pitch;     // degrees, looking up
                float distance;  // from the point looked at
                float height;    // of that point over the hero's feet
                float ahead;     // of that point toward the boss
            };
            static const BossView kViews[3] = {
                {4.0f, 8.0f, 3.2f, 2.0f},
                {3.0f, 10.0f, 3.8f, 2.5f},
                {3.0f, 12.0f, 4.0f, 3.0f},
            };
            const BossView& view = kViews[mode - 6];
            yaw = yawFromDirection(boss - player);
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch(view.pitch * kDeg);
            controller_.setGoalDistance(view.distance);
            controller_.setGoalTarget(player + Vec3(0.0f, view.height, 0.0f) +
                                      view.ahead * directionFromYaw(yaw));
            break;
        }
        case 9:
            yaw = wrapAngleOnce(bossYaw + kPi);
            controller_.setGoalYaw(yaw);
            controller_.setGoalPitch(-4.0f * kDeg);
            controller_.setGoalDistance(30.0f);
            controller_.setGoalTarget(boss + Vec3(0.0f, 9.0f, 0.0f) + 2.0f * directionFromYaw(yaw));
            break;
        default:  // 0, 2, 3, 4
            controller_.setGoalYaw(0.0f);
            controller_.setGoalPitch(-15.0f * kDeg);
            controller_.setGoalDistance(7.5f);
            break;
    }
}

void CCameraManager::setMode(int mode) {
    if (mode != 1 && host_ != nullptr && host_->isPlayerAimingRevolver()) {
        host_->parkPlayerCameraMode(mode);
        return;
    }
    if (mode == mode_ || unsigned(mode) >= unsigned(kModeCount)) {
        return;
    }
    applyModeGoals(mode);
    bool close = mode == 1 || mode >= 5;
    camera_.setNear(close ? kPlayerNear : 0.1f);
    controller_.setGoalAngle((close ? 60.0f : 45.0f) * kDeg);
    if (!close && host_ != nullptr) {
        host_->setPlayerCameraMode(mode);
    }
    if (close && light_ != nullptr) {
        light_->setGoalExtent(mode <= 6 ? TLight::kCloseExtent : TLight::kDefaultExtent);
    }
    if (mode >= 6 && mode <= 8) {
        godRays_ = true;
    } else if (mode == 9) {
        godRays_ = false;
    }
    mode_ = mode;
}

Vec3 CCameraManager::followedPoint() const {
    const IEntity* entity = followed_ != nullptr ? followed_ : defaultEntity_;
    Vec3 point = host_->getEntityPosition(entity) + Vec3(0.0f, 1.0f, 0.0f);
    if (!boneName_.empty()) {
        point = host_->getBonePosition(entity, boneName_, point);
    }
    return point;
}

Vec3 CCameraManager::railPoint(const Vec3& p) const {
    Vec3 along = pointB_ - pointA_;
    float lengthSquared = vec3Dot(along, along);
    if (lengthSquared == 0.0f) {
        return pointA_;
    }
    float t = vec3Dot(p - pointA_, along) / lengthSquared;  // not clamped: rails run on
    return pointA_ + t * along;
}

void CCameraManager::update(float dt) {
    if (host_ == nullptr || host_->isGamePaused()) {
        return;
    }
    if (followed_ == nullptr) {
        followed_ = defaultEntity_;
    }
    Vec3 point = followedPoint();
    switch (mode_) {
        case 0:
            controller_.setGoalTarget(point);
            controller_.update(camera_, dt, transitionTime_, -1);
            break;
        case 1:
        case 5:
            controller_.update(camera_, dt, 0.1f, -1);
            break;
        case 2:
        case 3:
        case 4:
            if (mode_ == 2) {
                controller_.aimAt(pointA_, pointB_);
            } else if (mode_ == 3) {
                controller_.aimAt(pointA_, point);
            } else {
                controller_.aimAt(railPoint(point + positionVariation_), point);
            }
            if (shaking_) {
                updateShake(dt);
            }
            controller_.update(camera_, dt, transitionTime_, mode_);
            break;
        default: {  // 6 to 9
            applyModeGoals(mode_);
            camera_.setNear(kPlayerNear);
            controller_.setGoalAngle(60.0f * kDeg);
            if (shaking_) {
                updateShake(dt);
            }
            controller_.update(camera_, dt, 0.1f, -1);
            if (godRays_) {
                updateGodRays(dt);
            }
            break;
        }
    }
}

void CCameraManager::setFixed(const Vec3& eye, const Vec3& target, bool move, float time) {
    pointA_ = eye;
    pointB_ = target;
    transitionTime_ = time;
    followed_ = defaultEntity_;
    setMode(2);
    if (move) {
        controller_.jumpTo(eye, target);
    }
}

void CCameraManager::setFixedAtPoint(const Vec3& target, bool move, float time) {
    setFixed(controller_.getCurrentEye(), target, move, time);
}

void CCameraManager::freeze(float time) {
    pointA_ = controller_.getCurrentEye();
    pointB_ = controller_.getCurrentTarget();
    transitionTime_ = time;
    followed_ = defaultEntity_;
    setMode(2);
}

void CCameraManager::setPanned(const Vec3& eye, IEntity* entity, const std::string& bone, bool move,
                               float time) {
    pointA_ = eye;
    transitionTime_ = time;
    setMode(3);
    followed_ = entity != nullptr ? entity : defaultEntity_;
    boneName_ = bone;
    if (move && host_ != nullptr) {
        controller_.jumpTo(eye, followedPoint());
    }
}

void CCameraManager::setPannedFromCurrent(IEntity* entity, const std::string& bone, bool move,
                                          float time) {
    setPanned(controller_.getCurrentEye(), entity, bone, move, time);
}

void CCameraManager::setRails(const Vec3& start, const Vec3& end, const Vec3& variation, float time,
                              IEntity* entity, const std::string& bone, bool move) {
    pointA_ = start;
    pointB_ = end;
    positionVariation_ = variation;
    transitionTime_ = time;
    followed_ = entity != nullptr ? entity : defaultEntity_;
    boneName_ = bone;
    setMode(4);
    if (move && host_ != nullptr) {
        Vec3 point = followedPoint();
        controller_.jumpTo(railPoint(point + positionVariation_), point);
    }
}

void CCameraManager::setDebug() {
    pointA_ = pointB_;
    followed_ = defaultEntity_;
    boneName_.clear();
    setMode(0);
}

void CCameraManager::forgetEntity(IEntity* entity) {
    if (entity != nullptr && followed_ == entity) {
        followed_ = defaultEntity_;
    }
}

void CCameraManager::startShake() {
    if (!shaking_) {
        controller_.saveUp(camera_);
        savedTransitionTime_ = transitionTime_;
        transitionTime_ = 0.05f;
        shaking_ = true;
        rollGoal_ += randomInt(0, 1) == 0 ? 0.5f : -0.5f;
    }
    if (!returning_) {
        shakeTimer_ = 0.0f;
    }
}

float CCameraManager::rollStep(float dt, float c, float g) const {
    float d = angleDifference(c * kPi / 180.0f, g * kPi / 180.0f);
    float s = sign(d) * std::min(std::fabs(d), kMaxRollStep);
    float limit = dt * kPi / 0.1f;
    if (std::fabs(s) > limit) {
        s = sign(d) * limit;
    }
    return wrapAngleOnce(c + s);
}

void CCameraManager::updateShake(float dt) {
    shakeTimer_ += dt;
    if (returning_) {
        if (shakeTimer_ < kShakeTime) {
            rollAngle_ = rollStep(dt, rollAngle_, rollGoal_);
            controller_.roll(camera_, rollAngle_);
        } else {
            shaking_ = false;
            returning_ = false;
            transitionTime_ = savedTransitionTime_;
            controller_.restoreUp(camera_);
            rollGoal_ = rollAngle_ = 0.0f;
        }
        return;
    }
    controller_.update(camera_, dt, savedTransitionTime_, mode_);
    if (shakeTimer_ >= kShakeTime) {
        controller_.aimAt(savedEye_, savedTarget_);
        shakeTimer_ = 0.0f;
        rollGoal_ = 0.0f;
        returning_ = true;
        return;
    }
    const Vec3 eye = controller_.getCurrentEye();
    const Vec3 target = controller_.getCurrentTarget();
    float kick = std::min(vec3Length(target - eye) / 3.0f, 5.0f);
    savedEye_ = eye;
    savedTarget_ = target;
    controller_.aimAt(eye + vec3Normalize(target - eye) * kick, target);
    if (std::fabs(rollAngle_ - rollGoal_) >= 0.5f) {
        rollAngle_ = rollStep(dt, rollAngle_, rollGoal_);
        controller_.roll(camera_, rollAngle_);
    }
}

void CCameraManager::updateGodRays(float dt) {
    float movement = controller_.getEyeMovement();
    host_->showGodRays((mode_ == 8 ? -0.15f : 0.15f) * movement, camera_.getTarget());
    if (godRaysCountdownRunning_) {
        godRaysCountdown_ -= dt;
        if (godRaysCountdown_ <= 0.0f) {
            godRaysCountdownRunning_ = false;
            godRays_ = false;
        }
    } else if (movement < 0.25f) {
        godRaysCountdownRunning_ = true;
    }
}
