// The script functions that place the barrel thrower and the dynamite
// alien, run from Lua against a real enemy manager: their argument forms
// and the calls they must refuse.

#include "characters/AlienBarriles.h"
#include "characters/AlienDinamitero.h"
#include "characters/EnemyManager.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ThrowerScripts {
    // Points the host's world at this manager. enemies is declared first, so it outlives the host
    // that points at it.
    ThrowerScripts() { logic.world.enemies = &enemies.manager; }
    EnemyFixture enemies;  // outlives the host
    LogicFixture logic;
    CEnemyManager& manager() { return enemies.manager; }
};

TEST(Logic_ThrowersTest, SpawnFunctionsReadTheirArgumentForms) {
    ThrowerScripts s;
    s.logic.run(
        "instanciarAlienBarriles('alien', 'aliens', 'melee', '1.5, 0, -20, 90', 2)\n"
        "instanciarAlienBarriles('', '', 'melee', '0, 0, 0, 0', 2.8, 3.6)\n"
        "instanciarAlienDinamitero('', '', 'spread', '4, 1, 2, 180', 5, 1, 'extra', 7)\n");
    auto* first = dynamic_cast<CAlienBarriles*>(s.manager().findAlien(2, 0));
    ASSERT_NE(first, nullptr) << "five arguments: slot 0";
    EXPECT_EQ(first->position, Vec3(1.5f, 0.0f, -20.0f));
    EXPECT_FLOAT_EQ(first->yaw, 3.1415927f / 2.0f);
    EXPECT_EQ(first->aiTypeName, "melee");

    // 2.8 and 3.6 are cut toward zero, giving group 2, index 3.
    EXPECT_NE(dynamic_cast<CAlienBarriles*>(s.manager().findAlien(2, 3)), nullptr)
        << "group and index are truncated";

    auto* dynamite = dynamic_cast<CAlienDinamitero*>(s.manager().findAlien(5, 1));
    ASSERT_NE(dynamite, nullptr) << "arguments after the sixth are ignored";
    // The height of 1 in the place string is kept as given.
    EXPECT_EQ(dynamite->position, Vec3(4.0f, 1.0f, 2.0f));
    EXPECT_EQ(dynamite->aiTypeName, "spread");
    EXPECT_EQ(s.manager().getLiveAlienCount(), 3);
}

struct RefusedCall {
    const char* fault;
    const char* script;
};
// Each entry breaks one rule: fewer than five arguments, a place missing its yaw or left empty, a
// negative group or index, or a group that is not a number.
const RefusedCall kRefused[] = {
    {"barrel thrower with four arguments",
     "instanciarAlienBarriles('', '', 'melee', '0, 0, 0, 0')"},
    {"dynamite alien with no arguments", "instanciarAlienDinamitero()"},
    {"barrel thrower with a place of three numbers",
     "instanciarAlienBarriles('', '', 'melee', '1, 2, 3', 0)"},
    {"dynamite alien with an empty place", "instanciarAlienDinamitero('', '', 'melee', '', 0, 0)"},
    {"barrel thrower into a negative group",
     "instanciarAlienBarriles('', '', 'melee', '0, 0, 0, 0', -1, 0)"},
    {"dynamite alien at a negative index",
     "instanciarAlienDinamitero('', '', 'melee', '0, 0, 0, 0', 0, -2)"},
    {"group that is no number", "instanciarAlienBarriles('', '', 'melee', '0, 0, 0, 0', 'x')"},
};

TEST(Logic_ThrowersTest, MalformedSpawnCallsMakeNothing) {
    for (const RefusedCall& c : kRefused) {
        SCOPED_TRACE(c.fault);
        ThrowerScripts s;
        s.logic.run(std::string(c.script) + "\n");
        // The tick means an alien that only appears after an update would still be counted.
        s.manager().update(0.1f);
        EXPECT_EQ(s.manager().getLiveAlienCount(), 0);
    }
}

TEST(Logic_ThrowersTest, WithoutAGameWorldTheCallsDoNothing) {
    // No enemy manager is attached to this host, so both spawns must return without effect;
    // reaching SUCCEED is the check.
    LogicFixture logic;
    logic.run(
        "instanciarAlienBarriles('', '', 'melee', '0, 0, 0, 0', 0)\n"
        "instanciarAlienDinamitero('', '', 'melee', '0, 0, 0, 0', 0)\n");
    SUCCEED();
}

}  // namespace
