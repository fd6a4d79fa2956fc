/*
 * Builds the list of Lua functions a level's scripts must define and checks that list against the
 * running script host. levelScriptNeeds gathers the names in a fixed order: trigger box events,
 * then the game's own calls, then cutscene functions, then restoreCheckpoint names. need keeps
 * each name once, with the first caller that asked for it. Checkpoint numbers come from a small
 * tokenizer run over each script's text, so calls written inside comments and strings are not
 * counted. missingScriptFunctions then asks the host which names are not functions and folds them
 * into one message line.
 */
#include "scripting/LevelScriptCheck.h"

#include "scripting/CutscenePlayer.h"
#include "scripting/ILogicWorld.h"
#include "scripting/Logic.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// The names every caller in the game's code passes as it stands; a test
// keeps this list and those callers alike.
const std::vector<std::string> kGameCalls = {
    "TAREAS_INICIO_JUEGO",      // the new game and every reload of level 0
    "camara_del_inicio_1",      // the main menu's new game
    "cutscenePostPlazaSalida",  // the end of the player's abduction
    "tutorial_boss",            // the boss's entrance
    "brothers_shoot",           // the train's riders
    "aliens_recta_final",       // the train's explosion
    "TAREAS_EXPLOSION_TREN",
};

// At `at`, "[" then any number of "=" then "[": the opening of a long
// string or comment, whose level (the "=" count) its closing repeats.
bool longBracketAt(const std::string& text, std::size_t at, std::size_t& level) {
    // Example: for "[==[" at 0, the two "=" bring i to 3, so level is 2; for "[=x" the check fails
    // at i = 2 and there is no long bracket.
    if (at >= text.size() || text[at] != '[') {
        return false;
    }
    std::size_t i = at + 1;
    while (i < text.size() && text[i] == '=') {
        ++i;
    }
    if (i >= text.size() || text[i] != '[') {
        return false;
    }
    level = i - at - 1;
    return true;
}

// Past the long bracket opened at `at` (of that level) and its closing.
std::size_t skipLong(const std::string& text, std::size_t at, std::size_t level) {
    // The search for the closing starts just past the opening (at + level + 2), so the opening's
    // own brackets cannot close it; an unclosed bracket runs to the end of the text.
    const std::string close = "]" + std::string(level, '=') + "]";
    const std::size_t end = text.find(close, at + level + 2);
    return end == std::string::npos ? text.size() : end + close.size();
}

struct LuaToken {
    enum Kind { Name, Number, Punct, Literal } kind;
    std::string text;
};

// The tokens of a Lua text as far as the search for calls needs them.
std::vector<LuaToken> tokenize(const std::string& text) {
    std::vector<LuaToken> tokens;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t level = 0;
        // A "--" followed by a long bracket is a block comment that may span lines; any other "--"
        // ends at the newline.
        if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            i += 2;
            if (longBracketAt(text, i, level)) {
                i = skipLong(text, i, level);
            } else {
                while (i < n && text[i] != '\n') {
                    ++i;
                }
            }
        } else if (c == '"' || c == '\'') {
            ++i;
            // A backslash skips the character after it, so an escaped quote does not end the
            // literal; an unclosed quote stops at the end of the line.
            while (i < n && text[i] != static_cast<char>(c) && text[i] != '\n') {
                i += text[i] == '\\' ? 2 : 1;
            }
            ++i;
            // Literals are kept with empty text: their token still breaks a call pattern, and a
            // name written inside a string never matches.
            tokens.push_back({LuaToken::Literal, ""});
        } else if (longBracketAt(text, i, level)) {
            i = skipLong(text, i, level);
            tokens.push_back({LuaToken::Literal, ""});
        } else if (std::isalpha(c) != 0 || c == '_') {
            const std::size_t start = i;
            while (i < n &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '_')) {
                ++i;
            }
            tokens.push_back({LuaToken::Name, text.substr(start, i - start)});
        } else if (std::isdigit(c) != 0) {
            const std::size_t start = i;
            // Letters and dots are taken in too, so "1.5", "0x10" or "2e3" each become one token;
            // isWholeNumber later rejects all but plain digits.
            while (i < n &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) != 0 || text[i] == '.')) {
                ++i;
            }
            tokens.push_back({LuaToken::Number, text.substr(start, i - start)});
        } else if (std::isspace(c) != 0) {
            ++i;
        } else {
            // Every other character becomes its own one-character token, which is how "(", ")",
            // "." and ":" reach checkpointsRecordedIn.
            tokens.push_back({LuaToken::Punct, std::string(1, static_cast<char>(c))});
            ++i;
        }
    }
    return tokens;
}

bool isWholeNumber(const std::string& text, int& value) {
    // At most nine digits keeps the value below INT_MAX, so atoi cannot overflow; "12" gives 12,
    // while "", "1.5" and "0x1" are refused.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char ch) {
            return std::isdigit(static_cast<unsigned char>(ch)) != 0;
        })) {
        return false;
    }
    value = std::atoi(text.c_str());
    return true;
}

void need(std::vector<ScriptNeed>& needs, const std::string& function, const std::string& caller) {
    // The first caller of a name is the one kept; later duplicates add nothing, and neither do
    // empty names such as a cutscene without an ending function.
    const bool known = std::any_of(needs.begin(), needs.end(),
                                   [&](const ScriptNeed& n) { return n.function == function; });
    if (!known && !function.empty()) {
        needs.push_back({function, caller});
    }
}

