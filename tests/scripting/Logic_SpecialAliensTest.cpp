// The script functions of the engineer, the sky-fallen alien and the
// cheerleader, run from Lua against a real enemy manager: argument forms,
// truncated integers, calls they must refuse, and the saucer take-off.

#include "characters/AlienAnimadora.h"
#include "characters/AlienCaidoCielo.h"
#include "characters/AlienEngineer.h"
#include "characters/EnemyManager.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SpecialScripts {
    // Points the host's world at this manager so the script functions act on it. enemies is
    // declared first, so it is destroyed after the host.
    SpecialScripts() { logic.world.enemies = &enemies.manager; }
    EnemyFixture enemies;  // outlives the host
    LogicFixture logic;
    CEnemyManager& manager() { return enemies.manager; }
};

TEST(Logic_SpecialAliensTest, SpawnFunctionsBuildTheirKindWhereTheScriptSays) {
    SpecialScripts s;
    // The engineer and the sky-fallen alien take names, AI type, place, group and index. The
    // cheerleader has no AI type argument, so its place is the third argument.
    s.logic.run(
        "instanciarAlienIngeniero('', '', 'engineer', '1.5, 0, -20, 90', 2.9, 1.2)\n"
        "instanciarAlienCaidoCielo('', '', 'melee', '4, 0, 4, 180', 0, 3)\n"
        "instanciarAlienAnimadora('', '', '-2, 0, 7, 0', 1, 0)\n");
    auto* engineer = dynamic_cast<CAlienEngineer*>(s.manager().findAlien(2, 1));
    // 2.9 and 1.2 are cut toward zero, giving group 2, index 1.
    ASSERT_NE(engineer, nullptr) << "group and index are truncated";
    EXPECT_EQ(engineer->position, Vec3(1.5f, 0.0f, -20.0f));
    // The place's 90 degrees arrives as π/2 radians.
    EXPECT_FLOAT_EQ(engineer->yaw, 3.1415927f / 2.0f);
    EXPECT_EQ(engineer->aiTypeName, "engineer");

    auto* fallen = dynamic_cast<CAlienCaidoCielo*>(s.manager().findAlien(0, 3));
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->position, Vec3(4.0f, 0.0f, 4.0f));

    auto* cheer = dynamic_cast<CAlienAnimadora*>(s.manager().findAlien(1, 0));
    ASSERT_NE(cheer, nullptr);
    EXPECT_EQ(cheer->position, Vec3(-2.0f, 0.0f, 7.0f));
    // With no AI type argument, the cheerleader carries its kind's own name.
    EXPECT_EQ(cheer->aiTypeName, "animadora");
    EXPECT_EQ(s.manager().getLiveAlienCount(), 3);
}

struct RefusedCall {
    const char* fault;
    const char* script;
};
// Each entry breaks one rule. The faults are a wrong argument count, a place missing its yaw or
// left empty, a group that is not a number, or a negative group or slot. The last kind gives the
// cheerleader the AI type argument the other two take.
const RefusedCall kRefused[] = {
    {"engineer with five arguments", "instanciarAlienIngeniero('', '', 'melee', '0, 0, 0, 0', 0)"},
    {"engineer with seven arguments",
     "instanciarAlienIngeniero('', '', 'melee', '0, 0, 0, 0', 0, 0, 0)"},
    {"engineer with a place of three numbers",
     "instanciarAlienIngeniero('', '', 'melee', '1, 2, 3', 0, 0)"},
    {"engineer with a group that is no number",
     "instanciarAlienIngeniero('', '', 'melee', '0, 0, 0, 0', 'x', 0)"},
    {"sky-fallen with five arguments",
     "instanciarAlienCaidoCielo('', '', 'melee', '0, 0, 0, 0', 0)"},
    {"sky-fallen into a negative group",
     "instanciarAlienCaidoCielo('', '', 'melee', '0, 0, 0, 0', -1, 0)"},
    {"sky-fallen into a negative slot",
     "instanciarAlienCaidoCielo('', '', 'melee', '0, 0, 0, 0', 0, -2)"},
    {"cheerleader with an AI type (six arguments)",
     "instanciarAlienAnimadora('', '', 'melee', '0, 0, 0, 0', 0, 0)"},
    {"cheerleader with four arguments", "instanciarAlienAnimadora('', '', '0, 0, 0, 0', 0)"},
    {"cheerleader with an empty place", "instanciarAlienAnimadora('', '', '', 0, 0)"},
};

TEST(Logic_SpecialAliensTest, MalformedSpawnCallsMakeNothing) {
    for (const RefusedCall& c : kRefused) {
        SCOPED_TRACE(c.fault);
        SpecialScripts s;
        s.logic.run(std::string(c.script) + "\n");
        EXPECT_EQ(s.manager().getLiveAlienCount(), 0);
        // A refused call must not create even an empty group.
        EXPECT_EQ(s.manager().groupCount(), 0);
    }
}

// One take-off call, and whether the engineer at group 0, index 1 should leave its working state.
struct TakeOffCall {
    const char* fault;
    const char* script;
    bool takesOff;
};
// The take-off takes exactly two numbers, truncated like the spawns. It changes an alien only when
// the slot named holds the engineer.
const TakeOffCall kTakeOffCalls[] = {
    {"the engineer's slot", "ufo_despega_repairman(0, 1)", true},
    {"truncated integers", "ufo_despega_repairman(0.8, 1.9)", true},
    {"a melee alien's slot", "ufo_despega_repairman(0, 0)", false},
    {"one argument", "ufo_despega_repairman(0)", false},
    {"three arguments", "ufo_despega_repairman(0, 1, 1)", false},
    {"an empty slot", "ufo_despega_repairman(0, 7)", false},
};

TEST(Logic_SpecialAliensTest, TakeOffReachesOnlyTheEngineerNamed) {
    for (const TakeOffCall& c : kTakeOffCalls) {
        SCOPED_TRACE(c.fault);
        SpecialScripts s;
        // A melee alien at 0, 0 beside the engineer shows that the take-off touches only the slot
        // it names.
        s.enemies.melee(0, 0);
        s.logic.run("instanciarAlienIngeniero('', '', 'melee', '0, 0, 0, 0', 0, 1)\n");
        // The tick brings the engineer into kEngineerWorking, the state a take-off must leave.
        s.manager().update(0.01f);
        ASSERT_EQ(s.manager().findAlien(0, 1)->state, kEngineerWorking);
        s.logic.run(std::string(c.script) + "\n");
        // No tick is needed: the engineer's new state shows right after the script runs.
        EXPECT_EQ(s.manager().findAlien(0, 1)->state,
                  c.takesOff ? kEngineerTakeOff : kEngineerWorking);
        EXPECT_EQ(s.manager().findAlien(0, 0)->state, kMeleeIdle);
    }
}

// No enemy manager is attached here, so every call must return without effect; reaching SUCCEED is
// the check.
TEST(Logic_SpecialAliensTest, FunctionsWithoutAnEnemyManagerDoNothing) {
    LogicFixture f;
    f.run(
        "instanciarAlienIngeniero('', '', 'melee', '0, 0, 0, 0', 0, 0)\n"
        "instanciarAlienCaidoCielo('', '', 'melee', '0, 0, 0, 0', 0, 0)\n"
        "instanciarAlienAnimadora('', '', '0, 0, 0, 0', 0, 0)\n"
        "ufo_despega_repairman(0, 0)\n");
    SUCCEED();
}

}  // namespace
