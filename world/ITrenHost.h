#pragma once

// What the train asks of the rest of the game: the enemy manager that owns
// the aliens riding it, the explosions, the scene meshes of the railway, the
// effects, the level scripts and the loading screen. The game supplies one
// that forwards to its objects; tests supply a recording one.
//
// The aliens are owned by the enemy manager and may die (and be deleted)
// while the train runs, so the train never keeps a pointer to one across
// frames: it names each by its slot (group, index) and asks for it again.

#include "base/Math.h"

#include <memory>
#include <string>

class IEntity;
class TEfecto;

// An alien that rides the train (the enemy manager's CAlienTnt).
class ITrenAlien {
public:
    virtual ~ITrenAlien() = default;

    virtual void activate() = 0;
    // Binds it to a piece with a local offset and yaw (radians).
    virtual void attachToTrainPiece(IEntity* piece, const Vec3& offset, float yaw) = 0;
    // Its position := the carrying piece's position + the stored offset.
    virtual void followTrainPiece() = 0;
    // The train has stopped: the first flag that lets it leave its waiting state.
    virtual void setReady() = 0;
    // Leave to act (the second flag); it records where it stands.
    virtual void grantPermission() = 0;
};

class ITrenHost {
public:
    virtual ~ITrenHost() = default;

    // --- enemy manager ---
    // A new alien in slot (group, index), owned and updated by the enemy
    // manager; null when none was made. Valid for the current frame only.
    virtual ITrenAlien* spawnAlienTnt(const std::string& name, const std::string& second, int group,
                                      int index) = 0;
    // The alien in that slot now; null when the slot is empty (it died).
    virtual ITrenAlien* findAlienTnt(int group, int index) = 0;
    // Removes the alien at once, without a death sequence; an empty slot
    // is left alone.
    virtual void destroyAlien(int group, int index) = 0;
    virtual void killGroup(int group) = 0;
    virtual void purgeProjectiles() = 0;
    virtual void purgeTnts() = 0;

    // --- explosions (their damage, shake, effects and sound) ---
    virtual void spawnExplosion(const Vec3& position, const std::string& name, int damageKind,
                                int damageRadius, int damage) = 0;

    // --- the scene's meshes, shown or hidden at once ---
    virtual void showSceneMesh(const std::string& name) = 0;
    virtual void hideSceneMesh(const std::string& name) = 0;

    // --- effects ---
    // A started, inactive effect the caller owns; null when none can be made.
    virtual std::unique_ptr<TEfecto> createEffect(const std::string& name) = 0;
    // Shows the tagged effect without starting its path.
    virtual void showTaggedEffectNoPath(const std::string& tag) = 0;

    // --- level scripts ---
    // The script function of that name; a name the scripts lack does nothing.
    virtual void callScriptFunction(const std::string& name) = 0;

    // Between load steps.
    virtual void refreshLoadingScreen() = 0;
};
