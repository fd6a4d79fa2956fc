#pragma once

// STAND-IN for the game-world subsystem until it is built: the objects the
// game core calls, with their real operations and no behaviour. Replace by
// the real classes; only core/Globals, core/Game.h and core/GameSystems.cpp
// name these types.

#include "core/standins/FrontendStandIns.h"
#include "world/CartelManager.h"

#include <string>

class CObjeto_colision;

namespace standin {

class CEntityManager {
public:
    // The signs are real; their services are set before load.
    void load() { carteles.load(); }
    void reloadLevel() {
        carteles.reload();
        hud.init();
    }
    // The signs run on the player's step, apart (CGameSystems).
    void update(float) {}

    CCartelManager carteles;
    CGuiHud hud;
};

class CScene {
public:
    // Takes the temporary box out of the game's collision world and deletes
    // it; nothing when none is held.
    void removeTemporaryCollision();
    // Reads the level's scene file (and, in the real scene, the train) and
    // adds the level's scenery collisions to the game's collision world.
    void load(const std::string& levelPath, const std::string& file);
    void update(float) {}

    // The scenery box a script added as temporary; registered in the
    // collision world, which deletes it if the level is cleared first.
    CObjeto_colision* temporaryCollision = nullptr;
};

class CInventario {
public:
    void load() {}
};

}  // namespace standin
