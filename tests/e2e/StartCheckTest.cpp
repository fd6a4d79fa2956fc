// The real game and the driver on the shipped data with its effect file or a
// level script broken as a player's copy may be: cut, holding a junk line or
// a GLSL mistake, a script that does not parse, fails as it runs, or lacks a
// function the game reaches by name. What the game cannot run with stops it
// at start with one line naming the file and line, or the functions, and a
// non-zero status; what it can run with is one warning and the game goes on.

#include "tests/e2e/DriverRun.h"
#include "tests/e2e/ProgramRun.h"
#include "tests/e2e/ShippedDataCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::string shipped(const std::string& file) {
    std::ifstream in(fs::path(DROVANTA_SOURCE_DIR) / "data" / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 1-based line of the first occurrence of `what` in `text`.
int lineOf(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the shipped file no longer holds " << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The lines of stderr that are not the game's information lines.
std::vector<std::string> saidLines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    const std::regex info(R"(^\[[a-z]+\] info: )");
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_search(line, info)) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "'" : ", '") + name + "'";
    }
    return out;
}

// The techniques an effect cut at `cut` loses: the one the cut falls in,
// and every one declared after it.
std::vector<std::string> techniquesFrom(const std::string& effect, std::size_t cut) {
    std::vector<std::string> names;
    const std::regex technique(R"(\ntechnique (\w+))");
    for (std::sregex_iterator it(effect.begin(), effect.end(), technique), end; it != end; ++it) {
        const std::size_t at = static_cast<std::size_t>(it->position(0));
        // Techniques end with a brace of their own at the start of a line.
        const std::size_t closed = effect.find("\n}\n", at);
        if (at >= cut || closed == std::string::npos || closed + 2 >= cut) {
            names.push_back((*it)[1]);
        }
    }
    return names;
}

// Makes data/xml/ of `root` a folder of its own (of links to the shipped
// files), so a settings file the game writes stays out of the shipped data.
void keepSettingsApart(const fs::path& root) {
    const fs::path xml = root / "data" / "xml";
    if (!fs::is_symlink(xml)) {
        return;
    }
    const fs::path target = fs::read_symlink(xml);
    fs::remove(xml);
    fs::create_directory(xml);
    for (const fs::directory_entry& e : fs::directory_iterator(target)) {
        if (e.path().filename() != "config.xml") {
            fs::create_symlink(e.path(), xml / e.path().filename());
        }
    }
}

}  // namespace

