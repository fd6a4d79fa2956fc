#pragma once

// STAND-IN for the characters subsystem until it is built: the player and
// the managers the game core calls, with their real operations. The player
// keeps only its place and its active and control-lock flags. Replace by the
// real classes; only core/Globals, core/Game.h and core/GameSystems.cpp name
// these types.

#include "core/Math.h"

#include <string>

namespace standin {

class TEntityPlayer {
public:
    void loadFromXml(const std::string&) {}
    void reloadModel() {
        deactivate();
        position = Vec3(0.0f);
        activate();
    }
    void update(float) {}
    void activate() { active = true; }
    void deactivate() { active = false; }
    void updateWorld() {}

    // Revolver aiming (player states 7 to 16) holds the script queues.
    bool isInRevolverMode() const { return state >= 7 && state <= 16; }
    void saveCheckpoint(int number) {
        checkpoint = number;
        checkpointBullets = bullets;
    }
    void restoreCheckpointBullets() { bullets = checkpointBullets; }
    void resetAttackSlots() {}

    Vec3 position = Vec3(0.0f);
    float yaw = 0.0f;
    bool active = false;
    bool controlLock1 = false;
    bool controlLock2 = false;
    int state = -1;
    int life = 100;
    int bullets = 0;
    int checkpoint = 0;
    int checkpointBullets = 0;
};

// No alien groups exist yet: every group call is refused and the after-all
// calls run at once.
class CEnemyManager {
public:
    void update(float) {}
    int groupCount() const { return 0; }
    bool isGroupOver(int) const { return true; }
    bool noAliensAlive() const { return true; }
    void purgeProjectiles() {}
    void purgeTnts() {}
    void resetBarrelSlots() {}
    void resetTntSlots() {}
};

// Keeps only the index of the selected menu cow (-1 before the first
// selection, then 0 to 3); there are no cows or barrel to light.
class CActorManager {
public:
    void update(float) {}
    void killAll() {}
    void selectFirstMenuCow() { selectedMenuCow = 0; }
    void selectNextMenuCow() {
        if (selectedMenuCow != -1 && selectedMenuCow < 3) {
            ++selectedMenuCow;
        }
    }
    void selectPreviousMenuCow() {
        if (selectedMenuCow >= 1) {
            --selectedMenuCow;
        }
    }

    int selectedMenuCow = -1;
};

class XMLTiposIA {};

}  // namespace standin
