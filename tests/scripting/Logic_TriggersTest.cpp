/*
 * Tests trigger boxes loaded from logic_geometry XML and the checkpoint script functions. The
 * fixture defines a reporter for every event name of boxes 1 to 4 on levels 0 and 2, each
 * appending its own name to the script journal. frameAt clears that journal, moves the player
 * body, runs one 1/60 s logic update and returns what fired. Tests compare these per-frame
 * journals with expected sequences. They also check the world's recorded calls, the queue
 * counters, and the trigger lists held by both the logic and the collision world.
 */
#include "scripting/Logic.h"

#include "base/Log.h"
#include "base/XMLParser.h"
#include "tests/TempDir.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Every event function of the boxes 1 to 4 of level 0 (and level 2),
// reporting its own name.
std::string eventReporters() {
    std::string script;
    // Names are built as on + kind + Vol + level + _ + id, so level 0, box 1, kind Enter gives
    // onEnterVol0_1; 2 levels by 4 boxes by 4 kinds make 32 functions.
    for (int level : {0, 2}) {
        for (int id = 1; id <= 4; ++id) {
            for (const char* kind : {"FirstEnter", "Enter", "Stay", "Exit"}) {
                const std::string name = std::string("on") + kind + "Vol" +
                                         std::to_string(level) + "_" + std::to_string(id);
                script += "function " + name + "() anotar('" + name + "') end\n";
            }
        }
    }
    return script;
}

class TriggerTest : public ::testing::Test {
protected:
    // player is built from f.collision, which works because f is declared before player and
    // members are initialised in declaration order.
    TriggerTest() : player(f.collision) { f.run(eventReporters()); }

    void load(const std::string& xml) {
        std::vector<LoadIssue> issues;
        // A failed ASSERT here only returns from load; the message carries the first reported
        // issue, or nothing when the list is empty.
        ASSERT_TRUE(f.logic.loadTriggersText(xml, "triggers.xml", &issues))
            << (issues.empty() ? "" : issues[0].text);
    }
    // One frame with the player's body at the point; the events it fired.
    Journal frameAt(float x, float y, float z) {
        scriptJournal().clear();
        player.moveTo(x, y, z);
        f.logic.update(1.0f / 60.0f);
        return scriptJournal();
    }

    LogicFixture f;
    PlayerBody player;
};

// The box spans the full given size, so x runs from 8 to 12: the steps at 9, 10 and 11.5 are
// inside and 13 is outside.
const char* kOneBox =
    "<logic_geometry>\n"
    "<logic_box ID='1' posicion='10 1 0' tamanyo='4 2 4' rotacion='0 0 0 1'"
    " onFirstEnter='true' onEnter='true' onStay='true' onExit='true'/>\n"
    "</logic_geometry>";

TEST_F(TriggerTest, EnterStayExitFollowAMovingPoint) {
    load(kOneBox);
    struct Step {
        float x;
        Journal events;
    };
    // On the entering frame first-enter, enter and stay all fire in that order; the leaving frame
    // fires exit alone.
    const Step steps[] = {
        {0.0f, {}},
        {9.0f, {"onFirstEnterVol0_1", "onEnterVol0_1", "onStayVol0_1"}},
        {10.0f, {"onStayVol0_1"}},
        {11.5f, {"onStayVol0_1"}},
        {13.0f, {"onExitVol0_1"}},
        {20.0f, {}},
        // Back in: no first-enter any more.
        {10.0f, {"onEnterVol0_1", "onStayVol0_1"}},
        {0.0f, {"onExitVol0_1"}},
    };
    // Four frames are occupied: x = 9, 10, 11.5 and the return to 10, which the debug-line count
    // below must match.
    for (const Step& s : steps) {
        SCOPED_TRACE("x = " + std::to_string(s.x));
        EXPECT_EQ(frameAt(s.x, 1.0f, 0.0f), s.events);
    }
    // Each occupied frame shows the box on the debug text.
    EXPECT_EQ(f.world.debugLines, Journal(4, "TRIGGER: 1"));
}

