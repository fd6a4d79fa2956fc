/*
 * Tests rigid-animated entities. It checks how a pose matrix becomes position and world matrix, in
 * the static form and in the form relative to the entity's heading. It checks how catalogue
 * initialisation fills in the mesh name, radius, animation, first pose and render items. It also
 * checks how play-once, looping and rewind walk the entity through its keys and switch it active
 * or inactive. The catalogue tests rely on the WorldFixture entry "noria", which poses x = 10 at
 * its first key and moves 0.5 in x for each 0.25 s step.
 */
#include "tests/world/EntityFixtures.h"
#include "world/ModelRigidAnim.h"
#include "world/ModelRigidAnimStatic.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

namespace {

class ModelRigidAnimTest : public entityfixtures::WorldFixture {};

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(ModelRigidAnimPoseTest, StaticFormTakesTheMatrixAsItsPlace) {
    TModelRigidAnimStatic e;
    Matrix m = matrixTranslation(4.0f, 6.0f, 8.0f);
    // Setting the last element to 2 makes the static form divide the translation by it, so (4, 6,
    // 8) becomes the position (2, 3, 4), while world and baseMatrix keep the raw matrix.
    m[3][3] = 2.0f;
    e.setTransform(m);
    expectNear(e.position, Vec3(2, 3, 4), "translation over the last element");
    EXPECT_EQ(e.world, m);
    EXPECT_EQ(e.baseMatrix, m);
}

TEST(ModelRigidAnimPoseTest, RelativeFormAppliesThePoseInTheEntitysFrame) {
    TModelRigidAnim e;
    e.position = Vec3(10, 0, 0);
    e.yaw = kPi / 2.0f;
    e.setTransform(matrixTranslation(0.0f, 1.0f, 2.0f));
    // Two ahead along the heading (+X at yaw pi/2), one up, from (10, 0, 0).
    expectNear(e.position, Vec3(12, 1, 0), "pose in the entity's frame");
    expectNear(transformCoord(Vec3(0.0f), e.world), Vec3(12, 1, 0), "world");
}

TEST_F(ModelRigidAnimTest, CatalogueInitialisationTakesRadiusAnimationAndFirstPose) {
    TModelRigidAnimStatic e;
    e.initFromCatalogue("noria", "");
    EXPECT_EQ(e.name, "prop.mesh");
    EXPECT_FLOAT_EQ(e.boundingRadius, 2.5f);
    ASSERT_NE(e.rigidAnim(), nullptr);
    expectNear(matrixGetTranslation(e.baseMatrix), Vec3(10, 0, 0), "first key's pose");
    // Initialisation stores the first key's pose only in baseMatrix, and the world matrix stays at
    // the origin until playback applies a pose.
    expectNear(transformCoord(Vec3(0.0f), e.world), Vec3(0.0f), "not placed until it plays");
    EXPECT_EQ(e.renderProxy.items.size(), 2u);
    EXPECT_EQ(e.renderProxy.items[0].materialKind, kMaterialObjeto);
}

TEST_F(ModelRigidAnimTest, PlayOnceWalksTheSegmentsAndDeactivatesAtTheEnd) {
    TModelRigidAnimStatic e;
    e.initFromCatalogue("noria", "");
    e.activate();
    e.play(true);
    EXPECT_EQ(e.playState(), CRigidAnimPlayer::kPlayingOnce);
    // Three 0.25 s steps reach the second, third and fourth poses; the fourth step ends playback,
    // so it checks the stop rather than a fifth pose.
    const float xs[] = {10.5f, 11.0f, 11.5f};
    for (float x : xs) {
        e.update(0.25f);
        EXPECT_NEAR(e.position.x, x, 1e-4f);
    }
    EXPECT_TRUE(e.active);
    e.update(0.25f);
    EXPECT_EQ(e.playState(), CRigidAnimPlayer::kStopped);
    EXPECT_NEAR(e.position.x, 11.5f, 1e-4f) << "the ending step applies no pose";
    EXPECT_FALSE(e.active) << "asked to deactivate at its end";
    // Deactivating at the end also takes the entity's items out of the renderer.
    EXPECT_TRUE(renderer_.getItemList().empty());
}

TEST_F(ModelRigidAnimTest, LoopWrapsAndRewindShowsTheFirstPose) {
    TModelRigidAnimStatic e;
    e.initFromCatalogue("noria", "");
    e.activate();
    e.loop = true;
    e.play(true);
    // Four 0.25 s steps run one full pass, so the loop wraps to key 0 at time 0 and x is back at
    // 10.
    for (int i = 0; i < 4; ++i) {
        e.update(0.25f);
    }
    EXPECT_EQ(e.playState(), CRigidAnimPlayer::kLooping);
    EXPECT_NEAR(e.position.x, 10.0f, 1e-4f) << "after the wrap, key 0 at time 0";
    EXPECT_TRUE(e.active);

    e.update(0.25f);
    // Rewind after a fifth step stops the player, resets the key to 0 and applies that key's pose.
    e.rewind();
    EXPECT_EQ(e.playState(), CRigidAnimPlayer::kStopped);
    EXPECT_EQ(e.key(), 0);
    expectNear(e.position, Vec3(10, 0, 0), "rewound to key 0");
    EXPECT_FALSE(e.active) << "rewind deactivates what plays to deactivate";
}

TEST_F(ModelRigidAnimTest, OnlyAnActiveHittableObjectWithAHitVolumeIsATarget) {
    TModelRigidAnimStatic e;
    // isHittable needs the entity active and a hit volume present; the next lines show that
    // clearing hittable alone turns it false.
    e.hitObject = std::make_unique<CObjeto_colision_LOD>(3u);
    e.activate();
    EXPECT_TRUE(e.isHittable());
    e.hittable = false;
    EXPECT_FALSE(e.isHittable()) << "an exploded barrel stays a target";
}

}  // namespace
