/*
 * Tests CAnimationSet::buildBonePalette, which writes one skinning transform per entry of
 * meshData.bonePalette into a caller's float buffer, taken from a model the installed mixer has
 * posed. A -7 sentinel fills the buffer so that writes past the palette, or into a refused
 * palette, show up.
 */
#include "tests/world/AnimFixtures.h"
#include "world/AnimationMixer.h"
#include "world/AnimationSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(AnimationSetTest, BonePaletteMovesBindPoseVerticesToTheEntity) {
    CAnimationSet set;
    FixtureCoreModel core = makeFixtureCoreModel();
    set.animIds["idle"] = {addStillAnimation(*core, 1.0f)};
    // The set takes ownership of the core model from the fixture pointer.
    set.coreModel.reset(core.release());
    // The last id names no bone of the skeleton.
    set.meshData.bonePalette = {1, 0, 5};
    TCalModelPtr model = set.createModel();
    ASSERT_NE(model, nullptr);
    CAnimationMixer::of(model.get())->setRootOffset(Vec3(3.0f, 0.0f, -1.0f), 0.0f);
    model->update(0.1f);

    std::vector<float> palette(CAnimationSet::kMaxPaletteBones * CAnimationSet::kFloatsPerBone,
                               -7.0f);
    ASSERT_EQ(set.buildBonePalette(model.get(), palette.data()), 3);
    // Both bones are at rest, so each moves only by the entity offset. For the root, (3, 1, -1)
    // plus its bind offset (0, -1, 0) gives (3, 0, -1). For the child, (3, 1, 0) plus (0, -1, -1)
    // also gives (3, 0, -1). Bone 5 gets the identity.
    const float moved[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 3, 0, -1};
    const float identity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const float* expected[3] = {moved, moved, identity};
    for (int bone = 0; bone < 3; ++bone) {
        SCOPED_TRACE("palette slot " + std::to_string(bone));
        for (int i = 0; i < 12; ++i) {
            EXPECT_NEAR(palette[bone * 12 + i], expected[bone][i], 1e-5f) << "float " << i;
        }
    }
    EXPECT_FLOAT_EQ(palette[3 * 12], -7.0f) << "wrote past the palette";

    // The shader's buffer holds 80 bones: a longer palette is refused whole,
    // not cut (the vertices of the cut bones would skin with stale bones).
    set.meshData.bonePalette.assign(CAnimationSet::kMaxPaletteBones, 0);
    // Exactly kMaxPaletteBones entries are accepted and all of them are written.
    EXPECT_EQ(set.buildBonePalette(model.get(), palette.data()), CAnimationSet::kMaxPaletteBones);
    std::fill(palette.begin(), palette.end(), -7.0f);
    set.meshData.bonePalette.assign(CAnimationSet::kMaxPaletteBones + 1, 0);
    EXPECT_EQ(set.buildBonePalette(model.get(), palette.data()), 0);
    EXPECT_FLOAT_EQ(palette[0], -7.0f) << "wrote part of a refused palette";
}
