// ./run.sh and ./test.sh both build into build/. CMake rebuilds every object
// when the options of a folder change, so the two must configure it with the
// same options, or each run undoes the other's build. A newcomer's ./run.sh
// builds the game and its data only, not the test suite. The sanitized stage
// of ./test.sh fails on every failing test.

#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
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

// The targets of the script's "cmake --build build ... --target A B" line;
// empty when it builds everything.
std::vector<std::string> targetsBuiltBy(const std::string& script) {
    std::istringstream lines(TempDir::read(std::string(DROVANTA_SOURCE_DIR) + "/" + script));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) {
            tokens.push_back(w);
        }
        if (tokens.size() < 3 || tokens[0] != "cmake" || tokens[1] != "--build" ||
            tokens[2] != "build") {
            continue;
        }
        std::vector<std::string> targets;
        bool reading = false;
        for (const std::string& token : tokens) {
            if (token.rfind("-", 0) == 0) {
                reading = token == "--target";
            } else if (reading) {
                targets.push_back(token);
            }
        }
        return targets;
    }
    return {};
}

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        out += buffer;
    }
    pclose(pipe);
    return out;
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

// ./run.sh builds what the game needs, its program and its generated data,
// and leaves the driver and the tests (half the build) to ./test.sh.
TEST(BuildScriptsTest, RunBuildsTheGameAndItsDataAlone) {
    const std::vector<std::string> targets = targetsBuiltBy("run.sh");
    ASSERT_EQ(targets, (std::vector<std::string>{"drovanta", "drovanta_data"}))
        << "run.sh builds more or less than the game and its data";
    // The folder both scripts build (the sanitized one generates no data).
    const std::string build = std::string(DROVANTA_SOURCE_DIR) + "/build";
    if (!std::filesystem::exists(build + "/build.ninja")) {
        GTEST_SKIP() << "build/ is no Ninja build: its commands cannot be listed";
    }
    const std::string commands =
        run("ninja -C '" + build + "' -t commands drovanta drovanta_data 2>&1");
    EXPECT_NE(commands.find("-o drovanta "), std::string::npos) << "the game is not linked";
    EXPECT_NE(commands.find("drovanta_datagen"), std::string::npos) << "no data is generated";
    for (const char* left : {"drovanta_tests", "drovanta_driver", "fuzz"}) {
        EXPECT_EQ(commands.find(left), std::string::npos) << left << " is built by run.sh";
    }
}

// What LeakSanitizer prints when its tracer dies, and when it finds a leak.
const char* const kTracerCrash =
    "Tracer caught signal 11: addr=0x10c0 pc=0x55b17f2c1fba sp=0x7f24386fbd40\n"
    "==21431==LeakSanitizer has encountered a fatal error.\n"
    "==21431==HINT: For debugging, try setting environment variable "
    "LSAN_OPTIONS=verbosity=1:log_threads=1\n"
    "==21431==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n";
const char* const kRealLeak =
    "==21502==ERROR: LeakSanitizer: detected memory leaks\n\n"
    "Direct leak of 4096 byte(s) in 1 object(s) allocated from:\n"
    "    #0 0x4a2f3d in operator new(unsigned long)\n"
    "SUMMARY: AddressSanitizer: 4096 byte(s) leaked in 1 allocation(s).\n";

// The stage, run against a stand-in ctest that prints a log and ends with a
// status, fails whenever ctest did: a test that leaks for real is never
// passed by a second run without the leak scan, whatever else the log holds
// (an earlier stage reran every failed test so when any test's tracer had
// died). It runs ctest once, with the leak scan on and Mesa's rasteriser on
// the calling thread.
TEST(BuildScriptsTest, TheSanitizedStageFailsOnEveryFailure) {
    struct Row {
        const char* fault;
        std::string log;
        int ctestStatus;
        bool fails;
    };
    const Row rows[] = {
        {"a real leak beside another test's tracer crash passed",
         std::string("12/40 Test #12: MenuSoundTest.AMenuMove ***Failed\n") + kTracerCrash +
             "13/40 Test #13: LeakyTest.Leaks ***Failed\n" + kRealLeak,
         8, true},
        {"a real leak alone passed",
         std::string("3/40 Test #3: LeakyTest.Leaks ***Failed\n") + kRealLeak, 8, true},
        {"a tracer crash passed",
         std::string("7/40 Test #7: PlayerSettingsTest.A ***Failed\n") + kTracerCrash, 8, true},
        {"a clean run failed", "100% tests passed, 0 tests failed out of 40\n", 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TempDir dir;
        dir.write("log", r.log);
        const std::string calls = dir.file("calls");
        // Without the leak scan the leak and the tracer are gone, as they
        // would be from a real run.
        dir.write("ctest",
                  "#!/bin/sh\n"
                  "echo \"$* LP_NUM_THREADS=$LP_NUM_THREADS ASAN_OPTIONS=$ASAN_OPTIONS\" >> '" +
                      calls +
                      "'\n"
                      "case \"$ASAN_OPTIONS\" in *detect_leaks=0*) echo 'all passed'; exit 0;; "
                      "esac\n"
                      "cat '" +
                      dir.file("log") + "'\nexit " + std::to_string(r.ctestStatus) + "\n");
        std::filesystem::permissions(dir.file("ctest"), std::filesystem::perms::owner_all);
        const std::string command = "PATH='" + dir.file("") + ":'\"$PATH\" " +
                                    "ASAN_OPTIONS=detect_leaks=1 sh '" + DROVANTA_SOURCE_DIR +
                                    "/tools/sanitized_tests.sh' build-asan 2 >'" + dir.file("out") +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) != 0, r.fails) << TempDir::read(dir.file("out"));
        EXPECT_NE(TempDir::read(dir.file("out")).find(r.log), std::string::npos)
            << "the log was not shown";
        EXPECT_EQ(TempDir::read(calls),
                  "--test-dir build-asan --output-on-failure -j 2 LP_NUM_THREADS=0 "
                  "ASAN_OPTIONS=detect_leaks=1\n")
            << "ctest was run other than once with the leak scan";
    }
}
