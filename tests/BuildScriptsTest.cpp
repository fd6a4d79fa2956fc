// ./run.sh and ./test.sh both build into build/. CMake rebuilds every object
// when the options of a folder change, so the two must configure it with the
// same options, or each run undoes the other's build.

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Configure {
    bool found = false;
    std::set<std::string> options;  // the -D arguments
};

// The options of the script's line that configures build/: "cmake ... -B build
// ..." or test.sh's own "build build ..." helper call.
Configure configureOfBuild(const std::string& script) {
    Configure result;
    std::istringstream lines(TempDir::read(std::string(DROVANTA_SOURCE_DIR) + "/" + script));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) {
            tokens.push_back(w);
        }
        bool buildsIt = tokens.size() >= 2 && tokens[0] == "build" && tokens[1] == "build";
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
            buildsIt = buildsIt || (tokens[0] == "cmake" && tokens[i] == "-B" &&
                                    tokens[i + 1] == "build");
        }
        if (!buildsIt) {
            continue;
        }
        result.found = true;
        for (const std::string& token : tokens) {
            if (token.rfind("-D", 0) == 0) {
                result.options.insert(token);
            }
        }
    }
    return result;
}

std::string join(const std::set<std::string>& options) {
    std::string out;
    for (const std::string& o : options) {
        out += " " + o;
    }
    return out;
}

}  // namespace

TEST(BuildScriptsTest, RunAndTestConfigureTheSharedBuildFolderAlike) {
    const Configure run = configureOfBuild("run.sh");
    const Configure test = configureOfBuild("test.sh");
    ASSERT_TRUE(run.found) << "run.sh no longer configures build/";
    ASSERT_TRUE(test.found) << "test.sh no longer configures build/";
    EXPECT_EQ(run.options, test.options)
        << "run.sh:" << join(run.options) << "\ntest.sh:" << join(test.options)
        << "\neach script would rebuild everything the other built";
}
