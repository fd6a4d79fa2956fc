#include "game/App.h"

int main() {
    CApp app;
    if (!app.startUp()) {
        app.shutDown();
        return 1;
    }
    app.runLoadFrame();
    app.runLoop();
    app.shutDown();
    return 0;
}
