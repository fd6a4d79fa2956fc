/*
 * Tests the game's start-up and frame code against recording doubles. It covers device creation
 * from a configuration, with its antialias probe and one retry at a fallback mode, and what a
 * frame draws for each game state. It also covers render-target refusals at renderer start, timed
 * screenshots, and the one-line messages for a missing data folder, a faulty logic file and broken
 * scripts or effects. Most tests are tables of rows whose first field, attached with SCOPED_TRACE,
 * names what would be wrong if that row failed. Files are written to temporary folders, while the
 * renderer test reads the real data folder under DROVANTA_SOURCE_DIR.
 */
#include "base/Config.h"
#include "base/Log.h"
#include "game/App.h"
#include "game/Game.h"
#include "platform/RecordingRenderDevice.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "tests/TempDir.h"
#include "tests/game/RecordingGameSystems.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A 1920x1080 windowed configuration with the tutorial on and antialias level 3, so both the probe
// and the fallback after a failed create have values to change.
const char* kBigScreen =
    "<config>\n<screen width='1920' height='1080' fullscreen='false'/>\n"
    "<tutorial value='true'/>\n<aaf value='3'/>\n</config>\n";

}  // namespace

TEST(AppTest, DeviceFromConfigurationWithStartStatesAndProbe) {
    TempDir dir;
    ScreenMode screen;
    CConfig config(&screen, dir.write("config.xml", kBigScreen));
    ASSERT_TRUE(config.load());
    CRecordingRenderDevice device;
    // The device multisamples up to level 2 while the configuration asks for 3. The probe records
    // 2 as the most, and the device is still created asking for 3. The device's level ends at 2,
    // and the configured 3 stays as it was.
    device.setMaxMultisampleLevel(2);
    ASSERT_TRUE(createGameDevice(device, config));
    EXPECT_EQ(device.createdDesc().width, 1920);
    EXPECT_EQ(device.createdDesc().height, 1080);
    EXPECT_EQ(device.getRenderState(RenderState::CullMode), kCullClockwise);
    EXPECT_EQ(device.getRenderState(RenderState::ZEnable), 1u);
    EXPECT_EQ(config.getMaxAntialias(), 2) << "the probe stops at the first level that fails";
    EXPECT_EQ(device.createdDesc().multisampleLevel, 3) << "the configured level was not asked for";
    EXPECT_EQ(device.multisampleLevel(), 2) << "the scene is drawn at a level the device lacks";
    EXPECT_EQ(config.getAntialias(), 3) << "the player's choice is kept in the configuration";
    EXPECT_EQ(device.count("create"), 1);
}

TEST(AppTest, FirstDeviceFailureRewritesTheConfigurationAndRetries) {
    TempDir dir;
    const std::string path = dir.write("config.xml", kBigScreen);
    ScreenMode screen;
    CConfig config(&screen, path);
    ASSERT_TRUE(config.load());
    CRecordingRenderDevice device;
    // Only the first create fails. The retry uses 1024x768 with antialias 0 and keeps the tutorial
    // flag. The new mode is written back to the file, which the search for 1024 in its text
    // checks.
    device.failNextCreates(1);
    ASSERT_TRUE(createGameDevice(device, config));
    EXPECT_EQ(device.count("create"), 2);
    EXPECT_EQ(device.createdDesc().width, 1024);
    EXPECT_EQ(device.createdDesc().height, 768);
    EXPECT_EQ(config.getAntialias(), 0);
    EXPECT_TRUE(config.getTutorial()) << "the tutorial flag is kept";
    EXPECT_NE(TempDir::read(path).find("1024"), std::string::npos);
}

TEST(AppTest, SecondDeviceFailureIsReportedAsFailure) {
    TempDir dir;
    ScreenMode screen;
    CConfig config(&screen, dir.write("config.xml", kBigScreen));
    config.load();
    CRecordingRenderDevice device;
    // Both creates fail, so creation reports failure and no render state is ever set on the
    // device.
    device.failNextCreates(2);
    EXPECT_FALSE(createGameDevice(device, config));
    EXPECT_EQ(device.count("setRenderState"), 0);
}

TEST(AppTest, FrameRenderDrawsWhatTheStateShows) {
    struct Row {
        const char* fault;
        int state;
        bool debugRender;
        std::vector<std::string> systemCalls;
    };
    const Row kRows[] = {
        {"loading draws only the sprites",
         kStateLoading,
         false,
         {"renderer.spritesOnly", "shot", "sprites.reset"}},
        {"menu draws the full frame",
         kStateMenu,
         false,
         {"renderer.frame", "shot", "sprites.reset"}},
        {"debug render only behind its switch",
         kStatePaused,
         true,
         {"renderer.frame", "renderer.debug", "shot", "sprites.reset"}},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CRecordingRenderDevice device;
        device.create(DeviceDesc{});
        // Clearing the calls made by create leaves only what frameRender does, which must be
        // exactly one clear and one present in every state.
        device.clearCalls();
        CRecordingGameSystems systems;
        // The screenshot callback runs after the systems draw and before present: it records shot
        // between them and finds no present yet.
        frameRender(device, systems, row.state, row.debugRender, [&] {
            systems.calls.push_back("shot");
            EXPECT_EQ(device.count("present"), 0) << "the shot sees the frame before present";
        });
        EXPECT_EQ(systems.calls, row.systemCalls);
        EXPECT_EQ(device.callNames(), (std::vector<std::string>{"clear", "present"}));
        EXPECT_EQ(device.calls()[0].args, "3 ff000000 1 0");
    }
}

