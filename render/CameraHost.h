#pragma once

// What the camera manager reads from, and tells, the game around it: the
// game state, the followed entities, the player, the boss place and the god
// rays. The game implements it over its real objects (the entity tree, the
// player, the enemy manager, the post effects); tests implement it with
// plain values.

#include "base/Math.h"

#include <string>
#include <vector>

class IEntity;

// A part of a body the camera keeps out of its line to the hero: the
// points within `radius` of the segment from `from` to `to` (a sphere when
// the two are equal).
struct CameraObstacle {
    Vec3 from{0.0f};
    Vec3 to{0.0f};
    float radius = 0.0f;
};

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
    // The boss's body as it stands or lies this frame, which the fight's
    // views keep out of the line from their eye to the hero; empty when
    // there is no boss.
    virtual void getBossBody(std::vector<CameraObstacle>& body) const { body.clear(); }

    // God rays on for this frame, with their density and light position.
    virtual void showGodRays(float density, const Vec3& lightWorldPosition) = 0;
};
