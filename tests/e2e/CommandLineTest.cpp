// The game takes no options: --help (or -h) says so, what it reads and
// writes and where to read more, and stops; anything else is refused in one
// line before a window opens.

#include "tests/e2e/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kHelp =
    "Usage: drovanta\n"
    "Drovanta takes no options. Start it from the folder that holds ./data/ (the\n"
    "repository root, or with ./run.sh): it reads the game's data from ./data/ and\n"
    "writes only the player's settings, data/xml/config.xml.\n"
    "README.md at the repository root says how to build, play and test it.\n";

}  // namespace

TEST(CommandLineTest, TheGameAnswersHelpAndRefusesEveryOtherArgument) {
    struct Row {
        const char* args;
        int exitStatus;
        const char* out;
        const char* err;
    };
    const Row rows[] = {
        {"--help", 0, kHelp, ""},
        {"-h", 0, kHelp, ""},
        {"--frames 5", 2, "", "drovanta: unknown option '--frames' (try --help)\n"},
        {"-x", 2, "", "drovanta: unknown option '-x' (try --help)\n"},
        {"level1", 2, "", "drovanta: unknown option 'level1' (try --help)\n"},
        {"''", 2, "", "drovanta: unknown option '' (try --help)\n"},
    };
    // A folder without data: an argument that slipped through would stop on
    // the missing ./data/ instead, with another message, and nothing is
    // written anywhere.
    TempDir folder;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args);
        const e2e::ProgramRun run = e2e::runProgram(folder.file(""), "drovanta", r.args);
        EXPECT_EQ(run.exitStatus, r.exitStatus) << run.err;
        EXPECT_EQ(run.out, r.out);
        EXPECT_EQ(run.err, r.err);
    }
}