TEST_F(TriggerTest, FirstEnterComesOnceUntilTheBoxIsRearmed) {
    // The flags are written as '1' and 'yes', so both spellings must count as true.
    load("<logic_geometry>\n"
         "<logic_box ID='3' posicion='0 0 0' tamanyo='2 2 2' rotacion='0 0 0 1' onFirstEnter='1'/>\n"
         "<logic_box ID='4' posicion='0 0 0' tamanyo='2 2 2' rotacion='0 0 0 1' onEnter='yes'/>\n"
         "</logic_geometry>");
    // Overlapping boxes both count; the one without a first-enter event
    // still spends its first entry.
    EXPECT_EQ(frameAt(0, 0, 0), (Journal{"onFirstEnterVol0_3", "onEnterVol0_4"}));
    // x = 5 is outside both 2-unit boxes, so this frame only makes the player leave; its events
    // are not checked.
    frameAt(5, 0, 0);
    EXPECT_EQ(frameAt(0, 0, 0), Journal{"onEnterVol0_4"});
    frameAt(5, 0, 0);
    // Rearming makes box 3 fire its first-enter again on the next entry.
    f.run("resetearTrigger(3, 4)");
    EXPECT_EQ(frameAt(0, 0, 0), (Journal{"onFirstEnterVol0_3", "onEnterVol0_4"}));
    frameAt(5, 0, 0);
    // Rearm followed by disarm leaves box 3 spent: the later call wins.
    f.logic.rearmTrigger(3);
    f.logic.disarmTrigger(3);
    EXPECT_EQ(frameAt(0, 0, 0), Journal{"onEnterVol0_4"});
}

TEST_F(TriggerTest, EventsAreNamedAfterTheLevelAndTheBox) {
    // The level is read when events are named, here giving Vol2 instead of Vol0.
    f.world.level = 2;
    load(kOneBox);
    EXPECT_EQ(frameAt(10, 1, 0).front(), "onFirstEnterVol2_1");
}

TEST_F(TriggerTest, RotatedBoxIsTestedInItsOwnAxes) {
    // 8 x 1 along x, turned 90 degrees about y: it now reaches along z.
    load("<logic_geometry><logic_box ID='1' posicion='0 0 0' tamanyo='8 1 1'"
         " rotacion='0 0.70710678 0 0.70710678' onEnter='true'/></logic_geometry>");
    // Unrotated, x = 3.5 would lie inside the 8-long box; after the turn only z = 3.5 does.
    EXPECT_TRUE(frameAt(3.5f, 0, 0).empty());
    EXPECT_EQ(frameAt(0, 0, 3.5f), Journal{"onEnterVol0_1"});
}

TEST_F(TriggerTest, BoxesRemovedOrReloadedByTheirOwnEventsAreSafe) {
    // Box 1's enter handler removes both boxes during the frame that is checking them.
    f.run("function onEnterVol0_1() anotar('enter1') quitarTrigger(1, 2) end\n"
          "function onEnterVol0_2() anotar('enter2') end\n");
    load("<logic_geometry>\n"
         "<logic_box ID='1' posicion='0 0 0' tamanyo='2 2 2' rotacion='0 0 0 1'"
         " onEnter='true' onStay='true'/>\n"
         "<logic_box ID='2' posicion='0 0 0' tamanyo='2 2 2' rotacion='0 0 0 1' onEnter='true'/>\n"
         "</logic_geometry>");
    // The removed box fires no stay; the other one, removed before its
    // turn, fires nothing.
    EXPECT_EQ(frameAt(0, 0, 0), Journal{"enter1"});
    // Removal must clear both the logic's list and the collision world's registrations, and the
    // next frame must fire nothing.
    EXPECT_TRUE(f.logic.getTriggers().empty());
    EXPECT_TRUE(f.collision.getTriggers().empty());
    EXPECT_TRUE(frameAt(0, 0, 0).empty());

    // A reload from inside an event replaces every box after the check.
    f.run("function onEnterVol0_1() anotar('reload') "
          "  cargar() end\n");
    load("<logic_geometry>\n"
         "<logic_box ID='1' posicion='0 0 0' tamanyo='2 2 2' rotacion='0 0 0 1' onEnter='1'/>\n"
         "<logic_box ID='2' posicion='0 0 0' tamanyo='2 2 2' rotacion='0 0 0 1' onEnter='1'/>\n"
         "</logic_geometry>");
    // The lambda reaches the logic through this static pointer, set again to the current fixture
    // before registration.
    static CLogic* s_logic = nullptr;
    s_logic = &f.logic;
    f.logic.registerFunction({"cargar", 0, 0, {}, false, [](CLogic&, const ScriptArgs&) {
                                  s_logic->loadTriggersText(
                                      "<logic_geometry><logic_box ID='3' posicion='0 0 0' "
                                      "tamanyo='2 2 2' rotacion='0 0 0 1' onEnter='1'/>"
                                      "</logic_geometry>",
                                      "next.xml");
                              }});
    // Box 2 never fires after the reload, and the new box 3 fires only on the following frame.
    EXPECT_EQ(frameAt(0, 0, 0), Journal{"reload"});
    ASSERT_EQ(f.logic.getTriggers().size(), 1u);
    EXPECT_EQ(f.logic.getTriggers()[0]->id, 3);
    EXPECT_EQ(f.collision.getTriggers().size(), 1u);
    EXPECT_EQ(frameAt(0, 0, 0), Journal{"onEnterVol0_3"});
}

