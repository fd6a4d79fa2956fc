/*
 * Hosts the level's Lua state and the bridge between that state and the game. Each game function
 * is a ScriptFunctionDesc kept in functions_ and published as a Lua global backed by one C
 * closure; the closure converts the Lua arguments as the description says and calls its handler.
 * init builds a fresh state and publishes the functions. loadLogicFile then reads the level's XML
 * list, runs its script files in order and loads its cutscenes. callGlobal lets the game call
 * functions the scripts defined, and callDepth_ counts script calls in progress so init and
 * shutdown cannot close the state underneath one.
 */
#include "scripting/Logic.h"

#include "base/Log.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/ILogicWorld.h"
#include "scripting/LogicCalls.h"
#include "scripting/XML_LUA_functions.h"
#include "scripting/XML_logic_geometry.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

#include <luabind/detail/call_function.hpp>
#include <luabind/error.hpp>
#include <luabind/lua_include.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

constexpr const char* kChannel = "lua";

// What a bad argument was, for the log line.
std::string describe(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TSTRING) {
        std::string text = lua_tostring(L, index);
        // Long strings are cut to 40 characters and marked with "..." so the warning stays on one
        // line.
        if (text.size() > 40) {
            text = text.substr(0, 40) + "...";
        }
        return "'" + text + "'";
    }
    if (type == LUA_TNUMBER) {
        char text[64];
        // %.17g prints enough digits to tell any two doubles apart, so a near-integer such as
        // 2.0000000000000004 shows as such.
        std::snprintf(text, sizeof text, "%.17g", lua_tonumber(L, index));
        return text;
    }
    return lua_typename(L, type);
}

const char* expectedText(ScriptArgKind kind) {
    switch (kind) {
    case ScriptArgKind::Number: return "a finite number";
    case ScriptArgKind::Integer: return "an integer number";
    case ScriptArgKind::String: return "a string";
    case ScriptArgKind::Boolean: return "a boolean";
    case ScriptArgKind::Point: return "a point string \"x y z\"";
    case ScriptArgKind::Quaternion: return "a rotation string \"x y z w\"";
    }
    return "?";
}

bool convertArg(lua_State* L, int index, ScriptArgKind kind, ScriptArg& out) {
    out.kind = kind;
    const int type = lua_type(L, index);
    switch (kind) {
    case ScriptArgKind::Number:
    case ScriptArgKind::Integer: {
        // Strings are accepted when Lua can read them as numbers, so "2.5" converts like 2.5; NaN
        // and infinities are refused.
        if (type != LUA_TNUMBER && type != LUA_TSTRING) {
            return false;
        }
        int isNumber = 0;
        const lua_Number value = lua_tonumberx(L, index, &isNumber);
        if (!isNumber || !std::isfinite(value)) {
            return false;
        }
        if (kind == ScriptArgKind::Number) {
            // Values beyond about 3.4e38 do not fit a float, so this bound refuses them before the
            // cast.
            if (std::fabs(value) > 3.0e38) {
                return false;
            }
            out.number = static_cast<float>(value);
            return true;
        }
        // Integers truncate toward zero: 2.9 gives 2 and -2.9 gives -2. A value outside int's
        // range is refused rather than wrapped.
        const lua_Number truncated = std::trunc(value);
        if (truncated < static_cast<lua_Number>(INT_MIN) ||
            truncated > static_cast<lua_Number>(INT_MAX)) {
            return false;
        }
        out.integer = static_cast<int>(truncated);
        return true;
    }
    case ScriptArgKind::String: {
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            return false;
        }
        // Converts a number in place; the arguments are read by index only.
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        out.text.assign(text, length);
        return true;
    }
    case ScriptArgKind::Boolean:
        // Any Lua value converts to a boolean: nil and false give false, and everything else,
        // including 0 and "", gives true.
        out.boolean = lua_toboolean(L, index) != 0;
        return true;
    case ScriptArgKind::Point:
    case ScriptArgKind::Quaternion: {
        if (type != LUA_TSTRING) {
            return false;
        }
        std::vector<float> numbers;
        const size_t needed = kind == ScriptArgKind::Point ? 3 : 4;
        // Numbers past the third (or fourth) are ignored; "1 2" is refused as a point.
        if (!readNumberList(lua_tostring(L, index), numbers) || numbers.size() < needed) {
            return false;
        }
        if (kind == ScriptArgKind::Point) {
            out.point = Vec3(numbers[0], numbers[1], numbers[2]);
        } else {
            out.quaternion = Vec4(numbers[0], numbers[1], numbers[2], numbers[3]);
        }
        return true;
    }
    }
    return false;
}

