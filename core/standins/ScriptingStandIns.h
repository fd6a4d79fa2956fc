#pragma once

// STAND-IN for the cutscene player until it is built: it plays nothing.
// Replace by the real class; only core/Game.h and core/GameSystems.cpp name
// this type.

namespace standin {

class CCutscenePlayer {
public:
    void update(float) {}
};

}  // namespace standin
