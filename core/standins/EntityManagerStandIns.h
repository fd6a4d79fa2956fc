#pragma once

// STAND-IN for the managers the entity manager owns that are not built yet
// (ground markers, barrels, explosions), under their real names and
// with their real operations, doing nothing but noting their calls. Replace
// by the real classes.

#include "core/standins/StandInCallLog.h"

#include <string>

namespace standin {

class CIndicadorSueloManager {
public:
    void update(float dt) { log.note("indicadores.update", dt); }
    void clear() { log.note("indicadores.clear"); }

    TCallLog log;
};

class CBarrilManager {
public:
    void update(float dt) { log.note("barriles.update", dt); }
    void clear() { log.note("barriles.clear"); }

    TCallLog log;
};

class CExplosionManager {
public:
    void loadDefinitions() { log.note("explosiones.loadDefinitions"); }
    void update(float dt) { log.note("explosiones.update", dt); }
    void clear() { log.note("explosiones.clear"); }

    TCallLog log;
};

}  // namespace standin
