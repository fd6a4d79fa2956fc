/*
 * Tests cargarNuevaFase, the script request for a level change, and when that request is acted on.
 * The first test runs one script per row through a LogicFixture, then checks the recording world's
 * calls and the warnings in the log. The second builds a CNivel on a temporary directory and
 * routes the world's level requests to CNivel::requestLoad. It then fires the request from a
 * trigger event. During the logic update the request is only recorded; the load happens when
 * loadRequested() is called. That load swaps the trigger boxes through TriggerLoadingSystems,
 * while the script state and the queues carry over.
 */
#include "base/Log.h"
#include "game/IGameSystems.h"
#include "game/Nivel.h"
#include "scripting/Logic.h"
#include "tests/TempDir.h"
#include "tests/game/RecordingGameSystems.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Only 0 and 1 pass, and 1.7 is truncated to 1. A negative level, 2, a missing or extra argument
// and a word each give a warning naming the function, and no request.
TEST(LevelScriptTest, OnlyLevelsZeroAndOneAreAskedFor) {
    struct Row {
        const char* fault;
        const char* script;
        const char* request;  // nullptr: none
    };
    const Row rows[] = {
        {"level 0", "cargarNuevaFase(0)", "level.request 0"},
        {"level 1", "cargarNuevaFase(1)", "level.request 1"},
        {"a fraction is truncated", "cargarNuevaFase(1.7)", "level.request 1"},
        {"a negative level", "cargarNuevaFase(-1)", nullptr},
        {"a level past the last", "cargarNuevaFase(2)", nullptr},
        {"no argument", "cargarNuevaFase()", nullptr},
        {"two arguments", "cargarNuevaFase(0, 1)", nullptr},
        {"a word", "cargarNuevaFase('uno')", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        LogicFixture f;
        // Made per row and before the script runs, so the warning count belongs to that row alone.
        CLogCapture log;
        f.run(row.script);
        if (row.request != nullptr) {
            EXPECT_EQ(f.world.calls, std::vector<std::string>{row.request});
            EXPECT_EQ(log.count(LogLevel::Warning), 0);
        } else {
            EXPECT_TRUE(f.world.calls.empty());
            EXPECT_TRUE(log.contains("script function cargarNuevaFase", LogLevel::Warning));
        }
    }
}

// The level's systems as recorded, except that the trigger load replaces the
// host's boxes as the game's does.
class TriggerLoadingSystems : public CRecordingGameSystems {
public:
    explicit TriggerLoadingSystems(CLogic& logic) : logic_(logic) {}
    // Records the call through the base first, so 'scriptHost.loadTriggers triggers.xml' still
    // appears in calls. It then loads one box with ID 7 at x = 50, under the same file name, in
    // place of the host's boxes.
    void loadTriggers(const std::string& file) override {
        CRecordingGameSystems::loadTriggers(file);
        EXPECT_TRUE(logic_.loadTriggersText(
            "<logic_geometry><logic_box ID='7' posicion='50 0 0' tamanyo='1 1 1'"
            " rotacion='0 0 0 1' onEnter='true'/></logic_geometry>",
            file));
    }

private:
    // Referenced, not owned: the CLogic must outlive this object. The test keeps that order by
    // declaring the fixture before it.
    CLogic& logic_;
};

// A trigger event asks for a level change while the host walks its boxes:
// the walk finishes over the boxes it began with, and the load, which
// replaces them, waits for the frame's fixed point. The script state and the
// queues outlive it.
TEST(LevelScriptTest, LevelChangeAskedByATriggerWaitsForTheFixedPoint) {
    // Writes every file CNivel lists as required, each holding '<x/>', under nivel_0, so level 0
    // can load.
    TempDir dir;
    std::filesystem::create_directories(dir.file("nivel_0"));
    for (const char* file : CNivel::kRequiredFiles) {
        dir.write(std::string("nivel_0/") + file, "<x/>");
    }
    LogicFixture f;
    PlayerBody player(f.collision);
    TriggerLoadingSystems systems(f.logic);
    CNivel nivel;
    nivel.setSystems(&systems);
    nivel.setPathPrefix(dir.file("nivel_"));
    // Level 0 is loaded before the request route is set. The calls it recorded are then cleared,
    // so later checks see only the deferred load.
    nivel.load();  // the level the game is on
    systems.calls.clear();
    f.world.onLevelRequest = [&](int level) { nivel.requestLoad(level); };
    f.run("function onEnterVol0_1() cargarNuevaFase(0) anotar('enter1') end\n"
          "function onEnterVol0_2() anotar('enter2') end\n"
          "function luego() end\n"
          "encolarFuncion(30, 'luego')");
    // Boxes 1 and 2 are both 4 units wide at the origin, so a player at the origin enters both in
    // one update. Box 1's handler asks for level 0.
    ASSERT_TRUE(f.logic.loadTriggersText(
        "<logic_geometry>"
        "<logic_box ID='1' posicion='0 0 0' tamanyo='4 4 4' rotacion='0 0 0 1' onEnter='true'/>"
        "<logic_box ID='2' posicion='0 0 0' tamanyo='4 4 4' rotacion='0 0 0 1' onEnter='true'/>"
        "</logic_geometry>",
        "triggers.xml"));

    player.moveTo(0.0f, 0.0f, 0.0f);
    scriptJournal().clear();
    // One update walks both boxes. enter1 asks for the load, and enter2 still fires because the
    // walk keeps the two boxes it started with.
    f.logic.update(0.1f);
    EXPECT_EQ(scriptJournal(), (std::vector<std::string>{"enter1", "enter2"}))
        << "the second box still fires in the walk that asked for the load";
    EXPECT_TRUE(systems.calls.empty()) << "nothing is loaded inside the event";
    EXPECT_TRUE(nivel.hasRequestedLoad());
    ASSERT_EQ(f.logic.getTriggers().size(), 2u);

    // loadRequested() performs the pending load, returns true and clears the request.
    EXPECT_TRUE(nivel.loadRequested());
    EXPECT_FALSE(nivel.hasRequestedLoad());
    EXPECT_NE(std::find(systems.calls.begin(), systems.calls.end(),
                        "scriptHost.loadTriggers triggers.xml"),
              systems.calls.end());
    // The last three calls, in order: the level-0 start call, disarming trigger 1, and the player
    // restart.
    const std::vector<std::string> tail(systems.calls.end() - 3, systems.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"scriptHost.call TAREAS_INICIO_JUEGO",
                                              "scriptHost.disarmTrigger 1", "player.restart"}))
        << "a reload of level 0 makes its start call; the player starts afresh last";
    // Only box 7 from TriggerLoadingSystems remains; the load replaced boxes 1 and 2.
    ASSERT_EQ(f.logic.getTriggers().size(), 1u);
    EXPECT_EQ(f.logic.getTriggers()[0]->id, 7);
    EXPECT_EQ(f.logic.getTimedCount(), 1) << "the queues stay";
    EXPECT_TRUE(f.logic.isFunctionDefined("luego")) << "the script state stays";
    EXPECT_FALSE(nivel.loadRequested()) << "one request, one load";
}

}  // namespace
