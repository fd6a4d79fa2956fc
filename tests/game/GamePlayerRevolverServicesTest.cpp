// What the game hands the player's revolver as targets: the boss's weak
// points are the only way to bring the final boss down, so the revolver must
// offer them while the boss stands where they can be hit, and must still
// deliver a shot marked on one of them.

#include "game/GamePlayerRevolver.h"

#include "characters/Boss.h"
#include "characters/EntityPlayer.h"
#include "characters/Weakness.h"
#include "game/Globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The game's own enemy manager holds the boss; whatever a test leaves there
// goes when it ends.
struct GlobalBoss {
    GlobalBoss() {
        boss = g_enemyManager.createBoss("", "", "-4.5, 48.87, 285, 180");
        addRevolverServices(services);
    }
    ~GlobalBoss() { g_enemyManager.deleteBoss(); }

    int weakPointsOffered() const {
        const std::vector<IObject3D*> targets = services.collectTargets();
        int n = 0;
        for (const auto& weakPoint : boss->weakPoints) {
            n += static_cast<int>(std::count(targets.begin(), targets.end(), weakPoint.get()));
        }
        return n;
    }

    CFinal_Boss* boss = nullptr;
    TPlayerServices services;
};

}  // namespace

TEST(GamePlayerRevolverServicesTest, BossWeakPointsAreTargetsExactlyWhileTheBossStands) {
    GlobalBoss game;
    ASSERT_NE(game.boss, nullptr);
    const struct {
        int state;
        int offered;
    } rows[] = {
        {kBossInit, 0},          {kBossWaiting, 0},     {kBossIntro, 0},
        {kBossIdle, 2},          {kBossRotate, 2},      {kBossChooseWalk, 2},
        {kBossWalkForward, 2},   {kBossWalkBackward, 2}, {kBossTaunt, 2},
        {kBossJumpToAttack, 0},  {kBossLaser, 0},       {kBossPunch, 0},
        {kBossJammed, 0},        {kBossFalling, 0},     {kBossFallen, 0},
        {kBossHitWhileFallen, 0}, {kBossDying, 0},      {kBossWon, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        game.boss->setAnimState(row.state);
        EXPECT_EQ(game.weakPointsOffered(), row.offered);
        // Marked shots are delivered whatever the boss does meanwhile.
        for (const auto& weakPoint : game.boss->weakPoints) {
            EXPECT_TRUE(game.services.targetExists(weakPoint.get()));
        }
    }
}

TEST(GamePlayerRevolverServicesTest, AShotOnAWeakPointFellsTheStandingBoss) {
    GlobalBoss game;
    game.boss->setAnimState(kBossIdle);
    const std::vector<IObject3D*> targets = game.services.collectTargets();
    ASSERT_EQ(game.weakPointsOffered(), 2);
    const auto it = std::find(targets.begin(), targets.end(), game.boss->weakPoints[1].get());
    ASSERT_NE(it, targets.end());
    (*it)->hit(1, nullptr);
    game.boss->update(1.0f / 30.0f);
    EXPECT_EQ(game.boss->state, kBossFalling);
    EXPECT_TRUE(game.boss->vulnerable);
}

TEST(GamePlayerRevolverServicesTest, WeakPointsLeaveTheTargetsWithTheBoss) {
    TPlayerServices services;
    addRevolverServices(services);
    const IObject3D* gone = nullptr;
    {
        GlobalBoss game;
        game.boss->setAnimState(kBossIdle);
        gone = game.boss->weakPoints[0].get();
    }
    const std::vector<IObject3D*> targets = services.collectTargets();
    EXPECT_EQ(std::count(targets.begin(), targets.end(), gone), 0);
    EXPECT_FALSE(services.targetExists(gone));
}
