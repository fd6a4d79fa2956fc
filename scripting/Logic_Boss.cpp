// The functions through which the level scripts bring in the final boss and
// start its fight. Without a game world (no enemy manager) they do nothing.

#include "base/Log.h"
#include "characters/Boss.h"
#include "characters/EnemyManager.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"
#include "scripting/ScriptFunction.h"
#include "world/EffectManager.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

CEnemyManager* enemiesOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->enemyManager() : nullptr;
}

// The place is checked by the manager, but the boss stands where its tuning
// puts it.
void instanciarBoss(CLogic& logic, const ScriptArgs&) {
    if (CEnemyManager* enemies = enemiesOf(logic)) {
        enemies->createBoss("final_boss", "final_boss", "-4.5, 48.87, 285, 180");
    }
}

// Before instanciarBoss there is no boss to start.
void activarBoss(CLogic& logic, const ScriptArgs&) {
    CEnemyManager* enemies = enemiesOf(logic);
    if (CFinal_Boss* boss = enemies != nullptr ? enemies->getBoss() : nullptr) {
        boss->activateFight();
    }
}

// The slot the next reinforcement of the boss fight takes in group 0; back
// to 0 whenever the group has been wiped out.
int g_bossFightSlot = 0;
constexpr int kBossFightMaxAliens = 6;

// The first three numbers of "x, y, z, yaw" (a comma after a number is
// ignored); false when there are fewer.
bool readPosition(const std::string& text, Vec3& out) {
    std::istringstream in(text);
    std::string token;
    float values[3] = {};
    int n = 0;
    while (n < 3 && in >> token) {
        if (!token.empty() && token.back() == ',') {
            token.pop_back();
        }
        char* end = nullptr;
        const float v = std::strtof(token.c_str(), &end);
        if (token.empty() || end == token.c_str() || *end != '\0') {
            return false;
        }
        values[n++] = v;
    }
    out = Vec3(values[0], values[1], values[2]);
    return n == 3;
}

// One step of the boss fight's reinforcement loop: while group 0 holds fewer
// than six live aliens, one more drops in at the place; in every case the
// named function is queued again after delay whole seconds, so a function
// that passes its own name repeats.
void instanciarEnemigoCombateBoss(CLogic& logic, const ScriptArgs& args) {
    const std::string& place = args[0].text;
    const int delay = args[1].integer;
    const std::string& function = args[2].text;
    CEnemyManager* enemies = enemiesOf(logic);
    if (enemies != nullptr) {
        const int alive = enemies->getGroupAliveCount(0);
        if (alive < kBossFightMaxAliens) {
            if (alive == 0) {
                g_bossFightSlot = 0;
            }
            Vec3 where;
            if (!readPosition(place, where)) {
                LOG_WARNING(
                    "lua",
                    "script function instanciarEnemigoCombateBoss: place '%s' needs x, y, z, yaw",
                    place.c_str());
            } else {
                ILogicWorld* world = logic.getWorld();
                if (CEffectManager* effects = world->effectManager()) {
                    effects->spawnEffect("teleport.xml", where + Vec3(0.0f, 10.0f, 0.0f));
                }
                enemies->spawnAlienCaidoCieloAt("alien_random_pico_palo", "sombrero_pequenyo",
                                                "melee_cielo", place, 0, g_bossFightSlot);
                enemies->alertGroup(0);
                ++g_bossFightSlot;
            }
        }
    }
    logic.enqueueFunction(static_cast<float>(delay), function);
}

}  // namespace

void registerBossFunctions(std::vector<ScriptFunctionDesc>& out) {
    out.push_back({"instanciarBoss", 0, kNoMaxArgs, {}, false, &instanciarBoss});
    out.push_back({"activar_boss", 0, kNoMaxArgs, {}, false, &activarBoss});
    using K = ScriptArgKind;
    out.push_back({"instanciarEnemigoCombateBoss",
                   3,
                   3,
                   {K::String, K::Integer, K::String},
                   false,
                   &instanciarEnemigoCombateBoss});
}
