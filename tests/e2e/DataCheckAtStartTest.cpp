// Started from a folder whose data/ lacks what the game cannot start without,
// the game and the driver say in one line what is missing, where they were
// started and how to start them, and stop before a window opens.

#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// data/ of the folder links every shipped entry except the one named, a
// top-level entry or a file of a folder ("lua/nivel_0.lua"); xml/ and the
// folder of a file left out are folders of their own, so a settings file
// written goes there.
void linkShippedDataExcept(const fs::path& root, const std::string& left) {
    const fs::path shipped = fs::path(DROVANTA_SOURCE_DIR) / "data";
    const fs::path leftPath(left);
    const fs::path leftFolder = leftPath.has_parent_path() ? leftPath.parent_path() : "xml";
    fs::create_directories(root / "data" / "xml");
    fs::create_directories(root / "data" / leftFolder);
    for (const fs::directory_entry& e : fs::directory_iterator(shipped)) {
        const fs::path name = e.path().filename();
        if (name != leftPath && name != "xml" && name != leftFolder) {
            fs::create_directory_symlink(e.path(), root / "data" / name);
        }
    }
    for (const fs::path& folder : {fs::path("xml"), leftFolder}) {
        for (const fs::directory_entry& e : fs::directory_iterator(shipped / folder)) {
            const fs::path name = e.path().filename();
            const fs::path link = root / "data" / folder / name;
            if (name != "config.xml" && folder / name != leftPath && !fs::exists(link)) {
                fs::create_symlink(e.path(), link);
            }
        }
    }
}

}  // namespace

TEST(DataCheckAtStartTest, IncompleteDataIsOneLineNamingWhatIsMissing) {
    const std::string howToStart = "; start the game from the repository root, or with ./run.sh\n";
    struct Row {
        const char* fault;
        const char* left;  // the shipped entry data/ lacks; null: data/ is empty
        const char* missing;
        const char* pronoun;
    };
    const Row rows[] = {
        // Without the logic file the scripts it names cannot be known.
        {"an empty data folder passed", nullptr,
         "./data/shaders/render_cartoon.fx, ./data/xml/inventario.xml, ./data/xml/logica.xml, "
         "./data/nivel_0/objetos_colision_suelo.xml, ./data/nivel_0/scene.xml",
         "them"},
        {"data without its level passed", "nivel_0",
         "./data/nivel_0/objetos_colision_suelo.xml, ./data/nivel_0/scene.xml", "them"},
        {"data without its effects passed", "shaders", "./data/shaders/render_cartoon.fx", "it"},
        {"data without its level's scripts passed", "lua/nivel_0.lua", "./data/lua/nivel_0.lua",
         "it"},
        {"data without the cutscenes' script passed", "lua/cutscenes.lua",
         "./data/lua/cutscenes.lua", "it"},
        {"data without its cutscene file passed", "xml/cutscenes.xml", "./data/xml/cutscenes.xml",
         "it"},
        {"data without any script passed", "lua",
         "./data/lua/nivel_0.lua, ./data/lua/cutscenes.lua", "them"},
    };
    struct Program {
        const char* name;
        const char* args;
        const char* env;
    };
    // Without a video system the game cannot run on for ever should the check
    // let it pass.
    const Program programs[] = {{"drovanta", "", "SDL_VIDEODRIVER=no_such_driver"},
                                {"drovanta_driver", "--frames 5", ""}};
    for (const Row& r : rows) {
        for (const Program& p : programs) {
            SCOPED_TRACE(std::string(r.fault) + ", " + p.name);
            TempDir dir;
            const fs::path root = dir.file("game");
            if (r.left == nullptr) {
                fs::create_directories(root / "data");
            } else {
                linkShippedDataExcept(root, r.left);
            }
            const e2e::ProgramRun run = e2e::runProgram(root.string(), p.name, p.args, p.env);
            EXPECT_NE(run.exitStatus, 0) << run.err;
            EXPECT_EQ(run.err, std::string("drovanta: cannot find ") + r.missing + " in " +
                                   fs::canonical(root).string() +
                                   " (the game cannot start without " + r.pronoun + ")" +
                                   howToStart);
            EXPECT_EQ(run.out, "");
        }
    }
}
