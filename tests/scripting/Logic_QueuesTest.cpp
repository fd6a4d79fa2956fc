/*
 * Tests the three script call queues of CLogic. The timed queue runs a name once the queue clock
 * reaches its delay. The group queue runs a name once world.groupsOver reports its group over. The
 * after-all list runs once no alien is alive. Each test defines reporter functions that append
 * their name to scriptJournal, queues them, drives CLogic::update and compares the journal. The
 * tests cover order, pause and revolver holds, vanished groups, queues changed by their own calls,
 * the per-pass cap and clearing.
 */
#include "scripting/Logic.h"

#include "base/Log.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Script functions that report their name when they run.

std::string reporter(const std::string& name) {
    // reporter("a") gives "function a() anotar('a') end". The name is pasted unquoted, so it must
    // be a valid Lua identifier.
    return "function " + name + "() anotar('" + name + "') end\n";
}

// The clock reaches 0.5 s after two updates of 0.25, so b runs. 1.25 more gives 1.75, short of a's
// 2. A final 0.25 reaches 2, and a runs.
TEST(Logic_QueuesTest, TimedCallsRunWhenTheClockReachesThemAndTheClockRestarts) {
    LogicFixture f;
    f.run(reporter("a") + reporter("b") + "encolarFuncion(2, 'a')\nencolarFuncion(0.5, 'b')\n");
    EXPECT_EQ(f.logic.getTimedCount(), 2);
    f.logic.update(0.25f);
    EXPECT_TRUE(scriptJournal().empty());
    f.logic.update(0.25f);
    EXPECT_EQ(scriptJournal(), Journal{"b"});
    f.logic.update(1.25f);
    EXPECT_EQ(scriptJournal(), Journal{"b"}) << "1.75 s is short of 2";
    f.logic.update(0.25f);
    EXPECT_EQ(scriptJournal(), (Journal{"b", "a"}));
    EXPECT_EQ(f.logic.getTimedCount(), 0);
    // With the queue empty, the clock is back at 0.
    EXPECT_EQ(f.logic.getQueueClock(), 0.0f);
    // The clock stands still while nothing is queued.
    f.logic.update(5.0f);
    EXPECT_EQ(f.logic.getQueueClock(), 0.0f);
}

// a and b are both due at 0, and b, the later queued, runs first. c, due at 1, follows in the same
// 1 s update.
TEST(Logic_QueuesTest, EqualTimesRunInReverseOrderOfQueueing) {
    LogicFixture f;
    f.run(reporter("a") + reporter("b") + reporter("c") +
          "encolarFuncion(0, 'a')\nencolarFuncion(0, 'b')\nencolarFuncion(1, 'c')\n");
    f.logic.update(1.0f);
    EXPECT_EQ(scriptJournal(), (Journal{"b", "a", "c"}));
}

// One world setting, with whether the timed clock advances and whether the group and after-all
// calls run.
struct HoldCase {
    const char* fault;
    bool paused;
    bool revolver;
    bool clockAdvances;
    bool groupsRun;
};

// Pause stops only the timed clock. Revolver aiming holds all three queues.
TEST(Logic_QueuesTest, PauseHoldsOnlyTheClockAndRevolverHoldsEveryQueue) {
    const HoldCase cases[] = {
        {"pause menu or tutorial", true, false, false, true},
        {"revolver aiming", false, true, false, false},
        {"playing", false, false, true, true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.fault);
        LogicFixture f;
        // Group 0 is not over when the call is queued, so the call is kept. Had the group already
        // been over, the call would be dropped, as group 1 shows in the next test.
        f.world.groupsOver = {false};
        f.run(reporter("t") + reporter("g") + reporter("all") +
              "encolarFuncion(0.5, 't')\nencolarFuncionGrupo(0, 'g')\n"
              "encolarFuncionTrasTodos('all')\n");
        // Now group 0 is over, so only the pause or revolver flag can hold the group call.
        f.world.groupsOver = {true};
        f.world.paused = c.paused;
        f.world.revolver = c.revolver;
        f.logic.update(1.0f);
        Journal expected;
        if (c.clockAdvances) {
            expected.push_back("t");
        }
        if (c.groupsRun) {
            expected.push_back("g");
            expected.push_back("all");
        }
        EXPECT_EQ(scriptJournal(), expected);
        // The clock reads 0 in every case: held, it never moved; run, its queue emptied.
        EXPECT_EQ(f.logic.getQueueClock(), 0.0f);
        EXPECT_EQ(f.logic.getTimedCount(), c.clockAdvances ? 0 : 1);
    }
}

