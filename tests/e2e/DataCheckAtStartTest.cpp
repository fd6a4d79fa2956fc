// Started from a folder whose data/ lacks what the game cannot start without,
// the game and the driver say in one line what is missing, where they were
// started and how to start them, and stop before a window opens.

#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// data/ of the folder links every shipped entry except the one named; xml/
// is a folder of its own, so a settings file written goes there.
void linkShippedDataExcept(const fs::path& root, const std::string& left) {
    const fs::path shipped = fs::path(DROVANTA_SOURCE_DIR) / "data";
    fs::create_directories(root / "data" / "xml");
    for (const fs::directory_entry& e : fs::directory_iterator(shipped)) {
        if (e.path().filename() != left && e.path().filename() != "xml") {
            fs::create_directory_symlink(e.path(), root / "data" / e.path().filename());
        }
    }
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "xml")) {
        if (e.path().filename() != "config.xml") {
            fs::create_symlink(e.path(), root / "data" / "xml" / e.path().filename());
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
        {"an empty data folder passed", nullptr,
         "./data/shaders/render_cartoon.fx, ./data/xml/inventario.xml, ./data/xml/logica.xml, "
         "./data/nivel_0/objetos_colision_suelo.xml, ./data/nivel_0/scene.xml",
         "them"},
        {"data without its level passed", "nivel_0",
         "./data/nivel_0/objetos_colision_suelo.xml, ./data/nivel_0/scene.xml", "them"},
        {"data without its effects passed", "shaders", "./data/shaders/render_cartoon.fx", "it"},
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
