#pragma once

// STAND-IN for the front end until it is built: the menus, HUD, tutorial
// sign and credits with the fields and operations the game core uses. No
// menu ever asks to start a game and no screen ever reports done. Replace
// by the real classes; only core/Globals, core/Game.h and
// core/GameSystems.cpp name these types.

#include "core/standins/StandInCallLog.h"

namespace standin {

class CMenuManager {
public:
    void init() {}
    void update(float) {}
    void render() {}

    bool startGame = false;
};

// Fade modes: 0 hidden, 1 fading out, 2 fading in, 3 shown.
class CMenuPause {
public:
    void init() {}
    void update(float) {}
    void render() {}
    void reset() { done = false; }

    int mode = 0;
    bool done = false;
    bool exitChosen = false;
};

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
