#pragma once

#include "base/Math.h"
#include "scripting/ScriptFunction.h"

#include <memory>
#include <string>
#include <vector>

class CObjeto_colision;
class CObjeto_colision_LOD;
class ILogicWorld;
struct LoadIssue;
struct LogicBoxDesc;
struct lua_State;

// A level's trigger volume: an invisible box that calls script functions
// when the player's body enters it, stays in it or leaves it.
struct TLogicBox {
    TLogicBox();
    ~TLogicBox();

    Vec3 position{0.0f};
    Vec3 size{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int id = -1;
    bool onFirstEnter = false;
    bool onEnter = false;
    bool onExit = false;
    bool onStay = false;
    // Occupied at the previous check.
    bool inside = false;
    bool firstEnterArmed = true;
    // Removal asked while the boxes were being checked; erased afterwards.
    bool removed = false;
    std::unique_ptr<CObjeto_colision_LOD> collisionObject;
};

// The host of the level scripts: one Lua state with the game's functions
// registered under their names, the script files logica.xml lists, calls of
// script functions by name, the timed, group and after-all call queues, the
// level's trigger boxes and the checkpoints.
//
// No script error leaves the host: a failing load or call is logged as
// "script <name>: <message>" on the "lua" channel and the game goes on.
// Scripts may queue, clear, remove and re-arm while the host is running its
// queues or checking its boxes: such removals only mark entries, and the
// entries are erased after the loop that walks them.
//
// Deliberately not here: the functions of the camera, enemies, spawning,
// player, world and herd topics (each registers from its own file).
class CLogic {
public:
    CLogic();
    ~CLogic();
    CLogic(const CLogic&) = delete;
    CLogic& operator=(const CLogic&) = delete;

    // Must be set before init; must outlive the host's use of it.
    void setWorld(ILogicWorld* world) { world_ = world; }
    ILogicWorld* getWorld() const { return world_; }
    // The folder holding xml/ and lua/ ("./data/" in the game).
    void setDataFolder(const std::string& folder) { dataFolder_ = folder; }
    const std::string& getDataFolder() const { return dataFolder_; }

    // Opens a fresh Lua state without standard libraries, registers the
    // game's functions, runs the scripts of dataFolder/xml/<file> and
    // empties the queues. False when the state could not be made or the
    // logic file did not parse (the scripts read before the problem ran).
    // Refused (false) while a script is running: its state would go.
    // A script that fails to load or run is logged, or, with scriptFaults,
    // put there instead (its path, Lua's line, Lua's message) for a caller
    // that says it in its own words.
    bool init(const std::string& logicFile, std::vector<LoadIssue>* scriptFaults = nullptr);
    // Frees the boxes and closes the state; safe to call twice. Refused
    // while a script is running.
    void shutdown();
    // The cutscene file the logic file named ("" for none), for the
    // cutscene player.
    const std::string& getCutsceneFile() const { return cutsceneFile_; }
    // The script files the logic file named, in its order.
    const std::vector<std::string>& getScriptFiles() const { return scriptFiles_; }

    // Adds (or replaces) a game function; takes effect in the open state at
    // once and in every state init opens afterwards.
    void registerFunction(const ScriptFunctionDesc& desc);

    // Runs dataFolder/lua/<file>. False when it failed to load or run.
    bool runScript(const std::string& file);
    // The same for a script held in memory; name is used in messages.
    bool runScriptText(const std::string& text, const std::string& name);
    // Reads the list of script files and runs them in document order, then
    // hands the cutscene file it names to the world's cutscene player.
    bool loadLogicFile(const std::string& file, std::vector<LoadIssue>* issues = nullptr);

    // Calls the global function of that name with no arguments. A name the
    // scripts do not define as a function does nothing. False when the call
    // raised an error (logged).
    bool callFunction(const std::string& name);
    // Calls a formatted name the scripts must define (trigger events,
    // checkpoint restores): a missing function is an error, logged, unless
    // the logic file or one of its scripts did not load (which was said,
    // with what it leaves out).
    bool callRequiredFunction(const std::string& name);
    bool isFunctionDefined(const std::string& name) const;

