#pragma once

// STAND-IN for the parts of the game world not built yet: the objects the
// scene and the game core call, with their real operations and no
// behaviour. Replace by the real classes.

#include "core/standins/FrontendStandIns.h"
#include "world/CartelManager.h"

#include <string>

namespace standin {

// The level's train. It only notes the calls the scene makes, so the
// scene's use of it can be checked.
class CTren {
public:
    // levelPath + file; a missing file is logged.
    void load(const std::string& levelPath, const std::string& file);
    void update(float) { ++updates; }
    void clear() { ++clears; }

    int loads = 0;
    int updates = 0;
    int clears = 0;
};

}  // namespace standin
