#pragma once

#include <string>
#include <vector>

class CCutscenePlayer;
class CLogic;

// The start-up check of the level's scripts: every function the game reaches
// in them by name must be defined, or the game says which ones in one line
// and stops. A missing function would otherwise fail each time it is
// reached (a trigger box, a continue) and leave the level without its logic.

// One function the scripts must define, and who calls it (for the message).
struct ScriptNeed {
    std::string function;
    std::string caller;
};

// The names the game's own code calls: the new game, the main menu, the
// player's abduction, the boss and the train.
const std::vector<std::string>& functionsTheGameCalls();

// The checkpoint numbers a script's text records with nuevoCheckpoint(<n>)
// written as a whole number; comments and strings are left out. A number
// the script computes cannot be known before it runs.
std::vector<int> checkpointsRecordedIn(const std::string& luaText);

// What the level's scripts must define, each name once: the events of the
// trigger boxes the host holds (by their flags, for the world's level
// number), "TAREAS_INICIO_JUEGO" and the game's other calls, the event and
// ending functions of the cutscenes held by `cutscenes` (may be null), and
// "restoreCheckpoint<n>" for checkpoint 0 (where a game starts) and every
// checkpoint the host's script files record by number. `triggerFile` and
// `cutsceneFile` only name the files in the callers.
std::vector<ScriptNeed> levelScriptNeeds(const CLogic& logic, const CCutscenePlayer* cutscenes,
                                         const std::string& triggerFile,
                                         const std::string& cutsceneFile);

// "" when the host's scripts define every need as a function; otherwise one
// line naming the script files and the functions they lack with their
// callers (the first few, then how many more).
std::string missingScriptFunctions(const CLogic& logic, const std::vector<ScriptNeed>& needs);
