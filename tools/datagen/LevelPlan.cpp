#include "tools/datagen/LevelPlan.h"

#include <algorithm>
#include <cmath>

namespace datagen::level0 {
namespace {

float smoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float corridorHeight(float z) {
    if (z >= kClimbEndZ) {
        return kArenaFloorY;
    }
    if (z > kClimbStartZ) {
        return kArenaFloorY * (z - kClimbStartZ) / (kClimbEndZ - kClimbStartZ);
    }
    return 0.0f;
}

float knollHeight(float x, float z) {
    const float across = 1.0f - std::abs(x - kKnollRidgeX) / kKnollHalfWidth;
    if (across <= 0.0f) {
        return 0.0f;
    }
    // One terrain cell at each end takes it down to the meadow.
    const float ends = std::clamp((z - (kKnollMinZ - kCell)) / kCell, 0.0f, 1.0f) *
                       std::clamp(((kKnollMaxZ + kCell) - z) / kCell, 0.0f, 1.0f);
    return kKnollHeight * across * ends;
}

float hillRise(float x, float z) {
    // Away from the corridor the ground rises into the hills that close the
    // level; the arena's sides and back become cliffs above the floor.
    // They start on the first grid line beyond the walls that close the
    // walkable ground (x = +-55 along the corridor, z = -70 in the south),
    // so no terrain cell that a character can stand on leans into them; the
    // arena's sides begin only past the step at the end of the climb.
    const bool arena = z > kClimbEndZ;
    const float halfWidth = arena ? kArenaHalfWidth : kCorridorWallX + 1.0f;
    const float side = std::abs(x - (arena ? kBossX : 0.0f));
    float rise = smoothStep(halfWidth, halfWidth + 30.0f, side) * 22.0f;
    if (z > kArenaMaxZ) {
        rise = std::max(rise, smoothStep(kArenaMaxZ, kArenaMaxZ + 20.0f, z) * 22.0f);
    }
    if (z < kSouthWallZ - 2.0f) {
        rise = std::max(rise, smoothStep(kSouthWallZ - 2.0f, kMinZ + 10.0f, z) * 14.0f);
    }
    return rise;
}

float groundHeight(float x, float z) {
    return corridorHeight(z) + knollHeight(x, z) + hillRise(x, z);
}

float roadWeight(float x, float z) {
    const float plaza =
        1.0f - smoothStep(kPlazaRadius - 1.0f, kPlazaRadius + 1.0f, std::sqrt(x * x + z * z));
    float road = 0.0f;
    if (z > kRoadStartZ - 2.0f && z < kRoadEndZ + 2.0f) {
        road =
            1.0f - smoothStep(kRoadHalfWidth - 1.0f, kRoadHalfWidth + 1.0f, std::abs(x - kRoadX));
    }
    const float rail = z > kRailStartZ && z < kRailEndZ
                           ? 1.0f - smoothStep(2.0f, 3.0f, std::abs(x - kRailX))
                           : 0.0f;
    const float arena =
        z > kArenaMinZ - 2.0f && z < kArenaMaxZ && std::abs(x - kBossX) < kArenaHalfWidth - 4.0f
            ? 1.0f
            : 0.0f;
    return std::max({plaza, road, rail * 0.7f, arena});
}

}  // namespace datagen::level0
