#include "base/Random.h"
#include "frontend/Creditos.h"
#include "tests/frontend/ArtPixels.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

class CreditosTest : public testing::Test {
protected:
    void SetUp() override { credits.setContext(&f.context); }
    // Runs until the time is reached, pressing accept on every frame when
    // asked; the time of the first quit request, or -1.
    float runUntil(float until, float dt, bool accept) {
        while (clock < until - 1e-4f) {
            f.services.pressed.clear();
            if (accept) {
                f.services.pressed.insert(CCreditos::kAccept);
            }
            credits.update(dt);
            clock += dt;
            if (f.services.quit && quitAt < 0.0f) {
                quitAt = clock;
            }
        }
        return quitAt;
    }
    CFrontendFixture f;
    CCreditos credits;
    float clock = 0.0f;
    float quitAt = -1.0f;
};

TEST_F(CreditosTest, BeginningBlacksOutHidesTheHudAndPlaysTheSongThenLoads) {
    credits.update(0.1f);
    EXPECT_TRUE(f.services.logged("sign fundido_negro"));
    EXPECT_TRUE(f.services.logged("hud visible 0"));
    EXPECT_TRUE(f.services.logged("song creditos 0.500000 restart"));
    EXPECT_TRUE(f.services.logged("film 1")) << "the film look starts with the credits";
    EXPECT_EQ(credits.images[0].texture, nullptr) << "textures load 0.5 s later";
    clock = 0.1f;
    runUntil(0.6f, 0.1f, false);
    EXPECT_EQ(credits.step, 1);
    EXPECT_NE(credits.images[0].texture, nullptr);
    EXPECT_EQ(credits.images[23].texture, credits.animFrames[0]);
    EXPECT_EQ(credits.images[0].fadeState, CGuiElement::kFadingIn);
    EXPECT_EQ(credits.images[1].fadeState, CGuiElement::kHidden);
}

// Accept pressed all along quits only once the prompt is up: 0.5 s of
// black, then 30 + 18.75 + 18.75 + 6.375 s of pages and 4.5 s on the last.
TEST_F(CreditosTest, AcceptQuitsOnlyAfterTheExitPrompt) {
    const float dt = 0.05f;
    EXPECT_LT(runUntil(78.0f, dt, true), 0.0f) << "quit before the prompt";
    EXPECT_FALSE(f.services.logged("enable input"));
    EXPECT_FALSE(f.services.logged("film 0")) << "the film stays on while the credits run";
    const float at = runUntil(80.0f, dt, true);
    EXPECT_NEAR(at, 0.5f + 78.375f, 0.2f);
    EXPECT_TRUE(f.services.logged("enable input"));
    // The film goes off with the credits' end, before the quit.
    const auto& log = f.services.log;
    EXPECT_EQ(std::count(log.begin(), log.end(), "film 1"), 1);
    EXPECT_EQ(log.back(), "film 0");
    EXPECT_EQ(credits.page, 4);
    EXPECT_EQ(credits.images[CCreditos::kExitImage].fadeState, CGuiElement::kFadingIn);
}

TEST_F(CreditosTest, PagesFadeTheirImagesInAndThePreviousOnesOut) {
    const struct {
        float at;
        int page;
        std::vector<int> shown, hidden;
    } kRows[] = {
        {10.0f, 0, {0}, {2, 3}},
        {21.0f, 0, {0, 1, 2}, {3}},
        // A fade lasts 35 updates (3.5 s here) after each turn of the page.
        {35.0f, 1, {3, 11, 12}, {0}},
        {54.0f, 2, {13, 20, 21}, {3, 12}},
        {72.5f, 3, {22, 23}, {13}},
        {80.0f, 4, {24, 25, 26}, {22, 23}},
        {110.0f, 4, {24, 25, 26}, {}},
    };
    for (const auto& row : kRows) {
        runUntil(row.at, 0.1f, false);
        SCOPED_TRACE(row.at);
        EXPECT_EQ(credits.page, row.page);
        for (int i : row.shown) {
            EXPECT_TRUE(credits.images[i].visible) << "image " << i;
        }
        for (int i : row.hidden) {
            EXPECT_FALSE(credits.images[i].visible) << "image " << i;
        }
    }
}

// One picture per update at most however long the step, and it stops on
// the last.
TEST_F(CreditosTest, CowAnimationStepsOnePicturePerUpdateAndStopsOnTheLast) {
    randomSeed(1);
    runUntil(0.5f + 30.0f + 18.75f + 18.75f + 1.5f, 0.1f, false);
    ASSERT_EQ(credits.page, 3);
    ASSERT_TRUE(credits.animStarted);
    const int before = credits.animFrame;
    credits.update(1.0f);
    EXPECT_EQ(credits.animFrame, before + 1);
    for (int i = 0; i < 30; ++i) {
        credits.update(0.04f);
    }
    EXPECT_EQ(credits.animFrame, CCreditos::kAnimFrames - 1);
    EXPECT_EQ(credits.images[23].texture, credits.animFrames[17]);
    const auto& sounds = f.services.sounds;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "cat") +
                  std::count(sounds.begin(), sounds.end(), "muu"),
              1);
}

}  // namespace