TEST_F(TriggerTest, CallQueuedWithoutDelayByAnEventRunsInTheSameFrame) {
    // A zero-delay call queued inside an event runs after the frame's box events, as the order
    // enter, stay, ya shows.
    f.run("function onEnterVol0_1() anotar('enter') encolarFuncion(0, 'ya') end\n"
          "function ya() anotar('ya') end\n");
    load(kOneBox);
    EXPECT_EQ(frameAt(10, 1, 0), (Journal{"onFirstEnterVol0_1", "enter", "onStayVol0_1", "ya"}));
    // Revolver aiming holds the queues, not the boxes.
    f.world.revolver = true;
    // With the revolver on, exit and enter still fire, but ya stays queued and the timed count
    // remains 1.
    EXPECT_EQ(frameAt(20, 1, 0), Journal{"onExitVol0_1"});
    EXPECT_EQ(frameAt(10, 1, 0), (Journal{"enter", "onStayVol0_1"}));
    EXPECT_EQ(f.logic.getTimedCount(), 1);
    f.world.revolver = false;
    // Once aiming stops, the held call runs after the box's stay in the same frame.
    EXPECT_EQ(frameAt(10, 1, 0), (Journal{"onStayVol0_1", "ya"}));
}

TEST_F(TriggerTest, MissingEventFunctionIsLoggedAndTheOtherEventsStillRun) {
    // Clearing one reporter leaves a nil global; its call must log the Lua error with the event's
    // name while first-enter and enter still run.
    f.run("onStayVol0_1 = nil");
    load(kOneBox);
    CLogCapture log;
    EXPECT_EQ(frameAt(10, 1, 0), (Journal{"onFirstEnterVol0_1", "onEnterVol0_1"}));
    EXPECT_TRUE(log.contains("script onStayVol0_1: attempt to call a nil value", LogLevel::Error));
}

TEST_F(TriggerTest, FreeingAndReloadingUnregistersTheBoxes) {
    load(kOneBox);
    EXPECT_EQ(f.collision.getTriggers().size(), 1u);
    // A second load must replace the registration rather than add one.
    load(kOneBox);
    EXPECT_EQ(f.collision.getTriggers().size(), 1u);
    f.logic.freeTriggers();
    EXPECT_TRUE(f.collision.getTriggers().empty());
    // After freeing, moving into the old box fires nothing.
    EXPECT_TRUE(frameAt(10, 1, 0).empty());
    f.logic.removeTrigger(42);  // unknown ids do nothing
}

TEST_F(TriggerTest, DebugDrawShowsEveryLiveBoxInRed) {
    load(kOneBox);
    f.logic.renderDebug();
    // One box call per live box, carrying its centre and a colour value.
    EXPECT_EQ(f.world.calls, Journal{"box 10 1 0 FFFF0000"});
}

