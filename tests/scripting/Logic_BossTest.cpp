// The script functions that bring the final boss in and start its fight,
// run from Lua against a real enemy manager.

#include "base/Log.h"
#include "characters/Boss.h"
#include "characters/EnemyManager.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BossScripts {
    BossScripts() { logic.world.enemies = &enemies.manager; }
    EnemyFixture enemies;  // outlives the host
    LogicFixture logic;
    CEnemyManager& manager() { return enemies.manager; }
};

TEST(Logic_BossTest, ActivationBeforeTheBossExistsDoesNothing) {
    BossScripts s;
    s.logic.run("activar_boss()\n");
    EXPECT_EQ(s.manager().getBoss(), nullptr) << "activar_boss makes no boss";
    s.logic.run("instanciarBoss()\n");
    ASSERT_NE(s.manager().getBoss(), nullptr);
    EXPECT_FALSE(s.manager().getBoss()->active) << "an earlier activation is not remembered";
}

TEST(Logic_BossTest, BothFunctionsTakeAnyArgumentsAndIgnoreThem) {
    struct Row {
        const char* fault;
        const char* script;
    } const kRows[] = {
        {"no arguments are refused", "instanciarBoss()\nactivar_boss()\n"},
        {"extra arguments are refused", "instanciarBoss('x', 3, true)\nactivar_boss(1, '2')\n"},
        {"a nil argument is refused", "instanciarBoss(nil)\nactivar_boss(nil)\n"},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        BossScripts s;
        s.logic.run(r.script);
        CFinal_Boss* boss = s.manager().getBoss();
        ASSERT_NE(boss, nullptr);
        EXPECT_TRUE(boss->active);
        EXPECT_EQ(boss->state, kBossInit);
    }
}

TEST(Logic_BossTest, ActivatedBossLeavesItsWaitOnTheNextFrames) {
    BossScripts s;
    s.logic.run("instanciarBoss()\n");
    s.manager().update(1.0f / 30.0f);
    s.manager().update(1.0f / 30.0f);
    EXPECT_EQ(s.manager().getBoss()->state, kBossWaiting);
    s.logic.run("activar_boss()\n");
    s.manager().update(1.0f / 30.0f);
    EXPECT_EQ(s.manager().getBoss()->state, kBossIntro);
}

TEST(Logic_BossTest, SecondBossReplacesTheFirstAndTheAliensGoWithAll) {
    BossScripts s;
    s.logic.run("instanciarBoss()\nactivar_boss()\n");
    s.logic.run("instanciarBoss()\n");
    ASSERT_NE(s.manager().getBoss(), nullptr);
    EXPECT_FALSE(s.manager().getBoss()->active) << "a new boss waits again";
    s.logic.run("fulminarTodosAliens()\n");
    EXPECT_EQ(s.manager().getBoss(), nullptr) << "removing everything removes the boss";
    s.logic.run("activar_boss()\n");  // and a late activation finds nothing
}

TEST(Logic_BossTest, WithoutAGameWorldNothingHappens) {
    LogicFixture logic;  // no enemy manager
    logic.run("instanciarBoss()\nactivar_boss()\n");
}

// The boss fight's reinforcement loop: one sky-fallen alien per call into
// group 0 while it holds fewer than six, and the named function queued
// again after whole seconds in every case.
TEST(Logic_BossTest, ReinforcementsFillGroupZeroToSixAndTheLoopRepeats) {
    BossScripts s;
    s.logic.run(
        "function refuerzo() end\n"
        "for i = 1, 7 do instanciarEnemigoCombateBoss('1, 48.87, 280, 0', 2.7, 'refuerzo') end\n");
    EXPECT_EQ(s.manager().getGroupAliveCount(0), 6) << "the seventh call spawns nothing";
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(s.manager().findAlien(0, i), nullptr) << "slot " << i;
    }
    EXPECT_EQ(s.logic.logic.getTimedCount(), 7) << "every call queues the function again";

    // 2.7 is queued as 2 whole seconds.
    s.logic.logic.update(1.9f);
    EXPECT_EQ(s.logic.logic.getTimedCount(), 7) << "ran before its two seconds";
    s.logic.logic.update(0.2f);
    EXPECT_EQ(s.logic.logic.getTimedCount(), 0) << "not run after two seconds";

    // Once the group is wiped out the next reinforcement takes slot 0 again.
    s.logic.run("fulminarGrupo(0)\n");
    s.manager().update(1.0f / 30.0f);
    ASSERT_EQ(s.manager().getGroupAliveCount(0), 0);
    s.logic.run("instanciarEnemigoCombateBoss('1, 48.87, 280, 0', 5, 'refuerzo')\n");
    EXPECT_NE(s.manager().findAlien(0, 0), nullptr);
    EXPECT_EQ(s.manager().getGroupAliveCount(0), 1);
}

TEST(Logic_BossTest, ReinforcementWithABadCallOrPlace) {
    struct Row {
        const char* script;
        int alive;
        int queued;
    } const kRows[] = {
        {"instanciarEnemigoCombateBoss('1, 0, 2, 0', 3)\n", 0, 0},
        {"instanciarEnemigoCombateBoss('1, 0, 2, 0', 3, 'f', 4)\n", 0, 0},
        {"instanciarEnemigoCombateBoss('1, 0, 2, 0', 'x', 'f')\n", 0, 0},
        // A short place makes no alien, yet the loop goes on.
        {"instanciarEnemigoCombateBoss('1, 0', 3, 'f')\n", 0, 1},
        {"instanciarEnemigoCombateBoss('1, 0, 2, 0', 3, 'f')\n", 1, 1},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.script);
        BossScripts s;
        CLogCapture log;
        s.logic.run(std::string("function f() end\n") + r.script);
        EXPECT_EQ(s.manager().getGroupAliveCount(0), r.alive);
        EXPECT_EQ(s.logic.logic.getTimedCount(), r.queued);
    }
}

}  // namespace
