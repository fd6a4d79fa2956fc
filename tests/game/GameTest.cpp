/*
 * Runs CGame's frame loop against recording systems that log each call they receive as a string,
 * so every test compares the ordered list of calls a frame makes. GameFixture attaches the
 * recording systems, time scaler, input and debug text to one game, and frame() returns only the
 * calls of a single frameUpdate. The tests cover each state's update order and steps, the first
 * frame's load and its warning summary, level 0's start tasks, entering and leaving the pause, the
 * tutorial and credits, and a level change that a script asks for mid-frame.
 */
#include "base/DebugText.h"
#include "base/Log.h"
#include "base/TimeScaler.h"
#include "game/Game.h"
#include "platform/Input.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/RecordingInputSource.h"
#include "tests/TempDir.h"
#include "tests/game/RecordingGameSystems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Calls = std::vector<std::string>;

struct GameFixture {
    GameFixture() {
        // The input reads this recording source, so a key set with setKey is what the game's poll
        // sees.
        input.setSource(&keys);
        game.attach(CGame::Services{&systems, &scaler, &input, &debugText});
    }
    // One frame; returns what it called.
    Calls frame(float raw) {
        // Clearing first keeps calls made during setup or earlier frames out of the result; the
        // returned copy stays valid after the next frame clears the log again.
        systems.calls.clear();
        game.frameUpdate(raw);
        return systems.calls;
    }
    // All the services are declared before game, so they are built before attach() is given their
    // addresses and are destroyed only after the game.
    CRecordingGameSystems systems;
    CRecordingInputSource keys;
    CTimeScaler scaler;
    CInput input;
    CDebugText debugText;
    CGame game;
};

bool contains(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

}  // namespace

// Fast mode triples the steps, so the raw time (0.02) and the scaled steps
// (0.06) can be told apart; in the frozen states the player step stays the
// last unfrozen one (0.03, from a playing frame of 0.01). Every state ends
// by placing the shadow light for the view the frame draws, after all that
// may cut the view (scripts, cutscenes, a continue in the HUD's update).
TEST(GameTest, EachStateUpdatesItsSystemsInOrderWithTheirSteps) {
    struct Row {
        const char* state;
        int value;
        Calls expected;
    };
    // Each row primes with a playing frame, then runs one frame in its own state. In the menu the
    // player steps with the raw 0.02 and is parked. The tutorial and credits hand the player a
    // step of 0. The paused state gives the scene 0, while the credits give it the scaled 0.06.
    const Row kRows[] = {
        {"main menu",
         kStateMenu,
         {"menuController.update 0.02", "menuController.render", "camera 0.06", "enemies 0.06",
          "actors 0.06", "scene 0.06", "light 0.06", "player 0.02", "player.park", "collisionWorld",
          "particles 0.06", "scriptHost 0.06", "cutscenes 0.06", "entityManager 0.06",
          "light.place"}},
        {"playing",
         kStatePlaying,
         {"camera 0.06", "enemies 0.06", "actors 0.06", "player 0.06", "light 0.06", "scene 0.06",
          "hud.render", "collisionWorld", "particles 0.06", "scriptHost 0.06", "cutscenes 0.06",
          "camera.cut", "entityManager 0.06", "light.place"}},
        {"paused",
         kStatePaused,
         {"hud.visible 0", "pauseMenu.mode 2", "pauseMenu.update 0.02", "player 0.03", "scene 0",
          "hud.render", "light 0.02", "signs 0.02", "hud.update 0.02", "sprites.begin",
          "pauseMenu.render", "sprites.end", "scriptHost 0.03", "cutscenes 0.03", "light.place"}},
        {"tutorial sign",
         kStateTutorial,
         {"player 0", "scene 0", "tutorial.update 0.02", "signs 0.02", "light 0.02",
          "hud.update 0.02", "sprites.begin", "tutorial.render", "sprites.end", "hud.render",
          "scriptHost 0.03", "cutscenes 0.03", "light.place"}},
        {"end credits",
         kStateCredits,
         {"player 0", "scene 0.06", "credits.update 0.02", "signs 0.02", "hud.update 0.02",
          "light 0.02", "sprites.begin", "credits.render", "sprites.end", "hud.render",
          "light.place"}},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.state);
        GameFixture f;
        // Fast mode is set before the priming frame, so the step that the frozen states keep is
        // 0.01 × 3 = 0.03.
        f.scaler.setMode(CTimeScaler::kFast);
        f.game.state = kStatePlaying;
        f.frame(0.01f);
        f.game.state = row.value;
        EXPECT_EQ(f.frame(0.02f), row.expected);
        // None of these frames may change the state by itself.
        EXPECT_EQ(f.game.state, row.value);
    }
}

