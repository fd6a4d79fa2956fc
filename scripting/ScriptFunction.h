#pragma once

#include "base/Math.h"

#include <string>
#include <utility>
#include <vector>

class CLogic;

// How the host converts one argument a script passes to a game function.
// Number: a Lua number or numeric string, finite, narrowed to float.
// Integer: the same, truncated toward zero, within int's range.
// String: a string, or a number as its text. Boolean: Lua truth (only nil
// and false are false; 0 is true). Point and Quaternion: a string of at
// least three (four) numbers separated by blanks or commas ("1 2 3",
// "1, 2, 3"); numbers after those are ignored (a yaw after a position).
enum class ScriptArgKind { Number, Integer, String, Boolean, Point, Quaternion };

// One converted argument; only the field of its kind is meaningful.
struct ScriptArg {
    ScriptArgKind kind = ScriptArgKind::Number;
    float number = 0.0f;
    int integer = 0;
    std::string text;
    bool boolean = false;
    Vec3 point{0.0f};
    Vec4 quaternion{0.0f};
};
using ScriptArgs = std::vector<ScriptArg>;

// Runs only with a count the function accepts and every read argument
// converted; it must not throw (the host catches anything that does and
// logs it, but the call's effect may then be half done).
using ScriptHandler = void (*)(CLogic& logic, const ScriptArgs& args);

constexpr int kNoMaxArgs = -1;

// A variant of a function selected by an exact argument count, whose
// positions are read as kinds of their own.
struct ScriptArgForm {
    int count = 0;
    std::vector<ScriptArgKind> kinds;
};

// A game function the scripts call by name. A call with a count outside
// [minArgs, maxArgs] or an argument that does not convert does nothing but
// log one warning naming the function. Position i is read as kinds[i];
// positions past the list are read as the last kind when repeatLast is set,
// and are ignored otherwise. A count one of the forms names is accepted
// whatever minArgs and maxArgs say, and is read by that form's kinds, one
// per position; the handler tells the forms apart by args.size().
struct ScriptFunctionDesc {
    ScriptFunctionDesc() = default;
    ScriptFunctionDesc(std::string name_, int minArgs_, int maxArgs_,
                       std::vector<ScriptArgKind> kinds_, bool repeatLast_, ScriptHandler handler_,
                       std::vector<ScriptArgForm> forms_ = {})
        : name(std::move(name_)),
          minArgs(minArgs_),
          maxArgs(maxArgs_),
          kinds(std::move(kinds_)),
          repeatLast(repeatLast_),
          handler(handler_),
          forms(std::move(forms_)) {}

    std::string name;
    int minArgs = 0;
    int maxArgs = 0;  // kNoMaxArgs: any number from minArgs up
    std::vector<ScriptArgKind> kinds;
    bool repeatLast = false;
    ScriptHandler handler = nullptr;
    std::vector<ScriptArgForm> forms;
};

// Every game function of every topic, appended to out in registration order
// (a later entry of the same name replaces an earlier one in the host). The
// host registers this list, and whatever must see all the game's functions
// (the script fuzz target) takes it from here, so a new topic is added once.
void registerGameFunctions(std::vector<ScriptFunctionDesc>& out);

// The functions of each topic are listed by one register function in the
// topic's own file (scripting/Logic_<Topic>.cpp); registerGameFunctions
// calls them all.
void registerQueueFunctions(std::vector<ScriptFunctionDesc>& out);
void registerTriggerFunctions(std::vector<ScriptFunctionDesc>& out);
void registerCameraFunctions(std::vector<ScriptFunctionDesc>& out);
void registerWorldFunctions(std::vector<ScriptFunctionDesc>& out);
void registerActorFunctions(std::vector<ScriptFunctionDesc>& out);
void registerEnemyFunctions(std::vector<ScriptFunctionDesc>& out);
void registerSpawnFunctions(std::vector<ScriptFunctionDesc>& out);
void registerTrainFunctions(std::vector<ScriptFunctionDesc>& out);
void registerPlayerFunctions(std::vector<ScriptFunctionDesc>& out);
void registerScriptedAlienFunctions(std::vector<ScriptFunctionDesc>& out);
void registerCutsceneFunctions(std::vector<ScriptFunctionDesc>& out);
void registerLevelFunctions(std::vector<ScriptFunctionDesc>& out);
void registerSpecialAlienFunctions(std::vector<ScriptFunctionDesc>& out);
void registerThrowerFunctions(std::vector<ScriptFunctionDesc>& out);
void registerBossFunctions(std::vector<ScriptFunctionDesc>& out);
void registerSceneryFunctions(std::vector<ScriptFunctionDesc>& out);

// "x y z" or "x, y, z" into numbers: every token between blanks, tabs and
// commas must be a whole finite number. False otherwise, with out left partly filled.
bool readNumberList(const std::string& text, std::vector<float>& out);
