/*
 * Exercises the cutscene player end to end through a CutsceneRig: a test loads cutscene XML,
 * starts a cutscene and steps it with frame(), which clears the shared script journal, runs one
 * update and returns that update's journal entries joined by blanks. Table-driven tests join
 * frames with '|', so an empty frame shows as nothing between separators. Besides the call order,
 * tests check the player's noControl flag, the alien's inCutscene flag, and the player's state,
 * index and elapsed time. g_rig points at the rig most recently built and is cleared by its
 * destructor, which lets the capture-free "espiar" callback read those flags.
 */
#include "scripting/CutscenePlayer.h"

#include "platform/Input.h"
#include "platform/RecordingInputSource.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "scripting/Logic.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/render/PlainCameraHost.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture under test, for the script function "espiar".
struct CutsceneRig;
// The espiar lambda has no captures, so it reaches the rig only through this pointer; espiar must
// therefore run only while a rig is alive.
CutsceneRig* g_rig = nullptr;

// A cutscene player over the real script host, a real player and an
// enemy manager with one alien in slot 0 of group 0, and a real camera. The
// scripts' functions a..f, fin and fin2 report their names through
// "anotar"; "espiar" reports whether the player and the alien are in
// cutscene mode ("spy 1 1").
struct CutsceneRig {
    CutsceneRig() {
        // Set before anything else in the constructor, so g_rig is already valid when the scripts
        // run at the end of it.
        g_rig = this;
        alien = enemies.melee(0, 0);
        f.world.hero = &enemies.player;
        f.world.enemies = &enemies.manager;
        f.world.cutscenes = &cutscenes;
        // The camera receives pointers to host and light, which are declared before it and so are
        // already built.
        camera.init(&host, nullptr, &light);
        f.world.camera = &camera;
        // The entry it writes, e.g. "spy 1 1" while both are locked, goes into the same journal as
        // anotar's names, so one frame string shows where it ran relative to them.
        f.logic.registerFunction({"espiar", 0, 0, {}, false, [](CLogic&, const ScriptArgs&) {
                                      scriptJournal().push_back(
                                          std::string("spy ") +
                                          (g_rig->enemies.player.noControl ? "1 " : "0 ") +
                                          (g_rig->alien->inCutscene ? "1" : "0"));
                                  }});
        std::string script;
        for (const char* name : {"a", "b", "c", "d", "e", "fin", "fin2"}) {
            // For "a" this yields: function a() anotar('a') end. Tests later redefine some of
            // these (fin, a) with f.run, and their expected strings show that the later definition
            // wins.
            script += std::string("function ") + name + "() anotar('" + name + "') end\n";
        }
        f.run(script);
    }
    ~CutsceneRig() { g_rig = nullptr; }

    void load(const std::string& xml) {
        std::vector<LoadIssue> issues;
        // ASSERT_TRUE inside a helper returns only from load, not from the test that called it.
        ASSERT_TRUE(cutscenes.loadText(&f.logic, xml, "cutscenes.xml", &issues));
        // The streamed message is evaluated only when the assertion fails, so issues[0] is read
        // only when issues is not empty.
        ASSERT_TRUE(issues.empty()) << issues[0].text;
    }
    // One update; the script calls it made, blank-separated.
    std::string frame(float dt) {
        // Cleared first so the returned string holds only this update's calls.
        scriptJournal().clear();
        cutscenes.update(dt);
        std::string out;
        for (const std::string& call : scriptJournal()) {
            // No blank is placed before the first call: {"a", "fin"} becomes "a fin".
            out += (out.empty() ? "" : " ") + call;
        }
        return out;
    }
    bool playerLocked() const { return enemies.player.noControl; }

    EnemyFixture enemies;
    CAlienMelee* alien = nullptr;
    CPlainCameraHost host;
    TLight light;
    CCameraManager camera;
    // Its world is pointed at this rig's player, enemy manager, cutscene player and camera by the
    // constructor.
    LogicFixture f;
    // Built after the host it calls, gone before it.
    CCutscenePlayer cutscenes;
};

