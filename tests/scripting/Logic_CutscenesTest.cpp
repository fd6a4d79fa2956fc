/*
 * Checks that scripts start and stop cutscenes by number through the world's cutscene player, and
 * that a logic file hands its cutscene file to that player. The table test gives each row its own
 * fixture, player entity and cutscene player, and reads back the playing index, the player's
 * control lock and the warning. The file test builds a data folder and runs init, a script and
 * player updates in order.
 */
#include "base/Log.h"
#include "scripting/CutscenePlayer.h"
#include "scripting/Logic.h"
#include "tests/TempDir.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Two cutscenes, IDs 0 and 2, leave slot 1 empty.
const char* kTwoCutscenes =
    "<cutscenes><cutscene ID='0' duration='9' ending_function='fin'/>"
    "<cutscene ID='2' duration='9' ending_function='fin'/></cutscenes>";

TEST(CutsceneScriptTest, ScriptsStartAndStopCutscenesByNumber) {
    struct Row {
        const char* fault;
        const char* script;
        int playing;
        bool warns;
    };
    // A playing value of -1 means none; only wrong arguments warn, while an empty slot is quietly
    // ignored.
    const Row rows[] = {
        {"a number starts that cutscene", "activarCutscene(2)", 2, false},
        {"a fraction is truncated", "activarCutscene(2.9)", 2, false},
        {"a numeric string is a number", "activarCutscene('0')", 0, false},
        {"an empty slot does nothing", "activarCutscene(1)", -1, false},
        {"no argument does nothing", "activarCutscene()", -1, true},
        {"two arguments do nothing", "activarCutscene(0, 2)", -1, true},
        {"a word does nothing", "activarCutscene('dos')", -1, true},
        {"stop ends what plays, whatever it is given", "activarCutscene(0) detenerCutscene(7, 'x')",
         -1, false},
        {"a second start while one plays is ignored", "activarCutscene(0) activarCutscene(2)", 0,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        LogicFixture f;
        TEntityPlayer player;
        CCutscenePlayer cutscenes;
        f.world.hero = &player;
        f.world.cutscenes = &cutscenes;
        ASSERT_TRUE(cutscenes.loadText(&f.logic, kTwoCutscenes, "c.xml"));
        CLogCapture log;
        f.run(row.script);
        EXPECT_EQ(cutscenes.getCurrentIndex(), row.playing);
        // The player entity loses control exactly while a cutscene plays.
        EXPECT_EQ(player.noControl, row.playing >= 0);
        EXPECT_EQ(log.contains("script function activarCutscene", LogLevel::Warning), row.warns);
        cutscenes.stop();
    }
}

TEST(CutsceneScriptTest, WithoutACutscenePlayerTheFunctionsDoNothing) {
    LogicFixture f;
    TEntityPlayer player;
    f.world.hero = &player;
    f.run("activarCutscene(0) detenerCutscene()");
    EXPECT_FALSE(player.noControl);
}

// The logic file names the cutscene file; the host hands it to the world's
// cutscene player, which reads it from the host's data folder and calls the
// scripts the logic file ran.
TEST(CutsceneScriptTest, LogicFileHandsItsCutsceneFileToThePlayer) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("xml"));
    std::filesystem::create_directories(dir.file("lua"));
    // The logic file lists two cutscene elements; the size check below expects 2 loaded after
    // init.
    dir.write("xml/logica.xml",
              "<funciones_lua><funcion file='s.lua'/><cutscene file='viejo.xml'/>"
              "<cutscene file='c.xml'/></funciones_lua>");
    dir.write("xml/c.xml",
              "<cutscenes><cutscene ID='1' duration='1'>"
              "<evento function='hola' timestamp='0.5'/></cutscene></cutscenes>");
    dir.write("lua/s.lua", "function hola() anotar('hola') end");
    CRecordingLogicWorld world;
    CLogic logic;
    CCutscenePlayer cutscenes;
    world.cutscenes = &cutscenes;
    logic.setWorld(&world);
    // Registers anotar with exactly one string argument, appending it to the shared journal so
    // scripts' runs can be checked.
    logic.registerFunction({"anotar", 1, 1, {ScriptArgKind::String}, false,
                            [](CLogic&, const ScriptArgs& args) {
                                scriptJournal().push_back(args[0].text);
                            }});
    logic.setDataFolder(dir.file(""));
    ASSERT_TRUE(logic.init("logica.xml"));
    ASSERT_EQ(cutscenes.getCutscenes().size(), 2u);
    scriptJournal().clear();
    ASSERT_TRUE(logic.runScriptText("activarCutscene(1)", "t.lua"));
    // The event is at timestamp 0.5, so one 0.5 s update makes hola run.
    cutscenes.update(0.5f);
    EXPECT_EQ(scriptJournal(), std::vector<std::string>{"hola"});

    // A logic file without a cutscene element leaves the player alone.
    dir.write("xml/sin.xml", "<funciones_lua/>");
    cutscenes.update(1.0f);
    // Reinitialising with a file that names no cutscene file must succeed and keep both loaded
    // cutscenes.
    EXPECT_TRUE(logic.init("sin.xml"));
    EXPECT_EQ(cutscenes.getCutscenes().size(), 2u);
    logic.shutdown();
}

}  // namespace
