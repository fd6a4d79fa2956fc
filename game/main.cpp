/*
 * Entry point: prints the usage text and exits 0 when any argument is --help or -h, exits 2 on any
 * other argument, and otherwise starts the app, runs its loading frame and then its main loop.
 * shutDown follows on every path once startUp has been tried, and a failed start or load returns
 * 1.
 */
#include "game/App.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: drovanta\n"
    "Drovanta takes no options. Start it from the folder that holds ./data/ (the\n"
    "repository root, or with ./run.sh): it reads the game's data from ./data/ and\n"
    "writes only the player's settings, data/xml/config.xml.\n"
    "README.md at the repository root says how to build, play and test it.\n";

}  // namespace

int main(int argc, char** argv) {
    // Before anything else, so a mistyped option never opens a window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    // Help flags were checked first, so "drovanta -v --help" still prints usage; "drovanta -v"
    // reaches here and reports -v.
    if (argc > 1) {
        std::fprintf(stderr, "drovanta: unknown option '%s' (try --help)\n", argv[1]);
        return 2;
    }
    CApp app;
    if (!app.startUp()) {
        // shutDown runs even after a failed startUp, so whatever was partly started is torn down
        // too.
        app.shutDown();
        return 1;
    }
    if (!app.runLoadFrame()) {
        app.shutDown();
        return 1;
    }
    app.runLoop();
    app.shutDown();
    return 0;
}
