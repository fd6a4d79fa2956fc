#pragma once

// STAND-IN for the characters subsystem until it is built: the managers the
// game core calls, with their real operations. Replace by the real classes;
// only core/Globals, core/Game.h and core/GameSystems.cpp name these types.

namespace standin {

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

}  // namespace standin
