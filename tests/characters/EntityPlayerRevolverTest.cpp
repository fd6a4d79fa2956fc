// The player's revolver through its state machine: who can start it, which
// aliens it aims at, how marked shots become hits, misses and damage, and
// what the HUD's gun is told.

#include "base/MathHelpers.h"
#include "tests/characters/PlayerFixture.h"
#include "world/BarrilManager.h"

namespace {

class EntityPlayerRevolverTest : public PlayerFixture {
protected:
    // Draws the gun, waits for the aim, marks `shots` shots (one press of
    // the shoot action each), leaves the aim and runs until idle again.
    void aimAndShoot(int shots) {
        ASSERT_TRUE(drawToAim()) << "the aim opens after the camera swing";
        for (int i = 0; i < shots; ++i) {
            frame({kPlayerGuard});
            frame({});
        }
        if (player.state == kPlayerRevolverAim) {
            frame({kPlayerRevolver});
        }
        ASSERT_TRUE(runUntil(kPlayerIdle));
    }
};

TEST_F(EntityPlayerRevolverTest, ShotRules) {
    struct Row {
        const char* fault;
        int bullets;
        float spread;  // of the crosshair ring
        Vec3 target;   // player at the origin facing +z, eye at (0, 1.5, -3)
        int shots;
        std::vector<int> damages;
        int bulletsAfter;
    };
    const Row rows[] = {
        {"a still crosshair on the target hits for 70", 6, 0.0f, {0, 0, 10}, 1, {70}, 5},
        {"three hits on one target", 6, 0.0f, {0, 0, 10}, 3, {70, 70, 70}, 3},
        {"a crosshair wide of the target misses and never damages", 6, 5.0f, {0, 0, 10}, 1, {}, 5},
        {"no bullets: the revolver never starts", 0, 0.0f, {0, 0, 10}, 1, {}, 0},
        {"five bullets: the revolver never starts", 5, 0.0f, {0, 0, 10}, 1, {}, 5},
        {"beyond the far range: no target, leaving costs a bullet", 6, 0.0f, {0, 0, 40}, 1, {}, 5},
        {"inside the near range: no target", 6, 0.0f, {0, 0, -1.5f}, 1, {}, 5},
        {"behind the player: no target", 6, 0.0f, {0, 0, -2.5f}, 1, {}, 5},
        {"six shots empty the cylinder", 6, 0.0f, {1, 0, 12}, 6, {70, 70, 70, 70, 70, 70}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        targets.clear();
        calls.clear();
        setCrosshair(5.0f, r.spread);
        RevolverTarget& target = addTarget(r.target);
        player.setAnimState(kPlayerIdle);
        player.bullets = r.bullets;
        frame({});  // the last row's press is released
        if (r.bullets != 6) {
            frame({kPlayerRevolver});
            EXPECT_EQ(player.state, kPlayerIdle);
            EXPECT_EQ(count("time 1"), 0) << "the world was slowed";
        } else {
            aimAndShoot(r.shots);
            EXPECT_EQ(count("time 1"), 1);
            EXPECT_EQ(count("time 0"), 1) << "time runs normally again";
            EXPECT_EQ(cameraMode, 3) << "the camera mode from before comes back";
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls.back(), "gun set " + std::to_string(r.bulletsAfter))
                << "the HUD ends on the count left";
        }
        EXPECT_EQ(target.damages, r.damages);
        EXPECT_EQ(player.bullets, r.bulletsAfter);
        EXPECT_EQ(count("explosion impacto_revolver"), static_cast<int>(r.damages.size()));
        EXPECT_EQ(count("queued mistica"), static_cast<int>(r.damages.size()))
            << "each hit leaves a delayed blast after the holster";
        EXPECT_EQ(player.spareMarkers.size(), 6u) << "every crosshair goes back to the spares";
        EXPECT_TRUE(player.shotList.empty());
    }
}

TEST_F(EntityPlayerRevolverTest, EachMarkedShotCountsDownOnTheHudAndEachBangRecoils) {
    setCrosshair(5.0f, 0.0f);
    addTarget({0, 0, 10});
    player.bullets = 6;
    aimAndShoot(2);
    std::vector<std::string> gun;
    for (const std::string& c : calls) {
        if (c.rfind("gun", 0) == 0) {
            gun.push_back(c);
        }
    }
    const std::vector<std::string> expected = {"gun seq 5", "gun seq 4", "gun fire", "gun fire",
                                               "gun set 4"};
    EXPECT_EQ(gun, expected);
}

TEST_F(EntityPlayerRevolverTest, TargetsAreOrderedByAngleAndSwitchedByDirections) {
    setCrosshair(5.0f, 0.0f);
    // Seen from the eye with goal yaw 0: the left one (x > 0 is the larger
    // yaw) comes first, then the centre one; the right one last.
    RevolverTarget& right = addTarget({-4, 0, 10});
    RevolverTarget& left = addTarget({4, 0, 10});
    RevolverTarget& centre = addTarget({0, 0, 10});
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    ASSERT_EQ(player.targets.size(), 3u);
    EXPECT_EQ(player.targets[0], &left);
    EXPECT_EQ(player.targets[1], &centre);
    EXPECT_EQ(player.targets[2], &right);
    EXPECT_EQ(player.currentTarget, 0);

    frame({kPlayerLeft});
    EXPECT_EQ(player.currentTarget, 0) << "left on the first target does nothing";
    EXPECT_TRUE(goalYawSet.empty());
    frame({kPlayerRight});
    EXPECT_EQ(player.state, kPlayerChangeTarget);
    EXPECT_EQ(player.currentTarget, 1);
    ASSERT_EQ(goalYawSet.size(), 1u);
    EXPECT_LT(goalYawSet[0], 0.0f) << "the camera turns a tenth of the way toward the new one";
    frame({});
    EXPECT_EQ(player.state, kPlayerRevolverAim);
    frame({kPlayerRight});
    frame({});
    frame({kPlayerRight});
    EXPECT_EQ(player.currentTarget, 2) << "right on the last target does nothing";

    frame({kPlayerGuard});
    frame({kPlayerRevolver});
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_EQ(right.damages, std::vector<int>{70});
    EXPECT_TRUE(left.damages.empty());
    EXPECT_TRUE(centre.damages.empty());
}

TEST_F(EntityPlayerRevolverTest, ATargetGoneBeforeItsShotIsFiredIsNotTouched) {
    setCrosshair(5.0f, 0.0f);
    addTarget({0, 0, 10});
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    frame({kPlayerGuard});
    frame({kPlayerRevolver});
    ASSERT_EQ(player.shotList.size(), 1u);
    // The alien leaves the world (its manager deletes it) before the bang.
    player.forgetTarget(targets[0].get());
    targets.clear();
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_EQ(count("gun fire"), 1) << "the shot is still fired";
    EXPECT_EQ(count("explosion impacto_revolver"), 0);
    EXPECT_EQ(count("queued mistica"), 0);
}

TEST_F(EntityPlayerRevolverTest, ShotsAtOneTargetFireAlittleMoreThanEightFramesApart) {
    setCrosshair(5.0f, 0.0f);
    RevolverTarget& target = addTarget({0, 0, 10});
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    for (int i = 0; i < 3; ++i) {
        frame({kPlayerGuard});
        frame({});
    }
    frame({kPlayerRevolver});
    ASSERT_TRUE(runUntil(kPlayerShooting));
    std::vector<int> bangFrames;
    for (int f = 0; f < 120 && player.state == kPlayerShooting; ++f) {
        const std::size_t before = target.damages.size();
        frame({});
        if (target.damages.size() != before) {
            bangFrames.push_back(f);
        }
    }
    ASSERT_EQ(bangFrames.size(), 3u);
    for (std::size_t i = 1; i < bangFrames.size(); ++i) {
        // The recovery (more than 8/30 s) and one frame to fire.
        EXPECT_EQ(bangFrames[i] - bangFrames[i - 1], 10) << i;
    }
}

TEST_F(EntityPlayerRevolverTest, EarnedAndRestoredBulletsLoadOnTheHud) {
    player.bullets = 4;
    player.addBullet();
    player.addBullet();
    player.addBullet();
    EXPECT_EQ(player.bullets, 6);
    player.saveCheckpoint(1);
    player.bullets = 2;
    player.restoreCheckpointBullets();
    const std::vector<std::string> expected = {"gun load 5", "gun load 6", "gun load 6"};
    EXPECT_EQ(calls, expected) << "a full cylinder takes no more; the checkpoint's count loads";
}

TEST_F(EntityPlayerRevolverTest, RealHitsAreIgnoredWhileTheRevolverIsOut) {
    setCrosshair(5.0f, 0.0f);
    player.bullets = 6;
    player.life = 100;
    frame({kPlayerRevolver});
    EXPECT_TRUE(player.isInRevolverMode());
    player.receiveHit(30, nullptr);
    EXPECT_EQ(player.life, 100);
}

TEST_F(EntityPlayerRevolverTest, NoPoseIsTakenTowardATargetGoneFromTheWorld) {
    setCrosshair(5.0f, 0.0f);
    // Seen from the player facing +z: the first one calls for the left
    // pose, the second for the centre one.
    RevolverTarget& leftTarget = addTarget({6, 0, 8});
    RevolverTarget& centreTarget = addTarget({0, 0, 10});
    const IObject3D* gone = nullptr;
    TPlayerServices s = player.getServices();
    s.targetExists = [&gone](const IObject3D* t) { return t != gone; };
    player.setServices(s);
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    ASSERT_EQ(player.currentTargetEntity(), &leftTarget);
    EXPECT_EQ(player.aimPose, TEntityPlayer::kPoseLeft);
    frame({kPlayerGuard});  // marked on the left one
    frame({kPlayerRight});
    frame({});
    ASSERT_EQ(player.currentTargetEntity(), &centreTarget);
    EXPECT_EQ(player.aimPose, TEntityPlayer::kPoseCentre);
    frame({kPlayerRevolver});
    ASSERT_EQ(player.state, kPlayerDrawGun);
    // Its barrel went off and was deleted without telling anyone.
    gone = &leftTarget;
    ASSERT_TRUE(runUntil(kPlayerShooting));
    EXPECT_EQ(player.aimPose, TEntityPlayer::kPoseCentre)
        << "the gone target's place was read to turn toward it";
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_EQ(count("gun fire"), 1);
    EXPECT_TRUE(leftTarget.damages.empty());
}

TEST_F(EntityPlayerRevolverTest, AShotLeftOverFromAnAimEndedWithAFullCylinderIsNeverFiredLater) {
    setCrosshair(5.0f, 0.0f);
    RevolverTarget& first = addTarget({0, 0, 10});
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    frame({kPlayerGuard});
    // A fleeing alien pays its bullet back while the aim is still open: the
    // cylinder is full again, so leaving counts as leaving without a shot.
    ASSERT_EQ(player.shotList.size(), 1u);
    player.addBullet();
    frame({kPlayerRevolver});
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_TRUE(first.damages.empty());

    // The next aim marks one shot on another alien only; the first one has
    // walked behind the player.
    first.position = Vec3(0.0f, 0.0f, -50.0f);
    RevolverTarget& second = addTarget({0, 0, 12});
    player.bullets = 6;
    aimAndShoot(1);
    EXPECT_EQ(second.damages, std::vector<int>{70}) << "the shot marked now is the one fired";
    EXPECT_TRUE(first.damages.empty());
    EXPECT_EQ(count("gun fire"), 1);
}

}  // namespace

