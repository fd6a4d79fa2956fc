#pragma once

// What the camera manager reads from, and tells, the game around it: the
// game state, the followed entities, the player, the boss place and the god
// rays. The game implements it over its real objects (the entity tree, the
// player, the enemy manager, the post effects); tests implement it with
// plain values.

#include "base/Math.h"

#include <string>

class IEntity;

class ICameraHost {
public:
    virtual ~ICameraHost() = default;

    // Game state paused or tutorial sign: the camera stands still.
    virtual bool isGamePaused() const = 0;

    // The entity's position; null names the player.
    virtual Vec3 getEntityPosition(const IEntity* entity) const = 0;
    // The world position of one of the entity's bones, or `fallback` when
    // it has no such bone.
    virtual Vec3 getBonePosition(const IEntity* entity, const std::string& bone,
                                 const Vec3& fallback) const = 0;

    virtual Vec3 getPlayerPosition() const = 0;
    virtual float getPlayerYaw() const = 0;
    virtual bool isPlayerAimingRevolver() const = 0;
    // The mode to apply once the player puts the revolver away.
    virtual void parkPlayerCameraMode(int mode) = 0;
    // Tells the player the camera mode (modes 0, 2, 3 and 4).
    virtual void setPlayerCameraMode(int mode) = 0;

    virtual Vec3 getBossPosition() const = 0;
    virtual float getBossYaw() const = 0;

    // God rays on for this frame, with their density and light position.
    virtual void showGodRays(float density, const Vec3& lightWorldPosition) = 0;
};
