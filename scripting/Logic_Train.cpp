// The functions through which the level scripts drive the train: start it,
// give its aliens leave to act, put fresh aliens on it and blow it up. They
// take no arguments (any count is accepted and ignored); without a train
// they do nothing.

#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"
#include "world/Tren.h"

namespace {

CTren* trainOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->train() : nullptr;
}

void instanciarTren(CLogic& logic, const ScriptArgs&) {
    if (CTren* train = trainOf(logic)) {
        train->instantiate();
    }
}

void darPermisoAliensTren(CLogic& logic, const ScriptArgs&) {
    if (CTren* train = trainOf(logic)) {
        train->allowAliens();
    }
}

void resetAliensTren(CLogic& logic, const ScriptArgs&) {
    if (CTren* train = trainOf(logic)) {
        train->resetAliens();
    }
}

// Only a level whose scene switched the train on can blow it up.
void hacerExplotarTren(CLogic& logic, const ScriptArgs&) {
    CTren* train = trainOf(logic);
    if (train != nullptr && logic.getWorld()->sceneHasTrain()) {
        train->requestExplosion();
    }
}

}  // namespace

void registerTrainFunctions(std::vector<ScriptFunctionDesc>& out) {
    out.push_back({"instanciarTren", 0, kNoMaxArgs, {}, false, &instanciarTren});
    out.push_back({"dar_permiso_aliens_tren", 0, kNoMaxArgs, {}, false, &darPermisoAliensTren});
    out.push_back({"resetAliensTren", 0, kNoMaxArgs, {}, false, &resetAliensTren});
    out.push_back({"hacer_explotar_tren", 0, kNoMaxArgs, {}, false, &hacerExplotarTren});
}