// A barrel in the aim explodes and is deleted by its manager while the player
// still aims: the aim, its pending shot and the pose must never reach it
// again (the sanitized build catches any read of it).
TEST_F(EntityPlayerRevolverTest, ABarrelDeletedMidAimLeavesTheAimWithoutATrace) {
    setCrosshair(5.0f, 0.0f);
    CBarrilManager barrels;
    TBarrilServices hooks;
    hooks.forgetEntity = [this](IEntity* barrel) { player.forgetTarget(barrel); };
    barrels.setServices(hooks);
    CBarril* barrel = barrels.create(0);
    barrel->setTransform(matrixTranslation(Vec3(2.0f, 0.0f, 10.0f)));
    RevolverTarget& alien = addTarget({0, 0, 12});
    TPlayerServices s = player.getServices();
    s.collectTargets = [&] {
        std::vector<IObject3D*> out = {&alien};
        for (const auto& b : barrels.getBarrels()) {
            out.push_back(b.get());
        }
        return out;
    };
    player.setServices(s);
    player.bullets = 6;
    ASSERT_TRUE(drawToAim());
    ASSERT_EQ(player.targets.size(), 2u);
    ASSERT_EQ(player.currentTargetEntity(), barrel) << "the barrel stands further left";
    frame({kPlayerGuard});  // a shot marked on the barrel
    frame({});
    ASSERT_EQ(player.shotList.size(), 1u);

    barrel->hit(0, nullptr);
    barrels.update(0.3f);  // its linger is over: deleted
    ASSERT_TRUE(barrels.getBarrels().empty());
    EXPECT_EQ(player.targets, std::vector<IObject3D*>{&alien});
    EXPECT_EQ(player.currentTargetEntity(), &alien) << "the aim moves on to the one left";
    EXPECT_EQ(player.shotList[0].target, nullptr);

    frame({});  // the current target pulses
    frame({kPlayerGuard});
    frame({kPlayerRight});
    frame({kPlayerLeft});
    frame({kPlayerRevolver});
    ASSERT_TRUE(runUntil(kPlayerIdle));
    EXPECT_EQ(alien.damages, std::vector<int>{70}) << "the shot marked after is still dealt";
    EXPECT_EQ(count("gun fire"), 2) << "the barrel's shot is fired at nothing";
    EXPECT_EQ(count("explosion impacto_revolver"), 1);
}