// Converts the arguments the function reads; false (logged) when the count
// is not one it accepts or an argument does not convert.
bool convertArgs(lua_State* L, const ScriptFunctionDesc& desc, ScriptArgs& args) {
    const int count = lua_gettop(L);
    const ScriptArgForm* form = nullptr;
    // A form whose count equals the argument count takes precedence over minArgs, maxArgs and the
    // default kinds; if several forms match, the last one listed wins.
    for (const ScriptArgForm& f : desc.forms) {
        if (f.count == count) {
            form = &f;
        }
    }
    const std::vector<ScriptArgKind>& kinds = form != nullptr ? form->kinds : desc.kinds;
    // When forms exist but none matches, a count that still lies within minArgs and maxArgs is
    // accepted and read with desc.kinds.
    if (form == nullptr &&
        (count < desc.minArgs || (desc.maxArgs != kNoMaxArgs && count > desc.maxArgs))) {
        if (!desc.forms.empty()) {
            LOG_WARNING(kChannel, "script function %s: takes no call with %d arguments; call ignored",
                        desc.name.c_str(), count);
        } else if (desc.maxArgs == desc.minArgs) {
            LOG_WARNING(kChannel, "script function %s: expected %d arguments, found %d; call ignored",
                        desc.name.c_str(), desc.minArgs, count);
        } else if (desc.maxArgs == kNoMaxArgs) {
            LOG_WARNING(kChannel,
                        "script function %s: expected at least %d arguments, found %d; call ignored",
                        desc.name.c_str(), desc.minArgs, count);
        } else {
            LOG_WARNING(kChannel,
                        "script function %s: expected %d to %d arguments, found %d; call ignored",
                        desc.name.c_str(), desc.minArgs, desc.maxArgs, count);
        }
        return false;
    }
    // Arguments past the known kinds are left unconverted because the loop breaks, unless
    // repeatLast extends the last kind to every further argument; a matched form never repeats.
    for (int i = 0; i < count; ++i) {
        ScriptArgKind kind;
        if (static_cast<size_t>(i) < kinds.size()) {
            kind = kinds[i];
        } else if (form == nullptr && desc.repeatLast && !kinds.empty()) {
            kind = kinds.back();
        } else {
            break;
        }
        ScriptArg arg;
        // Lua stack indices start at 1, hence i + 1.
        if (!convertArg(L, i + 1, kind, arg)) {
            LOG_WARNING(kChannel, "script function %s: argument %d: expected %s, found %s; call ignored",
                        desc.name.c_str(), i + 1, expectedText(kind), describe(L, i + 1).c_str());
            return false;
        }
        args.push_back(std::move(arg));
    }
    return true;
}

