// The function through which a level script moves the game to another
// level. The load itself waits for the end of the frame's update: a trigger
// event may ask for it while the host walks the very boxes the load
// replaces.

#include "scripting/Logic.h"

#include "base/Log.h"
#include "scripting/ILogicWorld.h"

namespace {

// The levels the game has numbers for.
constexpr int kFirstLevel = 0;
constexpr int kLastLevel = 1;

void cargarNuevaFase(CLogic& logic, const ScriptArgs& args) {
    const int level = args[0].integer;
    if (level < kFirstLevel || level > kLastLevel) {
        LOG_WARNING("lua", "script function cargarNuevaFase: no level %d (0 or 1); call ignored",
                    level);
        return;
    }
    if (ILogicWorld* world = logic.getWorld()) {
        world->requestLevelChange(level);
    }
}

}  // namespace

void registerLevelFunctions(std::vector<ScriptFunctionDesc>& out) {
    out.push_back({"cargarNuevaFase", 1, 1, {ScriptArgKind::Integer}, false, &cargarNuevaFase});
}
