// The functions through which the level scripts place the herd's cows, the
// flying saucers and the menu actors, steer and remove them, and light the
// saucers' ring of light columns on its own. Each reads its arguments and
// hands them to the actor manager; without one (no game world) it does
// nothing.

#include "base/Log.h"
#include "base/MathHelpers.h"
#include "characters/ActorManager.h"
#include "characters/Ovni.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"
#include "world/EffectManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kScriptPi = 3.1415927f;
// The columns are spaced pi/8 apart (22.5 degrees), and 16 × 22.5 = 360, so this count closes the
// ring exactly.
constexpr int kRingColumns = 16;
// The radius used when the script passes only the ring's centre.
constexpr float kDefaultRingRadius = 1.25f;
// desactivarEfectoOvni rebuilds these tags to destroy the columns, so both sides must use ringTag:
// ringTag(3) gives the prefix followed by "3", and the ring's tags end in 0 through 15.
const char* const kRingTagPrefix = "columna_efecto_ovni_";

// Null when no world is set; every caller checks for null and then does nothing, without a
// warning.
CActorManager* actorsOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->actorManager() : nullptr;
}

CEffectManager* effectsOf(CLogic& logic) {
    ILogicWorld* world = logic.getWorld();
    return world != nullptr ? world->effectManager() : nullptr;
}

// "x y z yaw" with the yaw in degrees. A place with fewer than four numbers
// is refused with a warning naming the function.
bool readPlace(const char* function, const std::string& text, Vec3& where, float& yaw) {
    // Numbers past the fourth are ignored. For example, "10 0 -5 90" gives where (10, 0, -5) and a
    // yaw of 90 × pi / 180 ≈ 1.5708 radians.
    std::vector<float> numbers;
    if (!readNumberList(text, numbers) || numbers.size() < 4) {
        LOG_WARNING("lua", "%s: place '%s' needs x y z yaw", function, text.c_str());
        return false;
    }
    where = Vec3(numbers[0], numbers[1], numbers[2]);
    yaw = numbers[3] * kScriptPi / 180.0f;
    return true;
}

// A group or slot number for a new actor: never negative.
bool readSlot(const char* function, int group, int index) {
    // Checked before u() turns the numbers into unsigned values, where a negative one would wrap
    // to a huge group or index.
    if (group < 0 || index < 0) {
        LOG_WARNING("lua", "%s: group %d index %d cannot hold an actor", function, group, index);
        return false;
    }
    return true;
}

// Converts a script integer for the manager's unsigned group and index parameters; a negative
// value wraps modulo 2^N.
unsigned u(int n) {
    return static_cast<unsigned>(n);
}

std::string ringTag(int i) {
    return kRingTagPrefix + std::to_string(i);
}

// Creates one beam effect for each column at its place on the circle. With show false the columns
// are only created (activarEfectoOvni); with show true each is also shown at once. Nothing happens
// without an effect manager.
void ring(CLogic& logic, const Vec3& centre, float radius, bool show) {
    CEffectManager* effects = effectsOf(logic);
    if (effects == nullptr) {
        return;
    }
    for (int i = 0; i < kRingColumns; ++i) {
        // Column i faces yaw i × pi / 8, so i = 4 faces pi / 2. The direction is normalized so
        // that radius is each column's distance from the centre.
        const Vec3 d = glm::normalize(directionFromYaw(static_cast<float>(i) * kScriptPi / 8.0f));
        const std::string tag = ringTag(i);
        // With the default radius, every column stands 1.25 units from the centre on the
        // horizontal circle given by the yaw directions.
        effects->createTaggedEffect(tag, TOvni::kBeamEffect, centre + radius * d);
        if (show) {
            effects->showTaggedEffectNoPath(tag);
        }
    }
}

// args[0] is the centre. The descriptor allows one or two arguments, so the radius falls back to
// the default when the second is absent. The columns are left unshown.
void activarEfectoOvni(CLogic& logic, const ScriptArgs& args) {
    ring(logic, args[0].point, args.size() >= 2 ? args[1].number : kDefaultRingRadius, false);
}

