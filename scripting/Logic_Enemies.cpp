// The functions through which the level scripts create aliens and spawn
// points and command the aliens that exist: alert or calm a group, stop its
// spawn point, kill aliens with their death or remove them at once. Each
// reads its arguments and hands them to the enemy manager; without one (no
// game world) it does nothing. What a command does with a group or slot
// that does not exist is the manager's (nothing).

#include "base/Log.h"
#include "base/Parse.h"
#include "characters/EnemyManager.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kChannel = "lua";

CEnemyManager* enemiesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->enemyManager() : nullptr;
}

// ---- commands ----------------------------------------------------------------------

void avisarAGrupo(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->alertGroup(args[0].integer);
    }
}

void tranquilizarGrupo(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->calmGroup(args[0].integer);
    }
}

void pararSpawnPoint(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->stopSpawnPoint(args[0].integer);
    }
}

void matarAlien(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->killAlien(args[0].integer, args[1].integer);
    }
}

void matarGrupo(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        for (const ScriptArg& group : args) {
            enemies->killGroup(group.integer);
        }
    }
}

void fulminarAlien(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->destroyAlien(args[0].integer, args[1].integer);
    }
}

void fulminarGrupo(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        for (const ScriptArg& group : args) {
            enemies->destroyGroup(group.integer);
        }
    }
}

void fulminarTodosAliens(CLogic& logic, const ScriptArgs&) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->destroyAll();
    }
}

void cambiaEnCutsceneAlien(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->setAlienInCutscene(args[0].integer, args[1].integer, args[2].boolean);
    }
}

// ---- spawning -----------------------------------------------------------------------

// Name, type, AI type, place, group and index (0 when the sixth is
// missing); from the eighth argument on, waypoints. A seventh argument on
// its own is no path: a path needs at least two points.
struct SpawnRequest {
    std::string name, type, aiType, place;
    int group = 0;
    int index = 0;
    bool hasWaypoints = false;
    std::vector<Vec3> waypoints;
};

SpawnRequest readSpawn(const ScriptArgs& args) {
    SpawnRequest r;
    r.name = args[0].text;
    r.type = args[1].text;
    r.aiType = args[2].text;
    r.place = args[3].text;
    r.group = args[4].integer;
    r.index = args.size() >= 6 ? args[5].integer : 0;
    if (args.size() >= 8) {
        for (std::size_t i = 6; i < args.size(); ++i) {
            r.waypoints.push_back(args[i].point);
        }
        r.hasWaypoints = true;
    }
    return r;
}

void instanciarAlienMelee(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        const SpawnRequest r = readSpawn(args);
        enemies->spawnAlienMeleeAt(r.name, r.type, r.aiType, r.place, r.group, r.index,
                                   r.hasWaypoints, r.waypoints);
    }
}

void instanciarAlienPistolero(CLogic& logic, const ScriptArgs& args) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        const SpawnRequest r = readSpawn(args);
        enemies->spawnAlienPistoleroAt(r.name, r.type, r.aiType, r.place, r.group, r.index,
                                       r.hasWaypoints, r.waypoints);
    }
}

// group, interval, burst size, "x y z yaw", end condition, time limit, one
// more integer, maximum, name, type, then the entry path's points.
void instanciarSpawnPoint(CLogic& logic, const ScriptArgs& args) {
    CEnemyManager* enemies = enemiesOf(logic);
    if (enemies == nullptr) {
        return;
    }
    const std::vector<float> place = parseFloats(args[3].text, " ");
    if (place.size() < 4) {
        LOG_WARNING(kChannel,
                    "script function instanciarSpawnPoint: placement '%s' needs x y z yaw; "
                    "call ignored",
                    args[3].text.c_str());
        return;
    }
    if (args[0].integer < 0) {
        LOG_WARNING(kChannel, "script function instanciarSpawnPoint: group %d; call ignored",
                    args[0].integer);
        return;
    }
    std::vector<Vec3> waypoints;
    for (std::size_t i = 10; i < args.size(); ++i) {
        waypoints.push_back(args[i].point);
    }
    const float yaw = static_cast<float>(static_cast<double>(place[3]) * 3.1415927 / 180.0);
    enemies->createSpawnPoint(args[0].integer, args[1].number, args[2].integer,
                              Vec3(place[0], place[1], place[2]), yaw, waypoints, args[4].integer,
                              args[5].number, args[6].integer, args[7].integer, args[8].text,
                              args[9].text);
}

}  // namespace

void registerEnemyFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    out.push_back({"avisarAGrupo", 1, 1, {K::Integer}, false, &avisarAGrupo});
    out.push_back({"tranquilizarGrupo", 1, 1, {K::Integer}, false, &tranquilizarGrupo});
    out.push_back({"pararSpawnPoint", 1, 1, {K::Integer}, false, &pararSpawnPoint});
    out.push_back({"matarAlien", 2, 2, {K::Integer, K::Integer}, false, &matarAlien});
    out.push_back({"matarGrupo", 1, kNoMaxArgs, {K::Integer}, true, &matarGrupo});
    out.push_back({"fulminarAlien", 2, 2, {K::Integer, K::Integer}, false, &fulminarAlien});
    out.push_back({"fulminarGrupo", 1, kNoMaxArgs, {K::Integer}, true, &fulminarGrupo});
    out.push_back({"fulminarTodosAliens", 0, kNoMaxArgs, {}, false, &fulminarTodosAliens});
    out.push_back({"cambiaEnCutsceneAlien",
                   3,
                   3,
                   {K::Integer, K::Integer, K::Boolean},
                   false,
                   &cambiaEnCutsceneAlien});
}

void registerSpawnFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    const std::vector<ScriptArgKind> alien = {K::String,  K::String,  K::String, K::String,
                                              K::Integer, K::Integer, K::Point};
    out.push_back({"instanciarAlienMelee", 5, kNoMaxArgs, alien, true, &instanciarAlienMelee});
    out.push_back(
        {"instanciarAlienPistolero", 5, kNoMaxArgs, alien, true, &instanciarAlienPistolero});
    out.push_back({"instanciarSpawnPoint",
                   10,
                   kNoMaxArgs,
                   {K::Integer, K::Number, K::Integer, K::String, K::Integer, K::Number, K::Integer,
                    K::Integer, K::String, K::String, K::Point},
                   true,
                   &instanciarSpawnPoint});
}
