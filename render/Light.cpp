/*
 * Places a light's view and projection so that they follow the camera. setPosition gives a fixed
 * 25 by 25 projection aimed at the player. update eases extent_ toward goalExtent_ over time, then
 * placeFor refits the projection around a point ahead of the camera that computeDepthRange finds.
 * setGoalExtent keeps the previous goal, so swapGoalExtents can switch between the two.
 */
#include "render/Light.h"

#include "base/DebugText.h"
#include "base/MathHelpers.h"
#include "render/CameraController3rdPerson.h"
#include "render/DebugDraw.h"

#include <algorithm>
#include <cmath>

void TLight::setPosition(const Vec3& position, const Vec3& playerPosition) {
    position_ = position;
    // This fixed projection holds until the next update or placeFor replaces it.
    setProjection(25.0f, 25.0f, 1.0f, 15.0f);
    lookAt(position_, playerPosition);
}

void TLight::setGoalExtent(float extent) {
    // Only one earlier goal is kept: two calls in a row lose the first goal.
    savedGoalExtent_ = goalExtent_;
    goalExtent_ = extent;
}

void TLight::swapGoalExtents() {
    std::swap(goalExtent_, savedGoalExtent_);
}

// c1 is the camera's pitch as a share of pi/10 and c2 the eye-to-target distance as a share of
// 17.5, both capped at 1. They weight d between 0.6 and 1 times extent_: with extent_ 20, c1 1 and
// c2 0.5, the contribution is 0.625 and d = 12 + 0.625 * 8 = 17. The point q, d along the view
// ray, is moved onto the four side planes of the frustum. The box around those four points gives
// the centre, and its left-right span gives the width.
TLight::DepthRange TLight::computeDepthRange(const ICamera& camera, CDebugText* debugText) const {
    DepthRange range;
    const Vec3& forward = camera.getForward();
    float pitch = std::fabs(pitchFromDirection(forward));
    range.c1 = pitch < kPi / 10.0f ? pitch / (kPi / 10.0f) : 1.0f;
    float targetDistance = distance(camera.getEye(), camera.getTarget());
    range.c2 = targetDistance < 17.5f ? targetDistance / 17.5f : 1.0f;
    float contribution = 0.75f * range.c2 + 0.25f * range.c1;
    if (debugText != nullptr) {
        debugText->addLinef(0xFFAFFFFF, true, "-------- C1: %f", range.c1);
        debugText->addLinef(0xFFAFFFFF, true, "-------- C2: %f", range.c2);
        debugText->addLinef(0xFF64FFFF, true,
                            "------------------------------------------- CONTRIBUTION: %f",
                            contribution);
        debugText->addLinef(0xFFE1FFFF, true,
                            "------------------------------------------- D:%f ZN:%f ZF:%f", extent_,
                            depthNear_, depthFar_);
    }
    float d = 0.6f * extent_ + contribution * (extent_ - 0.6f * extent_);
    Vec3 q = camera.getEye() + d * forward;
    const CFrustum& frustum = camera.getFrustum();
    // A line parallel to its plane leaves its point at q.
    Vec3 top = q, bottom = q, left = q, right = q;
    intersectPlaneLine(frustum.getPlane(CFrustum::kTop), q, camera.getCameraUp(), top);
    intersectPlaneLine(frustum.getPlane(CFrustum::kBottom), q, camera.getCameraUp(), bottom);
    intersectPlaneLine(frustum.getPlane(CFrustum::kLeft), q, camera.getRight(), left);
    intersectPlaneLine(frustum.getPlane(CFrustum::kRight), q, camera.getRight(), right);
    Vec3 lo = glm::min(glm::min(top, bottom), glm::min(left, right));
    Vec3 hi = glm::max(glm::max(top, bottom), glm::max(left, right));
    range.centre = lo + glm::abs(hi - lo) / 2.0f;
    // The height is twice the eye-to-centre distance, not the box's vertical span.
    range.height = 2.0f * distance(camera.getEye(), range.centre);
    range.width = distance(right, left);
    return range;
}

void TLight::update(float dt, const ICamera& camera, float smoothing, CDebugText* debugText) {
    // Eased as the camera is, by time: the shadows settle with the view at
    // any frame rate.
    const float kept = cameraKeptShare(smoothing, dt);
    // A kept share of 0.9 moves an extent of 10 toward a goal of 20 only to 11 on this frame.
    extent_ = kept * extent_ + (1.0f - kept) * goalExtent_;
    placeFor(camera, debugText);
}

void TLight::placeFor(const ICamera& camera, CDebugText* debugText) {
    setUp(camera.getForward());
    DepthRange range = computeDepthRange(camera, debugText);
    setProjection(range.width, range.height, depthNear_, depthFar_);
    // The eye sits straight above the centre by 0.6 of the depth span: with near 1 and far 15 that
    // is 8.4 units up, looking down at it.
    lookAt(range.centre + Vec3(0.0f, 0.6f * (depthFar_ - depthNear_), 0.0f), range.centre);
}

void TLight::drawDebug(CDebugDraw& draw) const {
    drawFrustum(draw, *this);
}
