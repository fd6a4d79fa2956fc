// The functions through which the level scripts start and stop the
// cutscenes of the cutscene file. Without a cutscene player they do nothing.

#include "scripting/Logic.h"

#include "scripting/CutscenePlayer.h"
#include "scripting/ILogicWorld.h"

namespace {

CCutscenePlayer* cutscenesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->cutscenePlayer() : nullptr;
}

// An index without a cutscene, or a start while one plays, is ignored.
void activarCutscene(CLogic& logic, const ScriptArgs& args) {
    if (CCutscenePlayer* cutscenes = cutscenesOf(logic)) {
        cutscenes->start(args[0].integer);
    }
}

// With nothing playing it still gives the player and the aliens back
// their control.
void detenerCutscene(CLogic& logic, const ScriptArgs&) {
    if (CCutscenePlayer* cutscenes = cutscenesOf(logic)) {
        cutscenes->stop();
    }
}

}  // namespace

void registerCutsceneFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    out.push_back({"activarCutscene", 1, 1, {K::Integer}, false, &activarCutscene});
    out.push_back({"detenerCutscene", 0, kNoMaxArgs, {}, false, &detenerCutscene});
}
