#include "base/Log.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/LevelScriptCheck.h"
#include "scripting/Logic.h"
#include "tests/TempDir.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The checkpoints a script records by number are those a continue can
// restore; a number in a comment or a string, or a field of that name,
// records none.
TEST(LevelScriptCheckTest, CheckpointsAreReadFromTheCallsAlone) {
    struct Row {
        const char* fault;
        const char* lua;
        std::vector<int> checkpoints;
    };
    const Row rows[] = {
        {"a plain call was missed", "nuevoCheckpoint(3)", {3}},
        {"blanks around the number were missed", "nuevoCheckpoint ( 4 )\n", {4}},
        {"a call inside a function was missed", "function f()\n  nuevoCheckpoint(2)\nend", {2}},
        {"a number recorded twice was needed twice", "nuevoCheckpoint(1) nuevoCheckpoint(1)", {1}},
        {"a line comment recorded", "-- nuevoCheckpoint(7)\nnuevoCheckpoint(1)", {1}},
        {"a long comment recorded", "--[[ nuevoCheckpoint(7)\n]] nuevoCheckpoint(1)", {1}},
        {"a long comment of a level recorded", "--[==[ ]] nuevoCheckpoint(7) ]==]", {}},
        {"a string recorded", "x = 'nuevoCheckpoint(7)' y = \"nuevoCheckpoint(8)\"", {}},
        {"an escaped quote ended the string", "x = 'it\\'s nuevoCheckpoint(7)'", {}},
        {"a long string recorded", "x = [[nuevoCheckpoint(7)]]", {}},
        {"a field recorded", "t.nuevoCheckpoint(7) t:nuevoCheckpoint(8)", {}},
        {"a computed number was taken for a number",
         "nuevoCheckpoint(n) nuevoCheckpoint(2 + 1)",
         {}},
        {"a fraction was taken for a checkpoint", "nuevoCheckpoint(1.5)", {}},
        {"another function was taken for it", "nuevoCheckpointX(3) quitarTrigger(4)", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(checkpointsRecordedIn(r.lua), r.checkpoints);
    }
}

class LevelScriptCheckFixture : public ::testing::Test {
protected:
    LevelScriptCheckFixture() {
        std::filesystem::create_directories(dir.file("xml"));
        std::filesystem::create_directories(dir.file("lua"));
        world.level = 1;
        logic.setWorld(&world);
        logic.setDataFolder(dir.file(""));
    }
    ~LevelScriptCheckFixture() override { logic.shutdown(); }

    TempDir dir;
    CRecordingLogicWorld world;
    CLogic logic;
};

// Every function the game reaches by name is needed once, with its caller:
// the events the trigger boxes' flags ask for at the world's level number,
// the game's own calls, the cutscenes' events and endings, and a restore for
// checkpoint 0 and each checkpoint a script records.
TEST_F(LevelScriptCheckFixture, EveryFunctionTheGameReachesIsNeededWithItsCaller) {
    dir.write("xml/logica.xml",
              "<funciones_lua><funcion file='a.lua'/><funcion file='b.lua'/></funciones_lua>");
    dir.write("lua/a.lua", "function g() nuevoCheckpoint(3) end\n");
    dir.write("lua/b.lua", "-- nuevoCheckpoint(9)\nfunction h() nuevoCheckpoint(3) end\n");
    ASSERT_TRUE(logic.init("logica.xml"));
    ASSERT_TRUE(logic.loadTriggersText(
        "<logic_geometry>\n"
        "<logic_box ID='2' posicion='0 0 0' tamanyo='1 1 1' rotacion='0 0 0 1' "
        "onFirstEnter='true' onExit='true'/>\n"
        "<logic_box ID='5' posicion='0 0 0' tamanyo='1 1 1' rotacion='0 0 0 1' "
        "onEnter='true' onStay='true'/>\n"
        "<logic_box ID='7' posicion='0 0 0' tamanyo='1 1 1' rotacion='0 0 0 1'/>\n"
        "</logic_geometry>",
        "triggers.xml"));
    CCutscenePlayer cutscenes;
    ASSERT_TRUE(cutscenes.loadText(&logic,
                                   "<cutscenes><cutscene ID='1' duration='2' ending_function='fin'>"
                                   "<evento function='paso' timestamp='0'/>"
                                   "<evento function='paso' timestamp='1'/>"
                                   "</cutscene></cutscenes>",
                                   "cutscenes.xml"));
    const std::vector<ScriptNeed> needs = levelScriptNeeds(logic, &cutscenes, "T.xml", "C.xml");
    std::vector<std::string> named;
    for (const ScriptNeed& n : needs) {
        named.push_back(n.function + " <- " + n.caller);
    }
    std::vector<std::string> expected = {
        "onFirstEnterVol1_2 <- box 2 of T.xml", "onExitVol1_2 <- box 2 of T.xml",
        "onEnterVol1_5 <- box 5 of T.xml", "onStayVol1_5 <- box 5 of T.xml"};
    for (const std::string& name : functionsTheGameCalls()) {
        expected.push_back(name + " <- the game");
    }
    expected.insert(expected.end(), {"paso <- cutscene 1 of C.xml", "fin <- cutscene 1 of C.xml",
                                     "restoreCheckpoint0 <- the continue at checkpoint 0",
                                     "restoreCheckpoint3 <- the continue at checkpoint 3"});
    EXPECT_EQ(named, expected);
}

// Scripts that lack what the game reaches are one line naming the scripts
// and each missing function with its caller, the first few of a long list;
// scripts that define it all are no line. A global that is not a function
// does not stand for one.
TEST_F(LevelScriptCheckFixture, MissingFunctionsAreOneLineNamingEachWithItsCaller) {
    dir.write("xml/logica.xml", "<funciones_lua><funcion file='a.lua'/></funciones_lua>");
    dir.write("lua/a.lua", "function uno() end\ndos = 2\n");
    ASSERT_TRUE(logic.init("logica.xml"));
    const std::string script = dir.file("lua/a.lua");
    struct Row {
        const char* fault;
        std::vector<ScriptNeed> needs;
        std::string line;
    };
    std::vector<ScriptNeed> many;
    for (int i = 0; i < 10; ++i) {
        many.push_back({"f" + std::to_string(i), "c"});
    }
    const Row rows[] = {
        {"a defined function was missed", {{"uno", "x"}}, ""},
        {"a number was taken for a function",
         {{"uno", "x"}, {"dos", "box 2 of T.xml"}},
         "the level's scripts (" + script + ") do not define dos (called by box 2 of T.xml)"},
        {"a missing function went unsaid",
         {{"tres", "the game"}, {"cuatro", "cutscene 0 of C.xml"}},
         "the level's scripts (" + script +
             ") do not define tres (called by the game), cuatro "
             "(called by cutscene 0 of C.xml)"},
        {"a long list filled the line", many,
         "the level's scripts (" + script +
             ") do not define f0 (called by c), f1 (called by c), "
             "f2 (called by c), f3 (called by c), f4 (called by "
             "c), f5 (called by c), f6 (called by c), f7 (called "
             "by c) and 2 more"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(missingScriptFunctions(logic, r.needs), r.line);
    }
}

// The shipped level defines everything the game reaches in it.
TEST(LevelScriptCheckDataTest, TheShippedScriptsDefineAllTheGameReaches) {
    const std::string data = std::string(DROVANTA_SOURCE_DIR) + "/data/";
    CRecordingLogicWorld world;
    CLogic logic;
    logic.setWorld(&world);
    logic.setDataFolder(data);
    CLogCapture log;
    std::vector<LoadIssue> faults;
    ASSERT_TRUE(logic.init("logica.xml", &faults));
    EXPECT_TRUE(faults.empty());
    ASSERT_TRUE(logic.loadTriggers(data + "nivel_0/", "triggers.xml"));
    CCutscenePlayer cutscenes;
    ASSERT_TRUE(cutscenes.load(&logic, logic.getCutsceneFile()));
    const std::vector<ScriptNeed> needs = levelScriptNeeds(logic, &cutscenes, "t", "c");
    EXPECT_GE(needs.size(), 30u);
    EXPECT_EQ(missingScriptFunctions(logic, needs), "");
    logic.shutdown();
}

// The names the start-up check requires of the scripts for the game's own
// calls are those its code calls: a call left off the list could find
// nothing without a word.
TEST(LevelScriptCheckSourceTest, TheGamesCallsByNameAreThoseItsCodeMakes) {
    const std::regex call(R"((callScriptFunction|callScript|queueScript)\(\s*"(\w+)\")");
    std::set<std::string> called;
    const std::filesystem::path root(DROVANTA_SOURCE_DIR);
    for (const char* folder :
         {"base", "platform", "render", "world", "characters", "frontend", "scripting", "game"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") {
                continue;
            }
            std::ifstream in(entry.path());
            const std::string text(std::istreambuf_iterator<char>(in), {});
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                called.insert((*it)[2]);
            }
        }
    }
    const std::set<std::string> listed(functionsTheGameCalls().begin(),
                                       functionsTheGameCalls().end());
    EXPECT_EQ(called, listed);
}

}  // namespace