TEST(CutscenePlayerTest, CutsceneRunsItsStepsMovesTheCameraAndEndsWithItsFunction) {
    CutsceneRig r;
    // The event with an empty function name never shows up in the journal, but it still counts as
    // a step.
    r.load("<cutscenes><cutscene ID='0' duration='2' ending_function='fin'>"
           "<evento function='camara' timestamp='0'/>"
           "<evento function='a' timestamp='0.5'/>"
           "<evento function='' timestamp='0.5'/>"
           "<evento function='b' timestamp='1.25'/>"
           "</cutscene></cutscenes>");
    r.f.run("function camara() activateFixedCamera('1 2 3', '4 5 6', true, 0) anotar('camara') end\n"
            "function fin() espiar() anotar('fin') end\n");
    // An update while idle fires nothing, not even the time-0 event.
    EXPECT_EQ(r.frame(0.5f), "") << "nothing plays before a start";
    r.cutscenes.start(0);
    EXPECT_TRUE(r.playerLocked());
    EXPECT_TRUE(r.alien->inCutscene);
    EXPECT_EQ(r.cutscenes.getState(), CCutscenePlayer::kPlaying);

    EXPECT_EQ(r.frame(0.5f), "camara a") << "every event due fires in one frame";
    EXPECT_EQ(r.camera.getMode(), 2);
    EXPECT_EQ(r.camera.getEye(), Vec3(1, 2, 3));
    EXPECT_EQ(r.camera.getTarget(), Vec3(4, 5, 6));
    // Three events are due at 0.5 (camara, a and the empty one), so the step has moved past all
    // three.
    EXPECT_EQ(r.cutscenes.getCutscenes()[0]->step, 3);
    EXPECT_EQ(r.frame(0.5f), "");
    EXPECT_EQ(r.frame(0.5f), "b");
    // start resets elapsed, so three 0.5 frames give 1.5; b at 1.25 fired on the third.
    EXPECT_FLOAT_EQ(r.cutscenes.getElapsed(), 1.5f);
    EXPECT_TRUE(r.playerLocked());
    // This frame brings elapsed to 2.0, equal to the duration, so the ending function runs in the
    // same update.
    EXPECT_EQ(r.frame(0.5f), "spy 1 1 fin")
        << "the ending function runs while both are still in cutscene mode";
    EXPECT_EQ(r.cutscenes.getState(), CCutscenePlayer::kIdle);
    EXPECT_EQ(r.cutscenes.getCurrentIndex(), -1);
    EXPECT_EQ(r.cutscenes.getElapsed(), 0.0f);
    EXPECT_FALSE(r.playerLocked());
    EXPECT_FALSE(r.alien->inCutscene);
    EXPECT_EQ(r.frame(0.5f), "");

    // A second run starts from its first event again.
    r.cutscenes.start(0);
    // One 2.0 update fires every event and then the ending function, in that order.
    EXPECT_EQ(r.frame(2.0f), "camara a b spy 1 1 fin");
}

TEST(CutscenePlayerTest, EventsFireInListOrderWhenTheirTimeHasCome) {
    struct Row {
        const char* fault;
        const char* cutscene;
        std::vector<float> steps;
        const char* expected;  // frames separated by '|'
    };
    // Traces: duration 0 with a 0.016 step fires a (no timestamp, so 0) but not b at 0.1. With a
    // at 2 listed before b at 1, the 1.5 frame fires nothing, because the blocked a holds b back.
    // Steps 1.0 and 1.5 reach 2.5, past a at 2.2, so a fires before fin. A third step after the
    // end adds an empty frame.
    const Row rows[] = {
        {"duration 0 fires its time-0 events and ends at once",
         "<cutscene ID='0' ending_function='fin'><evento function='a'/>"
         "<evento function='b' timestamp='0.1'/></cutscene>",
         {0.016f}, "a fin"},
        {"equal timestamps fire together in file order",
         "<cutscene ID='0' duration='5'><evento function='b' timestamp='1'/>"
         "<evento function='a' timestamp='1'/><evento function='c' timestamp='1'/></cutscene>",
         {0.5f, 0.5f}, "|b a c"},
        {"an earlier time listed later waits for the one before it",
         "<cutscene ID='0' duration='5'><evento function='a' timestamp='2'/>"
         "<evento function='b' timestamp='1'/></cutscene>",
         {1.5f, 0.5f}, "|a b"},
        {"an event past the end fires when the last update reaches it",
         "<cutscene ID='0' duration='2' ending_function='fin'>"
         "<evento function='a' timestamp='2.2'/></cutscene>",
         {1.0f, 1.5f}, "|a fin"},
        {"an event the last update does not reach never fires",
         "<cutscene ID='0' duration='2' ending_function='fin'>"
         "<evento function='a' timestamp='3'/></cutscene>",
         {1.0f, 1.5f, 1.0f}, "|fin|"},
        {"an undefined function is skipped and the rest goes on",
         "<cutscene ID='0' duration='1' ending_function='nadie'>"
         "<evento function='nadie'/><evento function='a'/></cutscene>",
         {1.0f}, "a"},
    };
    // A fresh rig for each row, so no journal state or cutscene state carries over between rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CutsceneRig r;
        r.load(std::string("<cutscenes>") + row.cutscene + "</cutscenes>");
        r.cutscenes.start(0);
        std::string frames;
        for (size_t i = 0; i < row.steps.size(); ++i) {
            frames += (i == 0 ? "" : "|") + r.frame(row.steps[i]);
        }
        EXPECT_EQ(frames, row.expected);
    }
}