// ---- checkpoints -------------------------------------------------------------

TEST_F(TriggerTest, NewCheckpointSavesAndShowsTheSignExceptForTheStart) {
    struct Case {
        const char* call;
        Journal calls;
    };
    // Checkpoint 0 saves the player but shows no sign, a positive id does both, and -1 shows the
    // sign without a player save. Every accepted call ends with song.save. No arguments, or two,
    // do nothing.
    const Case cases[] = {
        {"nuevoCheckpoint(0)", {"player.save 0", "song.save"}},
        {"nuevoCheckpoint(2)", {"player.save 2", "hud.checkpoint", "song.save"}},
        {"nuevoCheckpoint(-1)", {"hud.checkpoint", "song.save"}},
        {"nuevoCheckpoint()", {}},
        {"nuevoCheckpoint(1, 2)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        f.world.calls.clear();
        f.run(c.call);
        EXPECT_EQ(f.world.calls, c.calls);
    }
}

TEST_F(TriggerTest, RestoreResetsInOrderThenCallsTheScript) {
    // The one group is not over, so the group queue keeps its pending call until the restore.
    f.world.groupsOver = {false};
    f.run("function restoreCheckpoint2() anotar('restore2') end\n"
          "encolarFuncion(1, 'x')\nencolarFuncionGrupo(0, 'x')\nencolarFuncionTrasTodos('x')\n");
    f.world.aliensAlive = true;
    load(kOneBox);
    frameAt(10, 1, 0);  // a box's state survives a restore
    scriptJournal().clear();
    f.world.calls.clear();
    // The restore must run player.restore, song.restore and purge in that order, then
    // restoreCheckpoint2, and empty all three queues.
    f.logic.restoreCheckpoint(2);
    EXPECT_EQ(f.world.calls, (Journal{"player.restore", "song.restore", "purge"}));
    EXPECT_EQ(scriptJournal(), Journal{"restore2"});
    EXPECT_EQ(f.logic.getTimedCount(), 0);
    EXPECT_EQ(f.logic.getGroupPending(), 0);
    EXPECT_EQ(f.logic.getAfterAllCount(), 0);
    // The box still counts the player as inside, so only stay fires.
    EXPECT_EQ(frameAt(10, 1, 0), Journal{"onStayVol0_1"});

    f.world.calls.clear();
    // -1 restores nothing and calls nothing.
    f.logic.restoreCheckpoint(-1);
    EXPECT_TRUE(f.world.calls.empty());

    CLogCapture log;
    f.logic.restoreCheckpoint(7);
    EXPECT_TRUE(log.contains("script restoreCheckpoint7: attempt to call a nil value",
                             LogLevel::Error));
}

TEST_F(TriggerTest, RestoreFromInsideAQueuedCallEmptiesTheQueueSafely) {
    static CLogic* s_logic = nullptr;
    s_logic = &f.logic;
    // restaurar takes exactly one integer and restores that checkpoint from inside a queued call.
    f.logic.registerFunction({"restaurar", 1, 1, {ScriptArgKind::Integer}, false,
                              [](CLogic&, const ScriptArgs& args) {
                                  s_logic->restoreCheckpoint(args[0].integer);
                              }});
    f.run("function restoreCheckpoint1() anotar('restore1') encolarFuncion(0, 'tras') end\n"
          "function muere() anotar('muere') restaurar(1) end\n"
          "function tras() anotar('tras') end\n"
          "function otra() anotar('otra') end\n"
          "encolarFuncion(0, 'otra')\nencolarFuncion(0, 'muere')\n");
    // The journal has muere first and otra never runs: the restore inside muere empties the queue.
    // tras is queued by restoreCheckpoint1 after that purge and still runs in the same update.
    f.logic.update(0.0f);
    EXPECT_EQ(scriptJournal(), (Journal{"muere", "restore1", "tras"}));
    EXPECT_EQ(f.logic.getTimedCount(), 0);
}

}  // namespace
