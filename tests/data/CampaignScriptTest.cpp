// The level scripts as shipped carry a game from the menu plaza to the boss:
// every function they call exists with an accepted argument count, every
// trigger event and checkpoint restore they can reach is defined, and a run
// through every trigger box in campaign order logs no script error.

#include "base/Log.h"
#include "characters/ActorManager.h"
#include "characters/Boss.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/XMLAudio.h"
#include "scripting/Logic.h"
#include "scripting/XML_LUA_functions.h"
#include "scripting/XML_logic_geometry.h"
#include "tests/TempDir.h"
#include "tests/data/ScriptInterface.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/CartelManager.h"
#include "world/XMLObjetos_colision_escenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kData = "./data/";

// ---- A small reader of the scripts' calls -----------------------------------

struct ScriptCall {
    std::string name;
    int line = 0;
    int argCount = 0;
    // The arguments that are a single string literal, by position ("" else).
    std::vector<std::string> literals;
    std::vector<bool> isLiteral;
    // Each argument's tokens run together ("-4.5", "n+1").
    std::vector<std::string> tokens;
};

struct ScriptUses {
    std::set<std::string> defined;
    std::vector<ScriptCall> calls;
};

struct Token {
    enum Kind { Name, String, Number, Punct } kind;
    std::string text;
    int line;
};

std::vector<Token> tokenize(const std::string& text) {
    std::vector<Token> out;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else if (c == '"' || c == '\'') {
            std::string s;
            ++i;
            while (i < text.size() && text[i] != c) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                }
                s += text[i++];
            }
            ++i;
            out.push_back({Token::String, s, line});
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            std::string s;
            while (i < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
                s += text[i++];
            }
            out.push_back({Token::Name, s, line});
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            std::string s;
            while (i < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.')) {
                s += text[i++];
            }
            out.push_back({Token::Number, s, line});
        } else {
            out.push_back({Token::Punct, std::string(1, c), line});
            ++i;
        }
    }
    return out;
}

// Definitions ("function name(") and calls ("name(") of plain global names.
ScriptUses readScript(const std::string& text) {
    static const std::set<std::string> kKeywords = {"function", "if",    "and",   "or",     "not",
                                                    "return",   "while", "until", "elseif", "then",
                                                    "else",     "end",   "local", "in"};
    ScriptUses uses;
    const std::vector<Token> t = tokenize(text);
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::Name || t[i + 1].text != "(" || kKeywords.count(t[i].text)) {
            continue;
        }
        if (i > 0 && t[i - 1].text == "function") {
            uses.defined.insert(t[i].text);
            continue;
        }
        if (i > 0 && (t[i - 1].text == "." || t[i - 1].text == ":")) {
            continue;
        }
        ScriptCall call;
        call.name = t[i].text;
        call.line = t[i].line;
        int depth = 0;
        std::vector<Token> arg;
        auto closeArg = [&] {
            ++call.argCount;
            const bool literal = arg.size() == 1 && arg[0].kind == Token::String;
            call.isLiteral.push_back(literal);
            call.literals.push_back(literal ? arg[0].text : "");
            std::string raw;
            for (const Token& tok : arg) {
                raw += tok.text;
            }
            call.tokens.push_back(raw);
            arg.clear();
        };
        std::size_t j = i + 1;
        for (; j < t.size(); ++j) {
            const std::string& s = t[j].text;
            if (t[j].kind == Token::Punct && (s == "(" || s == "{" || s == "[")) {
                if (depth++ == 0) {
                    continue;
                }
            } else if (t[j].kind == Token::Punct && (s == ")" || s == "}" || s == "]")) {
                if (--depth == 0) {
                    if (!arg.empty() || call.argCount > 0) {
                        closeArg();
                    }
                    break;
                }
            } else if (depth == 1 && t[j].kind == Token::Punct && s == ",") {
                closeArg();
                continue;
            }
            arg.push_back(t[j]);
        }
        uses.calls.push_back(call);
    }
    return uses;
}

// The arguments of the game's functions that name a script function to run.
struct NamedFunctionArg {
    const char* function;
    int position;
};
const NamedFunctionArg kNamedFunctionArgs[] = {
    {"ejecutar_funcion", 0},
    {"encolarFuncion", 1},
    {"encolarFuncionGrupo", 1},
    {"encolarFuncionTrasTodos", 0},
    {"encolarOvni", 0},
    {"encolarOvni", 1},
    {"instanciarEnemigoCombateBoss", 2},
};

