#pragma once

// One revolver crosshair on screen. It stands on a small ring of eight
// points in front of the camera, around the line from the eye to its
// target, and drifts from ring point to ring point until the shot is
// marked; then the ray from the eye through where it stands decides the
// shot. Copied by value between the player's spare and active lists.
//
// The drift blends once per update (not by the time step); only the
// per-frame limit on the screen-plane move scales with dt.

#include "base/Math.h"

#include <functional>

class CObjeto_colision;
struct TTexture;

struct TAimMarker {
    enum Result { kAiming = 0, kMissed = 1, kHit = 2 };
    static constexpr float kGoalPeriod = 0.75f;
    static constexpr float kKeep = 0.93f;
    static constexpr float kMaxSpeed = 6.0f;
    static constexpr float kSpin = 5.5f;

    // Draws a centred world sprite (texture, world point, angle).
    using DrawFn = std::function<void(const TTexture*, const Vec3&, float)>;

    void configure(float distance, float spreadXValue, float spreadYValue, const TTexture* aiming,
                   const TTexture* missed, const TTexture* hit);
    // Lays the ring around the line from the eye to the aim point (right and
    // up are the camera's axes) and starts at ring point startIndex (0..7),
    // drifting toward the opposite one.
    void aimAt(const Vec3& eye, const Vec3& aimPoint, const Vec3& right, const Vec3& up,
               int startIndex);
    void show() {
        visible = true;
        spriteAngle = 0.0f;
    }
    void reset() {
        time = 0.0f;
        result = kAiming;
        visible = false;
    }
    // Advances the drift (while aiming) and draws the marker when visible.
    void update(float dt, const DrawFn& draw);
    // A hit when the ray from the eye through the marker meets the target's
    // volume; a missing volume is a miss.
    bool resolve(const Vec3& eye, const CObjeto_colision* target);
    const TTexture* currentTexture() const { return textures[result]; }

    Vec3 position{0.0f};
    bool alternate = true;
    float distanceToCamera = 5.0f;
    float spreadX = 1.0f;
    float spreadY = 1.0f;
    Vec3 ringCentre{0.0f};
    Vec3 goal{0.0f};
    float time = 0.0f;
    float lastDt = 0.0f;
    float nextChange = kGoalPeriod;
    int goalIndex = 0;
    Vec3 ring[8];
    bool visible = false;
    float spriteAngle = 0.0f;
    int result = kAiming;
    const TTexture* textures[3] = {nullptr, nullptr, nullptr};
};