TEST(AppTest, RenderTargetFailureStopsStartUpNamingTheTarget) {
    const std::string data = std::string(DROVANTA_SOURCE_DIR) + "/data/";
    struct Row {
        const char* fault;
        const char* refused;  // the device's name of the target it refuses
        bool starts;
        const char* message;
    };
    const Row kRows[] = {
        {"a renderer with all its targets is refused", "", true, ""},
        {"a missing scene target goes unnoticed", "scene", false, "scene render target (1024x768)"},
        {"a missing accumulation target goes unnoticed", "accumulation", false,
         "accumulation render target"},
        {"a missing depth map goes unnoticed", "depth map", false, "depth map render target"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CRecordingRenderDevice device;
        ASSERT_TRUE(device.create(DeviceDesc{}));
        // Each row makes the device refuse one named target. startRenderer must then report
        // whether it started, and stderr, captured around the call, must hold the text naming that
        // target.
        device.failRenderTarget(row.refused);
        CTextureManager textures;
        textures.setDevice(&device);
        textures.setFolder(data + "textures/");
        CShader effect("render_cartoon", data + "shaders/");
        ASSERT_TRUE(effect.load(device, data + "nivel_0/"));
        CRenderer renderer;
        testing::internal::CaptureStderr();
        const bool started = startRenderer(renderer, device, textures, &effect);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(started, row.starts);
        EXPECT_NE(err.find(row.message), std::string::npos) << err;
        renderer.release();
        textures.releaseAll();
    }
}

// The developer's timed screenshots: one save when the countdown runs out,
// then the next one 5 to 15 s later, never one per frame.
TEST(AppTest, TimedScreenshotsSaveWhenTheCountdownRunsOutThenWaitAgain) {
    // Worked rows: 0.5 minus 0.25 leaves 0.25, so there is no save. 0.5 minus 0.5 reaches zero and
    // saves. 0.1 minus 7/60 (about 0.117) goes below zero and saves. A countdown of 0 saves at
    // once. After a save, the countdown must lie between 5 and 15 s.
    const struct {
        const char* fault;
        float countdown;
        float dt;
        int saves;
    } rows[] = {
        {"saved before the countdown ran out", 0.5f, 0.25f, 0},
        {"not saved at exactly zero", 0.5f, 0.5f, 1},
        {"not saved past zero", 0.1f, 1.0f / 60.0f * 7.0f, 1},
        {"an unset countdown saves on the first frame", 0.0f, 0.0f, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        float countdown = row.countdown;
        int saves = 0;
        stepTimedScreenshot(countdown, row.dt, [&saves] { ++saves; });
        EXPECT_EQ(saves, row.saves);
        if (saves == 1) {
            EXPECT_GE(countdown, 5.0f);
            EXPECT_LE(countdown, 15.0f);
        }
    }
    // Four seconds of frames after a save save nothing more.
    float countdown = 0.0f;
    int saves = 0;
    // 240 frames of 1/60 s make 4 s. The first frame saves and resets the countdown to at least 5
    // s, which 4 s cannot run down.
    for (int frame = 0; frame < 240; ++frame) {
        stepTimedScreenshot(countdown, 1.0f / 60.0f, [&saves] { ++saves; });
    }
    EXPECT_EQ(saves, 1);
}

// Started anywhere but beside its data, the game says so in one line before
// any window opens: what it misses, where it was started, how to start it.
TEST(AppTest, MissingDataFolderIsOneLineNamingTheFolderAndTheWayToStart) {
    TempDir dir;
    // Writing a file named data makes the second row's path lead inside a regular file, so the
    // check meets a non-directory rather than a missing path.
    const std::string notAFolder = dir.write("data", "a file where the folder should be");
    struct Row {
        const char* fault;
        std::string folder;
        const char* reason;
    };
    const Row rows[] = {
        {"no data folder", dir.file("nowhere/"), "No such file or directory"},
        {"a file named like the folder", notAFolder + "/", "Not a directory"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // The line must name the folder, the working directory, the system's reason, the run
        // script and the repository root, and it must stay a single line.
        const std::string line = checkDataFolder(r.folder);
        EXPECT_NE(line.find("cannot find " + r.folder), std::string::npos) << line;
        EXPECT_NE(line.find(std::filesystem::current_path().string()), std::string::npos)
            << line;
        EXPECT_NE(line.find(r.reason), std::string::npos) << line;
        EXPECT_NE(line.find("./run.sh"), std::string::npos) << line;
        EXPECT_NE(line.find("repository root"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    // The real data folder gives an empty string, meaning there is no complaint.
    EXPECT_EQ(checkDataFolder(std::string(DROVANTA_SOURCE_DIR) + "/data/"), "");
}

// The level's scripts are those its logic file names: a data folder that
// lacks one, or whose logic file the game cannot read whole, is one line at
// start (the read says nothing of its own: the script host reads the file
// again and would say it twice).
TEST(AppTest, TheScriptsTheLogicFileNamesAreRequiredAndItsFaultIsOneLine) {
    TempDir dir;
    // Every row shares these placeholder files with content x, so the rows differ only in the
    // logic file written below.
    for (const char* file :
         {"shaders/render_cartoon.fx", "xml/inventario.xml", "nivel_0/objetos_colision_suelo.xml",
          "nivel_0/scene.xml", "lua/uno.lua", "xml/escenas.xml"}) {
        std::filesystem::create_directories(std::filesystem::path(dir.file(file)).parent_path());
        dir.write(file, "x");
    }
    const std::string data = dir.file("");
    struct Row {
        const char* fault;
        const char* logic;
        std::string line;  // a part of it; "" for none
    };
    const Row rows[] = {
        {"named scripts were not looked for",
         "<funciones_lua>\n<funcion file='uno.lua'/>\n<funcion file='dos.lua'/>\n"
         "<cutscene file='escenas.xml'/>\n</funciones_lua>",
         "cannot find " + data + "lua/dos.lua in "},
        {"a cutscene file was not looked for",
         "<funciones_lua>\n<funcion file='uno.lua'/>\n<cutscene file='otras.xml'/>\n"
         "</funciones_lua>",
         "cannot find " + data + "xml/otras.xml in "},
        {"a cut logic file passed", "<funciones_lua>\n<funcion file='uno.lua'/>\n<funcion fi",
         data + "xml/logica.xml:3: "},
        {"a script named by nothing passed",
         "<funciones_lua>\n<funcion file='uno.lua'/>\n<funcion/>\n</funciones_lua>",
         data + "xml/logica.xml:3: <funcion> 'file'"},
        {"whole data was refused",
         "<funciones_lua>\n<funcion file='uno.lua'/>\n<cutscene file='escenas.xml'/>\n"
         "</funciones_lua>",
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        dir.write("xml/logica.xml", r.logic);
        CLogCapture log;
        const std::string line = checkDataFolder(data);
        flushLog();
        // The check must log nothing of its own. The streamed records()[0] is evaluated only when
        // the assertion fails, that is, when a record exists to read.
        EXPECT_TRUE(log.records().empty()) << log.records()[0].text;
        if (r.line.empty()) {
            EXPECT_EQ(line, "");
        } else {
            EXPECT_NE(line.find(r.line), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
    }
}

// The lines that stop the game for a broken effect or script carry the
// file and line of the fault as Lua or the effect gave them.
TEST(AppTest, StopLinesCarryTheFileAndLineOfTheFault) {
    // effectLossLine joins the file, line and message with colons, then appends why the game
    // stops.
    EXPECT_EQ(effectLossLine({"fx.fx", 12, "GLSL: x; 1 of the 2 techniques ... is lost: 'A'"}),
              "fx.fx:12: GLSL: x; 1 of the 2 techniques ... is lost: 'A'; the game cannot start "
              "without them");
    EXPECT_EQ(scriptFaultLine({{"./a.lua", 3, "./a.lua:3: syntax error near 'is'"},
                               {"./b.lua", 0, "./b.lua:1: later"}}),
              "./a.lua:3: syntax error near 'is'; the game cannot start without its level "
              "scripts");
    EXPECT_EQ(scriptFaultLine({{"./a.lua", 0, "cannot open ./a.lua"}}),
              "./a.lua: cannot open ./a.lua; the game cannot start without its level scripts");
    EXPECT_EQ(scriptFaultLine({}), "");
}

// A timed screenshot that cannot be written says so once, naming the file
// and the reason; one that is written says nothing.
TEST(AppTest, FailedTimedScreenshotIsLoggedOnceWithPathAndReason) {
    TempDir dir;
    dir.write("file", "x");
    CRecordingRenderDevice device;
    ASSERT_TRUE(device.create(DeviceDesc{}));
    TRenderTarget target;
    // A small 8x4 RGBA target is enough to save, so the rows differ only in the folder.
    ASSERT_TRUE(target.create(device, 8, 4, PixelFormat::RGBA8, false, false));
    // The first folder can be created inside the temporary folder. The second lies under the
    // regular file written above, so creating it fails, and exactly one warning must name both the
    // folder and the reason.
    const struct {
        const char* fault;
        std::string folder;
        bool saved;
        int warnings;
    } rows[] = {
        {"a written screenshot is reported", dir.file("shots/"), true, 0},
        {"a failed save is silent", dir.file("file/"), false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        CLogCapture log;
        EXPECT_EQ(saveTimedScreenshot(target, row.folder), row.saved);
        flushLog();
        EXPECT_EQ(log.count(LogLevel::Warning), row.warnings);
        if (row.warnings > 0) {
            EXPECT_TRUE(log.contains(row.folder, LogLevel::Warning));
            EXPECT_TRUE(log.contains("cannot create the folder", LogLevel::Warning));
        }
    }
}