struct TriggerEvents {
    int level;
    std::vector<LogicBoxDesc> boxes;
};

// Every fault the scripts and trigger boxes may hold, as one line each.
std::vector<std::string> campaignFaults(const std::string& scripts,
                                        const std::vector<TriggerEvents>& levels,
                                        const std::vector<std::string>& calledByTheGame) {
    std::vector<std::string> faults;
    const ScriptUses uses = readScript(scripts);
    std::map<std::string, const ScriptInterfaceEntry*> game;
    for (const ScriptInterfaceEntry& e : kScriptInterface) {
        game[e.name] = &e;
    }
    for (const std::string& name : uses.defined) {
        if (game.count(name)) {
            faults.push_back("redefines game function " + name);
        }
    }
    auto where = [](const ScriptCall& c) { return " (line " + std::to_string(c.line) + ")"; };
    for (const ScriptCall& c : uses.calls) {
        const auto it = game.find(c.name);
        if (it == game.end()) {
            if (!uses.defined.count(c.name)) {
                faults.push_back("calls undefined " + c.name + where(c));
            } else if (c.argCount != 0) {
                faults.push_back("passes arguments to script function " + c.name + where(c));
            }
            continue;
        }
        if (!acceptsCount(*it->second, c.argCount)) {
            faults.push_back(c.name + " with " + std::to_string(c.argCount) + " arguments" +
                             where(c));
        }
        for (const NamedFunctionArg& named : kNamedFunctionArgs) {
            const std::size_t p = static_cast<std::size_t>(named.position);
            if (c.name == named.function && p < c.isLiteral.size()) {
                if (!c.isLiteral[p]) {
                    faults.push_back(c.name + " names its function by an expression" + where(c));
                } else if (!uses.defined.count(c.literals[p])) {
                    faults.push_back(c.name + " names undefined " + c.literals[p] + where(c));
                }
            }
        }
        if (c.name == "nuevoCheckpoint" && c.argCount == 1) {
            const std::string& n = c.tokens[0];
            const bool number = !n.empty() && std::all_of(n.begin(), n.end(), [](char ch) {
                return std::isdigit(static_cast<unsigned char>(ch));
            });
            if (!number) {
                faults.push_back("nuevoCheckpoint of an expression" + where(c));
            } else if (!uses.defined.count("restoreCheckpoint" + n)) {
                faults.push_back("no restoreCheckpoint" + n + where(c));
            }
        }
    }
    for (const TriggerEvents& level : levels) {
        for (const LogicBoxDesc& box : level.boxes) {
            const std::pair<bool, const char*> events[] = {{box.onFirstEnter, "onFirstEnterVol"},
                                                           {box.onEnter, "onEnterVol"},
                                                           {box.onStay, "onStayVol"},
                                                           {box.onExit, "onExitVol"}};
            for (const auto& [on, prefix] : events) {
                const std::string name =
                    prefix + std::to_string(level.level) + "_" + std::to_string(box.id);
                if (on && !uses.defined.count(name)) {
                    faults.push_back("no " + name);
                }
            }
        }
    }
    for (const std::string& name : calledByTheGame) {
        if (!uses.defined.count(name)) {
            faults.push_back("no " + name);
        }
    }
    return faults;
}

const std::vector<std::string> kCalledByTheGame = {
    "TAREAS_INICIO_JUEGO", "camara_del_inicio_1",   "cutscenePostPlazaSalida", "tutorial_boss",
    "aliens_recta_final",  "TAREAS_EXPLOSION_TREN", "brothers_shoot",
};

std::string shippedScripts() {
    XML_LUA_functions reader;
    EXPECT_TRUE(reader.parseFile(kData + "xml/logica.xml")) << reader.getError();
    std::string text;
    for (const std::string& file : reader.scriptFiles) {
        text += TempDir::read(kData + "lua/" + file) + "\n";
    }
    return text;
}

std::vector<LogicBoxDesc> levelBoxes(int level) {
    XML_logic_geometry reader;
    const std::string path = kData + "nivel_" + std::to_string(level) + "/triggers.xml";
    EXPECT_TRUE(reader.parseFile(path)) << reader.getError();
    return reader.boxes;
}

