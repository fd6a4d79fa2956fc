#pragma once

// STAND-IN for the parts of the front end not built yet: the HUD, the
// tutorial sign and the end credits with the fields and operations the game
// core uses. No screen ever reports done. Replace by the real classes; only
// core/Globals, core/Game.h and core/GameSystems.cpp name these types.

#include "core/standins/StandInCallLog.h"

namespace standin {

class CTutorial {
public:
    void init() {}
    void update(float) {}
    void render() {}
    void reset() { done = false; }

    int mode = 0;
    bool done = false;
};

class CCreditos {
public:
    void update(float) {}
    void render() {}

    bool done = false;
};

class CGuiHud {
public:
    void init() { log.note("hud.init"); }
    void setVisible(bool on) { visible = on; }
    void update(float dt) { log.note("hud.update", dt); }
    void render() { log.note("hud.render"); }

    bool visible = false;
    TCallLog log;
};

}  // namespace standin
