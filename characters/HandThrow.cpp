/*
 * Works out where a thrower's hand is and launches a dynamite stick from there through the enemy
 * manager. It also shows or hides an entity's attached items through the world's tracker manager.
 * throwTntFromHand relies on throwingHandPosition for the start point. showAttachedItems does
 * nothing when there is no tracker manager or the entity is inactive.
 */
#include "characters/HandThrow.h"

#include "base/MathHelpers.h"
#include "characters/EnemyManager.h"
#include "world/IEntity3D.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

namespace {

constexpr int kStickDamage = 5;
constexpr float kStickExplosionValue = 3.0f;
// The hand's direction in the thrower's frame and its height above the feet.
const Vec3 kHandDirection(-0.799f, 0.933f, 0.653f);
constexpr float kHandHeight = 0.968f;

}  // namespace

Vec3 throwingHandPosition(const Vec3& position, float yaw) {
    // The fixed hand direction becomes an angle added to the thrower's yaw, so the offset turns
    // with him. The fixed height is added on top.
    const float heading = yaw + yawFromDirection(kHandDirection);
    return position + directionFromYaw(heading) + Vec3(0.0f, kHandHeight, 0.0f);
}

TTnt* throwTntFromHand(CEnemyManager* manager, const Vec3& position, float yaw,
                       const Vec3& target) {
    if (manager == nullptr) {
        return nullptr;
    }
    return manager->createTnt(throwingHandPosition(position, yaw), target, kStickDamage,
                              kStickExplosionValue);
}

void showAttachedItems(IEntity3D& entity, bool on) {
    CTrackerManager* trackers = worldServices().trackers;
    if (trackers == nullptr || !entity.active) {
        return;
    }
    if (on) {
        trackers->activateAttached(entity.meshTrackers);
    } else {
        trackers->deactivateAttached(entity.meshTrackers);
    }
}