// Here the point is an offset added to the player's position, and the columns are shown
// immediately.
void activarEfectoOvniSobrePlayer(CLogic& logic, const ScriptArgs& args) {
    ILogicWorld* world = logic.getWorld();
    if (world == nullptr) {
        return;
    }
    ring(logic, args[0].point + world->playerPosition(),
         args.size() >= 2 ? args[1].number : kDefaultRingRadius, true);
}

// Destroys all sixteen tags, whichever of them the ring actually created.
void desactivarEfectoOvni(CLogic& logic, const ScriptArgs&) {
    if (CEffectManager* effects = effectsOf(logic)) {
        for (int i = 0; i < kRingColumns; ++i) {
            effects->destroyTaggedEffect(ringTag(i));
        }
    }
}

void fulminarOvni(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        // args[0] and args[1] are the group and index, converted unsigned; the cow variant below
        // reads them the same way.
        actors->killUfo(u(args[0].integer), u(args[1].integer));
    }
}

void fulminarVaca(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->killCow(u(args[0].integer), u(args[1].integer));
    }
}

void fulminarTodosOvnis(CLogic& logic, const ScriptArgs&) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->killAllUfos();
    }
}

void fulminarTodosVacas(CLogic& logic, const ScriptArgs&) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->killAllCows();
    }
}

void fulminarTodasVacasOvnis(CLogic& logic, const ScriptArgs&) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->killAll();
    }
}

void activarOvni(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    if (actors == nullptr) {
        return;
    }
    // Exactly two arguments take the plain activation. Three or more pass args[2] as well, plus
    // args[3] as the limit, which is 0 when only three were given.
    if (args.size() == 2) {
        actors->activateUfo(u(args[0].integer), u(args[1].integer));
    } else {
        const float limit = args.size() >= 4 ? args[3].number : 0.0f;
        actors->activateUfoWith(u(args[0].integer), u(args[1].integer), args[2].integer, limit);
    }
}

void mostrarOvni(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->showUfo(u(args[0].integer), u(args[1].integer));
    }
}

void ocultarOvni(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->hideUfo(u(args[0].integer), u(args[1].integer));
    }
}

void cambiarVelLatOvni(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->setUfoLateralSpeed(u(args[0].integer), u(args[1].integer), args[2].number);
    }
}

void cambiarVelVertOvni(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->setUfoVerticalSpeed(u(args[0].integer), u(args[1].integer), args[2].number);
    }
}

void hacerDespegarOvni(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->takeOffUfo(u(args[0].integer), u(args[1].integer));
    }
}

void marcarOvniFueraEscena(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->markUfoOffScene(u(args[0].integer), u(args[1].integer));
    }
}

void marcarVacaFueraEscena(CLogic& logic, const ScriptArgs& args) {
    if (CActorManager* actors = actorsOf(logic)) {
        actors->markCowOffScene(u(args[0].integer), u(args[1].integer));
    }
}

// A poll: while the saucer's slot or the cow's slot is filled, A runs again
// in a second (and may call this again); once both are empty, B after the
// delay and A a second after B.
void encolarOvni(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    if (actors == nullptr) {
        return;
    }
    const std::string& a = args[0].text;
    const std::string& b = args[1].text;
    // Truncated toward zero, so a delay of 2.7 becomes 2. With both slots empty, B then runs at 2
    // s and A at 3 s; if either slot is filled, only A is queued, at 1 s.
    const float delay = std::trunc(args[2].number);
    if (actors->hasUfo(u(args[3].integer), u(args[4].integer)) ||
        actors->hasCow(u(args[5].integer), u(args[6].integer))) {
        // Only A is queued here, so the poll ends unless A calls encolarOvni again.
        logic.enqueueFunction(1.0f, a);
    } else {
        logic.enqueueFunction(delay, b);
        logic.enqueueFunction(delay + 1.0f, a);
    }
}