namespace {

// Where a copy cut short about halfway leaves the effect: inside the first
// pass past its middle, so the cut falls in a technique, not in a comment
// between two.
std::size_t cutMidPass(const std::string& effect) {
    const std::string pass = "pass p0 {";
    const std::size_t at = effect.find(pass, effect.size() / 2);
    return at != std::string::npos ? at + pass.size() : effect.size() / 2;
}

// One broken file of the shipped data, what the run says of it and how it
// ends.
struct BrokenFile {
    const char* name;
    const char* fault;
    std::string file;  // under data/
    std::string text;  // what the file holds
    std::string line;  // the one line said; a regex when `pattern`
    bool pattern;
    int status;
};

std::vector<BrokenFile> brokenFiles() {
    const std::string fx = "shaders/render_cartoon.fx";
    const std::string effect = shipped(fx);
    const std::string level = shipped("lua/nivel_0.lua");
    const std::string cutscenes = shipped("lua/cutscenes.lua");
    const std::string howMany = " of the 29 techniques the game draws with ";
    const std::size_t half = cutMidPass(effect);
    const std::vector<std::string> cutOff = techniquesFrom(effect, half);
    const std::string terrain = "float mask = texture(MaskTexture, vUV1).r;";
    const std::string terrainPass =
        "technique RenderTerreno {\n    pass p0 {\n        ZEnable = true;\n"
        "        ZWriteEnable = true;\n        ZFunc = LessEqual;\n";
    return {
        {"CutInHalf", "the effect cut in half drew a black screen", fx, effect.substr(0, half),
         R"(drovanta: \./data/shaders/render_cartoon\.fx:\d+: .*; )" +
             std::to_string(cutOff.size()) + howMany + "are lost: " + joined(cutOff) +
             "; the game cannot start without them",
         true, 1},
        {"GlslMistake", "a GLSL mistake took the ground away", fx,
         replaced(effect, terrain, "float mask = texture(NoSuchTexture, vUV1).r;"),
         R"(drovanta: \./data/shaders/render_cartoon\.fx:)" +
             std::to_string(lineOf(effect, terrain)) + R"(: GLSL: .*NoSuchTexture.*; 4)" + howMany +
             "are lost: 'RenderTerreno', 'RenderTerrenoLlano', 'RenderTerrenoLlanoLiso', "
             "'RenderTerrenoLiso'; the game cannot start without them",
         true, 1},
        {"BraceClosesAPass", "a brace closed the ground's pass before its stages", fx,
         replaced(effect, terrainPass, terrainPass + "        }\n"),
         R"(drovanta: \./data/shaders/render_cartoon\.fx:\d+: pass of technique 'RenderTerreno' .*; 1)" +
             howMany + "is lost: 'RenderTerreno'; the game cannot start without them",
         true, 1},
        {"JunkLineInAPass", "a junk line in a pass was said three times and ate a state", fx,
         replaced(effect, terrainPass, terrainPass + "        @@@ junk\n"),
         "[render] warning: ./data/shaders/render_cartoon.fx:" +
             std::to_string(lineOf(effect, terrainPass) + 5) + ": unexpected character '@'",
         false, 0},
        {"SyntaxError", "a syntax error ran the game without its logic", "lua/nivel_0.lua",
         replaced(level, "function onFirstEnterVol0_1()", "function onFirstEnterVol0_1() this is"),
         "drovanta: ./data/lua/nivel_0.lua:" +
             std::to_string(lineOf(level, "function onFirstEnterVol0_1()")) +
             ": syntax error near 'is'; the game cannot start without its level scripts",
         false, 1},
        {"ErrorAsItRuns", "an error as the script ran left the rest of it undefined",
         "lua/nivel_0.lua", "sin_definir()\n" + level,
         "drovanta: ./data/lua/nivel_0.lua:1: attempt to call global 'sin_definir' (a nil "
         "value); the game cannot start without its level scripts",
         false, 1},
        {"EmptyScript", "an empty script failed at each trigger box", "lua/nivel_0.lua", "",
         R"(drovanta: the level's scripts \(\./data/lua/nivel_0\.lua, \./data/lua/cutscenes\.lua\) do not define onFirstEnterVol0_1 \(called by box 1 of \./data/nivel_0/triggers\.xml\), .*onFirstEnterVol0_4 \(called by box 4 of \./data/nivel_0/triggers\.xml\), .* and \d+ more; the game cannot start without them)",
         true, 1},
        {"NoRestoreFunction", "a continue found no restore function", "lua/nivel_0.lua",
         replaced(level, "function restoreCheckpoint4()", "function restoreCheckpoint_4()"),
         "drovanta: the level's scripts (./data/lua/nivel_0.lua, ./data/lua/cutscenes.lua) do "
         "not define restoreCheckpoint4 (called by the continue at checkpoint 4); the game "
         "cannot start without them",
         false, 1},
        {"NoFunctionTheGameCalls", "the boss's call found nothing", "lua/nivel_0.lua",
         replaced(level, "function tutorial_boss()", "function tutorial_del_boss()"),
         "drovanta: the level's scripts (./data/lua/nivel_0.lua, ./data/lua/cutscenes.lua) do "
         "not define tutorial_boss (called by the game); the game cannot start without them",
         false, 1},
        {"NoCutsceneFunction", "the cutscene script was checked nowhere", "lua/cutscenes.lua",
         replaced(cutscenes, "function cutscene_vaca_robada_fin()",
                  "function cutscene_vaca_robada_final()"),
         "drovanta: the level's scripts (./data/lua/nivel_0.lua, ./data/lua/cutscenes.lua) do "
         "not define cutscene_vaca_robada_fin (called by cutscene 1 of ./data/xml/cutscenes.xml); "
         "the game cannot start without them",
         false, 1},
        {"LogicFileCut", "the logic file cut in half", "xml/logica.xml",
         shipped("xml/logica.xml").substr(0, shipped("xml/logica.xml").size() / 2),
         R"(drovanta: \./data/xml/logica\.xml:\d+: .*; the game cannot start without the scripts it names)",
         true, 1},
    };
}

// The rows by name: the shipped files are read when a row runs.
class StartCheckTest : public testing::TestWithParam<const char*> {};

}  // namespace