TEST(Logic_QueuesTest, GroupCallWaitsForTheGroupToBeOver) {
    LogicFixture f;
    f.world.groupsOver = {false, true, false};
    CLogCapture log;
    // Groups 0 and 2 stay pending. Group 1 is already over, so its call is dropped. Groups 9 and
    // -1 are not kept, 9 with a warning, which leaves a count of 2.
    f.run(reporter("g0") + reporter("g1") + reporter("g2") + reporter("g9") +
          "encolarFuncionGrupo(0, 'g0')\n"
          "encolarFuncionGrupo(1, 'g1')\n"  // already over: never runs
          "encolarFuncionGrupo(2, 'g2')\n"
          "encolarFuncionGrupo(9, 'g9')\n"
          "encolarFuncionGrupo(-1, 'g9')\n");
    EXPECT_EQ(f.logic.getGroupPending(), 2);
    EXPECT_TRUE(log.contains("alien group 9: no such group", LogLevel::Warning));
    f.logic.update(0.1f);
    EXPECT_TRUE(scriptJournal().empty());
    // Only group 2 turns over. g2 runs, and on the next update it does not run again.
    f.world.groupsOver = {false, true, true};
    f.logic.update(0.1f);
    EXPECT_EQ(scriptJournal(), Journal{"g2"});
    f.logic.update(0.1f);
    EXPECT_EQ(scriptJournal(), Journal{"g2"}) << "a group call runs once";
    f.world.groupsOver = {true, true, true};
    f.logic.update(0.1f);
    EXPECT_EQ(scriptJournal(), (Journal{"g2", "g0"}));
    EXPECT_EQ(f.logic.getGroupPending(), 0);
}

// Queued while the world had two groups. Once the vector is emptied, the entry is dropped with a
// warning instead of being indexed.
TEST(Logic_QueuesTest, GroupCallWhoseGroupVanishedIsDroppedNotRead) {
    LogicFixture f;
    f.world.groupsOver = {true, false};
    f.run(reporter("g1") + "encolarFuncionGrupo(1, 'g1')\n");
    f.world.groupsOver.clear();  // every group killed and the vector emptied
    CLogCapture log;
    f.logic.update(0.1f);
    EXPECT_TRUE(scriptJournal().empty());
    EXPECT_TRUE(log.contains("alien group 1 no longer exists", LogLevel::Warning));
    EXPECT_EQ(f.logic.getGroupPending(), 0);
}

TEST(Logic_QueuesTest, AfterAllRunsOnlyOnceNoAlienLives) {
    LogicFixture f;
    f.world.aliensAlive = true;
    // x2 waits while an alien lives. Once none does, it runs and queues y, and y runs in that same
    // update.
    f.run(reporter("x") + reporter("y") +
          "function x2() anotar('x2') encolarFuncionTrasTodos('y') end\n"
          "encolarFuncionTrasTodos('x2')\n");
    f.logic.update(0.1f);
    EXPECT_TRUE(scriptJournal().empty());
    EXPECT_EQ(f.logic.getAfterAllCount(), 1);
    f.world.aliensAlive = false;
    f.logic.update(0.1f);
    // A name added while the list runs runs in the same pass.
    EXPECT_EQ(scriptJournal(), (Journal{"x2", "y"}));
    EXPECT_EQ(f.logic.getAfterAllCount(), 0);
}

