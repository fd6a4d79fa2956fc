// What the game hands the player's revolver as targets: the live aliens, the
// lying barrels and, while the boss shows them, its two weak points; and
// which earlier targets still count as being in the world.

#include "game/GamePlayerRevolver.h"

#include "characters/Boss.h"
#include "characters/Weakness.h"
#include "tests/characters/EnemyFixture.h"
#include "world/BarrilManager.h"
#include "world/CollisionWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The enemy manager's services and the player share one collision world, so the aliens spawned
// here and the player collide against the same world. The player is loaded from the catalogue with
// empty names.
class GamePlayerRevolverTest : public ::testing::Test {
protected:
    GamePlayerRevolverTest() {
        TEnemyServices services = enemies.manager.services();
        services.collisionWorld = &world;
        enemies.manager.setServices(services);
        enemies.player.setCollisionWorld(&world);
        enemies.player.initFromCatalogue("", "");
    }

    CFinal_Boss* makeBoss() {
        // A failed tuning load is only recorded with EXPECT, so the boss is still created and each
        // caller checks the returned pointer itself.
        EXPECT_TRUE(enemies.manager.loadBossTuning("./data/xml/parametrosBoss.xml"));
        enemies.manager.setBossServices(TBossServices());
        return enemies.manager.createBoss("", "", "-4.5, 48.87, 285, 180");
    }

    CCollisionWorld world;  // outlives the characters
    EnemyFixture enemies;
    CBarrilManager barrels;
};

TEST_F(GamePlayerRevolverTest, WeakPointsAreTargetsOnlyWhileTheBossShowsThem) {
    IIAAlien* alien = enemies.melee(0, 0, Vec3(0.0f, 0.0f, 10.0f));
    ASSERT_NE(alien, nullptr);
    CBarril* barrel = barrels.create(0);
    CFinal_Boss* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    IObject3D* left = boss->weakPoints[0].get();
    IObject3D* right = boss->weakPoints[1].get();

    struct Row {
        int bossState;
        bool exposed;
    };
    // The waiting and intro states, the standing states and the attacking, falling and dying
    // states; only the standing rows expose the weak points.
    const Row rows[] = {
        {kBossWaiting, false}, {kBossIntro, false},      {kBossIdle, true},
        {kBossRotate, true},   {kBossWalkBackward, true}, {kBossTaunt, true},
        {kBossJumpToAttack, false}, {kBossLaser, false}, {kBossFalling, false},
        {kBossFallen, false},  {kBossDying, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bossState);
        boss->setAnimState(r.bossState);
        // EXPECT_EQ compares whole vectors, so collectRevolverTargets must list the alien, then
        // the barrel, then the left and the right weak point in exactly this order; containing
        // them is not enough.
        std::vector<IObject3D*> expected = {alien, barrel};
        if (r.exposed) {
            expected.push_back(left);
            expected.push_back(right);
        }
        EXPECT_EQ(collectRevolverTargets(enemies.manager, barrels), expected);
    }
}

TEST_F(GamePlayerRevolverTest, AShotMarkedOnAWeakPointLandsWhileTheBossLives) {
    CFinal_Boss* boss = makeBoss();
    ASSERT_NE(boss, nullptr);
    const IObject3D* weakPoint = boss->weakPoints[1].get();
    EXPECT_TRUE(revolverTargetExists(enemies.manager, barrels, weakPoint))
        << "a hit marked on the weak point would never be dealt";
    // Deleting the boss through the manager must also take its weak points out of the world; the
    // saved pointer is only compared afterwards and is never dereferenced.
    enemies.manager.deleteBoss();
    EXPECT_FALSE(revolverTargetExists(enemies.manager, barrels, weakPoint))
        << "the weak point went with its boss";
}

TEST_F(GamePlayerRevolverTest, DeadAliensAndSpentBarrelsAreNoTargetsButStillInTheWorld) {
    IIAAlien* dead = enemies.melee(0, 0, Vec3(0.0f, 0.0f, 10.0f));
    IIAAlien* live = enemies.melee(0, 1, Vec3(1.0f, 0.0f, 10.0f));
    ASSERT_NE(dead, nullptr);
    ASSERT_NE(live, nullptr);
    // A life of 0 marks this alien dead, and kExploding marks the barrel spent. Neither is offered
    // as a target, yet revolverTargetExists still answers true for both.
    dead->life = 0;
    CBarril* spent = barrels.create(0);
    spent->state = CBarril::kExploding;
    EXPECT_EQ(collectRevolverTargets(enemies.manager, barrels), std::vector<IObject3D*>{live});
    EXPECT_TRUE(revolverTargetExists(enemies.manager, barrels, dead));
    EXPECT_TRUE(revolverTargetExists(enemies.manager, barrels, spent));
    // Null never counts as a target in the world.
    EXPECT_FALSE(revolverTargetExists(enemies.manager, barrels, nullptr));
}

}  // namespace
