#pragma once

// STAND-IN for the level-scripting subsystem until it is built: the script
// host runs no scripts (every call finds no function) and the cutscene player
// plays nothing. Replace by the real classes; only core/Globals, core/Game.h
// and core/GameSystems.cpp name these types.

#include <string>

namespace standin {

class CLogic {
public:
    // Reads "logica.xml" in the real host.
    void init(const std::string& file);
    void update(float) {}
    void loadTriggers(const std::string& levelPath, const std::string& file);
    // A missing name does nothing; the real host throws on a script error.
    void callFunction(const std::string&) {}
    void disarmTrigger(int) {}
    void resetTrigger(int) {}
};

class CCutscenePlayer {
public:
    void update(float) {}
};

}  // namespace standin
