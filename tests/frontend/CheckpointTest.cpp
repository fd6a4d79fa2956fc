#include "frontend/Checkpoint.h"
#include "tests/frontend/ArtPixels.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The checkpoint notice as drawn: the flag's frames where the notice puts
// them and its label where it puts that. The label's letters stand clear of
// every frame of the flag (pole, cloth and shadow), at every display size,
// and on the screen.
TEST(CheckpointTest, LabelStandsClearOfTheFlag) {
    for (const TScreenCase& d : everySettingsSize()) {
        SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height));
        CFrontendFixture f(d.width, d.height);
        CCheckpoint notice;
        notice.init(f.context);
        const std::string folder = f.config.getTextureFolder();
        const art_pixels::Rect label =
            art_pixels::shownRect(folder + "carteles/checkpoint.dds", notice.label, notice.labelX,
                                  notice.labelY, true, d.width, d.height);
        ASSERT_FALSE(label.empty()) << "no label";
        EXPECT_GE(label.left, 0.0f) << art_pixels::describe(label);
        EXPECT_LE(label.bottom, static_cast<float>(d.height)) << art_pixels::describe(label);
        ASSERT_EQ(notice.frames.frames.size(), 15u);
        for (int i = 0; i < 15; ++i) {
            char file[64];
            std::snprintf(file, sizeof file, "carteles/feng_check_%03d.dds", i + 1);
            const art_pixels::Rect flag =
                art_pixels::shownRect(folder + file, notice.frames.frames[i], notice.x, notice.y,
                                      true, d.width, d.height);
            ASSERT_FALSE(flag.empty()) << file;
            EXPECT_FALSE(label.near(flag, 4.0f))
                << "the label " << art_pixels::describe(label) << " runs across the flag of "
                << file << " " << art_pixels::describe(flag);
        }
    }
}

}  // namespace
