#pragma once

// Points of view: eye, target and up, the view, projection and combined
// matrices, the viewport, the basis of the view direction and a frustum for
// culling. CCamera is the perspective camera the game is seen through;
// COrthoCamera the orthographic one the light derives from. Right-handed,
// clip depth 0..1.
//
// Not copyable: the frustum points at the camera's own matrices.

#include "base/Frustum.h"
#include "base/Math.h"

#include <cstdint>

struct TViewport {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

class ICamera {
public:
    virtual ~ICamera() = default;
    ICamera(const ICamera&) = delete;
    ICamera& operator=(const ICamera&) = delete;

    // Stores the four values, builds the projection and fills the viewport.
    // The view x projection product changes only at the next lookAt.
    virtual void setProjection(float fovOrWidth, float aspectOrHeight, float zNear, float zFar) = 0;
    void rebuildProjection() { setProjection(fovOrWidth_, aspectOrHeight_, near_, far_); }

    // Rebuilds the view, the product, the basis and the frustum.
    void lookAt(const Vec3& eye, const Vec3& target);
    void setNear(float zNear);
    void setFov(float fovOrWidth);
    // Takes effect at the next lookAt.
    void setUp(const Vec3& up) { up_ = up; }
    // The point on the screen as fractions of the screen size, (0, 0) top
    // left to (1, 1) bottom right.
    Vec2 project(const Vec3& world) const;

    const Vec3& getEye() const { return eye_; }
    const Vec3& getTarget() const { return target_; }
    const Vec3& getUp() const { return up_; }
    const Vec3& getForward() const { return forward_; }
    const Vec3& getRight() const { return right_; }
    const Vec3& getCameraUp() const { return cameraUp_; }
    float getYaw() const { return yaw_; }
    float getPitch() const { return pitch_; }
    const Matrix& getView() const { return view_; }
    const Matrix& getProjection() const { return projection_; }
    const Matrix& getViewProjection() const { return viewProjection_; }
    const Matrix& getEyeTranslation() const { return eyeTranslation_; }
    const TViewport& getViewport() const { return viewport_; }
    const CFrustum& getFrustum() const { return frustum_; }
    float getNear() const { return near_; }
    float getFar() const { return far_; }
    float getFov() const { return fovOrWidth_; }
    float getAspect() const { return aspectOrHeight_; }

protected:
    ICamera() : frustum_(&view_, &projection_) {}

    void storeProjection(float fovOrWidth, float aspectOrHeight, float zNear, float zFar,
                         const Matrix& projection, std::uint32_t viewportWidth,
                         std::uint32_t viewportHeight);

private:
    TViewport viewport_;
    Vec3 eye_{0.0f};
    Vec3 target_{0.0f, 0.0f, 1.0f};
    Vec3 up_{0.0f, 1.0f, 0.0f};
    Vec3 right_{1.0f, 0.0f, 0.0f};
    Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
    Vec3 forward_{0.0f, 0.0f, 1.0f};
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    Matrix view_{1.0f};
    Matrix viewProjection_{1.0f};
    Matrix projection_{1.0f};
    Matrix eyeTranslation_{1.0f};
    float near_ = 0.1f;
    float far_ = 2000.0f;
    CFrustum frustum_;
    float fovOrWidth_ = 1.0f;
    float aspectOrHeight_ = 1.0f;
};

class CCamera : public ICamera {
public:
    // Field of view pi/4 at the screen's aspect, planes 0.1 and 2000.
    CCamera();
    // Vertical field of view in radians; the viewport is the screen.
    void setProjection(float fov, float aspect, float zNear, float zFar) override;
};

class COrthoCamera : public ICamera {
public:
    // 5 x 5, planes 0.1 and 2000.
    COrthoCamera();
    // View box width and height; the viewport is their integer parts.
    void setProjection(float width, float height, float zNear, float zFar) override;
};