// Each run on its own, as the sanitized build takes a while to load.
TEST_P(StartCheckTest, WhatTheGameCannotRunWithStopsItWithOneLine) {
    const std::vector<BrokenFile> rows = brokenFiles();
    const std::string wanted = GetParam();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const BrokenFile& f) { return f.name == wanted; });
    ASSERT_NE(row, rows.end());
    const BrokenFile& r = *row;
    SCOPED_TRACE(r.fault);
    TempDir dir;
    const fs::path root = dir.file("game");
    e2e::linkShippedDataWithCopyOf(root, r.file);
    std::ofstream(root / "data" / r.file, std::ios::binary | std::ios::trunc) << r.text;
    const e2e::ProgramRun run = e2e::runProgram(root.string(), "drovanta_driver",
                                                "--frames 5 --state" + e2e::kDrawOneFrameInTen);
    EXPECT_EQ(run.exitStatus, r.status) << run.err;
    const std::vector<std::string> lines = saidLines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    if (r.pattern) {
        EXPECT_TRUE(std::regex_match(lines[0], std::regex(r.line))) << lines[0];
    } else {
        EXPECT_EQ(lines[0], r.line);
    }
    // Stopped before its first frame was shown; or on, as ever.
    EXPECT_EQ(run.out.find("frame 1 state"), r.status == 0 ? 0u : std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StartCheckTest,
    testing::Values("CutInHalf", "GlslMistake", "BraceClosesAPass", "JunkLineInAPass",
                    "SyntaxError", "ErrorAsItRuns", "EmptyScript", "NoRestoreFunction",
                    "NoFunctionTheGameCalls", "NoCutsceneFunction", "LogicFileCut"),
    [](const testing::TestParamInfo<const char*>& row) { return std::string(row.param); });

// The game itself stops as the driver does (it would otherwise run for ever:
// the kill ends a run the check let through).
TEST(StartCheckGameTest, TheGameStopsAsTheDriverDoes) {
    struct Row {
        const char* fault;
        std::string file;
        std::string text;
        const char* starts;
    };
    const std::string effect = shipped("shaders/render_cartoon.fx");
    const Row rows[] = {
        {"the effect cut in half", "shaders/render_cartoon.fx", effect.substr(0, cutMidPass(effect)),
         "drovanta: ./data/shaders/render_cartoon.fx:"},
        {"an empty level script", "lua/nivel_0.lua", "",
         "drovanta: the level's scripts (./data/lua/nivel_0.lua, ./data/lua/cutscenes.lua) do "
         "not define onFirstEnterVol0_1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TempDir dir;
        const fs::path root = dir.file("game");
        e2e::linkShippedDataWithCopyOf(root, r.file);
        keepSettingsApart(root);
        std::ofstream(root / "data" / r.file, std::ios::binary | std::ios::trunc) << r.text;
        const e2e::ProgramRun run = e2e::runProgram(root.string(), "drovanta", "",
                                                    "SDL_VIDEODRIVER=offscreen timeout -s KILL 60");
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        const std::vector<std::string> lines = saidLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind(r.starts, 0), 0u) << lines[0];
    }
}
