#pragma once

// STAND-IN for the game-world subsystem until it is built: the objects the
// game core calls, with their real operations and no behaviour. Replace by
// the real classes; only core/Globals, core/Game.h and core/GameSystems.cpp
// name these types.

#include "world/CartelManager.h"

#include <string>

namespace standin {

class CScene {
public:
    void removeTemporaryCollision() {}
    // Reads the level's scene file (and, in the real scene, the train) and
    // adds the level's scenery collisions to the game's collision world.
    void load(const std::string& levelPath, const std::string& file);
    void update(float) {}
};

}  // namespace standin
