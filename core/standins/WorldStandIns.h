#pragma once

// STAND-IN for the game-world subsystem until it is built: the objects the
// game core calls, with their real operations and no behaviour. Replace by
// the real classes; only core/Globals, core/Game.h and core/GameSystems.cpp
// name these types.

#include "core/standins/FrontendStandIns.h"

#include <string>

namespace standin {

class CCartelManager {
public:
    void showCartelInHoldOut(const std::string&, float, float) {}
    void clear() {}
    void update(float) {}
};

class CEntityManager {
public:
    void load() {}
    void reloadLevel() { hud.init(); }
    void update(float) {}

    CCartelManager carteles;
    CGuiHud hud;
};

class CScene {
public:
    void removeTemporaryCollision() {}
    // Reads the level's scene file (and, in the real scene, the train) and
    // adds the level's scenery collisions to the game's collision world.
    void load(const std::string& levelPath, const std::string& file);
    void update(float) {}
};

class CInventario {
public:
    void load() {}
};

}  // namespace standin