    // --- queues ---
    // Calls one pass of the timed queue or of the after-all list runs at
    // most: a function that queues itself with no delay would otherwise
    // never let the pass end. What is left runs on the next pass.
    static constexpr int kMaxCallsPerPass = 256;

    void enqueueFunction(float delay, const std::string& name);
    void runDueFunctions();
    void clearQueue();
    void enqueueForGroup(int group, const std::string& name);
    void runGroupFunctions();
    void clearGroupQueue();
    void enqueueAfterAll(const std::string& name);
    void runAfterAll();
    void clearAfterAll();
    // Checks the trigger boxes, then runs whatever queued calls are due.
    void update(float dt);

    float getQueueClock() const { return queueClock_; }
    int getTimedCount() const { return timedCount_; }
    int getGroupPending() const { return groupPending_; }
    int getAfterAllCount() const { return afterAllCount_; }

    // --- trigger boxes ---
    // Frees the boxes, then creates those of levelPath + file.
    bool loadTriggers(const std::string& levelPath, const std::string& file,
                      std::vector<LoadIssue>* issues = nullptr);
    bool loadTriggersText(const std::string& text, const std::string& name,
                          std::vector<LoadIssue>* issues = nullptr);
    void createTrigger(const LogicBoxDesc& desc);
    void freeTriggers();
    // The first live box with that id; unknown ids do nothing.
    void removeTrigger(int id);
    void rearmTrigger(int id);
    void disarmTrigger(int id);
    void checkTriggers();
    void renderDebug() const;
    // Live boxes, in file order.
    std::vector<const TLogicBox*> getTriggers() const;

    // --- checkpoints ---
    void newCheckpoint(int checkpoint);
    // Player, queues, music and leftovers reset, then the script's
    // "restoreCheckpoint<n>" runs. A negative number does nothing.
    void restoreCheckpoint(int checkpoint);

private:
    struct TimedCall;
    struct GroupCall;
    struct AfterAllCall;

    void registerAll();
    void pushFunction(const ScriptFunctionDesc& desc);
    // `instead` ends the line that reports a failure (what the game does
    // without the chunk).
    bool runChunk(int loadStatus, const std::string& name, const std::string& path,
                  const char* instead = "");
    void scriptFailed(const std::string& name, const std::string& path, const std::string& message,
                      const char* instead);
    bool callGlobal(const std::string& name, bool required);
    void eraseRemovedTriggers();
    void checkBox(TLogicBox& box, std::vector<CObjeto_colision*>& contacts);
    void fireEvent(const char* format, int id);

    lua_State* luaState_ = nullptr;
    ILogicWorld* world_ = nullptr;
    std::string dataFolder_ = "./data/";
    std::string cutsceneFile_;
    std::vector<std::string> scriptFiles_;
    // Where init puts the script failures instead of the log; null otherwise.
    std::vector<LoadIssue>* scriptFaults_ = nullptr;
    // The logic file read to its end and every script it names ran.
    bool scriptsWhole_ = true;
    // Script chunks and calls in progress (they nest through the game's
    // functions).
    int callDepth_ = 0;
    // Every game function, in registration order; the Lua closures point
    // at these entries, so the list only grows or replaces in place.
    std::vector<std::unique_ptr<ScriptFunctionDesc>> functions_;

    float queueClock_ = 0.0f;
    int timedCount_ = 0;
    int groupPending_ = 0;
    int afterAllCount_ = 0;
    std::vector<std::unique_ptr<TimedCall>> timedQueue_;
    std::vector<std::unique_ptr<GroupCall>> groupQueue_;
    std::vector<AfterAllCall> afterAllList_;
    bool runningTimed_ = false;
    bool runningGroups_ = false;
    bool runningAfterAll_ = false;
    // Set while passes keep hitting the cap, so it is logged once per run
    // of capped passes rather than every frame.
    bool timedCapped_ = false;
    bool afterAllCapped_ = false;

    std::vector<std::unique_ptr<TLogicBox>> triggerBoxes_;
    bool checkingTriggers_ = false;
};
