#pragma once

#include "render/CameraHost.h"

// What the camera manager reads of the running game: the game state, any
// entity it is told to follow (the player, an alien, a saucer, the boss, a
// cow or a scene object), the player, the boss place, and the god rays of
// the post-effect chain that the boss views switch on.
class CGameCameraHost : public ICameraHost {
public:
    bool isGamePaused() const override;
    Vec3 getEntityPosition(const IEntity* entity) const override;
    // Entities without a skeleton answer the fallback.
    Vec3 getBonePosition(const IEntity* entity, const std::string& bone,
                         const Vec3& fallback) const override;
    Vec3 getPlayerPosition() const override;
    float getPlayerYaw() const override;
    bool isPlayerAimingRevolver() const override;
    void parkPlayerCameraMode(int mode) override;
    void setPlayerCameraMode(int mode) override;
    Vec3 getBossPosition() const override;
    float getBossYaw() const override;
    // Its limbs, trunk and head along its bones, and the spheres its
    // fallen body and stuck fist put in the collision world.
    void getBossBody(std::vector<CameraObstacle>& body) const override;
    // Density and screen position (through the game camera) for this frame.
    void showGodRays(float density, const Vec3& lightWorldPosition) override;
};
