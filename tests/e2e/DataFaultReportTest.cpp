// The real game, from its main menu into a new game, on the shipped data with
// one file broken as a player's copy of it may be: emptied, cut, garbled,
// gone, or holding a value that is no value. Whatever reads the file, again
// or by name, the fault is one line of the log, naming the file.

#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// data/ of `root` links every shipped entry but those on the way to `file`,
// which are folders of their own down to a copy of the file.
void linkShippedDataWithCopyOf(const fs::path& root, const fs::path& file) {
    const fs::path shipped = fs::path(DROVANTA_SOURCE_DIR) / "data";
    fs::path from = shipped;
    fs::path to = root / "data";
    for (const fs::path& part : file) {
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from)) {
            const fs::path name = e.path().filename();
            if (name != part && name != "config.xml") {
                fs::create_symlink(e.path(), to / name);
            }
        }
        from /= part;
        to /= part;
    }
    fs::copy_file(from, to);
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Edit = std::function<std::string(const std::string& text)>;

Edit replace(const std::string& pattern, const std::string& with) {
    return [pattern, with](const std::string& text) {
        std::string out = std::regex_replace(text, std::regex(pattern), with,
                                             std::regex_constants::format_first_only);
        EXPECT_NE(out, text) << "the shipped file no longer holds " << pattern;
        return out;
    };
}

}  // namespace

TEST(DataFaultReportTest, DISABLED_EachBrokenShippedFileIsOneLineOfTheGamesLog) {
    const Edit gone;  // the file is not there
    struct Row {
        const char* fault;
        const char* file;  // under data/
        Edit edit;
        // The game cannot draw without what the fault takes: its line
        // ends the run at start.
        bool stops = false;
    };
    const Row rows[] = {
        {"an emptied effect file", "xml/particulas/efecto_humo.xml",
         [](const std::string&) { return std::string(); }},
        {"an effect file cut in half", "xml/particulas/efecto_humo.xml",
         [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"a garbled effect file", "xml/particulas/efecto_humo.xml",
         [](const std::string&) { return std::string("\x01<<efecto>>&&"); }},
        {"an effect file the scene names is gone", "xml/particulas/efecto_humo.xml", gone},
        {"an effect's frequency is no number", "xml/particulas/efecto_humo.xml",
         replace(R"(<frecuencia min="[^"]*")", R"(<frecuencia min="abc")")},
        {"the signs cut in half", "xml/carteles.xml",
         [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"the signs are gone", "xml/carteles.xml", gone},
        {"a shader default that is no number", "shaders/render_cartoon.fx",
         replace(R"((param float \w+ = )[0-9.]+;)", "$1abc;")},
        {"a GLSL error in a block the techniques include", "shaders/render_cartoon.fx",
         replace(R"((common \w+ <<<\n))", "$1float broken_here = not_declared_anywhere;\n"), true},
        {"an unknown piece in the train", "nivel_0/tren.xml",
         replace(R"(<pieza name="locomotora")", R"(<pieza name="locomotorra")")},
        {"the train's explosion time is no number", "nivel_0/tren.xml",
         replace(R"(<tiempo_explosion value="[^"]*")", R"(<tiempo_explosion value="-abc")")},
        {"audio.xml cut in half", "xml/audio.xml",
         [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"fewer than one playback of a sound", "xml/audio.xml",
         replace(R"(max_simultaneous_playbacks="[^"]*")", R"(max_simultaneous_playbacks="-3")")},
        {"a loop that is neither true nor false", "xml/audio.xml",
         replace(R"(loop="false")", R"(loop="maybe")")},
    };
    // A fault the game cannot start with is its one line of stderr.
    const std::regex logLine(R"(^(\[[a-z]+\] (warning|error)|drovanta): )");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TempDir dir;
        const fs::path root = dir.file("game");
        const fs::path file = fs::path("data") / r.file;
        linkShippedDataWithCopyOf(root, r.file);
        if (r.edit) {
            const std::string edited = r.edit(read(root / file));
            std::ofstream(root / file, std::ios::binary | std::ios::trunc) << edited;
        } else {
            fs::remove(root / file);
        }
        // Into a new game from the main menu and on for two seconds: every
        // file is read, the menu's cows moo, the first sign shows.
        const e2e::ProgramRun run =
            e2e::runProgram(root.string(), "drovanta_driver", "--frames 60 --start-game");
        EXPECT_EQ(run.exitStatus, r.stops ? 1 : 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);) {
            if (std::regex_search(line, logLine)) {
                lines.push_back(line);
            }
        }
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_NE(lines[0].find("./" + file.string()), std::string::npos) << lines[0];
    }
}
