#include "render/CameraController3rdPerson.h"

#include "base/MathHelpers.h"
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

// The camera was tuned at sixty frames a second: the factor is the share of
// the way to a goal kept over one such frame, and a turn took at most 5
// degrees of one. Over a step of dt the share kept is factor^(60 dt) and the
// turn at most 300 degrees a second, so a slow frame rate eases and lags
// no more than a fast one.
constexpr float kTunedStep = 1.0f / 60.0f;
constexpr float kMaxTurnPerSecond = 0.08726647f / kTunedStep;  // 5 degrees a tuned frame

// to - from the short way round, in [-pi, pi], however many turns apart the
// two are (goals come from scripts in degrees and from the player's yaw).
float shortestTurn(float from, float to) {
    return std::remainder(to - from, kTwoPi);
}

}  // namespace

float cameraKeptShare(float factor, float dt) {
    return dt > 0.0f ? std::pow(factor, dt / kTunedStep) : 1.0f;
}

float wrapAngleOnce(float a) {
    if (a > kPi) {
        return a - kTwoPi;
    }
    if (a < -kPi) {
        return a + kTwoPi;
    }
    return a;
}

float cameraAngleStep(float c, float g, float factor, float dt, float turnTime) {
    // Eased along the shorter way round: blending the raw angles would turn
    // the long way whenever the goal lies across +-pi.
    float d = (1.0f - cameraKeptShare(factor, dt)) * shortestTurn(c, g);
    float s = sign(d) * std::min(std::fabs(d), kMaxTurnPerSecond * dt);
    if (turnTime > 0.0f) {
        float limit = dt * kPi / turnTime;
        if (std::fabs(s) > limit) {
            s = sign(d) * limit;
        }
    }
    return s;
}

void CCameraController3rdPerson::aimAt(const Vec3& eye, const Vec3& target) {
    yawPitchFromDirection(vec3Normalize(target - eye), goalYaw_, goalPitch_);
    goalDistance_ = vec3Length(target - eye);
    goalTarget_ = target;
    goalEye_ = eye;
}

void CCameraController3rdPerson::jumpTo(const Vec3& eye, const Vec3& target) {
    aimAt(eye, target);
    yaw_ = goalYaw_;
    pitch_ = goalPitch_;
    distance_ = goalDistance_;
    target_ = target;
    eye_ = eye;
}

Vec3 CCameraController3rdPerson::getEye() const {
    return goalTarget_ - goalDistance_ * directionFromYawPitch(goalYaw_, goalPitch_);
}

void CCameraController3rdPerson::applyToCamera(ICamera& camera) {
    eye_ = target_ - distance_ * directionFromYawPitch(yaw_, pitch_);
    camera.lookAt(eye_, target_);
}

void CCameraController3rdPerson::saveUp(const ICamera& camera) {
    savedUp_ = rolledUp_ = camera.getUp();
}

void CCameraController3rdPerson::roll(ICamera& camera, float angle) {
    rolledUp_ = transformNormal(rolledUp_, matrixRotationAxis(camera.getForward(), angle));
    camera.setUp(rolledUp_);
}

void CCameraController3rdPerson::restoreUp(ICamera& camera) {
    camera.setUp(savedUp_);
}

void CCameraController3rdPerson::update(ICamera& camera, float dt, float turnTime, int mode) {
    const float kept = cameraKeptShare(factor_, dt);
    if (mode == -1 || target_ != goalTarget_) {
        float k = mode == -1 ? 3.0f : 5.0f;
        float maxStep = k * 5.0f * dt;
        Vec3 p = kept * target_ + (1.0f - kept) * goalTarget_;
        if (vec3Length(p - target_) > maxStep) {
            p = target_ + vec3Normalize(goalTarget_ - target_) * maxStep;
        }
        target_ = p;
    }
    yaw_ = wrapAngleOnce(yaw_ + cameraAngleStep(yaw_, goalYaw_, factor_, dt, turnTime));
    pitch_ = wrapAngleOnce(pitch_ + cameraAngleStep(pitch_, goalPitch_, factor_, dt, turnTime));
    distance_ = kept * distance_ + (1.0f - kept) * goalDistance_;
    previousEye_ = eye_;
    eye_ = target_ - distance_ * directionFromYawPitch(yaw_, pitch_);
    eyeMovement_ = manhattanDistance(eye_, previousEye_);
    camera.setFov(kept * camera.getFov() + (1.0f - kept) * goalAngle_);
    camera.lookAt(eye_, target_);
}

void CCameraController3rdPerson::placeEye(ICamera& camera, const Vec3& eye) {
    eye_ = eye;
    eyeMovement_ = manhattanDistance(eye_, previousEye_);
    camera.lookAt(eye_, target_);
}

bool CCameraController3rdPersonCow::hasArrived() const {
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.1f; };
    // Angles turn the short way and stay in [-pi, pi], so a goal of pi can be
    // reached as -pi, one of 600 degrees as -120: compare them as angles.
    auto nearAngle = [](float a, float b) { return std::fabs(shortestTurn(a, b)) < 0.1f; };
    return near(target_.x, goalTarget_.x) && near(target_.y, goalTarget_.y) &&
           near(target_.z, goalTarget_.z) && near(distance_, goalDistance_) &&
           nearAngle(yaw_, goalYaw_) && nearAngle(pitch_, goalPitch_);
}
