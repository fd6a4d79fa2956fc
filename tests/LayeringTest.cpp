// The game's folders form one order, and a source file includes only its own
// folder and the folders below it. A lower folder that needs something of a
// higher one owns a small interface the higher one implements (as
// render/CameraHost.h does for the camera), so no include runs back up.
// tools/ and tests/ sit above them all and may include any of them.

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Bottom first. CMakeLists.txt builds the game library from the same list.
const std::vector<std::string> kFolderOrder = {"base",       "platform", "render",    "world",
                                               "characters", "frontend", "scripting", "game"};

struct UpwardInclude {
    std::string file;  // relative to the root
    int line = 0;
    std::string included;
};

std::string describe(const std::vector<UpwardInclude>& found) {
    std::ostringstream out;
    for (const UpwardInclude& u : found) {
        out << "\n  " << u.file << ":" << u.line << " includes \"" << u.included << "\"";
    }
    return out.str();
}

// Every quoted include of a "folder/..." path, in the .h and .cpp files under
// the ordered folders of root, whose folder stands above the file's own in
// the order or is not in it at all. Includes of a bare file name are the
// file's own folder's and pass.
std::vector<UpwardInclude> upwardIncludes(const fs::path& root,
                                          const std::vector<std::string>& order) {
    const std::regex include(R"re(^\s*#\s*include\s*"(([^"/]+)/[^"]*)")re");
    std::vector<UpwardInclude> found;
    for (std::size_t rank = 0; rank < order.size(); ++rank) {
        const fs::path folder = root / order[rank];
        if (!fs::is_directory(folder)) {
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::ifstream in(path);
            std::string text;
            for (int line = 1; std::getline(in, text); ++line) {
                std::smatch m;
                if (!std::regex_search(text, m, include)) {
                    continue;
                }
                const auto at = std::find(order.begin(), order.end(), m[2].str());
                if (at == order.end() || static_cast<std::size_t>(at - order.begin()) > rank) {
                    found.push_back({fs::relative(path, root).string(), line, m[1].str()});
                }
            }
        }
    }
    return found;
}

const fs::path kSourceRoot = DROVANTA_SOURCE_DIR;

}  // namespace

TEST(LayeringTest, NoSourceFileIncludesAFolderAboveItsOwn) {
    const std::vector<UpwardInclude> found = upwardIncludes(kSourceRoot, kFolderOrder);
    EXPECT_TRUE(found.empty()) << "includes that run up the folder order (bottom first: base, "
                                  "platform, render, world, characters, frontend, scripting, "
                                  "game):"
                               << describe(found);
}

// A folder of sources left out of the order would escape the check above,
// and the game library is built from the ordered folders alone.
TEST(LayeringTest, EverySourceFolderStandsInTheOrderAndIsBuilt) {
    const std::vector<std::string> apart = {"tools", "tests", "data", "cmake"};
    for (const auto& entry : fs::directory_iterator(kSourceRoot)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name[0] == '.' || name.rfind("build", 0) == 0 ||
            std::find(apart.begin(), apart.end(), name) != apart.end()) {
            continue;
        }
        bool sources = false;
        for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
            const std::string ext = file.path().extension().string();
            sources = sources || ext == ".cpp" || ext == ".h";
        }
        if (sources) {
            EXPECT_NE(std::find(kFolderOrder.begin(), kFolderOrder.end(), name), kFolderOrder.end())
                << name << "/ holds sources but has no place in the folder order";
        }
    }
    std::ifstream in(kSourceRoot / "CMakeLists.txt");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(set\(GAME_DIRS ([a-z ]+)\))")));
    std::string expected;
    for (const std::string& folder : kFolderOrder) {
        expected += (expected.empty() ? "" : " ") + folder;
    }
    EXPECT_EQ(m[1].str(), expected) << "CMakeLists.txt's GAME_DIRS, bottom first";
}

// The check itself, on a small tree with one file per case.
TEST(LayeringTest, FindsAnIncludeThatRunsUpTheOrder) {
    struct Case {
        const char* file;
        const char* line;
        bool upward;
    };
    const Case cases[] = {
        {"world/A.cpp", "#include \"characters/EntityPlayer.h\"", true},
        {"world/B.h", "  #  include \"frontend/GuiHud.h\"", true},
        {"base/C.cpp", "#include \"platform/Input.h\"", true},
        {"render/D.cpp", "#include \"core/Log.h\"", true},  // no such floor
        {"world/sub/E.cpp", "#include \"game/Globals.h\"", true},
        {"world/F.cpp", "#include \"world/Entity.h\"", false},
        {"world/G.cpp", "#include \"render/Camera.h\"", false},
        {"game/H.cpp", "#include \"base/Log.h\"", false},
        {"world/I.cpp", "#include <frontend/GuiHud.h>", false},
        {"world/J.cpp", "// #include \"game/Globals.h\" in a comment", false},
        {"world/K.cpp", "#include \"Local.h\"", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const fs::path path = fs::path(dir.file(c.file));
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#pragma once\n\n" << c.line << "\n";
        const std::vector<UpwardInclude> found = upwardIncludes(dir.file(""), kFolderOrder);
        if (c.upward) {
            ASSERT_EQ(found.size(), 1u) << c.file << ": " << c.line;
            EXPECT_EQ(found[0].file, c.file);
            EXPECT_EQ(found[0].line, 3);
        } else {
            EXPECT_TRUE(found.empty()) << c.file << ": " << c.line << describe(found);
        }
    }
}
