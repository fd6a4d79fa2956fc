/*
 * Checks how the level descriptor CNivel handles level change requests: numbers outside the game
 * are refused with a warning, an in-range level whose files are missing is refused with errors
 * while level 0 stays loaded, and a good level loads through a fixed sequence of system calls.
 * NivelFixture wires the descriptor to recording systems and a folder prefix under a temporary
 * directory, builds level 0 from the first two required files and loads it, then clears the
 * recorded calls. Each test therefore sees only the calls its own request causes.
 */
#include "game/Nivel.h"

#include "base/Log.h"
#include "tests/TempDir.h"
#include "tests/game/RecordingGameSystems.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A level descriptor over recorded systems and level folders under a
// temporary directory; level 0 is loaded, as after the game's start.
struct NivelFixture {
    NivelFixture() {
        nivel.setSystems(&systems);
        nivel.setPathPrefix(dir.file("nivel_"));
        // Level 0 gets only the first two required files, and the tests below expect getLevel() 0
        // and getLoadCount() 1 from this state.
        makeLevel(0, {CNivel::kRequiredFiles[0], CNivel::kRequiredFiles[1]});
        nivel.load();
        systems.calls.clear();
    }
    void makeLevel(int level, const std::vector<std::string>& files) {
        const std::string folder = "nivel_" + std::to_string(level);
        // The folder is created even for an empty file list; each file holds a minimal XML
        // element, since the recording systems only record the names they are given.
        std::filesystem::create_directories(dir.file(folder));
        for (const std::string& file : files) {
            dir.write(folder + "/" + file, "<x/>");
        }
    }
    TempDir dir;
    CRecordingGameSystems systems;
    CNivel nivel;
};

TEST(NivelTest, LevelNumbersOutsideTheGameAreRefused) {
    // 2 is the first number past level 1, which the tests below accept as in range.
    for (int level : {-1, 2, 1000}) {
        SCOPED_TRACE(level);
        NivelFixture f;
        CLogCapture log;
        EXPECT_FALSE(f.nivel.requestLoad(level));
        EXPECT_TRUE(log.contains("level change to " + std::to_string(level) + " refused",
                                 LogLevel::Warning));
        EXPECT_FALSE(f.nivel.hasRequestedLoad());
        EXPECT_FALSE(f.nivel.loadRequested());
        EXPECT_TRUE(f.systems.calls.empty());
    }
}

// Level 1 has no data: asking for it names the missing file and leaves the
// game where it was, with nothing of level 0 dropped.
TEST(NivelTest, MissingLevelFilesAreNamedAndTheCurrentLevelGoesOn) {
    struct Row {
        const char* fault;
        bool folder;
        std::vector<std::string> files;
        const char* missing;
    };
    // The first two rows both name the ground file, so it is checked before scene.xml; scene.xml
    // is named only once the ground file exists.
    const Row rows[] = {
        {"no folder", false, {}, "nivel_1/objetos_colision_suelo.xml not found"},
        {"no ground", true, {"scene.xml"}, "nivel_1/objetos_colision_suelo.xml not found"},
        {"no scene", true, {"objetos_colision_suelo.xml"}, "nivel_1/scene.xml not found"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        NivelFixture f;
        if (row.folder) {
            f.makeLevel(1, row.files);
        }
        CLogCapture log;
        // The in-range request itself succeeds; the missing file shows up as loadRequested()
        // returning false alongside the error lines.
        ASSERT_TRUE(f.nivel.requestLoad(1));
        EXPECT_FALSE(f.nivel.loadRequested());
        EXPECT_TRUE(log.contains(f.dir.file(row.missing), LogLevel::Error));
        EXPECT_TRUE(log.contains("level 1 cannot be loaded", LogLevel::Error));
        EXPECT_TRUE(log.contains("level 0 goes on", LogLevel::Error));
        EXPECT_TRUE(f.systems.calls.empty());
        EXPECT_EQ(f.nivel.getLevel(), 0);
        // The count of 1 is the fixture's own load of level 0.
        EXPECT_EQ(f.nivel.getLoadCount(), 1);
        EXPECT_FALSE(f.nivel.hasRequestedLoad()) << "a failed request is not retried every frame";
    }
}

TEST(NivelTest, RequestedLevelLoadsAndThePlayerStartsItAfresh) {
    NivelFixture f;
    f.makeLevel(1, {"objetos_colision_suelo.xml", "scene.xml"});
    ASSERT_TRUE(f.nivel.requestLoad(0));
    // Both requests come before loadRequested(), and the load count of 2 below is the fixture's
    // load plus a single one for level 1, so the earlier request for 0 is never carried out.
    ASSERT_TRUE(f.nivel.requestLoad(1));  // the later request wins
    EXPECT_TRUE(f.systems.calls.empty()) << "a request loads nothing by itself";
    EXPECT_TRUE(f.nivel.loadRequested());
    EXPECT_EQ(f.nivel.getLevel(), 1);
    EXPECT_EQ(f.nivel.getPath(), f.dir.file("nivel_1/"));
    EXPECT_EQ(f.nivel.getLoadCount(), 2);
    // triggers.xml is passed to loadTriggers though makeLevel never writes it, while the other two
    // names are the files written above.
    const Calls expected = {"cutscenes.cancel",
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
                            "player.restart"};
    EXPECT_EQ(f.systems.calls, expected) << "level 1 makes no start call";
}

}  // namespace
