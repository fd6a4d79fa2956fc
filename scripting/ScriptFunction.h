#pragma once

#include "core/Math.h"

#include <string>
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

// A game function the scripts call by name. A call with a count outside
// [minArgs, maxArgs] or an argument that does not convert does nothing but
// log one warning naming the function. Position i is read as kinds[i];
// positions past the list are read as the last kind when repeatLast is set,
// and are ignored otherwise.
struct ScriptFunctionDesc {
    std::string name;
    int minArgs = 0;
    int maxArgs = 0;  // kNoMaxArgs: any number from minArgs up
    std::vector<ScriptArgKind> kinds;
    bool repeatLast = false;
    ScriptHandler handler = nullptr;
};

// The functions of each topic are listed by one register function in the
// topic's own file (scripting/Logic_<Topic>.cpp); CLogic::init calls them all.
void registerQueueFunctions(std::vector<ScriptFunctionDesc>& out);
void registerTriggerFunctions(std::vector<ScriptFunctionDesc>& out);
void registerEnemyFunctions(std::vector<ScriptFunctionDesc>& out);
void registerSpawnFunctions(std::vector<ScriptFunctionDesc>& out);

// "x y z" or "x, y, z" into numbers: every token between blanks, tabs and
// commas must be a whole finite number. False otherwise, with out left partly filled.
bool readNumberList(const std::string& text, std::vector<float>& out);