TEST(GameTest, LoadFrameLoadsEverythingStartsTheMenuMusicAndEndsInTheMenu) {
    GameFixture f;
    CRecordingAudioBackend audio;
    // The audio is loaded from inline XML with a single song, and its calls are cleared, so only
    // the audio calls of the load frame are compared.
    f.game.audio.loadText(audio, "<audio><song name='menu' file='m.wav'/></audio>");
    audio.clearCalls();
    // The fixture never sets a state, so the first frame of a fresh game performs the whole load;
    // a raw time of 0 keeps the steps out of the comparison.
    const Calls calls = f.frame(0.0f);
    const Calls expected = {"presentBlackFrame",
                            "loadingScreen.load",
                            "sprites.reset",
                            "loadingScreen.refresh",
                            "catalogue.load",
                            "boundingSpheres.load",
                            "entityManager.load",
                            "player.load player.xml",
                            "camera.init",
                            "loadingScreen.refresh",
                            "textures.loadLevel",
                            "loadingScreen.refresh",
                            "scene.dropTemporaryCollision",
                            "collisionWorld.loadGround objetos_colision_suelo.xml",
                            "renderer.reset",
                            "entityManager.reloadLevel",
                            "player.reloadModel",
                            "actors.killAll",
                            "scene.load scene.xml",
                            "scriptHost.loadTriggers triggers.xml",
                            "loadingScreen.refresh",
                            "menus.init",
                            "pauseMenu.init",
                            "tutorial.init",
                            "loadingScreen.refresh",
                            "collisionWorld.debugDraw 0",
                            "player.deactivate",
                            "menuBlur 1",
                            "menuBoards 1",
                            "signs.showHoldOut quitar_tinte 0.1 0.15",
                            "entityManager 0",
                            "light.place"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(f.game.state, kStateMenu);
    const Calls audioExpected = {"slideSongVolume 0 0.5 500", "slideSongVolume 1 0.5 250",
                                 "playSong 1 restart=1"};
    EXPECT_EQ(audio.calls(), audioExpected);
    // The load ran exactly once in that frame.
    EXPECT_EQ(f.game.nivel.getLoadCount(), 1);
}

// The load's line counts every problem the load said: those of the steps
// before the level's own (the catalogue, the player) and after it (the
// menus) as well as the level's. A later load of the level alone counts its
// own.
TEST(GameTest, TheLoadsLineCountsEveryProblemTheLoadSaid) {
    struct Row {
        const char* fault;
        // These are calls at which the recording systems emit a warning; the menus row arms two of
        // them and so expects two.
        std::vector<std::string> warnAt;
        int warnings;
    };
    const Row rows[] = {
        {"a clean load", {}, 0},
        {"the catalogue's warning went uncounted", {"catalogue.load"}, 1},
        {"the player's warning went uncounted", {"player.load player.xml"}, 1},
        {"the menus' warning went uncounted", {"menus.init", "tutorial.init"}, 2},
        {"the level's own", {"scene.load scene.xml"}, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        GameFixture f;
        f.systems.warnAt = r.warnAt;
        CLogCapture log;
        f.frame(0.0f);
        // The capture is read only after flushLog.
        flushLog();
        std::vector<std::string> summaries;
        for (const LogRecord& record : log.records()) {
            // rfind with position 0 succeeds only when the record starts with the prefix, so this
            // keeps just the summary lines.
            if (record.text.rfind("level 0 loaded", 0) == 0) {
                summaries.push_back(record.text);
            }
        }
        // Each load writes exactly one summary line.
        ASSERT_EQ(summaries.size(), 1u);
        EXPECT_EQ(summaries[0],
                  "level 0 loaded (./data/nivel_0/), " + std::to_string(r.warnings) + " warnings");
        // The summary is the load's last word.
        EXPECT_EQ(log.records().back().text, summaries[0]);
    }
    GameFixture f;
    f.frame(0.0f);
    // Both the catalogue and the scene are armed, yet the level-only load is expected to report 1
    // warning.
    f.systems.warnAt = {"catalogue.load", "scene.load scene.xml"};
    CLogCapture log;
    f.game.nivel.load();
    EXPECT_TRUE(log.contains("level 0 loaded (./data/nivel_0/), 1 warnings"));
}

TEST(GameTest, LevelZeroReloadRunsGameStartTasksAndDisarmsTriggerOne) {
    GameFixture f;
    // On a fresh game this first nivel.load must not run the start tasks.
    f.game.nivel.load();
    EXPECT_FALSE(contains(f.systems.calls, "scriptHost.call TAREAS_INICIO_JUEGO"))
        << "the first load of level 0 leaves the start tasks to the menus";
    f.systems.calls.clear();
    f.game.nivel.load();
    // The start tasks must be the last two calls of the second load: the call runs first, then
    // trigger 1 is disarmed.
    const Calls tail(f.systems.calls.end() - 2, f.systems.calls.end());
    EXPECT_EQ(tail, (Calls{"scriptHost.call TAREAS_INICIO_JUEGO", "scriptHost.disarmTrigger 1"}));

    // Another level never runs them.
    f.game.nivel.setLevel(1);
    f.systems.calls.clear();
    f.game.nivel.load();
    EXPECT_FALSE(contains(f.systems.calls, "scriptHost.call TAREAS_INICIO_JUEGO"));
    EXPECT_EQ(f.game.nivel.getPath(), "./data/nivel_1/");
}

TEST(GameTest, ScriptErrorDuringLoadIsLoggedAndTheLoadGoesOn) {
    GameFixture f;
    f.game.nivel.load();
    // From now on the recording script host's call fails with this text. The load must not throw,
    // must still disarm the trigger and must log the text at Error level, prefixed with the task's
    // name.
    f.systems.scriptError = "lua runtime error";
    CLogCapture log;
    f.systems.calls.clear();
    EXPECT_NO_THROW(f.game.nivel.load());
    EXPECT_EQ(f.systems.calls.back(), "scriptHost.disarmTrigger 1");
    EXPECT_TRUE(log.contains("script TAREAS_INICIO_JUEGO: lua runtime error", LogLevel::Error));
}

// The pausing frame still updates the world with unfrozen steps; the next
// one is frozen.
TEST(GameTest, PauseTriggerTakesEffectOnTheFrameAfterThePress) {
    GameFixture f;
    f.game.state = kStatePlaying;
    f.keys.setKey('P', true);
    f.frame(0.02f);  // the poll at its end sees P
    EXPECT_EQ(f.game.state, kStatePlaying);
    // The state flips during this frame, but its updates still run with the unscaled 0.02, because
    // the scaler is left in its default mode.
    const Calls pausing = f.frame(0.02f);
    EXPECT_EQ(f.game.state, kStatePaused);
    EXPECT_TRUE(contains(pausing, "enemies 0.02"));
    EXPECT_TRUE(contains(pausing, "scene 0.02"));
    // Once frozen, the scene is stepped with 0, and the enemies, the collision world and the
    // entity manager are not called at all.
    const Calls frozen = f.frame(0.02f);
    EXPECT_TRUE(contains(frozen, "scene 0"));
    EXPECT_FALSE(contains(frozen, "enemies 0"));
    EXPECT_FALSE(contains(frozen, "collisionWorld"));
    EXPECT_FALSE(contains(frozen, "entityManager 0"));
}

TEST(GameTest, PauseIgnoredWhileControlIsLocked) {
    GameFixture f;
    f.game.state = kStatePlaying;
    // With control locked, Escape is ignored on both the pressing frame and the frame after it.
    f.systems.controlLocked = true;
    f.keys.setKey(kVkEscape, true);
    f.frame(0.02f);
    f.frame(0.02f);
    EXPECT_EQ(f.game.state, kStatePlaying);
}

TEST(GameTest, LeavingPauseWaitsForTheMenuToFadeOut) {
    struct Row {
        const char* choice;
        bool exit;
        bool hudShownAgain;
    };
    // Resuming shows the HUD again and returns to playing; exiting keeps the HUD hidden and sets
    // quit instead.
    const Row kRows[] = {{"resume", false, true}, {"exit", true, false}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.choice);
        GameFixture f;
        f.game.state = kStatePaused;
        f.frame(0.1f);  // phase 0: menu fades in
        f.systems.pauseDone = true;
        f.systems.pauseExit = row.exit;
        const Calls done = f.frame(0.1f);
        EXPECT_TRUE(contains(done, "pauseMenu.mode 1"));
        EXPECT_EQ(contains(done, "hud.visible 1"), row.hudShownAgain);
        f.frame(0.1f);  // 0.1 s of the 0.15 s fade
        EXPECT_EQ(f.game.state, kStatePaused);
        EXPECT_FALSE(f.game.quit);
        // The fourth frame brings the fade to 0.2 s, past 0.15 s, so the menu is reset and the
        // choice takes effect.
        const Calls last = f.frame(0.1f);
        EXPECT_TRUE(contains(last, "pauseMenu.reset"));
        EXPECT_EQ(f.game.quit, row.exit);
        EXPECT_EQ(f.game.state, row.exit ? kStatePaused : kStatePlaying);
    }
}

TEST(GameTest, TutorialOnlyFromPlayingAndBackWhenDone) {
    GameFixture f;
    f.game.state = kStateMenu;
    // Outside playing, enterTutorial neither changes the state nor calls anything.
    f.game.enterTutorial();
    EXPECT_EQ(f.game.state, kStateMenu);
    EXPECT_TRUE(f.systems.calls.empty());
    f.game.state = kStatePlaying;
    f.game.enterTutorial();
    EXPECT_EQ(f.game.state, kStateTutorial);
    EXPECT_EQ(f.systems.calls, (Calls{"tutorial.mode 2"}));
    // Once the tutorial reports done, the next frame resets it and goes back to playing.
    f.systems.tutorialIsDone = true;
    const Calls calls = f.frame(0.02f);
    EXPECT_TRUE(contains(calls, "tutorial.reset"));
    EXPECT_EQ(f.game.state, kStatePlaying);
}

TEST(GameTest, StartingAGameAndEndingTheCredits) {
    GameFixture f;
    f.game.state = kStateMenu;
    // startGame makes the menu frame activate the player, show the HUD and drop the blur and the
    // boards.
    f.systems.startGame = true;
    const Calls calls = f.frame(0.02f);
    EXPECT_TRUE(contains(calls, "player.activate"));
    EXPECT_TRUE(contains(calls, "hud.visible 1"));
    EXPECT_TRUE(contains(calls, "menuBlur 0"));
    EXPECT_TRUE(contains(calls, "menuBoards 0")) << "the menu's boards stay up in play";
    EXPECT_EQ(f.game.state, kStatePlaying);
    f.game.state = kStateCredits;
    // When the credits report done, the frame sets quit.
    f.systems.creditsAreDone = true;
    f.frame(0.02f);
    EXPECT_TRUE(f.game.quit);
}

namespace {

// A trigger event that asks for a level change while the script host
// updates.
class LevelAskingSystems : public CRecordingGameSystems {
public:
    CNivel* nivel = nullptr;
    // Every script-host update asks for level 0, and nivel is dereferenced with no check, so it
    // must be set before any frame runs.
    void updateScriptHost(float dt) override {
        CRecordingGameSystems::updateScriptHost(dt);
        nivel->requestLoad(0);
    }
};

}  // namespace

// The level change a script asks for mid-frame is carried out once the
// state's update is over, before the input poll, and once only.
TEST(GameTest, LevelChangeAskedDuringTheFrameLoadsAfterTheStateUpdate) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("nivel_0"));
    // Every required file is written as a minimal document under nivel_0, so the requested load
    // finds the level on disk.
    for (const char* file : CNivel::kRequiredFiles) {
        dir.write(std::string("nivel_0/") + file, "<x/>");
    }
    LevelAskingSystems systems;
    CRecordingInputSource keys;
    CTimeScaler scaler;
    CInput input;
    CDebugText debugText;
    CGame game;
    input.setSource(&keys);
    game.attach(CGame::Services{&systems, &scaler, &input, &debugText});
    // With this prefix, level 0 resolves to the nivel_0 folder in the temporary directory.
    game.nivel.setPathPrefix(dir.file("nivel_"));
    systems.nivel = &game.nivel;
    game.state = kStatePlaying;
    game.frameUpdate(0.02f);
    const Calls& calls = systems.calls;
    // The scaler stays in its default mode here, so the entity manager receives the raw 0.02.
    const auto entityManager = std::find(calls.begin(), calls.end(), "entityManager 0.02");
    const auto load = std::find(calls.begin(), calls.end(), "textures.loadLevel");
    ASSERT_NE(entityManager, calls.end());
    ASSERT_NE(load, calls.end());
    // Iterators into the same vector compare by position, so this checks that the update ends
    // before the load starts.
    EXPECT_LT(entityManager, load) << "the load waits for the end of the update";
    // The new level's view gets its shadows in the same frame.
    ASSERT_GE(calls.size(), 2u);
    // After the load the player restarts, and the light is placed last, for the new level's view.
    EXPECT_EQ(calls[calls.size() - 2], "player.restart");
    EXPECT_EQ(calls.back(), "light.place");
    // Even though every script-host update asks again, the level loads only once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "textures.loadLevel"), 1);
    EXPECT_EQ(game.state, kStatePlaying);
}
