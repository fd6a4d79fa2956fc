#pragma once

// Runs the real game through drovanta_driver from the source folder (where
// ./data/ is) and reads what it printed and saved.

#include "platform/Image.h"
#include "platform/ImageLoader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace e2e {

struct DriverRun {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// args are passed to the shell as they stand; errFile receives stderr.
inline DriverRun runDriver(const std::string& args, const std::string& errFile) {
    DriverRun run;
    const std::string command = std::string("cd ") + DROVANTA_SOURCE_DIR + " && " +
                                DROVANTA_BINARY_DIR + "/drovanta_driver " + args + " 2>" + errFile;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        run.out += buffer.data();
    }
    run.exitCode = pclose(pipe);
    std::ifstream in(errFile);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

// "frame N state S" lines, by frame.
inline std::map<int, int> statesByFrame(const std::string& out) {
    std::map<int, int> states;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        int state = 0;
        if (std::sscanf(line.c_str(), "frame %d state %d", &frame, &state) == 2) {
            states[frame] = state;
        }
    }
    return states;
}

struct Region {
    int x0, y0, x1, y1;
};

// Pixels in the region of the given kind of colour.
inline int countPixels(const ImageData& image, Region r, bool (*kind)(int, int, int)) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const std::uint8_t* p =
                &image.levels[0].bytes[(static_cast<std::size_t>(y) * image.width + x) * 4];
            n += kind(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    return n;
}

inline ImageData loadShot(const std::string& file) {
    ImageData image;
    std::string error;
    EXPECT_TRUE(loadImageFile(file, image, error)) << error;
    return image;
}

}  // namespace e2e