// Queues changed by the calls they run: nothing removed is touched, nothing
// runs twice, and what was queued after a clear still runs.
struct ReentryCase {
    // Each case gives a script, the journal after one update of 0 s with group 0 over, and how
    // many timed entries are left.
    const char* fault;
    const char* script;
    Journal firstFrame;
    int timedLeft;
};

// First case: a, queued after b, runs first and clears the queue, so b and c never run. Second
// case: a clears, then queues c due now, which runs in the same pass, and b at 3 s, which is left.
const ReentryCase kReentryCases[] = {
    {"clear from inside a timed call",
     "function a() anotar('a') limpiarCola() end\n"
     "encolarFuncion(0, 'b')\nencolarFuncion(0, 'a')\nencolarFuncion(5, 'c')\n",
     {"a"}, 0},
    {"clear then queue again from inside a timed call",
     "function a() anotar('a') limpiarCola() encolarFuncion(0, 'c') encolarFuncion(3, 'b') end\n"
     "encolarFuncion(0, 'b')\nencolarFuncion(0, 'a')\n",
     {"a", "c"}, 1},
    {"a due call queued from a call runs in the same pass",
     "function a() anotar('a') encolarFuncion(0, 'b') end\nencolarFuncion(0, 'a')\n",
     {"a", "b"}, 0},
    {"a call that queues itself runs once per pass",
     "function a() anotar('a') encolarFuncion(1, 'a') end\nencolarFuncion(0, 'a')\n",
     {"a"}, 1},
    {"group queue cleared by a group call",
     "function a() anotar('a') limpiarColaGrupo() end\n"
     "encolarFuncionGrupo(0, 'a')\nencolarFuncionGrupo(0, 'b')\n",
     {"a"}, 0},
    {"group call queued after a clear inside a group call",
     "function a() anotar('a') limpiarColaGrupo() encolarFuncionGrupo(1, 'c') end\n"
     "encolarFuncionGrupo(0, 'a')\nencolarFuncionGrupo(0, 'b')\n",
     {"a"}, 0},
    {"after-all list cleared by its own call",
     "function a() anotar('a') limpiarColaTodos() end\n"
     "encolarFuncionTrasTodos('a')\nencolarFuncionTrasTodos('b')\n",
     {"a"}, 0},
    {"every queue cleared from a timed call",
     "function a() anotar('a') limpiarCola() limpiarColaGrupo() limpiarColaTodos() end\n"
     "encolarFuncion(0, 'b')\nencolarFuncion(0, 'a')\nencolarFuncionGrupo(0, 'b')\n"
     "encolarFuncionTrasTodos('b')\n",
     {"a"}, 0},
};

TEST(Logic_QueuesTest, QueuesChangedWhileTheyRunStaySound) {
    for (const ReentryCase& c : kReentryCases) {
        SCOPED_TRACE(c.fault);
        LogicFixture f;
        // Group calls are kept only while their group is not over, so both groups start not over.
        f.world.groupsOver = {false, false};
        f.run(reporter("b") + reporter("c") + c.script);
        // Group 0 is over for the first frame. Group 1 stays not over until the second.
        f.world.groupsOver = {true, false};
        f.logic.update(0.0f);
        EXPECT_EQ(scriptJournal(), c.firstFrame);
        EXPECT_EQ(f.logic.getTimedCount(), c.timedLeft);
        // Nothing removed comes back later.
        f.world.groupsOver = {true, true};
        scriptJournal().clear();
        f.logic.update(0.5f);
        for (const std::string& name : scriptJournal()) {
            EXPECT_TRUE(name == "a" || name == "b" || name == "c") << name;
        }
        // With no timed entry left, the second frame may only run c, which was queued on group 1.
        if (c.timedLeft == 0) {
            EXPECT_TRUE(scriptJournal().empty() ||
                        scriptJournal() == Journal{"c"}) << scriptJournal().front();
        }
    }
}