std::string readFile(const std::string& path) {
    // An unreadable file gives an empty text, which records no checkpoints.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

const std::vector<std::string>& functionsTheGameCalls() {
    return kGameCalls;
}

std::vector<int> checkpointsRecordedIn(const std::string& luaText) {
    const std::vector<LuaToken> tokens = tokenize(luaText);
    std::vector<int> checkpoints;
    // The pattern needs four tokens (name, "(", number, ")"), hence i + 3 < size. Example:
    // nuevoCheckpoint(3) yields 3, while nuevoCheckpoint(n), nuevoCheckpoint(1.5) and
    // obj:nuevoCheckpoint(4) yield nothing. A number seen twice is kept once, in the order it was
    // first seen.
    for (std::size_t i = 0; i + 3 < tokens.size(); ++i) {
        // A field of that name (x.nuevoCheckpoint) is not the game's function.
        const bool field = i > 0 && tokens[i - 1].kind == LuaToken::Punct &&
                           (tokens[i - 1].text == "." || tokens[i - 1].text == ":");
        int number = 0;
        if (!field && tokens[i].kind == LuaToken::Name && tokens[i].text == "nuevoCheckpoint" &&
            tokens[i + 1].text == "(" && tokens[i + 2].kind == LuaToken::Number &&
            tokens[i + 3].text == ")" && isWholeNumber(tokens[i + 2].text, number) &&
            std::find(checkpoints.begin(), checkpoints.end(), number) == checkpoints.end()) {
            checkpoints.push_back(number);
        }
    }
    return checkpoints;
}

std::vector<ScriptNeed> levelScriptNeeds(const CLogic& logic, const CCutscenePlayer* cutscenes,
                                         const std::string& triggerFile,
                                         const std::string& cutsceneFile) {
    std::vector<ScriptNeed> needs;
    ILogicWorld* world = logic.getWorld();
    // Without a world the level number is 0, so the box function names use 0 as their prefix.
    const int level = world != nullptr ? world->levelNumber() : 0;
    for (const TLogicBox* box : logic.getTriggers()) {
        const std::string caller = "box " + std::to_string(box->id) + " of " + triggerFile;
        // Example: in level 2, box 5 with onEnter set needs "onEnterVol2_5".
        const std::string suffix = std::to_string(level) + "_" + std::to_string(box->id);
        if (box->onFirstEnter) {
            need(needs, "onFirstEnterVol" + suffix, caller);
        }
        if (box->onEnter) {
            need(needs, "onEnterVol" + suffix, caller);
        }
        if (box->onStay) {
            need(needs, "onStayVol" + suffix, caller);
        }
        if (box->onExit) {
            need(needs, "onExitVol" + suffix, caller);
        }
    }
    for (const std::string& name : kGameCalls) {
        need(needs, name, "the game");
    }
    if (cutscenes != nullptr) {
        const auto& all = cutscenes->getCutscenes();
        // The index in the player's list is the cutscene's id in the message; empty slots are
        // skipped without shifting the ids that follow.
        for (std::size_t id = 0; id < all.size(); ++id) {
            if (all[id] == nullptr) {
                continue;
            }
            const std::string caller = "cutscene " + std::to_string(id) + " of " + cutsceneFile;
            for (const TCutsceneEvent& event : all[id]->events) {
                need(needs, event.function, caller);
            }
            need(needs, all[id]->endingFunction, caller);
        }
    }
    // Checkpoint 0 is needed even when no script records it; numbers found in several files are
    // merged, once each.
    std::vector<int> checkpoints = {0};
    for (const std::string& script : logic.getScriptFiles()) {
        for (int n : checkpointsRecordedIn(readFile(logic.getDataFolder() + "lua/" + script))) {
            if (std::find(checkpoints.begin(), checkpoints.end(), n) == checkpoints.end()) {
                checkpoints.push_back(n);
            }
        }
    }
    // Sorted so the restoreCheckpoint needs come out in ascending order, whatever order the files
    // were read in.
    std::sort(checkpoints.begin(), checkpoints.end());
    for (int n : checkpoints) {
        need(needs, "restoreCheckpoint" + std::to_string(n),
             "the continue at checkpoint " + std::to_string(n));
    }
    return needs;
}

std::string missingScriptFunctions(const CLogic& logic, const std::vector<ScriptNeed>& needs) {
    // Enough to place the fault; an empty script lacks dozens.
    constexpr std::size_t kNamed = 8;
    std::vector<const ScriptNeed*> missing;
    for (const ScriptNeed& n : needs) {
        // This asks the live Lua state, so the answer reflects only what the scripts have defined
        // so far; with no state, every need counts as missing.
        if (!logic.isFunctionDefined(n.function)) {
            missing.push_back(&n);
        }
    }
    if (missing.empty()) {
        return {};
    }
    std::string scripts;
    for (const std::string& script : logic.getScriptFiles()) {
        scripts += (scripts.empty() ? "" : ", ") + logic.getDataFolder() + "lua/" + script;
    }
    std::string line = "the level's scripts (" + scripts + ") do not define ";
    // Example: with 11 missing, eight are named with their callers and " and 3 more" is appended.
    for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) {
        line +=
            (i == 0 ? "" : ", ") + missing[i]->function + " (called by " + missing[i]->caller + ")";
    }
    if (missing.size() > kNamed) {
        line += " and " + std::to_string(missing.size() - kNamed) + " more";
    }
    return line;
}
