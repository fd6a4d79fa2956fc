// The script functions that bring the final boss in and start its fight,
// run from Lua against a real enemy manager.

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

}  // namespace
