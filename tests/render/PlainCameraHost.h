#pragma once

#include "render/CameraHost.h"
#include "world/IEntity.h"

#include <string>

// A camera host of plain values for tests that need a camera manager but do
// not test it: the game never pauses, the player stands at `player` facing
// along z without the revolver, the boss stands at `boss`, and an entity is
// where its position says (null names the player), its bones a metre above.
class CPlainCameraHost : public ICameraHost {
public:
    explicit CPlainCameraHost(const Vec3& playerAt = Vec3(0.0f), const Vec3& bossAt = Vec3(0.0f))
        : player(playerAt), boss(bossAt) {}

    bool isGamePaused() const override { return false; }
    Vec3 getEntityPosition(const IEntity* entity) const override {
        return entity != nullptr ? entity->position : player;
    }
    Vec3 getBonePosition(const IEntity* entity, const std::string&,
                         const Vec3& fallback) const override {
        return entity != nullptr ? entity->position + Vec3(0, 1, 0) : fallback;
    }
    Vec3 getPlayerPosition() const override { return player; }
    float getPlayerYaw() const override { return 0.0f; }
    bool isPlayerAimingRevolver() const override { return false; }
    void parkPlayerCameraMode(int) override {}
    void setPlayerCameraMode(int) override {}
    Vec3 getBossPosition() const override { return boss; }
    float getBossYaw() const override { return 0.0f; }
    void showGodRays(float, const Vec3&) override {}

    Vec3 player;
    Vec3 boss;
};
