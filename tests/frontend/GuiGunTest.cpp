#include "frontend/GuiGun.h"
#include "tests/frontend/FrontendFixture.h"
#include "tools/driver/HudChambers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 30.0f;

class GuiGunTest : public testing::Test {
protected:
    void SetUp() override {
        gun.init(f.context);
        gun.setBullets(0);
    }
    // Updates until the state is reached; the number of updates, or -1.
    int updatesUntil(int state, int limit = 200) {
        for (int i = 1; i <= limit; ++i) {
            gun.update(kFrame);
            if (gun.state == state) {
                return i;
            }
        }
        return -1;
    }
    CFrontendFixture f;
    CGuiGun gun;
};

TEST_F(GuiGunTest, SequencesHaveTheirFrameCounts) {
    ASSERT_EQ(gun.loadSequences.size(), 7u);
    const std::size_t kCounts[] = {1, 4, 4, 4, 4, 4, 10};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(gun.loadSequences[i].size(), kCounts[i]) << "sequence " << i;
    }
    EXPECT_EQ(gun.loopFrames.size(), 10u);
    EXPECT_EQ(gun.recoilFrames.size(), 7u);
    EXPECT_EQ(gun.bulletOverlays.size(), 7u);
}

// Bullets earned while a sequence plays wait and play in order, each to its
// last picture; with fewer than six the gun then rests.
TEST_F(GuiGunTest, BulletsEarnedDuringALoadPlayOneAfterAnother) {
    gun.animateBullets(0);
    EXPECT_TRUE(gun.loadQueue.empty()) << "the count already shown must do nothing";
    gun.animateBullets(1);
    gun.animateBullets(2);
    gun.animateBullets(3);
    std::vector<int> shownPerUpdate;
    for (int i = 0; i < 30; ++i) {
        gun.update(kFrame);
        shownPerUpdate.push_back(gun.shown);
    }
    // 1 update to start each sequence, 3 to step through its four pictures.
    const std::vector<int> expected = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};
    EXPECT_EQ(std::vector<int>(shownPerUpdate.begin(), shownPerUpdate.begin() + 12), expected);
    EXPECT_EQ(gun.shown, 3);
    EXPECT_EQ(gun.frame, 3);
    EXPECT_EQ(gun.state, CGuiGun::kLoading);
}

TEST_F(GuiGunTest, TheSixthBulletEndsInTheLoopOneFrameTimeAfterItsLastPicture) {
    gun.setBullets(5);
    gun.animateBullets(6);
    // 1 update to start, 9 to reach the tenth picture, 1 more to loop.
    EXPECT_EQ(updatesUntil(CGuiGun::kLooping), 11);
    EXPECT_EQ(gun.frame, 0);
}

TEST_F(GuiGunTest, AShotDuringARecoilRecoilsOnceMore) {
    const struct {
        const char* name;
        int extraShots;
        int updates;
    } kRows[] = {{"one shot", 0, 7}, {"a second shot mid-recoil", 1, 14}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        gun.setBullets(6);
        gun.fire();
        gun.update(kFrame);
        for (int i = 0; i < row.extraShots; ++i) {
            gun.fire();
        }
        EXPECT_EQ(updatesUntil(CGuiGun::kLooping) + 1, row.updates);
    }
}

