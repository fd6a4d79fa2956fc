// The game's camera host over the real player, entities and post effects: a
// script camera told to follow an alien, a cow or a scene object must look
// at that entity, not at the player, and the boss views must reach the god
// rays the frame draws.

#include "game/GameCameraHost.h"

#include "game/Globals.h"
#include "render/CameraManager.h"
#include "render/Light.h"
#include "tests/world/EntityFixtures.h"
#include "world/Entity.h"
#include "world/ExplosionManager.h"
#include "world/ModelSkeleton.h"

#include <gtest/gtest.h>

namespace {

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class GameCameraHostTest : public entityfixtures::WorldFixture {
protected:
    void SetUp() override {
        entityfixtures::WorldFixture::SetUp();
        savedPlayer_ = g_player.position;
        savedState_ = g_game.state;
        g_player.position = Vec3(-30.0f, 0.0f, -30.0f);
        g_game.state = kStatePlaying;
        skeleton_.initFromCatalogue("figura", "");
        skeleton_.position = Vec3(1.0f, 0.0f, 2.0f);
        skeleton_.yaw = kPi / 2.0f;
        skeleton_.update(0.0f);
        plain_.position = Vec3(5.0f, 2.0f, -4.0f);
    }
    void TearDown() override {
        g_player.position = savedPlayer_;
        g_game.state = savedState_;
        g_renderer.postEffects.disableAll();
        entityfixtures::WorldFixture::TearDown();
    }

    CGameCameraHost host_;
    TModelSkeleton skeleton_;
    TEntity plain_;
    Vec3 savedPlayer_{0.0f};
    int savedState_ = 0;
};

TEST_F(GameCameraHostTest, AnswersForTheEntityItIsAskedAbout) {
    const Vec3 fallback(7.0f, 7.0f, 7.0f);
    const struct {
        const char* fault;
        const IEntity* entity;
        const char* bone;  // null asks for the position
        Vec3 expected;
    } rows[] = {
        {"null names the player", nullptr, nullptr, Vec3(-30.0f, 0.0f, -30.0f)},
        {"another entity answered with the player's place", &plain_, nullptr,
         Vec3(5.0f, 2.0f, -4.0f)},
        {"a skeleton answered with the player's place", &skeleton_, nullptr,
         Vec3(1.0f, 0.0f, 2.0f)},
        {"a bone of another entity read from the player", &skeleton_, "child",
         Vec3(2.0f, 1.0f, 2.0f)},
        {"an unknown bone is not the fallback", &skeleton_, "no_such_bone", fallback},
        {"an entity without a skeleton has no bones", &plain_, "child", fallback},
        {"the player without its model has no bones", nullptr, "child", fallback},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        expectNear(row.bone == nullptr ? host_.getEntityPosition(row.entity)
                                       : host_.getBonePosition(row.entity, row.bone, fallback),
                   row.expected);
    }
}

// The script cameras ("activatePannedCamera", "setRails", "cambioEntidad")
// through the real host: each looks at the entity it was given.
TEST_F(GameCameraHostTest, ScriptCamerasLookAtTheEntityTheyFollow) {
    TLight light;
    CCameraManager camera;
    camera.init(&host_, &g_player, &light);

    camera.setPanned(Vec3(10.0f, 5.0f, 10.0f), &skeleton_, "child", true, 0.5f);
    expectNear(camera.getTarget(), Vec3(2.0f, 1.0f, 2.0f));

    camera.setRails(Vec3(0.0f, 4.0f, 20.0f), Vec3(20.0f, 4.0f, 20.0f), Vec3(0.0f), 0.5f, &plain_,
                    "", true);
    expectNear(camera.getTarget(), plain_.position + Vec3(0.0f, 1.0f, 0.0f));
    expectNear(camera.getEye(), Vec3(5.0f, 4.0f, 20.0f));

    // Following mode: the target eases towards the followed entity.
    camera.setDebug();
    camera.setFollowedEntity(&plain_);
    for (int i = 0; i < 240; ++i) {
        camera.update(1.0f / 60.0f);
    }
    expectNear(camera.getTarget(), plain_.position + Vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(GameCameraHostTest, GodRaysGetTheirDensityAndScreenPlaceForOneFrame) {
    CCamera& view = g_cameraManager.getCamera();
    view.setProjection(kPi / 4.0f, 4.0f / 3.0f, 0.1f, 2000.0f);
    view.lookAt(Vec3(0.0f, 0.0f, -10.0f), Vec3(0.0f));
    TGodRays& rays = g_renderer.postEffects.godRays;
    rays.enabled = false;

    host_.showGodRays(0.3f, Vec3(0.0f));
    EXPECT_TRUE(rays.enabled);
    EXPECT_FLOAT_EQ(rays.density, 0.3f);
    EXPECT_NEAR(rays.screenLightPos.x, 0.5f, 1e-3f);
    EXPECT_NEAR(rays.screenLightPos.y, 0.5f, 1e-3f);

    // Far to one side: clamped to the screen's edge.
    host_.showGodRays(-0.1f, Vec3(1000.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(rays.density, -0.1f);
    EXPECT_TRUE(rays.screenLightPos.x == 0.0f || rays.screenLightPos.x == 1.0f);
}

// The boss views switch the god rays on through the host while the camera
// still moves.
TEST_F(GameCameraHostTest, BossViewsSwitchTheFramesGodRaysOn) {
    for (int mode : {6, 7, 8}) {
        SCOPED_TRACE(mode);
        TLight light;
        CCameraManager camera;
        camera.init(&host_, &g_player, &light);
        TGodRays& rays = g_renderer.postEffects.godRays;
        rays.enabled = false;
        camera.setMode(mode);
        camera.update(1.0f / 60.0f);
        EXPECT_TRUE(rays.enabled) << "a boss view left the god rays off";
        EXPECT_NE(rays.density, 0.0f);
        EXPECT_EQ(rays.density < 0.0f, mode == 8) << "the far view's rays point the other way";
    }
}

// A revolver's "mistica" blast drives the rays through its own post curve
// and leaves its weight, decay and exposure behind when it ends; the fight's
// views then draw their rays with the effect's own values on every frame.
TEST_F(GameCameraHostTest, BossViewRaysAfterABlastDrawWithTheirOwnValues) {
    CExplosionManager explosions;
    TExplosionServices services;
    services.postEffects = &g_renderer.postEffects;
    services.view = &g_cameraManager.getCamera();
    explosions.setServices(services);
    ASSERT_TRUE(explosions.loadDefinitions());
    TGodRays& rays = g_renderer.postEffects.godRays;
    explosions.spawn(Vec3(0.0f), "mistica", kDamageNone, 0, 0);
    for (int i = 0; i < 90 && !explosions.getLive().empty(); ++i) {
        explosions.update(1.0f / 60.0f);
    }
    ASSERT_TRUE(explosions.getLive().empty());
    const float leftWeight = rays.weight;
    const float leftDecay = rays.decay;
    const float leftExposure = rays.exposure;
    ASSERT_TRUE(leftWeight != 1.0f || leftDecay != 1.0f || leftExposure != 0.09f)
        << "the blast should leave its own values behind";

    for (int mode : {6, 7, 8}) {
        SCOPED_TRACE(mode);
        rays.weight = leftWeight;
        rays.decay = leftDecay;
        rays.exposure = leftExposure;
        TLight light;
        CCameraManager camera;
        camera.init(&host_, &g_player, &light);
        camera.setMode(mode);
        int drawn = 0;
        for (int frame = 0; frame < 30; ++frame) {
            SCOPED_TRACE(frame);
            rays.enabled = false;
            camera.update(1.0f / 60.0f);
            if (!rays.enabled) {
                continue;  // no rays drawn this frame
            }
            ++drawn;
            EXPECT_FLOAT_EQ(rays.weight, 1.0f);
            EXPECT_FLOAT_EQ(rays.decay, 1.0f);
            EXPECT_FLOAT_EQ(rays.exposure, 0.09f) << "the blast's exposure smears the frame";
        }
        EXPECT_GT(drawn, 0);
    }
}

}  // namespace
