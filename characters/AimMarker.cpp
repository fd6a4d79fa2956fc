/*
 * Moves one crosshair marker through a fixed cycle. configure stores the ring size, distance and
 * textures. aimAt lays eight ring points at that distance along the eye-to-target line and sets a
 * start point and the opposite goal. update drifts the marker toward the goal, switching goals
 * every kGoalPeriod while the result is kAiming. resolve casts the ray that fixes the result,
 * after which update stops moving the marker and only draws it with the result's texture.
 */
#include "characters/AimMarker.h"

#include "world/CollisionWorld.h"

#include <algorithm>
#include <cmath>

namespace {

// One screen-plane coordinate: the fixed blend, kept within the frame's
// largest move.
float drift(float from, float to, float limit) {
    // Example: kKeep 0.93, from 0 and to 10 blend to 0.7; at dt 1/60 the limit is 0.1, so the move
    // is clamped to 0.1.
    const float blended = TAimMarker::kKeep * from + (1.0f - TAimMarker::kKeep) * to;
    return std::clamp(blended, from - limit, from + limit);
}

}  // namespace

void TAimMarker::configure(float distance, float spreadXValue, float spreadYValue,
                           const TTexture* aiming, const TTexture* missed, const TTexture* hit) {
    distanceToCamera = distance;
    spreadX = spreadXValue;
    spreadY = spreadYValue;
    textures[kAiming] = aiming;
    textures[kMissed] = missed;
    textures[kHit] = hit;
}

void TAimMarker::aimAt(const Vec3& eye, const Vec3& aimPoint, const Vec3& right, const Vec3& up,
                       int startIndex) {
    const Vec3 toTarget = aimPoint - eye;
    const float length = vec3Length(toTarget);
    // A target at the eye itself gives no direction: the ring stays at the eye.
    const Vec3 along = length > 0.0f ? toTarget * (1.0f / length) : Vec3(0.0f);
    ringCentre = eye + along * distanceToCamera;
    const Vec3 x = right * spreadX;
    const Vec3 y = up * spreadY;
    const Vec3& c = ringCentre;
    ring[0] = c + x + y;
    ring[1] = c + y;
    ring[2] = c - x + y;
    ring[3] = c - x;
    ring[4] = c - x - y;
    ring[5] = c - y;
    ring[6] = c + x - y;
    ring[7] = c + x;
    // Negative start indices wrap: -1 gives ((-1 % 8) + 8) % 8 = 7, and the goal is then point 3.
    const int s = ((startIndex % 8) + 8) % 8;
    position = ring[s];
    goalIndex = (s + 4) % 8;
    goal = ring[goalIndex];
    time = 0.0f;
    nextChange = kGoalPeriod;
    alternate = false;
    result = kAiming;
}

void TAimMarker::update(float dt, const DrawFn& draw) {
    time += dt;
    lastDt = dt;
    if (result == kAiming) {
        if (time > nextChange) {
            // Alternates steps of 3 and 4 (aimAt starts with 3), so from point 4 the goals run 7,
            // 3, 6, 2.
            goalIndex = (goalIndex + (alternate ? 4 : 3)) % 8;
            alternate = !alternate;
            goal = ring[goalIndex];
            // Advances from the old deadline, not from time, so goal changes stay on multiples of
            // the period and at most one happens per update.
            nextChange += kGoalPeriod;
        }
        const float limit = kMaxSpeed * dt;
        position.x = drift(position.x, goal.x, limit);
        position.y = drift(position.y, goal.y, limit);
        // Depth is blended without the speed limit, which applies only to the screen-plane
        // coordinates.
        position.z = kKeep * position.z + (1.0f - kKeep) * goal.z;
        spriteAngle += kSpin * dt;
    }
    // Drawing continues after resolve, with the hit or missed texture at the frozen position.
    if (visible && draw) {
        draw(currentTexture(), position, spriteAngle);
    }
}

bool TAimMarker::resolve(const Vec3& eye, const CObjeto_colision* target) {
    const bool hit = rayCastObject(eye.x, eye.y, eye.z, position.x, position.y, position.z, target);
    result = hit ? kHit : kMissed;
    return hit;
}
