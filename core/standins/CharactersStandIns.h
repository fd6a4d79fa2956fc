#pragma once

// STAND-IN for the characters subsystem until it is built: the managers the
// game core calls, with their real operations. Replace by the real classes;
// only core/Globals, core/Game.h and core/GameSystems.cpp name these types.

namespace standin {

}  // namespace standin