// Gathers the trailing Point arguments from index first onward; the result is empty when the
// script gave none.
std::vector<Vec3> pointsFrom(const ScriptArgs& args, std::size_t first) {
    std::vector<Vec3> points;
    for (std::size_t i = first; i < args.size(); ++i) {
        points.push_back(args[i].point);
    }
    return points;
}

void instanciarVaca(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    Vec3 where;
    float yaw = 0.0f;
    // Short-circuit order: a missing manager returns silently, the place is checked before the
    // slot, and each failed check has already logged its own warning.
    if (actors == nullptr || !readPlace("instanciarVaca", args[0].text, where, yaw) ||
        !readSlot("instanciarVaca", args[1].integer, args[2].integer)) {
        return;
    }
    // The arguments are place text, group, index, then any number of path points starting at index
    // 3.
    actors->createCows(where, yaw, u(args[1].integer), u(args[2].integer), pointsFrom(args, 3));
}

void instanciarVacaBoss(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    Vec3 where;
    float yaw = 0.0f;
    if (actors == nullptr || !readPlace("instanciarVacaBoss", args[0].text, where, yaw) ||
        !readSlot("instanciarVacaBoss", args[1].integer, args[2].integer)) {
        return;
    }
    actors->createBossCows(where, yaw, u(args[1].integer), u(args[2].integer));
}

void instanciarVacaMenu(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    Vec3 where;
    float yaw = 0.0f;
    if (actors == nullptr || !readPlace("instanciarVacaMenu", args[0].text, where, yaw) ||
        !readSlot("instanciarVacaMenu", args[1].integer, args[2].integer)) {
        return;
    }
    actors->createMenuCows(where, yaw, u(args[1].integer), u(args[2].integer));
}

void instanciarBarrilMenu(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    Vec3 where;
    float yaw = 0.0f;
    if (actors == nullptr || !readPlace("instanciarBarrilMenu", args[0].text, where, yaw)) {
        return;
    }
    actors->createMenuBarrel(where, yaw);
}

// The layout is place, a number, group (2), index (3), two integers, two booleans (6 and 7), then
// path points from index 8, so the slot check reads indices 2 and 3.
void instanciarOvni(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    Vec3 where;
    float yaw = 0.0f;
    if (actors == nullptr || !readPlace("instanciarOvni", args[0].text, where, yaw) ||
        !readSlot("instanciarOvni", args[2].integer, args[3].integer)) {
        return;
    }
    actors->createUfos(where, yaw, args[1].number, u(args[2].integer), u(args[3].integer),
                       args[4].integer, args[5].integer, pointsFrom(args, 8), args[6].boolean,
                       args[7].boolean);
}

void instanciarOvniDesplazamiento(CLogic& logic, const ScriptArgs& args) {
    CActorManager* actors = actorsOf(logic);
    Vec3 where;
    float yaw = 0.0f;
    if (actors == nullptr || !readPlace("instanciarOvniDesplazamiento", args[0].text, where, yaw) ||
        !readSlot("instanciarOvniDesplazamiento", args[2].integer, args[3].integer)) {
        return;
    }
    // Takes the same first eight arguments as instanciarOvni but passes no path points.
    actors->createUfosWithDisplacement(where, yaw, args[1].number, u(args[2].integer),
                                       u(args[3].integer), args[4].integer, args[5].integer,
                                       args[7].boolean);
}

}  // namespace