TEST(CutscenePlayerTest, StartWithoutACutsceneOrWhileOnePlaysIsIgnored) {
    struct Row {
        const char* fault;
        int first;   // started before (-1: none)
        int second;  // the start under test
        int playing;  // index afterwards (-1: idle)
    };
    // Only IDs 0 and 2 are loaded, which leaves slot 1 empty. Cutscene 0 has no events, so a start
    // of 2 refused while 0 plays shows an empty frame.
    const Row rows[] = {
        {"negative index", -1, -1, -1},
        {"empty slot between IDs", -1, 1, -1},
        {"index past the list", -1, 3, -1},
        {"a start while another plays", 0, 2, 0},
        {"a filled slot plays", -1, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CutsceneRig r;
        r.load("<cutscenes><cutscene ID='0' duration='9'/>"
               "<cutscene ID='2' duration='9'><evento function='a'/></cutscene></cutscenes>");
        if (row.first >= 0) {
            r.cutscenes.start(row.first);
        }
        r.cutscenes.start(row.second);
        EXPECT_EQ(r.cutscenes.getCurrentIndex(), row.playing);
        // The player lock follows exactly whether a cutscene is playing after the start.
        EXPECT_EQ(r.playerLocked(), row.playing >= 0);
        EXPECT_EQ(r.frame(0.1f), row.playing == 2 ? "a" : "");
    }
}

TEST(CutscenePlayerTest, ScriptsMayStopOrRestartFromInsideTheirOwnCalls) {
    struct Row {
        const char* fault;
        const char* script;
        std::vector<float> steps;
        const char* expected;
        int playing;
    };
    // Every row fires a and b at 0.5 in a 1.0 frame. In row one, a stops the cutscene: fin runs
    // from the stop and b never fires. In row four, a stops the cutscene and starts cutscene 1,
    // whose c at time 0 fires on the next 0.1 frame.
    const Row rows[] = {
        {"an event stops it: the end runs once, later events never",
         "function a() anotar('a') detenerCutscene() end",
         {1.0f, 1.0f}, "a fin|", -1},
        {"the ending function stops it again: one end only",
         "function fin() anotar('fin') detenerCutscene() end",
         {3.0f}, "a b fin", -1},
        {"the ending function cannot chain a start while it ends",
         "function fin() anotar('fin') activarCutscene(1) end",
         {3.0f}, "a b fin", -1},
        {"an event stops it and starts another, which plays from its start",
         "function a() anotar('a') detenerCutscene() activarCutscene(1) end",
         {1.0f, 0.1f}, "a fin|c", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CutsceneRig r;
        r.load("<cutscenes><cutscene ID='0' duration='2' ending_function='fin'>"
               "<evento function='a' timestamp='0.5'/><evento function='b' timestamp='0.5'/>"
               "</cutscene>"
               "<cutscene ID='1' duration='5'><evento function='c'/></cutscene></cutscenes>");
        // Run after the rig's defaults, so the row's a or fin replaces the journal-only version.
        r.f.run(row.script);
        r.cutscenes.start(0);
        std::string frames;
        for (size_t i = 0; i < row.steps.size(); ++i) {
            frames += (i == 0 ? "" : "|") + r.frame(row.steps[i]);
        }
        EXPECT_EQ(frames, row.expected);
        EXPECT_EQ(r.cutscenes.getCurrentIndex(), row.playing);
        EXPECT_EQ(r.playerLocked(), row.playing >= 0);
    }
}

TEST(CutscenePlayerTest, StopWithNothingPlayingStillFreesThePlayerAndTheAliens) {
    CutsceneRig r;
    r.load("<cutscenes><cutscene ID='0' ending_function='fin'/></cutscenes>");
    // Both enter cutscene mode directly, with no cutscene started, so only the stop can release
    // them.
    r.enemies.player.enterCutscene();
    r.enemies.manager.enterCutscene();
    r.f.run("detenerCutscene()");
    EXPECT_TRUE(scriptJournal().empty()) << "no ending function without a cutscene";
    EXPECT_FALSE(r.playerLocked());
    EXPECT_FALSE(r.alien->inCutscene);
}

// A reload replaces the records: the cutscene playing ends first instead
// of leaving the player locked with no cutscene to end it.
TEST(CutscenePlayerTest, ReloadWhilePlayingEndsTheCutsceneFirst) {
    CutsceneRig r;
    r.load("<cutscenes><cutscene ID='3' duration='9' ending_function='fin'/></cutscenes>");
    // Cutscene 3 has no events, and the journal is cleared before the reload so that the check
    // below sees only what the reload itself triggers.
    r.cutscenes.start(3);
    scriptJournal().clear();
    r.load("<cutscenes><cutscene ID='0' duration='9'/></cutscenes>");
    EXPECT_EQ(scriptJournal(), std::vector<std::string>{"fin"});
    EXPECT_EQ(r.cutscenes.getState(), CCutscenePlayer::kIdle);
    EXPECT_FALSE(r.playerLocked());
    // Only the new file's single record remains.
    EXPECT_EQ(r.cutscenes.getCutscenes().size(), 1u);
}

// The game-over screen's continue restores a checkpoint: a cutscene that
// was playing at the death is dropped without its ending (which would
// spawn or queue into the restored game), its later calls never come, and
// the player and the aliens are free again before the level's restore
// function runs - also when the restore is reached from one of the
// cutscene's own calls.
TEST(CutscenePlayerTest, CheckpointRestoreAbandonsTheCutscenePlaying) {
    struct Row {
        const char* fault;
        bool fromInsideAnEvent;
    };
    const Row rows[] = {{"restore between frames", false},
                        {"restore from inside an event", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CutsceneRig r;
        // Static, because the capture-free callback can reach the logic only this way. It is
        // reassigned on each row and cleared at the end.
        static CLogic* s_logic = nullptr;
        s_logic = &r.f.logic;
        r.f.logic.registerFunction({"restaurar", 1, 1, {ScriptArgKind::Integer}, false,
                                    [](CLogic&, const ScriptArgs& args) {
                                        // The expected entries show that restoreCheckpoint(1)
                                        // calls the script function restoreCheckpoint1.
                                        s_logic->restoreCheckpoint(args[0].integer);
                                    }});
        r.load("<cutscenes><cutscene ID='0' duration='9' ending_function='fin'>"
               "<evento function='a' timestamp='0'/><evento function='muere' timestamp='1'/>"
               "<evento function='b' timestamp='1'/><evento function='c' timestamp='5'/>"
               "</cutscene></cutscenes>");
        // espiar inside the restore function records whether the player and the alien were already
        // released when it ran.
        r.f.run(std::string("function restoreCheckpoint1() anotar('restore1') espiar() end\n") +
                (row.fromInsideAnEvent ? "function muere() restaurar(1) end\n"
                                       : "function muere() end\n"));
        r.cutscenes.start(0);
        EXPECT_EQ(r.frame(0.5f), "a");
        if (row.fromInsideAnEvent) {
            // muere and b are both due at 1.0; muere's restore ends the cutscene, so b, listed
            // after it, is skipped.
            EXPECT_EQ(r.frame(0.5f), "restore1 spy 0 0")
                << "the events after the one that restored do not fire";
        } else {
            EXPECT_EQ(r.frame(0.5f), "b");
            scriptJournal().clear();
            r.f.logic.restoreCheckpoint(1);
            EXPECT_EQ(scriptJournal(), (std::vector<std::string>{"restore1", "spy 0 0"}))
                << "no ending function; both out of cutscene mode before the restore function";
        }
        EXPECT_EQ(r.cutscenes.getState(), CCutscenePlayer::kIdle);
        EXPECT_EQ(r.cutscenes.getCurrentIndex(), -1);
        // A 9.0 frame would reach c at 5 and the duration 9 if the cutscene were still live.
        EXPECT_EQ(r.frame(9.0f), "") << "nothing of the dropped cutscene comes later";
        EXPECT_FALSE(r.playerLocked());
        s_logic = nullptr;
    }
}

// The restore leaves the player's own control lock alone when no cutscene
// plays (quitarControl's lock is the script's to lift).
TEST(CutscenePlayerTest, CheckpointRestoreWithoutACutsceneKeepsAScriptedLock) {
    CutsceneRig r;
    r.load("<cutscenes><cutscene ID='0' duration='9' ending_function='fin'/></cutscenes>");
    r.f.run("function restoreCheckpoint1() anotar('restore1') end\n");
    // The lock is set directly, as a script lock would be, and not through a cutscene.
    r.enemies.player.noControl = true;
    r.f.logic.restoreCheckpoint(1);
    EXPECT_EQ(scriptJournal(), std::vector<std::string>{"restore1"});
    EXPECT_TRUE(r.playerLocked());
}

// The skip action (10), read by the player's own update, ends a cutscene
// that allows it, with its ending function; one that does not plays on.
TEST(CutscenePlayerTest, SkipActionEndsAnInterruptibleCutscene) {
    struct Row {
        const char* fault;
        const char* interruptible;
        bool skipped;
    };
    const Row rows[] = {{"interruptible", "1", true}, {"not interruptible", "0", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CutsceneRig r;
        r.load(std::string("<cutscenes><cutscene ID='0' duration='9' ending_function='fin'"
                           " puede_interrumpirse='") +
               row.interruptible + "'/></cutscenes>");
        CRecordingInputSource keys;
        CInput input;
        input.setSource(&keys);
        TEntityPlayer& player = r.enemies.player;
        // The services are copied, edited and set back, so only input, game state,
        // interruptibility and stop are replaced.
        TPlayerServices services = player.getServices();
        services.input = &input;
        services.gameState = [] { return TEntityPlayer::kGameStatePlaying; };
        // These closures capture r by reference; they are valid only while this iteration's rig
        // lives.
        services.cutsceneInterruptible = [&] { return r.cutscenes.isInterruptible(); };
        services.stopCutscene = [&] { r.cutscenes.stop(); };
        player.setServices(services);
        r.cutscenes.start(0);
        // The attribute value '1' makes the cutscene interruptible and '0' does not.
        EXPECT_EQ(r.cutscenes.isInterruptible(), row.skipped);

        // A frame without the action, then one that presses it.
        input.poll(0.1f);
        // With the key not pressed, the player's update leaves the cutscene alone.
        player.update(0.1f);
        EXPECT_EQ(r.frame(0.1f), "");
        keys.setKey(input.keyForAction(10), true);
        // The key is set on the source before the poll, so this poll picks up the pressed state
        // for action 10.
        input.poll(0.1f);
        scriptJournal().clear();
        // The skip takes effect inside the player's own update, not inside a cutscene update.
        player.update(0.1f);
        EXPECT_EQ(scriptJournal(), row.skipped ? std::vector<std::string>{"fin"}
                                               : std::vector<std::string>{});
        EXPECT_EQ(r.cutscenes.getState(),
                  row.skipped ? CCutscenePlayer::kIdle : CCutscenePlayer::kPlaying);
        EXPECT_EQ(r.playerLocked(), !row.skipped);
        EXPECT_EQ(r.alien->inCutscene, !row.skipped);
        // keys and input are declared after r, so they are destroyed before the rig at the end of
        // the iteration; clearing the services first means the player no longer holds pointers to
        // them.
        player.setServices(TPlayerServices{});
    }
}

}  // namespace