LogicBoxDesc box(int id, bool firstEnter, bool enter) {
    LogicBoxDesc d{};
    d.id = id;
    d.onFirstEnter = firstEnter;
    d.onEnter = enter;
    return d;
}

TEST(CampaignScriptTest, TheInterfaceListsEveryGameFunctionOnce) {
    std::set<std::string> names;
    for (const ScriptInterfaceEntry& e : kScriptInterface) {
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
    }
    EXPECT_EQ(names.size(), 137u);
    // The host registers every function of the list.
    CRecordingLogicWorld world;
    CLogic logic;
    logic.setWorld(&world);
    TempDir dir;
    std::filesystem::create_directories(dir.file("xml"));
    dir.write("xml/logica.xml", "<funciones_lua/>");
    logic.setDataFolder(dir.file(""));
    ASSERT_TRUE(logic.init("logica.xml"));
    for (const std::string& name : names) {
        EXPECT_TRUE(logic.isFunctionDefined(name)) << "not registered: " << name;
    }
}

// The checker itself: each fault a script may hold is reported.
TEST(CampaignScriptTest, CheckerReportsEachKindOfFault) {
    struct Row {
        const char* fault;
        const char* script;
        std::vector<LogicBoxDesc> boxes;
        const char* mentions;
    };
    const std::string base =
        "function TAREAS_INICIO_JUEGO() nuevoCheckpoint(0) end\n"
        "function restoreCheckpoint0() end\n"
        "function camara_del_inicio_1() end function cutscenePostPlazaSalida() end\n"
        "function tutorial_boss() end function aliens_recta_final() end\n"
        "function TAREAS_EXPLOSION_TREN() end function brothers_shoot() end\n"
        "function onFirstEnterVol0_1() ponerCartel('boss', 0.5, 2) end\n";
    const Row rows[] = {
        {"misspelt game function",
         "function f() poner_muscia('pradera') end",
         {},
         "calls undefined poner_muscia"},
        {"too few arguments", "function f() encolarFuncion('f') end", {}, "encolarFuncion with 1"},
        {"too many arguments", "function f() uiVisible(true, 1) end", {}, "uiVisible with 2"},
        {"refused middle count",
         "function f() activateFixedCamera('1 2 3', true) end",
         {},
         "activateFixedCamera with 2"},
        {"none where one is needed",
         "function f() nuevoCheckpoint() end",
         {},
         "nuevoCheckpoint with 0"},
        {"queued name undefined",
         "function f() encolarFuncion(2, 'nadie') end",
         {},
         "names undefined nadie"},
        {"group call undefined",
         "function f() encolarFuncionGrupo(3, 'nadie') end",
         {},
         "names undefined nadie"},
        {"reinforcement loop undefined",
         "function f() instanciarEnemigoCombateBoss('0, 0, 0, 0', 5, 'bucle') end",
         {},
         "names undefined bucle"},
        {"checkpoint without restore",
         "function f() nuevoCheckpoint(7) end",
         {},
         "no restoreCheckpoint7"},
        {"checkpoint of an expression",
         "function f() nuevoCheckpoint(n + 1) end",
         {},
         "expression"},
        {"trigger event undefined", "", {box(9, true, false)}, "no onFirstEnterVol0_9"},
        {"enter event undefined", "", {box(1, true, true)}, "no onEnterVol0_1"},
        {"game function redefined", "function poner_musica(x) end", {}, "redefines"},
    };
    // The base script alone is sound.
    EXPECT_TRUE(campaignFaults(base, {{0, {box(1, true, false)}}}, kCalledByTheGame).empty());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::vector<LogicBoxDesc> boxes = row.boxes;
        const auto faults = campaignFaults(base + row.script, {{0, boxes}}, kCalledByTheGame);
        ASSERT_FALSE(faults.empty());
        bool found = false;
        for (const std::string& f : faults) {
            found = found || f.find(row.mentions) != std::string::npos;
        }
        EXPECT_TRUE(found) << faults[0];
    }
    // A call split over lines with a nested call counts its own arguments.
    const ScriptUses uses =
        readScript("function f()\n instanciarVaca('1 0 2 0',\n 0, g(1, 2))\nend");
    ASSERT_EQ(uses.calls.size(), 2u);
    EXPECT_EQ(uses.calls[0].argCount, 3);
    EXPECT_EQ(uses.calls[1].argCount, 2);
}