// A function that queues itself with no delay must not hold the frame for
// ever: each pass runs at most the cap, says so once, and the rest waits.
TEST(Logic_QueuesTest, ASelfQueueingCallIsCappedPerPass) {
    struct Row {
        const char* fault;
        const char* script;
        // Points at the getter that counts what is still queued, either the timed queue or the
        // after-all list.
        int (CLogic::*left)() const;
    } const kRows[] = {
        {"timed queue",
         "function a() anotar('a') encolarFuncion(0, 'a') end encolarFuncion(0, 'a')",
         &CLogic::getTimedCount},
        {"after-all list",
         "function a() anotar('a') encolarFuncionTrasTodos('a') end "
         "encolarFuncionTrasTodos('a')",
         &CLogic::getAfterAllCount},
    };
    const std::size_t cap = CLogic::kMaxCallsPerPass;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        LogicFixture f;
        f.run(row.script);
        CLogCapture log;
        // The log's own warning total, read before any capped pass and compared after four
        // updates.
        const int warningsBefore = getLogWarningCount();
        f.logic.update(0.1f);
        // One pass runs exactly kMaxCallsPerPass calls, and the entry the last call queued is the
        // one that waits.
        EXPECT_EQ(scriptJournal().size(), cap);
        EXPECT_EQ((f.logic.*row.left)(), 1) << "the call waiting for the next pass";
        f.logic.update(0.1f);
        EXPECT_EQ(scriptJournal().size(), 2 * cap);
        // Two capped passes give a single warning in the capture.
        EXPECT_EQ(log.count(LogLevel::Warning), 1) << "logged every frame";
        // After a clear, hitting the cap again is logged again.
        f.run("limpiarCola() limpiarColaTodos()");
        f.logic.update(0.1f);
        f.run(row.script);
        f.logic.update(0.1f);
        // The same line right after the first reaches the sink as a count.
        EXPECT_EQ(getLogWarningCount() - warningsBefore, 2);
    }
}

// The boss fight's reinforcement step queues its own function again: with a
// delay of 0 the cap keeps it from hanging the frame.
TEST(Logic_QueuesTest, BossReinforcementWithNoDelayIsCappedToo) {
    LogicFixture f;
    f.run("function refuerzo() anotar('r') "
          "instanciarEnemigoCombateBoss('0 0 0 0', 0, 'refuerzo') end "
          "encolarFuncion(0, 'refuerzo')");
    CLogCapture log;
    f.logic.update(0.1f);
    // The function queues itself again through instanciarEnemigoCombateBoss with delay 0. One pass
    // stops at the cap, with one entry left.
    EXPECT_EQ(scriptJournal().size(), std::size_t(CLogic::kMaxCallsPerPass));
    EXPECT_EQ(f.logic.getTimedCount(), 1);
}

TEST(Logic_QueuesTest, ClearingKeepsTheClockAndRestartsLater) {
    LogicFixture f;
    f.run(reporter("a") + "encolarFuncion(5, 'a')\n");
    f.logic.update(1.0f);
    // limpiarCola empties the timed queue but leaves the clock at 1.0. A call queued afterwards at
    // 0.5 runs after 0.5 s more, and the emptied queue sets the clock back to 0.
    f.run("limpiarCola(1, 2, 3)");  // any count
    EXPECT_EQ(f.logic.getTimedCount(), 0);
    EXPECT_EQ(f.logic.getQueueClock(), 1.0f);
    f.run("encolarFuncion(0.5, 'a')");
    f.logic.update(0.5f);
    EXPECT_EQ(scriptJournal(), Journal{"a"});
    EXPECT_EQ(f.logic.getQueueClock(), 0.0f);
}

TEST(Logic_QueuesTest, RunningANameDefinedNowhereConsumesTheEntry) {
    LogicFixture f;
    CLogCapture log;
    // 'nadie' is defined nowhere. Its timed entry is removed when due, and neither that nor
    // ejecutar_funcion logs an error.
    f.run("encolarFuncion(0, 'nadie')\nejecutar_funcion('nadie')\n");
    f.logic.update(0.1f);
    EXPECT_EQ(f.logic.getTimedCount(), 0);
    EXPECT_EQ(log.count(LogLevel::Error), 0);
}

}  // namespace
