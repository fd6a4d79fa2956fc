// The real game, from its main menu into a new game and on through the
// train and into the boss's arena, on the shipped data with one file broken
// as a player's copy of it may be: emptied, cut, garbled, gone, or holding
// a value that is no value (and the player's settings, given to the driver
// as the game reads its config.xml). Whatever reads the file, again, by name
// or later in the game, the fault is one line of the log, naming the file.

#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/ShippedDataCopy.h"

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

Edit cutTo(std::size_t size) {
    return [size](const std::string& text) {
        EXPECT_GT(text.size(), size) << "the shipped file is no longer than the cut";
        return text.substr(0, size);
    };
}

const char* const kBadSettings =
    "<config>\n<screen width=\"wide\" height=\"1200\" fullscreen=\"false\"/>\n"
    "<tutorial value=\"true\"/>\n<aaf value=\"0\"/>\n</config>\n";

}  // namespace

TEST(DataFaultReportTest, DISABLED_EachBrokenShippedFileIsOneLineOfTheGamesLog) {
    const Edit gone;  // the file is not there
    const Edit empty = [](const std::string&) { return std::string(); };
    struct Row {
        const char* fault;
        const char* file;  // under data/, or the settings file given to the driver
        Edit edit;
        bool settings = false;  // the file is the player's settings (--settings)
        std::size_t lines = 1;
        // The game cannot draw without what the fault takes: its line
        // ends the run at start.
        bool stops = false;
    };
    const Row rows[] = {
        {"nothing broken", "xml/audio.xml", [](const std::string& text) { return text; }, false,
         0},
        {"an emptied effect file", "xml/particulas/efecto_humo.xml", empty},
        {"an effect file cut in half", "xml/particulas/efecto_humo.xml",
         [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"a garbled effect file", "xml/particulas/efecto_humo.xml",
         [](const std::string&) { return std::string("\x01<<efecto>>&&"); }},
        {"an effect file the scene names is gone", "xml/particulas/efecto_humo.xml", gone},
        {"an effect's frequency is no number", "xml/particulas/efecto_humo.xml",
         replace(R"(<frecuencia min="[^"]*")", R"(<frecuencia min="abc")")},
        {"a particle's life is no number", "xml/particulas/chispas.xml",
         replace(R"(<duracion min="[^"]*")", R"(<duracion min="abc")")},
        {"an explosion's life is no number", "xml/explosiones.xml",
         replace(R"(<vida min="[^"]*")", R"(<vida min="abc")")},
        {"the signs cut in half", "xml/carteles.xml",
         [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"the signs are gone", "xml/carteles.xml", gone},
        {"a sign's scale is no number", "xml/carteles.xml",
         replace(R"(scale="[^"]*")", R"(scale="huge")")},
        {"a shader default that is no number", "shaders/render_cartoon.fx",
         replace(R"((param float \w+ = )[0-9.]+;)", "$1abc;")},
        {"a GLSL error in a block the techniques include", "shaders/render_cartoon.fx",
         replace(R"((common \w+ <<<\n))", "$1float broken_here = not_declared_anywhere;\n"), false, 1, true},
        {"an unknown piece in the train", "nivel_0/tren.xml",
         replace(R"(<pieza name="locomotora")", R"(<pieza name="locomotorra")")},
        {"the train's explosion time is no number", "nivel_0/tren.xml",
         replace(R"(<tiempo_explosion value="[^"]*")", R"(<tiempo_explosion value="-abc")")},
        {"an emptied train", "nivel_0/tren.xml", empty},
        {"a word among an obstacle's numbers", "nivel_0/colisiones_escenario.xml",
         replace(R"(posicion="-56 50 92.5")", R"(posicion="-56 abc 92.5")")},
        {"an obstacle's negative size", "nivel_0/colisiones_escenario.xml",
         replace(R"(tamanyo="2 120 329")", R"(tamanyo="-2 120 329")")},
        {"an object's transform cut short", "nivel_0/scene.xml",
         replace(R"((<obj name="caja_01"[^>]*transform=")[^"]*")", "$1-9 0 30 1\"")},
        {"a TGA cut in half", "textures/1366/gui/life/gui_life_countermask.tga", cutTo(16393)},
        {"a TGA cut to its header", "textures/1366/gui/life/gui_life_countermask.tga", cutTo(18)},
        {"audio.xml cut in half", "xml/audio.xml",
         [](const std::string& text) { return text.substr(0, text.size() / 2); }},
        {"fewer than one playback of a sound", "xml/audio.xml",
         replace(R"(max_simultaneous_playbacks="[^"]*")", R"(max_simultaneous_playbacks="-3")")},
        {"a loop that is neither true nor false", "xml/audio.xml",
         replace(R"(loop="false")", R"(loop="maybe")")},
        {"a screen width that is no number", "config.xml",
         [](const std::string&) { return std::string(kBadSettings); }, true},
        {"the settings are a folder", "config.xml", nullptr, true},
    };
    // A fault the game cannot start with is its one line of stderr.
    const std::regex logLine(R"(^(\[[a-z]+\] (warning|error)|drovanta): )");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TempDir dir;
        const fs::path root = dir.file("game");
        std::string settings;
        std::string named;  // how the line names the file
        if (r.settings) {
            e2e::linkShippedDataWithCopyOf(root, "xml/audio.xml");
            settings = dir.file(r.file);
            named = settings;
            if (r.edit) {
                std::ofstream(settings, std::ios::binary) << r.edit(std::string());
            } else {
                fs::create_directory(settings);
            }
        } else {
            const fs::path file = fs::path("data") / r.file;
            named = "./" + file.string();
            e2e::linkShippedDataWithCopyOf(root, r.file);
            if (r.edit) {
                const std::string edited = r.edit(read(root / file));
                std::ofstream(root / file, std::ios::binary | std::ios::trunc) << edited;
            } else {
                fs::remove(root / file);
            }
        }
        // From the main menu into a new game, then on through the level's
        // later sequences, started as its scripts start them: the train
        // comes, stops and blows up (whatever it holds), and the player
        // enters the boss's arena. Every file is read, every sign shown by
        // then has been asked for, the train and the boss have been built.
        const e2e::ProgramRun run = e2e::runProgram(
            root.string(), "drovanta_driver",
            "--start-game --frames 280 --step 0.1 --draw-every 10 --state --train --boss"
            " --lua '5:inicio_tren()' --lua '150:hacer_explotar_tren()'"
            " --lua '230:mover_player(-4.5, 48.87, 264, 0)'" +
                (settings.empty() ? std::string() : " --settings " + settings));
        EXPECT_EQ(run.exitStatus, r.stops ? 1 : 0) << run.err;
        std::vector<std::string> lines;
        std::istringstream err(run.err);
        for (std::string line; std::getline(err, line);) {
            if (std::regex_search(line, logLine)) {
                lines.push_back(line);
            }
        }
        ASSERT_EQ(lines.size(), r.lines) << run.err;
        if (r.lines == 1) {
            EXPECT_NE(lines[0].find(named), std::string::npos) << lines[0];
        }
        if (r.stops) {
            continue;
        }
        // The run got there: play all along, the train blown up (or gone
        // with its file), the boss standing in its arena at the end.
        const std::string last = "frame 280 ";
        EXPECT_NE(run.out.find(last + "state 2"), std::string::npos);
        EXPECT_NE(run.out.find(last + "boss "), std::string::npos) << "the arena was not reached";
        const std::size_t train = run.out.rfind(" train ");
        if (train != std::string::npos) {
            EXPECT_EQ(run.out.compare(train, 9, " train 4 "), 0) << "the train never blew up";
        }
    }
}