// The one C function behind every game function; its upvalues name the host
// and the function's entry. Lua unwinds errors with longjmp, so nothing here
// raises a Lua error, and no C++ exception leaves it.
int callGameFunction(lua_State* L) {
    // The description pointer stays valid because each description lives in its own heap block,
    // which registerFunction overwrites in place rather than replacing.
    auto* logic = static_cast<CLogic*>(lua_touserdata(L, lua_upvalueindex(1)));
    auto* desc = static_cast<const ScriptFunctionDesc*>(lua_touserdata(L, lua_upvalueindex(2)));
    try {
        ScriptArgs args;
        if (convertArgs(L, *desc, args) && desc->handler != nullptr) {
            desc->handler(*logic, args);
        }
    } catch (const std::exception& e) {
        LOG_ERROR(kChannel, "script function %s: %s", desc->name.c_str(), e.what());
    } catch (...) {
        LOG_ERROR(kChannel, "script function %s: unknown error", desc->name.c_str());
    }
    // No results are pushed, so every game function returns nothing to the script.
    return 0;
}

// The error message a failed call left on top of the stack.
std::string errorMessage(lua_State* L, int top) {
    // Only a message sitting above the stack height recorded before the call is taken, so an older
    // value is never reported as this call's error.
    if (lua_gettop(L) > top && lua_isstring(L, -1)) {
        return lua_tostring(L, -1);
    }
    return "error without a message";
}

}  // namespace