// Loads earned in quick succession wait in the queue; whatever count is
// given after them, once everything waiting has played the gun shows that
// count and nothing older plays over it.
TEST_F(GuiGunTest, TheCountGivenLastIsTheCountShownInTheEnd) {
    const auto earnThreeToFive = [](CGuiGun& g) {
        g.animateBullets(3);
        g.animateBullets(4);
        g.animateBullets(5);
    };
    const struct {
        const char* fault;
        std::function<void(CGuiGun&)> give;
        int expected;
    } kRows[] = {
        {"a paid combo's count shown at once under waiting loads",
         [&](CGuiGun& g) {
             earnThreeToFive(g);
             g.setBullets(3);
         },
         3},
        {"the holster's count shown at once under waiting loads",
         [&](CGuiGun& g) {
             earnThreeToFive(g);
             g.update(kFrame);
             g.setBullets(2);
         },
         2},
        {"the aim's marked count under waiting loads",
         [&](CGuiGun& g) {
             earnThreeToFive(g);
             g.setCurrentSequence(1);
         },
         1},
        {"a load back to the count playing while others wait",
         [&](CGuiGun& g) {
             earnThreeToFive(g);
             g.update(kFrame);
             g.animateBullets(3);
         },
         3},
        {"a shot fired while loads wait",
         [&](CGuiGun& g) {
             earnThreeToFive(g);
             g.fire();
         },
         5},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.fault);
        gun.setBullets(0);
        row.give(gun);
        for (int i = 0; i < 90; ++i) {
            gun.update(kFrame);
        }
        EXPECT_EQ(gun.shown, row.expected);
        EXPECT_TRUE(gun.loadQueue.empty());
    }
}

TEST_F(GuiGunTest, BulletCountAppearsOverTheLoopAndTheRecoilOnly) {
    gun.fadeState = CGuiElement::kShown;
    gun.update(kFrame);
    const struct {
        const char* name;
        int state;
        bool overlay;
    } kRows[] = {{"loading", CGuiGun::kLoading, false},
                 {"recoiling", CGuiGun::kRecoiling, true},
                 {"looping", CGuiGun::kLooping, true}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        gun.setBullets(3);
        gun.state = row.state;
        gun.frame = 0;
        f.sprites.reset();
        f.sprites.beginRecording();
        gun.render();
        bool overlay = false;
        for (const TSpriteRecord& r : f.sprites.getQueue()) {
            overlay = overlay || (r.texture != nullptr && r.texture == gun.bulletOverlays[3]);
        }
        EXPECT_EQ(overlay, row.overlay);
    }
}

// The bullets the gun draws, read from its pictures as they stack on the
// screen, are the count it shows in every state and on every picture: the
// rest after a load or a holster, each picture of the recoil and of the loop
// that follows, and a shot marked (the count lowered) while it loops or
// while it rests on a load's last picture.
TEST(GuiGunArtTest, BulletsDrawnAreTheCountShownOnEveryPicture) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CFrontendFixture f(size.first, size.second);
        const std::string folder = std::string(DROVANTA_SOURCE_DIR) + "/data/textures/" +
                                   f.config.getTextureFolder();
        CGuiGun gun;
        gun.init(f.context);
        gun.fadeState = CGuiElement::kFadingIn;
        for (int i = 0; i < 100; ++i) {
            gun.update(kFrame);
        }
        ASSERT_TRUE(gun.visible);
        int checked = 0;
        const auto expectDrawn = [&](int count, const std::string& when) {
            std::vector<std::string> files;
            for (const CGuiGun::Layer& layer : gun.drawnLayers()) {
                files.push_back(layer.file);
            }
            ASSERT_FALSE(files.empty()) << when;
            EXPECT_EQ(countDrawnChambers(files, folder), count)
                << when << ", state " << gun.state << ", picture " << gun.frame;
            ++checked;
        };
        for (int n = 0; n <= CGuiGun::kMaxBullets; ++n) {
            SCOPED_TRACE("count " + std::to_string(n));
            gun.setBullets(n);
            expectDrawn(n, "at rest");
            gun.fire();
            while (gun.state == CGuiGun::kRecoiling) {
                expectDrawn(n, "recoiling");
                gun.update(kFrame);
            }
            for (int i = 0; i < 12; ++i) {
                expectDrawn(n, "looping");
                gun.update(kFrame);
            }
            if (n > 0) {
                gun.setCurrentSequence(n - 1);
                expectDrawn(n - 1, "a shot marked while looping");
                gun.setBullets(n);
                gun.setCurrentSequence(n - 1);
                expectDrawn(n - 1, "a shot marked at rest");
            }
        }
        EXPECT_GT(checked, 100);
    }
}

}  // namespace
