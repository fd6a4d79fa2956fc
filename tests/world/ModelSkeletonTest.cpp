#include "tests/render/SkinFixtures.h"
#include "tests/world/EntityFixtures.h"
#include "world/AnimationMixer.h"
#include "world/ModelSkeleton.h"

#include <cal3d/cal3d.h>
#include <gtest/gtest.h>

namespace {

class ModelSkeletonTest : public entityfixtures::WorldFixture {};

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// A skeleton entity whose root motion a test sets by hand: the mixer's
// accumulators are what updateSkeleton takes.
TEST_F(ModelSkeletonTest, RootMotionMovesTheEntityAlongItsOwnAxes) {
    struct Row {
        const char* fault;
        float yaw;
        float forward;  // the attack's root travel (+Z in the animation)
        Vec3 moved;
    } const rows[] = {
        {"forward motion at yaw 0 goes along world +Z", 0.0f, 1.0f, Vec3(0, 0, 1)},
        {"forward motion ignores the heading", kPi / 2.0f, 1.0f, Vec3(1, 0, 0)},
        {"heading pi reverses it", kPi, 1.0f, Vec3(0, 0, -1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        TModelSkeleton e;
        e.initFromCatalogue("figura", "");
        ASSERT_NE(e.calModel, nullptr);
        e.position = Vec3(2, 0, 3);
        e.yaw = r.yaw;
        e.applyTransition("idle", "attack");
        // The action runs 1 s and carries its root 1 unit; take it in steps
        // past its end (the first update after it starts leaves its time at 0).
        for (int i = 0; i < 15; ++i) {
            e.update(0.1f);
        }
        expectNear(e.position - Vec3(2, 0, 3), r.moved * r.forward, "moved by the root motion");
        expectNear(transformCoord(Vec3(0.0f), e.world), e.position, "world matrix follows");
    }
}

TEST_F(ModelSkeletonTest, CyclesAndAStillPoseLeaveThePositionWhereItIs) {
    TModelSkeleton e;
    e.initFromCatalogue("figura", "");
    e.position = Vec3(1, 0, 1);
    e.yaw = 0.3f;
    e.world = Matrix(0.0f);
    e.applyTransition("idle", "walk");
    for (int i = 0; i < 5; ++i) {
        e.update(0.2f);
    }
    expectNear(e.position, Vec3(1, 0, 1), "a cycle carried the entity");
    expectNear(transformCoord(Vec3(0.0f), e.world), Vec3(1, 0, 1), "world rebuilt");
}

TEST_F(ModelSkeletonTest, TransitionsSwitchTheAnimationByTheSetsOperations) {
    TModelSkeleton e;
    e.initFromCatalogue("figura", "");
    ASSERT_NE(e.calModel, nullptr);
    CAnimationMixer* mixer = CAnimationMixer::of(e.calModel.get());
    ASSERT_NE(mixer, nullptr);
    ASSERT_NE(mixer->cycle(ids_.idle), nullptr) << "a new model blends idle in";
    EXPECT_EQ(mixer->cycle(ids_.walk), nullptr);

    e.applyTransition("idle", "walk");
    e.update(0.1f);
    EXPECT_NE(mixer->cycle(ids_.walk), nullptr) << "the default operations of walk ran";
    EXPECT_EQ(mixer->cycle(ids_.idle), nullptr) << "idle was cleared at once";
    EXPECT_TRUE(mixer->actions().empty());

    e.applyTransition("walk", "attack");
    ASSERT_EQ(mixer->actions().size(), 1u);
    // A change to an animation without operations plays nothing new.
    e.applyTransition("attack", "idle");
    EXPECT_EQ(mixer->cycle(ids_.idle), nullptr);
}

TEST_F(ModelSkeletonTest, BonePositionsAreInWorldSpaceOrTheFallback) {
    TModelSkeleton e;
    Vec3 out;
    expectNear(e.getBonePosition(out, "root", Vec3(7, 7, 7)), Vec3(7, 7, 7), "no model yet");
    e.initFromCatalogue("figura", "");
    e.position = Vec3(1, 0, 2);
    e.yaw = kPi / 2.0f;
    e.update(0.0f);
    expectNear(e.getBonePosition(out, "root", Vec3(0.0f)), Vec3(1, 1, 2), "root at the entity");
    expectNear(e.getBonePosition(out, "child", Vec3(0.0f)), Vec3(2, 1, 2),
               "child ahead along the heading");
    expectNear(e.getBonePosition(out, "no_such_bone", Vec3(-1, -2, -3)), Vec3(-1, -2, -3),
               "unknown bone");
}

TEST_F(ModelSkeletonTest, ModelIsLoadedOnceAndItsPaletteFollowsThePose) {
    TModelSkeleton e;
    e.initFromCatalogue("figura", "");
    CAnimationSet* set = e.animSet;
    CalModel* model = e.calModel.get();
    e.loadModel("otra.xml");
    EXPECT_EQ(e.animSet, set);
    EXPECT_EQ(e.calModel.get(), model) << "a second model replaced the first";
    EXPECT_EQ(skeletalModels_.size(), 1u);

    e.position = Vec3(3, 0, -1);
    e.update(0.1f);
    int count = 0;
    const Matrix* palette = e.getSkinningMatrices(count);
    ASSERT_EQ(count, 2);
    // Bind-pose vertices go straight to the entity's place.
    expectNear(transformCoord(Vec3(0, 1, 0), palette[0]), Vec3(3, 1, -1), "root palette");
    for (const TRenderItem& item : e.renderProxy.items) {
        EXPECT_EQ(item.skeletalModel, set) << "skinned items draw with the entity's set";
    }
}

// The drawn mesh where the renderer puts it: each vertex carried by its
// bones' pose at the entity's place and heading, a vertex between two bones
// by both.
TEST_F(ModelSkeletonTest, SkinnedMeshIsTheDrawnMeshPosedInTheWorld) {
    TModelSkeleton e;
    std::vector<Vec3> vertices;
    std::vector<std::uint16_t> triangles;
    EXPECT_FALSE(e.getSkinnedMesh(vertices, triangles)) << "a mesh without a model";
    e.initFromCatalogue("figura", "");
    EXPECT_FALSE(e.getSkinnedMesh(vertices, triangles)) << "a mesh the set has not";
    EXPECT_TRUE(vertices.empty() && triangles.empty());

    // On the root at its rest place, on the child at its, and half way
    // between the two bones.
    cal3d::RefPtr<CalCoreMesh> mesh = new CalCoreMesh;
    mesh->addCoreSubmesh(makeSubmesh({{0, 1, 0, 0, 0, {{0, 1.0f}}},
                                      {0, 1, 1, 0, 0, {{1, 1.0f}}},
                                      {0, 1, 0.5f, 0, 0, {{0, 0.5f}, {1, 0.5f}}}},
                                     {0, 1, 2}));
    e.animSet->meshId = e.animSet->getCoreModel()->addCoreMesh(mesh.get());
    e.position = Vec3(1, 0, 2);
    e.yaw = kPi / 2.0f;
    e.update(0.0f);
    ASSERT_TRUE(e.getSkinnedMesh(vertices, triangles));
    ASSERT_EQ(vertices.size(), 3u);
    expectNear(vertices[0], Vec3(1, 1, 2), "the root's vertex");
    expectNear(vertices[1], Vec3(2, 1, 2), "the child's vertex ahead along the heading");
    expectNear(vertices[2], Vec3(1.5f, 1, 2), "the shared vertex");
    EXPECT_EQ(triangles, (std::vector<std::uint16_t>{0, 1, 2}));
}

// The pose an animation holds at a moment, worked out without playing it:
// as the mixer would draw it there, the root's own travel left out as the
// mixer takes it out of an action.
TEST_F(ModelSkeletonTest, PoseOfAnAnimationIsWhereItWouldBeDrawn) {
    TModelSkeleton e;
    std::vector<Quat> rotations;
    std::vector<Vec3> translations;
    EXPECT_FALSE(e.poseOfAnimation("attack", 0.0f, Vec3(0.0f), 0.0f, rotations, translations))
        << "a pose without a model";
    e.initFromCatalogue("figura", "");
    struct Row {
        const char* fault;
        const char* animation;
        float time;
        Vec3 place;
        float yaw;
        Vec3 root;
        Vec3 child;
    } const rows[] = {
        {"the root's travel is not left out", "attack", 0.5f, Vec3(1, 0, 2), 0.0f, Vec3(1, 1, 2),
         Vec3(1, 1, 3)},
        {"the heading does not turn the pose", "attack", -1.0f, Vec3(1, 0, 2), kPi / 2.0f,
         Vec3(1, 1, 2), Vec3(2, 1, 2)},
        {"a still animation moves", "walk", 0.25f, Vec3(-3, 0, 0), kPi, Vec3(-3, 1, 0),
         Vec3(-3, 1, -1)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        ASSERT_TRUE(e.poseOfAnimation(r.animation, r.time, r.place, r.yaw, rotations, translations));
        ASSERT_EQ(translations.size(), 2u);
        expectNear(translations[0], r.root, "root");
        expectNear(translations[1], r.child, "child");
    }
    EXPECT_FALSE(e.poseOfAnimation("no_such", 0.0f, Vec3(0.0f), 0.0f, rotations, translations));
    EXPECT_TRUE(rotations.empty() && translations.empty());

    // The attack played to its end where the entity then stands: the same
    // pose, bone for bone.
    e.position = Vec3(2, 0, 3);
    e.yaw = 0.7f;
    e.applyTransition("idle", "attack");
    for (int i = 0; i < 15; ++i) {
        e.update(0.1f);
    }
    ASSERT_TRUE(e.poseOfAnimation("attack", -1.0f, e.position, e.yaw, rotations, translations));
    for (int bone = 0; bone < 2; ++bone) {
        Quat drawnRotation;
        Vec3 drawn;
        ASSERT_TRUE(e.getBoneAbsolute(bone, drawnRotation, drawn));
        expectNear(translations[static_cast<std::size_t>(bone)], drawn, "as the mixer draws it");
        EXPECT_NEAR(std::fabs(glm::dot(rotations[static_cast<std::size_t>(bone)], drawnRotation)),
                    1.0f, 1e-4f);
    }
}

TEST(ModelSkeletonSideTest, MoveSidewaysGoesAlongTheModelsLocalX) {
    struct Row {
        float yaw;
        Vec3 expected;
    } const rows[] = {{0.0f, Vec3(2, 0, 0)}, {kPi / 2.0f, Vec3(0, 0, -2)}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.yaw);
        TModelSkeleton e;
        e.yaw = r.yaw;
        e.moveSideways(2.0f);
        expectNear(e.position, r.expected, "sideways");
        expectNear(transformCoord(Vec3(0.0f), e.world), r.expected, "matrix");
    }
}

}  // namespace