// Each entry gives the script name, the minimum and maximum argument counts, the argument kinds, a
// flag, and the handler. The flag is true only for instanciarVaca and instanciarOvni, whose
// handlers read trailing points through pointsFrom.
void registerActorFunctions(std::vector<ScriptFunctionDesc>& out) {
    using K = ScriptArgKind;
    // The kinds of a group and index pair, shared by every function that names one actor slot.
    const std::vector<K> slot = {K::Integer, K::Integer};
    out.push_back({"activar_efecto_ovni", 1, 2, {K::Point, K::Number}, false, &activarEfectoOvni});
    out.push_back({"activar_efecto_ovni_sobre_player",
                   1,
                   2,
                   {K::Point, K::Number},
                   false,
                   &activarEfectoOvniSobrePlayer});
    out.push_back({"desactivar_efecto_ovni", 0, 0, {}, false, &desactivarEfectoOvni});
    out.push_back({"fulminarOvni", 2, 2, slot, false, &fulminarOvni});
    out.push_back({"fulminarVaca", 2, 2, slot, false, &fulminarVaca});
    // kNoMaxArgs lets these kill-all functions accept extra arguments, which their handlers never
    // read.
    out.push_back({"fulminarTodosOvnis", 0, kNoMaxArgs, {}, false, &fulminarTodosOvnis});
    out.push_back({"fulminarTodosVacas", 0, kNoMaxArgs, {}, false, &fulminarTodosVacas});
    out.push_back({"fulminarTodasVacasOvnis", 0, kNoMaxArgs, {}, false, &fulminarTodasVacasOvnis});
    // At least two arguments; the four kinds cover the optional third integer and the fourth
    // number, the limit.
    out.push_back({"activarOvni",
                   2,
                   kNoMaxArgs,
                   {K::Integer, K::Integer, K::Integer, K::Number},
                   false,
                   &activarOvni});
    out.push_back({"mostrarOvni", 2, 2, slot, false, &mostrarOvni});
    out.push_back({"ocultarOvni", 2, 2, slot, false, &ocultarOvni});
    out.push_back({"cambiar_vel_lat_ovni",
                   3,
                   3,
                   {K::Integer, K::Integer, K::Number},
                   false,
                   &cambiarVelLatOvni});
    out.push_back({"cambiar_vel_vert_ovni",
                   3,
                   3,
                   {K::Integer, K::Integer, K::Number},
                   false,
                   &cambiarVelVertOvni});
    out.push_back({"hacerDespegarOvni", 2, 2, slot, false, &hacerDespegarOvni});
    out.push_back({"marcarOvniFueraEscena", 2, 2, slot, false, &marcarOvniFueraEscena});
    out.push_back({"marcarVacaFueraEscena", 2, 2, slot, false, &marcarVacaFueraEscena});
    // Exactly seven arguments: two function names, the delay, then the saucer's group and index
    // and the cow's group and index.
    out.push_back(
        {"encolarOvni",
         7,
         7,
         {K::String, K::String, K::Number, K::Integer, K::Integer, K::Integer, K::Integer},
         false,
         &encolarOvni});
    // Three arguments are required; the Point kind in fourth position matches the path points that
    // pointsFrom reads from index 3.
    out.push_back({"instanciarVaca",
                   3,
                   kNoMaxArgs,
                   {K::String, K::Integer, K::Integer, K::Point},
                   true,
                   &instanciarVaca});
    out.push_back({"instanciarVacaBoss",
                   3,
                   kNoMaxArgs,
                   {K::String, K::Integer, K::Integer},
                   false,
                   &instanciarVacaBoss});
    out.push_back({"instanciarVacaMenu",
                   3,
                   kNoMaxArgs,
                   {K::String, K::Integer, K::Integer},
                   false,
                   &instanciarVacaMenu});
    out.push_back({"instanciarBarrilMenu", 1, 1, {K::String}, false, &instanciarBarrilMenu});
    // Eight arguments are required; the ninth kind, Point, matches the path read from index 8.
    out.push_back({"instanciarOvni",
                   8,
                   kNoMaxArgs,
                   {K::String, K::Number, K::Integer, K::Integer, K::Integer, K::Integer,
                    K::Boolean, K::Boolean, K::Point},
                   true,
                   &instanciarOvni});
    // Same eight leading kinds as instanciarOvni, but no Point kind, since this handler reads no
    // path.
    out.push_back({"instanciarOvniDesplazamiento",
                   8,
                   kNoMaxArgs,
                   {K::String, K::Number, K::Integer, K::Integer, K::Integer, K::Integer,
                    K::Boolean, K::Boolean},
                   false,
                   &instanciarOvniDesplazamiento});
}
