#pragma once

// STAND-IN for the parts of the front end not built yet: the HUD, the
// tutorial sign and the end credits with the fields and operations the game
// core uses. No screen ever reports done. Replace by the real classes; only
// core/Globals, core/Game.h and core/GameSystems.cpp name these types.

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
    void init() {}
    void setVisible(bool on) { visible = on; }
    void update(float) {}
    void render() {}

    bool visible = false;
};

}  // namespace standin