namespace {

// A dark patch of a picture: its bounding box.
struct Patch {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    float middleY() const { return 0.5f * (y0 + y1); }
};

// The patches of ink (the darkest, opaque pixels) inside the box, each of
// at least a few pixels.
std::vector<Patch> inkPatches(const art_pixels::Rgba& image, const art_pixels::Rect& inside) {
    const int w = image.width;
    std::vector<int> seen(static_cast<std::size_t>(w) * image.height, 0);
    const auto ink = [&](int x, int y) {
        const std::uint8_t* p = image.at(x, y);
        return p[3] > 200 && std::max({p[0], p[1], p[2]}) < 60;
    };
    std::vector<Patch> patches;
    for (int y = static_cast<int>(inside.top); y < static_cast<int>(inside.bottom); ++y) {
        for (int x = static_cast<int>(inside.left); x < static_cast<int>(inside.right); ++x) {
            if (seen[static_cast<std::size_t>(y) * w + x] != 0 || !ink(x, y)) {
                continue;
            }
            Patch patch{x, y, x, y};
            int pixels = 0;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[static_cast<std::size_t>(y) * w + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                ++pixels;
                patch = {std::min(patch.x0, px), std::min(patch.y0, py), std::max(patch.x1, px),
                         std::max(patch.y1, py)};
                const int next[4][2] = {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& n : next) {
                    if (n[0] >= inside.left && n[1] >= inside.top && n[0] < inside.right &&
                        n[1] < inside.bottom && seen[static_cast<std::size_t>(n[1]) * w + n[0]] == 0 &&
                        ink(n[0], n[1])) {
                        seen[static_cast<std::size_t>(n[1]) * w + n[0]] = 1;
                        stack.push_back({n[0], n[1]});
                    }
                }
            }
            if (pixels >= 4) {
                patches.push_back(patch);
            }
        }
    }
    return patches;
}

}  // namespace

// The cow of the end credits' fourth page, in both display classes, frame
// by frame as the page plays them: it stays inside its photo's frame (the
// frame's cream border is whole on every frame), turns its head to the
// camera (two eyes side by side), shuts one eye while the other stays open
// (a wink, not a mark elsewhere in the picture), opens it again, and the
// last frame, which the page keeps, looks on with both eyes open.
TEST(CreditosArtTest, ThePageThreeCowStaysInItsFrameAndWinks) {
    for (const char* folder : {"1366/", "1920/"}) {
        SCOPED_TRACE(folder);
        std::vector<std::string> states;
        int winks = 0;
        for (int frame = 1; frame <= CCreditos::kAnimFrames; ++frame) {
            char file[64];
            std::snprintf(file, sizeof file, "creditos/endtitle4_clementine_%03d.dds", frame);
            SCOPED_TRACE(file);
            const art_pixels::Rgba image = art_pixels::load(std::string(folder) + file);
            ASSERT_GT(image.width, 0);
            // The photo is the opaque part of the frame's canvas.
            int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    if (image.at(x, y)[3] > 200) {
                        x0 = std::min(x0, x);
                        y0 = std::min(y0, y);
                        x1 = std::max(x1, x);
                        y1 = std::max(y1, y);
                    }
                }
            }
            ASSERT_GT(x1, x0 + 40) << "no photo";
            // The border: a cream band 2 to 5 pixels in from the photo's
            // edge, away from its rounded corners. Cream, not the cow's
            // white nor anything darker.
            int crossed = 0;
            const auto border = [&](int x, int y) {
                const std::uint8_t* p = image.at(x, y);
                const bool cream = p[0] > 215 && p[1] > 205 && p[2] > 180 && p[2] < 236 &&
                                   p[0] - p[2] > 10;
                crossed += cream ? 0 : 1;
            };
            for (int d = 2; d <= 5; ++d) {
                for (int y = y0 + 10; y <= y1 - 10; ++y) {
                    border(x0 + d, y);
                    border(x1 - d, y);
                }
                for (int x = x0 + 10; x <= x1 - 10; ++x) {
                    border(x, y0 + d);
                    border(x, y1 - d);
                }
            }
            EXPECT_EQ(crossed, 0) << "something lies over the photo's frame";
            // The eyes: patches of ink inside the frame.
            const std::vector<Patch> ink = inkPatches(
                image, {static_cast<float>(x0 + 8), static_cast<float>(y0 + 8),
                        static_cast<float>(x1 - 7), static_cast<float>(y1 - 7)});
            std::vector<Patch> open;
            std::vector<Patch> shut;
            for (const Patch& p : ink) {
                (p.height() * 10 >= p.width() * 6 ? open : shut).push_back(p);
            }
            std::string state = "other";
            if (open.size() == 2 && shut.empty() &&
                std::abs(open[0].middleY() - open[1].middleY()) <= 2.0f) {
                state = "both open";
            } else if (open.size() == 1 && shut.size() == 1 &&
                       std::abs(open[0].middleY() - shut[0].middleY()) <= 0.25f * open[0].height() + 2.0f &&
                       std::abs(open[0].x0 - shut[0].x0) < 6 * open[0].width()) {
                state = "wink";
                ++winks;
            } else if (open.size() == 1 && shut.empty()) {
                state = "one eye";
            }
            states.push_back(state);
        }
        std::string sequence;
        for (const std::string& s : states) {
            sequence += s + ", ";
        }
        SCOPED_TRACE(sequence);
        EXPECT_EQ(states.front(), "one eye") << "the cow does not start turned aside";
        EXPECT_EQ(states.back(), "both open") << "the last frame does not look on";
        EXPECT_GE(winks, 2) << "no wink that shows for more than a frame";
        // Both eyes open, then the wink, then both open again.
        const auto firstWink = std::find(states.begin(), states.end(), "wink");
        ASSERT_NE(firstWink, states.end());
        EXPECT_NE(std::find(states.begin(), firstWink, "both open"), firstWink)
            << "the head does not turn to the camera before the wink";
        const auto lastWink = std::find(states.rbegin(), states.rend(), "wink").base();
        EXPECT_NE(std::find(lastWink, states.end(), "both open"), states.end())
            << "the eye does not open again";
        for (const std::string& s : states) {
            EXPECT_NE(s, "other") << "a frame with a mark that is no eye, or none";
        }
    }
}
