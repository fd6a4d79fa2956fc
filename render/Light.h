#pragma once

// The one light: an orthographic camera the depth map for shadows is drawn
// from. Each frame it is placed straight above a point in front of the game
// camera, looking down with its up along the camera's view, and its box is
// sized to the part of the camera's view that matters. The box grows with
// the extent, which eases towards a goal set by the camera modes and the
// scripts (22.5 for the close player views, 37.5 otherwise).

#include "base/Math.h"
#include "render/Camera.h"

class CDebugDraw;
class CDebugText;

class TLight : public COrthoCamera {
public:
    static constexpr float kDefaultExtent = 37.5f;
    static constexpr float kCloseExtent = 22.5f;
    static constexpr float kDefaultNear = 0.1f;
    static constexpr float kDefaultFar = 30.0f;

    // From the render settings: looks from the position at the player.
    void setPosition(const Vec3& position, const Vec3& playerPosition);
    const Vec3& getPosition() const { return position_; }

    // Follows the game camera; smoothing is the camera controller's factor,
    // the share of the way to the goal extent kept over a sixtieth of a
    // second.
    // The depth-range lines go to the debug text when one is given.
    void update(float dt, const ICamera& camera, float smoothing, CDebugText* debugText);
    // Places the box for the camera's view at the current extent, as update
    // does, without easing the extent. The frame places it once more for the
    // view it draws: a view cut after the light's update (by the frame's
    // scripts, a continue) is drawn with its own shadows.
    void placeFor(const ICamera& camera, CDebugText* debugText = nullptr);

    struct DepthRange {
        Vec3 centre{0.0f};
        float width = 0.0f;
        float height = 0.0f;
        float c1 = 0.0f;  // how far the camera looks down, 0..1
        float c2 = 0.0f;  // how far its target is, 0..1
    };
    // The box of the camera's view at the current extent.
    DepthRange computeDepthRange(const ICamera& camera, CDebugText* debugText) const;

    void drawDebug(CDebugDraw& draw) const;

    float getExtent() const { return extent_; }
    float getGoalExtent() const { return goalExtent_; }
    float getSavedGoalExtent() const { return savedGoalExtent_; }
    // The goal changes of the camera modes and "set_dcamera"/"reset_dcamera":
    // the old goal is kept as the saved one.
    void setGoalExtent(float extent);
    // The player putting the revolver away goes back to the saved goal.
    void swapGoalExtents();
    float getDepthNear() const { return depthNear_; }
    float getDepthFar() const { return depthFar_; }
    void setDepthNear(float zNear) { depthNear_ = zNear; }
    void setDepthFar(float zFar) { depthFar_ = zFar; }

private:
    Vec3 position_{0.0f};
    float extent_ = kDefaultExtent;
    float goalExtent_ = kDefaultExtent;
    float savedGoalExtent_ = kDefaultExtent;
    float depthNear_ = kDefaultNear;
    float depthFar_ = kDefaultFar;
};