bool readNumberList(const std::string& text, std::vector<float>& out) {
    out.clear();
    size_t at = 0;
    while (at < text.size()) {
        // Spaces, tabs, newlines and commas all separate numbers, so "1, 2 3" gives 1, 2, 3; an
        // empty or blank text gives an empty list and true.
        const size_t start = text.find_first_not_of(" \t\r\n,", at);
        if (start == std::string::npos) {
            break;
        }
        size_t end = text.find_first_of(" \t\r\n,", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string token = text.substr(start, end - start);
        char* stop = nullptr;
        const float value = std::strtof(token.c_str(), &stop);
        // Each token must be consumed whole: "2x" and "abc" fail, and so does a value that
        // overflows to infinity.
        if (stop == token.c_str() || *stop != '\0' || !std::isfinite(value)) {
            return false;
        }
        out.push_back(value);
        at = end;
    }
    return true;
}

TLogicBox::TLogicBox() = default;
TLogicBox::~TLogicBox() = default;

CLogic::CLogic() {
    registerAll();
}

CLogic::~CLogic() {
    shutdown();
}

void registerGameFunctions(std::vector<ScriptFunctionDesc>& out) {
    registerQueueFunctions(out);
    registerTriggerFunctions(out);
    registerCameraFunctions(out);
    registerWorldFunctions(out);
    registerActorFunctions(out);
    registerEnemyFunctions(out);
    registerSpawnFunctions(out);
    registerTrainFunctions(out);
    registerPlayerFunctions(out);
    registerScriptedAlienFunctions(out);
    registerCutsceneFunctions(out);
    registerLevelFunctions(out);
    registerSpecialAlienFunctions(out);
    registerThrowerFunctions(out);
    registerBossFunctions(out);
    registerSceneryFunctions(out);
}

void CLogic::registerAll() {
    std::vector<ScriptFunctionDesc> all;
    registerGameFunctions(all);
    for (const ScriptFunctionDesc& desc : all) {
        registerFunction(desc);
    }
}

void CLogic::registerFunction(const ScriptFunctionDesc& desc) {
    // Re-registering a name overwrites its description in place, so closures already pushed with
    // that address pick up the new handler.
    auto it = std::find_if(functions_.begin(), functions_.end(),
                           [&](const auto& f) { return f->name == desc.name; });
    ScriptFunctionDesc* entry = nullptr;
    if (it != functions_.end()) {
        **it = desc;
        entry = it->get();
    } else {
        functions_.push_back(std::make_unique<ScriptFunctionDesc>(desc));
        entry = functions_.back().get();
    }
    // Before init there is no state; init pushes every stored function when it creates one.
    if (luaState_ != nullptr) {
        pushFunction(*entry);
    }
}

void CLogic::pushFunction(const ScriptFunctionDesc& desc) {
    lua_State* L = luaState_;
    lua_pushlightuserdata(L, this);
    lua_pushlightuserdata(L, const_cast<ScriptFunctionDesc*>(&desc));
    lua_pushcclosure(L, &callGameFunction, 2);
    lua_setglobal(L, desc.name.c_str());
}

bool CLogic::init(const std::string& logicFile, std::vector<LoadIssue>* scriptFaults) {
    // Closing the state while one of its calls is on the C stack would leave that call running on
    // a freed state.
    if (callDepth_ > 0) {
        LOG_ERROR(kChannel, "script host: init from inside a script call refused");
        return false;
    }
    if (luaState_ != nullptr) {
        lua_close(luaState_);
        luaState_ = nullptr;
    }
    freeTriggers();
    // No standard library: the scripts see the language and the game's
    // functions only.
    luaState_ = luaL_newstate();
    if (luaState_ == nullptr) {
        LOG_ERROR(kChannel, "script host: no Lua state could be made");
        return false;
    }
    // Each state is new, so functions registered earlier must be pushed into it again.
    for (const auto& desc : functions_) {
        pushFunction(*desc);
    }
    // scriptFaults_ is set only while the file loads, so faults from later runs are logged instead
    // of being appended to the caller's list.
    scriptFaults_ = scriptFaults;
    const bool loaded = loadLogicFile(logicFile);
    scriptFaults_ = nullptr;
    // Calls a script file's top-level code queued are not kept.
    clearQueue();
    clearGroupQueue();
    clearAfterAll();
    queueClock_ = 0.0f;
    return loaded;
}

void CLogic::shutdown() {
    // Same guard as in init: the state must not be closed under a running call.
    if (callDepth_ > 0) {
        LOG_ERROR(kChannel, "script host: shutdown from inside a script call refused");
        return;
    }
    freeTriggers();
    timedQueue_.clear();
    groupQueue_.clear();
    afterAllList_.clear();
    timedCount_ = groupPending_ = afterAllCount_ = 0;
    queueClock_ = 0.0f;
    if (luaState_ != nullptr) {
        lua_close(luaState_);
        luaState_ = nullptr;
    }
}

bool CLogic::loadLogicFile(const std::string& file, std::vector<LoadIssue>* issues) {
    XML_LUA_functions reader;
    const std::string path = dataFolder_ + "xml/" + file;
    // Its problems were logged once each by the reader.
    reader.setFallback("scripts and cutscenes not read are not run");
    const bool parsed = reader.parseFile(path);
    if (issues != nullptr) {
        issues->insert(issues->end(), reader.getIssues().begin(), reader.getIssues().end());
    }
    if (!parsed) {
        if (issues != nullptr && reader.getIssues().empty()) {
            issues->push_back({path, 0, reader.getError()});
        }
    }
    // A later file's definitions replace an earlier one's; one failing file
    // does not keep the others from running.
    scriptsWhole_ = parsed;
    scriptFiles_ = reader.scriptFiles;
    for (const std::string& script : reader.scriptFiles) {
        // runScript comes first in the &&, so every script still runs after an earlier one has
        // failed.
        scriptsWhole_ = runScript(script) && scriptsWhole_;
    }
    cutsceneFile_ = reader.cutsceneFile;
    // Cutscenes load only when a world is attached and that world has a cutscene player.
    if (!cutsceneFile_.empty() && world_ != nullptr) {
        if (CCutscenePlayer* cutscenes = world_->cutscenePlayer()) {
            cutscenes->load(this, cutsceneFile_, issues);
        }
    }
    // The return value says whether the XML was read, not whether the scripts ran; scriptsWhole_
    // holds the latter for callGlobal.
    return parsed;
}

void CLogic::scriptFailed(const std::string& name, const std::string& path,
                          const std::string& message, const char* instead) {
    if (scriptFaults_ == nullptr) {
        LOG_ERROR(kChannel, "script %s: %s%s", name.c_str(), message.c_str(), instead);
        return;
    }
    // Lua's messages start "<path>:<line>:" when they have a line.
    int line = 0;
    if (message.compare(0, path.size() + 1, path + ":") == 0) {
        line = std::atoi(message.c_str() + path.size() + 1);
    }
    scriptFaults_->push_back(LoadIssue{path, line, message});
}

bool CLogic::runChunk(int loadStatus, const std::string& name, const std::string& path,
                      const char* instead) {
    lua_State* L = luaState_;
    // The load left one value: the chunk or its error message.
    const int top = lua_gettop(L) - 1;
    if (loadStatus != LUA_OK) {
        scriptFailed(name, path, errorMessage(L, top), instead);
        // Cuts the stack back to below the loaded value, dropping the error message.
        lua_settop(L, top);
        return false;
    }
    // Raised around the pcall so that init or shutdown called from inside the chunk refuses to
    // run.
    ++callDepth_;
    const int status = lua_pcall(L, 0, 0, 0);
    --callDepth_;
    if (status != LUA_OK) {
        scriptFailed(name, path, errorMessage(L, top), instead);
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

bool CLogic::runScript(const std::string& file) {
    if (luaState_ == nullptr) {
        LOG_ERROR(kChannel, "script %s: the script host is not initialised", file.c_str());
        return false;
    }
    const std::string path = dataFolder_ + "lua/" + file;
    // Text only: precompiled chunks are not checked by Lua and can crash it.
    return runChunk(luaL_loadfilex(luaState_, path.c_str(), "t"), file, path,
                    "; what the script has not defined by then is not run");
}

bool CLogic::runScriptText(const std::string& text, const std::string& name) {
    if (luaState_ == nullptr) {
        LOG_ERROR(kChannel, "script %s: the script host is not initialised", name.c_str());
        return false;
    }
    // The "@" marks the chunk name as a file name, so Lua's messages begin "<name>:<line>:", which
    // is the form scriptFailed parses when path equals name.
    const std::string chunkName = "@" + name;
    return runChunk(luaL_loadbufferx(luaState_, text.data(), text.size(), chunkName.c_str(), "t"),
                    name, name);
}

bool CLogic::isFunctionDefined(const std::string& name) const {
    if (luaState_ == nullptr) {
        return false;
    }
    lua_getglobal(luaState_, name.c_str());
    // Only a function counts; a global table or number of that name does not.
    const bool defined = lua_isfunction(luaState_, -1);
    lua_pop(luaState_, 1);
    return defined;
}

bool CLogic::callGlobal(const std::string& name, bool required) {
    lua_State* L = luaState_;
    if (L == nullptr) {
        if (required) {
            LOG_ERROR(kChannel, "script %s: the script host is not initialised", name.c_str());
        }
        // An optional call with no state counts as a success and a required one as a failure.
        return !required;
    }
    if (!required && !isFunctionDefined(name)) {
        return true;
    }
    // When a script failed to load or run, a missing function is put down to that failure, and the
    // call returns false without a further log line.
    if (!scriptsWhole_ && !isFunctionDefined(name)) {
        return false;
    }
    const int top = lua_gettop(L);
    // Leaves with the depth restored whichever way the call ends.
    struct Depth {
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        int& depth;
    } depth(callDepth_);
    try {
        // luabind reports a Lua error by throwing luabind::error and leaving the message on the
        // stack, where errorMessage reads it before the stack is cut back.
        luabind::call_function<void>(L, name.c_str());
    } catch (const luabind::error&) {
        LOG_ERROR(kChannel, "script %s: %s", name.c_str(), errorMessage(L, top).c_str());
        lua_settop(L, top);
        return false;
    } catch (const std::exception& e) {
        LOG_ERROR(kChannel, "script %s: %s", name.c_str(), e.what());
        lua_settop(L, top);
        return false;
    }
    lua_settop(L, top);
    return true;
}

bool CLogic::callFunction(const std::string& name) {
    return callGlobal(name, false);
}

bool CLogic::callRequiredFunction(const std::string& name) {
    return callGlobal(name, true);
}