// How many numbers a literal argument must hold.
struct NumbersArg {
    const char* function;
    int position;
    std::size_t count;
    bool repeatToEnd = false;  // every argument from position on
};
const NumbersArg kNumbersArgs[] = {
    {"instanciarAlienMelee", 3, 4},
    {"instanciarAlienMelee", 6, 3, true},
    {"instanciarAlienPistolero", 3, 4},
    {"instanciarAlienPistolero", 6, 3, true},
    {"instanciarAlienIngeniero", 3, 4},
    {"instanciarAlienCaidoCielo", 3, 4},
    {"instanciarJimboCutscene", 3, 4},
    {"instanciarMeonCutscene", 3, 4},
    {"instanciarAlienBarriles", 3, 4},
    {"instanciarAlienDinamitero", 3, 4},
    {"instanciarAlienGag", 2, 4},
    {"instanciarAlienAnimadora", 2, 4},
    {"instanciarCobardica", 2, 4},
    {"instanciarCobardica", 3, 3},
    {"instanciarEnemigoCombateBoss", 0, 4},
    {"instanciarSpawnPoint", 3, 4},
    {"instanciarSpawnPoint", 10, 3, true},
    {"instanciarVaca", 0, 4},
    {"instanciarVaca", 3, 3, true},
    {"instanciarVacaBoss", 0, 4},
    {"instanciarVacaMenu", 0, 4},
    {"instanciarBarrilMenu", 0, 4},
    {"instanciarOvni", 0, 4},
    {"instanciarOvni", 8, 3, true},
    {"anyadirObjetoColisionTemporal", 0, 3},
    {"anyadirObjetoColisionTemporal", 1, 3},
    {"anyadirObjetoColisionTemporal", 2, 4},
    {"activar_efecto_ovni_sobre_player", 0, 3},
    {"crear_efecto", 1, 3},
};

// The AI types the spawn functions name, at the position they take it.
const std::pair<const char*, int> kAITypeArgs[] = {
    {"instanciarAlienMelee", 2},     {"instanciarAlienPistolero", 2},
    {"instanciarAlienIngeniero", 2}, {"instanciarAlienCaidoCielo", 2},
    {"instanciarJimboCutscene", 2},  {"instanciarMeonCutscene", 2},
    {"instanciarAlienBarriles", 2},  {"instanciarAlienDinamitero", 2},
};

std::size_t numbersIn(const std::string& text) {
    std::vector<float> numbers;
    return readNumberList(text, numbers) ? numbers.size() : 0;
}

