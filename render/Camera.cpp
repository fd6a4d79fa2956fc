/*
 * ICamera keeps a projection, its parameters and a viewport. From an eye and a target it derives
 * the view, basis vectors, yaw, pitch and frustum. CCamera and COrthoCamera only build a
 * perspective or orthographic matrix and pass it to storeProjection. lookAt multiplies by the
 * stored projection, so each constructor sets the projection first. Sizes come from the global
 * screen mode, with zero sizes guarded.
 */
#include "render/Camera.h"

#include "base/Config.h"
#include "base/MathHelpers.h"

#include <cmath>

namespace {

const Vec3 kStartEye(-12.0f, 4.0f, 4.0f);
const Vec3 kStartTarget(-2.0f, 4.0f, 11.0f);

float screenAspect() {
    return gScreenMode.height > 0 ? float(gScreenMode.width) / float(gScreenMode.height) : 1.0f;
}

// Drops the fraction, so 5.7 gives 5. Zero, negative and NaN give 0.
std::uint32_t truncatedSize(float size) {
    return size > 0.0f ? std::uint32_t(size) : 0u;
}

}  // namespace

void ICamera::storeProjection(float fovOrWidth, float aspectOrHeight, float zNear, float zFar,
                              const Matrix& projection, std::uint32_t viewportWidth,
                              std::uint32_t viewportHeight) {
    fovOrWidth_ = fovOrWidth;
    aspectOrHeight_ = aspectOrHeight;
    near_ = zNear;
    far_ = zFar;
    projection_ = projection;
    viewport_.x = 0;
    viewport_.y = 0;
    viewport_.width = viewportWidth;
    viewport_.height = viewportHeight;
    // The viewport's depth range is the clip range itself rather than 0..1.
    viewport_.minZ = zNear;
    viewport_.maxZ = zFar;
}

void ICamera::lookAt(const Vec3& eye, const Vec3& target) {
    eye_ = eye;
    target_ = target;
    // A view needs a direction and an up vector off that direction; without
    // them the matrices would be NaN and the frustum would cull everything.
    // Keep the last direction, and pick another up when the given one lies
    // along the view.
    Vec3 direction = target - eye;
    // The negated test also catches NaN, which likewise keeps forward_.
    if (!(vec3Length(direction) > 1e-6f)) {
        direction = forward_;
    }
    Vec3 up = up_;
    if (!(vec3Length(vec3Cross(vec3Normalize(up), vec3Normalize(direction))) > 1e-4f)) {
        // A mostly vertical direction gets Z up instead of Y. For (0,-5,0), 5 is not below 0.9*5,
        // so (0,0,1) is used.
        up = std::fabs(direction.y) < 0.9f * vec3Length(direction) ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    }
    view_ = matrixLookAtRH(eye, eye + direction, up);
    eyeTranslation_ = matrixTranslation(eye);
    viewProjection_ = matrixMultiply(view_, projection_);
    forward_ = vec3Normalize(direction);
    // right_ and then cameraUp_ form the basis from the possibly replaced up vector.
    right_ = vec3Normalize(vec3Cross(up, forward_));
    cameraUp_ = vec3Cross(forward_, right_);
    yawPitchFromDirection(forward_, yaw_, pitch_);
    // Runs last, after the view and view-projection have been rebuilt.
    frustum_.update();
}

void ICamera::setNear(float zNear) {
    near_ = zNear;
    rebuildProjection();
}

void ICamera::setFov(float fovOrWidth) {
    fovOrWidth_ = fovOrWidth;
    rebuildProjection();
}

Vec2 ICamera::project(const Vec3& world) const {
    Vec3 ndc = transformCoord(world, matrixMultiply(view_, projection_));
    // NDC y points up and screen y points down, hence 1 - y. For example, NDC (0,0) in an 800x600
    // viewport on an 800x600 screen gives (400,300), which is returned as (0.5,0.5).
    float sx = float(viewport_.x) + (1.0f + ndc.x) * float(viewport_.width) * 0.5f;
    float sy = float(viewport_.y) + (1.0f - ndc.y) * float(viewport_.height) * 0.5f;
    float w = gScreenMode.width > 0 ? float(gScreenMode.width) : 1.0f;
    float h = gScreenMode.height > 0 ? float(gScreenMode.height) : 1.0f;
    return Vec2(sx / w, sy / h);
}

CCamera::CCamera() {
    // A 45-degree field of view, with the aspect taken from the screen mode or 1 when its height
    // is 0.
    setProjection(kPi / 4.0f, screenAspect(), 0.1f, 2000.0f);
    lookAt(kStartEye, kStartTarget);
}

void CCamera::setProjection(float fov, float aspect, float zNear, float zFar) {
    storeProjection(fov, aspect, zNear, zFar, matrixPerspectiveFovRH(fov, aspect, zNear, zFar),
                    std::uint32_t(gScreenMode.width > 0 ? gScreenMode.width : 0),
                    std::uint32_t(gScreenMode.height > 0 ? gScreenMode.height : 0));
}

COrthoCamera::COrthoCamera() {
    setProjection(5.0f, 5.0f, 0.1f, 2000.0f);
    lookAt(kStartEye, kStartTarget);
}

void COrthoCamera::setProjection(float width, float height, float zNear, float zFar) {
    storeProjection(width, height, zNear, zFar, matrixOrthoRH(width, height, zNear, zFar),
                    truncatedSize(width), truncatedSize(height));
}
