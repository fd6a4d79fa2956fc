#pragma once

// How long the billboard particles hide the hero, read from the driver's
// --particle-cover lines ("frame N particle-cover COVER", the mean cover over
// his box on the screen, printed on the frames a blast burns near him or
// the eye). A blast may cover him as it bursts, but he stays readable: his
// box is never more than half hidden for more than 0.3 s at a stretch.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace e2e {

// A box more than half covered is more than half hidden.
constexpr float kHalfHidden = 0.5f;
// No longer than this, in seconds, at a stretch.
constexpr float kLongestHidden = 0.3f;

// The cover by frame (none while his box is off the screen or not wholly in
// front of the eye, or no blast is near).
inline std::map<int, float> readHeroCover(const std::string& out) {
    std::map<int, float> cover;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int f = 0;
        float c = 0.0f;
        if (std::sscanf(line.c_str(), "frame %d particle-cover %f", &f, &c) == 2) {
            cover[f] = c;
        }
    }
    return cover;
}

struct HiddenStretch {
    int first = 0;
    int frames = 0;
};

// The longest run of frames in a row, from `from` on, over which the hero's
// box was more than half hidden; a frame not measured ends a run.
inline HiddenStretch longestHiddenStretch(const std::map<int, float>& cover, int from) {
    HiddenStretch longest;
    HiddenStretch current;
    int previous = -1;
    for (const auto& [f, c] : cover) {
        if (f < from) {
            continue;
        }
        if (c > kHalfHidden && current.frames > 0 && f == previous + 1) {
            ++current.frames;
        } else if (c > kHalfHidden) {
            current = {f, 1};
        } else {
            current = {};
        }
        if (current.frames > longest.frames) {
            longest = current;
        }
        previous = f;
    }
    return longest;
}

inline void expectTheHeroNeverHiddenLong(const std::map<int, float>& cover, int framesASecond,
                                         int from = 0) {
    const HiddenStretch worst = longestHiddenStretch(cover, from);
    EXPECT_LE(static_cast<float>(worst.frames) / static_cast<float>(framesASecond),
              kLongestHidden + 1e-4f)
        << "the hero's box is more than half hidden for " << worst.frames << " frames from frame "
        << worst.first;
}

// Frames on which more than a tenth of his box was covered: blasts came
// near him and showed over him.
inline int framesCovered(const std::map<int, float>& cover) {
    int seen = 0;
    for (const auto& [f, c] : cover) {
        seen += c > 0.1f ? 1 : 0;
    }
    return seen;
}

}  // namespace e2e