// Places, points and AI types: a malformed one makes the game refuse the
// call with a warning, so the alien, cow or wall would silently be missing.
TEST(CampaignScriptTest, ShippedPlacesPointsAndAITypesAreWellFormed) {
    std::set<std::string> aiTypes;
    {
        std::ifstream in(kData + "xml/parametrosTiposIA.xml");
        const std::string xml((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        const std::regex type(R"re(<tipoIA\s+name="([^"]+)")re");
        for (std::sregex_iterator it(xml.begin(), xml.end(), type), end; it != end; ++it) {
            aiTypes.insert((*it)[1]);
        }
    }
    ASSERT_FALSE(aiTypes.empty());
    int checked = 0;
    for (const ScriptCall& c : readScript(shippedScripts()).calls) {
        for (const NumbersArg& a : kNumbersArgs) {
            if (c.name != a.function) {
                continue;
            }
            const int last = a.repeatToEnd ? c.argCount - 1 : a.position;
            for (int p = a.position; p <= last && p < c.argCount; ++p) {
                SCOPED_TRACE(c.name + " line " + std::to_string(c.line) + " argument " +
                             std::to_string(p + 1));
                ASSERT_TRUE(c.isLiteral[static_cast<std::size_t>(p)]);
                EXPECT_EQ(numbersIn(c.literals[static_cast<std::size_t>(p)]), a.count)
                    << "'" << c.literals[static_cast<std::size_t>(p)] << "'";
                ++checked;
            }
        }
        for (const auto& [function, position] : kAITypeArgs) {
            if (c.name == function && position < c.argCount) {
                EXPECT_TRUE(aiTypes.count(c.literals[static_cast<std::size_t>(position)]))
                    << c.name << " line " << c.line << ": AI type '"
                    << c.literals[static_cast<std::size_t>(position)] << "'";
            }
        }
    }
    EXPECT_GE(checked, 40);
}

// Where the scripts put the player and the aliens: on the level's walkable
// ground (the plan's floor under x, z) and inside its walls.
TEST(CampaignScriptTest, ShippedPlacesStandOnTheWalkableGround) {
    auto floorAt = [](float x, float z, float& y) {
        if (z >= 255.0f) {
            y = 48.87f;
            return x >= -44.5f && x <= 35.5f && z <= 340.0f;
        }
        y = z <= 40.0f ? 0.0f : 48.87f * (z - 40.0f) / 215.0f;
        return x > -55.0f && x < 55.0f && z > -70.0f;
    };
    int checked = 0;
    for (const ScriptCall& c : readScript(shippedScripts()).calls) {
        std::vector<float> xyz;
        int place = -1;
        if (c.name == "mover_player" && c.argCount >= 4) {
            for (int i = 0; i < 3; ++i) {
                xyz.push_back(std::stof(c.tokens[static_cast<std::size_t>(i)]));
            }
        } else if (c.name.rfind("instanciarAlien", 0) == 0 || c.name == "instanciarJimboCutscene" ||
                   c.name == "instanciarMeonCutscene") {
            place = c.name == "instanciarAlienGag" || c.name == "instanciarAlienAnimadora" ? 2 : 3;
        } else if (c.name == "instanciarCobardica") {
            place = 2;
        } else if (c.name == "instanciarEnemigoCombateBoss" || c.name == "instanciarVaca" ||
                   c.name == "instanciarVacaBoss") {
            place = 0;
        }
        if (place >= 0 && place < c.argCount) {
            readNumberList(c.literals[static_cast<std::size_t>(place)], xyz);
        }
        if (xyz.size() < 3) {
            continue;
        }
        SCOPED_TRACE(c.name + " line " + std::to_string(c.line));
        float y = 0.0f;
        EXPECT_TRUE(floorAt(xyz[0], xyz[2], y)) << xyz[0] << ", " << xyz[2];
        EXPECT_NEAR(xyz[1], y, 0.05f) << "at z " << xyz[2];
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

// Every trigger box of the level stands on its walkable ground: its floor
// lies inside the box, and it is tall enough for the player's body.
TEST(CampaignScriptTest, TriggerBoxesStandOnTheWalkableGround) {
    for (const LogicBoxDesc& b : levelBoxes(0)) {
        SCOPED_TRACE("box " + std::to_string(b.id));
        const float z = b.position.z;
        const float floor = z >= 255.0f  ? 48.87f
                            : z <= 40.0f ? 0.0f
                                         : 48.87f * (z - 40.0f) / 215.0f;
        const float bottom = b.position.y - b.size.y / 2.0f;
        const float top = b.position.y + b.size.y / 2.0f;
        EXPECT_LE(bottom, floor + 0.2f);
        EXPECT_GE(top, floor + 2.0f);
        EXPECT_GT(b.position.x + b.size.x / 2.0f, -44.5f);
        EXPECT_LT(b.position.x - b.size.x / 2.0f, 35.5f);
    }
}

TEST(CampaignScriptTest, ShippedScriptsCallOnlyWhatExistsWithAcceptedCounts) {
    const std::string scripts = shippedScripts();
    ASSERT_FALSE(scripts.empty());
    const std::vector<std::string> faults =
        campaignFaults(scripts, {{0, levelBoxes(0)}}, kCalledByTheGame);
    for (const std::string& f : faults) {
        ADD_FAILURE() << f;
    }
    // The campaign reaches the boss and the train: the calls that carry it.
    const ScriptUses uses = readScript(scripts);
    std::set<std::string> called;
    for (const ScriptCall& c : uses.calls) {
        called.insert(c.name);
    }
    for (const char* name : {"instanciarSpawnPoint",
                             "instanciarAlienMelee",
                             "instanciarAlienPistolero",
                             "instanciarAlienIngeniero",
                             "instanciarAlienCaidoCielo",
                             "instanciarAlienAnimadora",
                             "instanciarAlienBarriles",
                             "instanciarAlienDinamitero",
                             "instanciarJimboCutscene",
                             "instanciarMeonCutscene",
                             "instanciarAlienGag",
                             "instanciarCobardica",
                             "paso_cutscene_abduccion",
                             "instanciarTren",
                             "dar_permiso_aliens_tren",
                             "hacer_explotar_tren",
                             "instanciarBoss",
                             "activar_boss",
                             "instanciarEnemigoCombateBoss",
                             "setCameraBoss_far",
                             "activar_tutorial",
                             "activar_tutorial_bloqueante",
                             "poner_musica",
                             "nuevoCheckpoint"}) {
        EXPECT_TRUE(called.count(name)) << "the campaign never calls " << name;
    }
}

// ---- The campaign played through the host -----------------------------------

const char* const kWaveAndBossFunctions[] = {
    "instanciarAlienBarriles", "instanciarAlienDinamitero", "instanciarAlienIngeniero",
    "instanciarAlienCaidoCielo", "instanciarAlienAnimadora", "instanciarJimboCutscene",
    "instanciarMeonCutscene", "instanciarAlienGag", "instanciarCobardica",
    "comienza_cobardicas", "dispararJimboCutscene", "instanciarBoss", "activar_boss",
};

// Stands in for the wave and boss functions; counts the calls.
int& waveAndBossCalls() {
    static int calls = 0;
    return calls;
}

void countWaveAndBossCall(CLogic&, const ScriptArgs&) {
    ++waveAndBossCalls();
}

class CampaignRun : public ::testing::Test {
protected:
    CampaignRun() : player(collision) {
        waveAndBossCalls() = 0;
        world.collision = &collision;
        world.tutorial = true;
        world.actorMgr = &actors;
        // Groups 0 to 29 exist and hold aliens until the test wipes them out.
        world.groupsOver.assign(30, false);
        logic.setWorld(&world);
        // The world has no enemy manager, so the wave and boss functions
        // would do nothing here: count them instead, to see the campaign
        // reaches its waves and its boss.
        const std::set<std::string> counted(std::begin(kWaveAndBossFunctions),
                                            std::end(kWaveAndBossFunctions));
        for (const ScriptInterfaceEntry& e : kScriptInterface) {
            if (counted.count(e.name)) {
                logic.registerFunction({e.name, 0, kNoMaxArgs, {}, false, &countWaveAndBossCall});
            }
        }
        logic.setDataFolder(kData);
        EXPECT_TRUE(logic.init("logica.xml"));
        EXPECT_TRUE(logic.loadTriggers(kData + "nivel_0/", "triggers.xml"));
    }
    ~CampaignRun() override { logic.shutdown(); }

    // Ground height of the level's walkable floor at z on the road.
    static float groundAt(float z) {
        if (z <= 40.0f) {
            return 0.0f;
        }
        if (z >= 255.0f) {
            return 48.87f;
        }
        return 48.87f * (z - 40.0f) / 215.0f;
    }
    // The player's body walks up the road from z0 to z1 at x, one frame per
    // half metre, its centre a metre above the ground.
    void walk(float x, float z0, float z1) {
        for (float z = z0; z <= z1; z += 0.5f) {
            player.moveTo(x, groundAt(z) + 1.0f, z);
            logic.update(1.0f / 60.0f);
        }
    }
    // Seconds of play with the player standing still.
    void wait(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.1f) {
            logic.update(0.1f);
        }
    }
    // Every alien group is wiped out for one frame, then refilled.
    void wipeOutGroups() {
        world.groupsOver.assign(30, true);
        logic.update(1.0f / 60.0f);
        world.groupsOver.assign(30, false);
    }
    std::vector<int> checkpointsSaved() const {
        std::vector<int> out;
        for (const std::string& c : world.calls) {
            if (c.rfind("player.save ", 0) == 0) {
                out.push_back(std::stoi(c.substr(12)));
            }
        }
        return out;
    }

    CCollisionWorld collision;
    CActorManager actors;
    CRecordingLogicWorld world;
    CLogic logic;
    PlayerBody player;
};

TEST_F(CampaignRun, EveryBoxInCampaignOrderRunsWithoutAScriptError) {
    CLogCapture log;
    // Main menu: the player held in the plaza, then a new game.
    walk(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(logic.callFunction("camara_del_inicio_1"));
    EXPECT_TRUE(logic.callFunction("TAREAS_INICIO_JUEGO"));
    // Out of the plaza (box 1): the saucers' raid.
    walk(0.0f, 0.5f, 30.0f);
    wait(3.0f);
    // The meadow's north edge (box 5): the player is taken, then dropped.
    walk(0.0f, 30.5f, 38.0f);
    wait(2.0f);
    EXPECT_TRUE(logic.callFunction("cutscenePostPlazaSalida"));
    // Wave A (box 2) until its groups are over.
    walk(0.0f, 56.0f, 70.0f);
    wait(20.0f);
    wipeOutGroups();
    // Wave B (box 6) until its groups are over; the train then starts.
    walk(0.0f, 90.0f, 134.0f);
    wait(3.0f);
    wipeOutGroups();
    wait(4.0f);
    // The train stops, its fighters fall, it blows up.
    EXPECT_TRUE(logic.callFunction("brothers_shoot"));
    wait(13.0f);
    wipeOutGroups();
    EXPECT_TRUE(logic.callFunction("aliens_recta_final"));
    EXPECT_TRUE(logic.callFunction("TAREAS_EXPLOSION_TREN"));
    wipeOutGroups();
    // The arena (box 3): the boss, its reinforcements and hints.
    walk(0.0f, 190.0f, 262.0f);
    walk(-4.5f, 262.0f, 268.0f);
    wait(40.0f);
    EXPECT_TRUE(logic.callFunction("tutorial_boss"));

    for (const LogRecord& r : log.records()) {
        EXPECT_LT(r.level, LogLevel::Warning) << r.text;
    }
    // Every checkpoint was recorded, in order.
    const std::vector<int> saved = checkpointsSaved();
    std::vector<int> firsts;
    for (int n : saved) {
        if (std::find(firsts.begin(), firsts.end(), n) == firsts.end()) {
            firsts.push_back(n);
        }
    }
    EXPECT_EQ(firsts, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The later waves' and the boss's functions were reached.
    EXPECT_GE(waveAndBossCalls(), 10);
}

TEST_F(CampaignRun, EveryCheckpointRestoresWithoutAScriptError) {
    CLogCapture log;
    EXPECT_TRUE(logic.callFunction("TAREAS_INICIO_JUEGO"));
    for (int n = 0; n <= 6; ++n) {
        SCOPED_TRACE(n);
        world.calls.clear();
        logic.restoreCheckpoint(n);
        wait(5.0f);
        wipeOutGroups();
        // The host's part ran before the script's: the restore reached it.
        EXPECT_NE(std::find(world.calls.begin(), world.calls.end(), "player.restore"),
                  world.calls.end());
    }
    for (const LogRecord& r : log.records()) {
        EXPECT_LT(r.level, LogLevel::Warning) << r.text;
    }
}

// The boss's repeated hint is about its weak points: the level's
// "tutorial_boss" shows the sign the boss takes down when the hero falls,
// and carteles.xml defines it.
TEST_F(CampaignRun, BossHintShowsTheWeakPointSignTheBossTakesDown) {
    CCartelManager signs;
    CCartelManager::Services services;
    services.folder = kData + "xml/";
    signs.setServices(services);
    ASSERT_TRUE(signs.load());
    world.signs = &signs;
    EXPECT_TRUE(logic.callFunction("tutorial_boss"));
    ASSERT_EQ(signs.getShown().size(), 1u);
    EXPECT_EQ(signs.getShown()[0].name, CFinal_Boss::kHintSign);
    EXPECT_FALSE(signs.getShown()[0].images.empty()) << "the hint has no picture";
    world.signs = nullptr;
}

// The arena's reinforcements find the hero by the arena's own points (the
// level's "wpt_boss"), not by the road's, whose last one waits at the
// arena's mouth: from the fight's start, and after its checkpoint is
// restored.
TEST_F(CampaignRun, BossFightGivesTheAliensTheArenasPaths) {
    XMLObjetos_colision_escenario level;
    ASSERT_TRUE(level.parseFile(kData + "nivel_0/colisiones_escenario.xml"));
    ASSERT_FALSE(level.getAlternativeWaypoints().empty());
    ASSERT_NE(level.getWaypoints(), level.getAlternativeWaypoints());
    const struct {
        const char* fault;
        bool restore;  // else the fight starts
    } rows[] = {
        {"the fight started on the road's paths", false},
        {"the fight's checkpoint restored the road's paths", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        collision.setWaypoints(level.getWaypoints());
        collision.setAlternativeWaypoints(level.getAlternativeWaypoints());
        if (row.restore) {
            logic.restoreCheckpoint(6);
        } else {
            EXPECT_TRUE(logic.callFunction("onFirstEnterVol0_3"));
            wait(5.0f);  // the robot's entrance, then the fight
        }
        EXPECT_EQ(collision.getWaypoints(), level.getAlternativeWaypoints());
    }
}

// A restore puts the player before the box of its stretch and re-arms it,
// so walking on starts that stretch again: wave A's box fires a second time.
TEST_F(CampaignRun, RestoredWaveStartsAgainWhenThePlayerWalksIn) {
    CLogCapture log;
    EXPECT_TRUE(logic.callFunction("TAREAS_INICIO_JUEGO"));
    walk(0.0f, 56.0f, 70.0f);
    logic.restoreCheckpoint(2);
    world.calls.clear();
    walk(0.0f, 60.0f, 70.0f);
    const std::vector<int> saved = checkpointsSaved();
    EXPECT_EQ(saved, (std::vector<int>{2}));
    for (const LogRecord& r : log.records()) {
        EXPECT_LT(r.level, LogLevel::Warning) << r.text;
    }
}

// A new game calls the level's start behind the new-game screen's black and
// logo. The screen itself clears the signs, lifts the black and starts the
// plaza's song 1.25 s later, and hands over the controls 0.5 s after that;
// the level's start must not do any of it first. Once the player has the
// controls the MOVE sign shows, and the start's checkpoint is recorded with
// the song the screen started.
TEST_F(CampaignRun, NewGameStartLeavesTheBlackTheSignsAndTheSongToTheNewGameScreen) {
    CLogCapture log;
    CCartelManager signs;
    CCartelManager::Services services;
    int tintResets = 0;
    services.resetTint = [&tintResets] { ++tintResets; };
    services.setTint = [](std::uint8_t, std::uint8_t, std::uint8_t) {};
    signs.setServices(services);
    ASSERT_TRUE(
        signs.loadText("<carteles><cartel name='fundido_negro'/>"
                       "<cartel name='tut_mover'/></carteles>",
                       "carteles.xml"));
    CRecordingAudioBackend backend;
    XMLAudio audio;
    ASSERT_TRUE(audio.loadText(backend,
                               "<audio><song name='menu' file='menu.wav'/>"
                               "<song name='banjo' file='banjo.wav'/>"
                               "<song name='pradera' file='pradera.wav'/></audio>"));
    world.signs = &signs;
    world.sound = &audio;
    audio.playSongNow("menu");
    signs.showCartelInHoldOut("fundido_negro", 0.1f, 1.25f);
    backend.clearCalls();
    world.calls.clear();
    auto shown = [&signs](const char* name) {
        for (const TCartel& c : signs.getShown()) {
            if (c.name == name) {
                return true;
            }
        }
        return false;
    };
    auto recorded = [this](const char* call) {
        return std::find(world.calls.begin(), world.calls.end(), call) != world.calls.end();
    };

    // The screen's logo step: the level starts, then 1.25 s pass.
    walk(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(logic.callFunction("TAREAS_INICIO_JUEGO"));
    for (int i = 0; i < 75; ++i) {
        logic.update(1.0f / 60.0f);
    }
    EXPECT_TRUE(shown("fundido_negro")) << "the black was lifted behind the logo";
    EXPECT_FALSE(shown("tut_mover")) << "the MOVE sign shows before play";
    EXPECT_EQ(tintResets, 0);
    EXPECT_FALSE(recorded("tint.reset")) << "the tint was lifted behind the logo";
    EXPECT_EQ(backend.calls(), std::vector<std::string>{}) << "the music was touched";
    EXPECT_FALSE(recorded("player.save 0")) << "the start recorded before its song";

    // The screen clears the signs, starts the plaza's song and 0.5 s later
    // hands over the controls; a quarter of a second into play:
    signs.clear();
    audio.setMusicVolume(0.5f);
    audio.playSongNow("banjo");
    backend.clearCalls();
    for (int i = 0; i < 48; ++i) {
        logic.update(1.0f / 60.0f);
    }
    EXPECT_TRUE(shown("tut_mover")) << "no MOVE sign once the player has the controls";
    EXPECT_TRUE(recorded("player.save 0"));
    EXPECT_TRUE(recorded("song.save"));
    EXPECT_EQ(audio.getCurrentSongName(), "banjo");
    EXPECT_EQ(backend.calls(), std::vector<std::string>{}) << "a second song took over";
    for (const LogRecord& r : log.records()) {
        EXPECT_LT(r.level, LogLevel::Warning) << r.text;
    }
}

}  // namespace
