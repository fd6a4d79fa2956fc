#pragma once

// The smoothing third-person controller: current target, eye, distance, yaw
// and pitch move every frame towards their goals, and the result is applied
// to a camera. The goals come from the camera manager's modes, the scripts
// and the player.

#include "base/Math.h"

class ICamera;

class CCameraController3rdPerson {
public:
    virtual ~CCameraController3rdPerson() = default;

    virtual bool hasArrived() const { return true; }

    void setGoalTarget(const Vec3& target) { goalTarget_ = target; }
    void setGoalEye(const Vec3& eye) { goalEye_ = eye; }
    void setGoalAngle(float fov) { goalAngle_ = fov; }
    void setGoalYaw(float yaw) { goalYaw_ = yaw; }
    void setGoalPitch(float pitch) { goalPitch_ = pitch; }
    void setGoalDistance(float distance) { goalDistance_ = distance; }
    // Current value and goal together.
    void setTarget(const Vec3& target) { target_ = goalTarget_ = target; }
    void setEye(const Vec3& eye) { eye_ = goalEye_ = eye; }
    void setYaw(float yaw) { yaw_ = goalYaw_ = yaw; }
    void setPitch(float pitch) { pitch_ = goalPitch_ = pitch; }
    void setDistance(float distance) { distance_ = goalDistance_ = distance; }
    void setFactor(float factor) { factor_ = factor; }

    // Goals that look from eye at target.
    void aimAt(const Vec3& eye, const Vec3& target);
    // The same, on the current values too: no easing.
    void jumpTo(const Vec3& eye, const Vec3& target);
    // Where the eye will be once the goals are reached.
    Vec3 getEye() const;
    void applyToCamera(ICamera& camera);

    void saveUp(const ICamera& camera);
    // Turns the rolled up vector about the camera's view direction.
    void roll(ICamera& camera, float angle);
    void restoreUp(ICamera& camera);

    // One eased step of dt seconds, alike at any frame rate: each value
    // keeps cameraKeptShare(factor, dt) of its way to its goal. mode -1
    // always eases the target (at most 15 units a second); modes 2 to 4 ease
    // it only when it differs from its goal (at most 25 a second). Yaw and
    // pitch turn at most 300 degrees a second (5 a frame at sixty frames a
    // second) and at most half a circle per turnTime (no such limit when
    // turnTime is 0).
    void update(ICamera& camera, float dt, float turnTime, int mode);
    // Puts this frame's eye elsewhere, still looking at the current target
    // (the eye movement counts from the last frame's eye to it); the next
    // update places it from distance, yaw and pitch again.
    void placeEye(ICamera& camera, const Vec3& eye);

    const Vec3& getCurrentTarget() const { return target_; }
    const Vec3& getCurrentEye() const { return eye_; }
    float getEyeMovement() const { return eyeMovement_; }
    float getDistance() const { return distance_; }
    float getYaw() const { return yaw_; }
    float getPitch() const { return pitch_; }
    const Vec3& getGoalTarget() const { return goalTarget_; }
    float getGoalDistance() const { return goalDistance_; }
    float getGoalYaw() const { return goalYaw_; }
    float getGoalPitch() const { return goalPitch_; }
    float getGoalAngle() const { return goalAngle_; }
    float getFactor() const { return factor_; }

protected:
    Vec3 target_{0.0f};
    Vec3 eye_{0.0f};
    Vec3 previousEye_{0.0f};  // before the last update
    float eyeMovement_ = 0.0f;
    float distance_ = 2.0f;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;

    Vec3 goalTarget_{0.0f};
    Vec3 goalEye_{0.0f};
    Vec3 savedUp_{0.0f, 1.0f, 0.0f};
    Vec3 rolledUp_{0.0f, 1.0f, 0.0f};
    float goalDistance_ = 2.0f;
    float goalYaw_ = 0.0f;
    float goalPitch_ = 0.0f;
    float goalAngle_ = kPi / 4.0f;
    float factor_ = 0.9f;
};

// The controller the camera manager drives; it knows when it has arrived.
class CCameraController3rdPersonCow : public CCameraController3rdPerson {
public:
    // True once target, distance, yaw and pitch are each within 0.1 of
    // their goals.
    bool hasArrived() const override;
};

// The share of the way to a goal that a value eased with this factor keeps
// over dt seconds: the factor itself over a sixtieth of a second.
float cameraKeptShare(float factor, float dt);
// One eased angle step from c towards g (see update); exposed for tests.
float cameraAngleStep(float c, float g, float factor, float dt, float turnTime);
// a brought into [-pi, pi] by at most one turn of 2 pi.
float wrapAngleOnce(float a);
