// The script functions that spawn aliens and spawn points and command the
// aliens, run from Lua against a real enemy manager: argument forms,
// truncation of integers, and calls the functions must refuse.

#include "characters/EnemyManager.h"
#include "characters/SpawnPoint.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pairs an enemy fixture with a logic fixture, so every script function in these tests acts on a
// real CEnemyManager.
struct EnemyScripts {
    // Without this link the world has no enemy manager, and the functions take the do-nothing path
    // checked in FunctionsWithoutAnEnemyManagerDoNothing.
    EnemyScripts() { logic.world.enemies = &enemies.manager; }
    EnemyFixture enemies;  // outlives the host
    LogicFixture logic;
    CEnemyManager& manager() { return enemies.manager; }
};

TEST(Logic_EnemiesTest, SpawnFunctionsReadTheirArgumentForms) {
    EnemyScripts s;
    s.logic.run(
        "instanciarAlienMelee('', '', 'melee', '1.5, 0, -20, 90', 2)\n"
        "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', 2, 3, '5 0 5')\n"
        "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', 2, 4, '1 0 1', '2 0 2')\n"
        "instanciarAlienPistolero('', '', 'melee', '0, 0, 0, 0', 3.9, 1.2)\n");
    // The place string is x, y, z and a yaw in degrees. '1.5, 0, -20, 90' gives position (1.5, 0,
    // -20) and yaw 90° = π/2 rad.
    IIAAlien* first = s.manager().findAlien(2, 0);
    ASSERT_NE(first, nullptr) << "five arguments: slot 0";
    EXPECT_EQ(first->position, Vec3(1.5f, 0.0f, -20.0f));
    EXPECT_FLOAT_EQ(first->yaw, 3.1415927f / 2.0f);

    // dynamic_cast returns null for an alien that is not a melee one. This assert therefore checks
    // that the slot is filled, and by the right kind.
    auto* alone = dynamic_cast<CAlienMelee*>(s.manager().findAlien(2, 3));
    ASSERT_NE(alone, nullptr);
    EXPECT_TRUE(alone->waypoints.empty()) << "a seventh argument alone is no path";
    EXPECT_FALSE(alone->patrols);

    // Two waypoints, '1 0 1' and '2 0 2', make a path and turn patrolling on. One alone, as in
    // slot 3, does neither.
    auto* walker = dynamic_cast<CAlienMelee*>(s.manager().findAlien(2, 4));
    ASSERT_NE(walker, nullptr);
    ASSERT_EQ(walker->waypoints.size(), 2u);
    EXPECT_EQ(walker->waypoints[1], Vec3(2.0f, 0.0f, 2.0f));
    EXPECT_TRUE(walker->patrols);

    // 3.9 and 1.2 become group 3 and slot 1. The fraction is dropped, not rounded; rounding would
    // give group 4.
    IIAAlien* gunman = s.manager().findAlien(3, 1);
    ASSERT_NE(gunman, nullptr) << "group and index are truncated";
    EXPECT_EQ(gunman->typeId, kAlienPistolero);
    // One alien per call: three in group 2 (slots 0, 3 and 4) and the gunman in group 3.
    EXPECT_EQ(s.manager().getLiveAlienCount(), 4);
}

// One refused call. fault labels the case in the failure trace, and script is the Lua line run.
struct RefusedCall {
    const char* fault;
    const char* script;
};
// Each entry breaks one rule: the argument count, the numbers in a place or waypoint string, a
// negative group, or a group or slot of 1024 or in the billions. None may create an alien, or even
// an empty group.
const RefusedCall kRefused[] = {
    {"melee with four arguments", "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0')"},
    {"melee with a place of three numbers", "instanciarAlienMelee('', '', 'melee', '1, 2, 3', 0)"},
    {"melee into a negative group", "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', -1, 0)"},
    {"melee with a waypoint that is no point",
     "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', 0, 0, 'a', 'b')"},
    {"spawn point with nine arguments", "instanciarSpawnPoint(0, 1, 1, '0 0 0 0', 0, 0, 0, 1, '')"},
    {"spawn point with a placement of three numbers",
     "instanciarSpawnPoint(0, 1, 1, '0 0 0', 0, 0, 0, 1, '', '')"},
    {"spawn point for a negative group",
     "instanciarSpawnPoint(-1, 1, 1, '0 0 0 0', 0, 0, 0, 1, '', '')"},
    // The groups and slots are vectors grown to the number a script gives:
    // 1849914740 took 14 GB.
    {"melee into a group past the largest", "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', 1024, 0)"},
    {"melee into a slot past the largest", "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', 0, 1024)"},
    {"gag alien into a group of billions", "instanciarAlienGag('', '', '0 0 0 0', 1849914740, 0)"},
    {"gag alien into a slot of billions", "instanciarAlienGag('', '', '0 0 0 0', 0, 2147483647)"},
    {"spawn point for a group past the largest",
     "instanciarSpawnPoint(1024, 1, 1, '0 0 0 0', 0, 0, 0, 1, '', '')"},
};

TEST(Logic_EnemiesTest, MalformedSpawnCallsMakeNothing) {
    for (const RefusedCall& c : kRefused) {
        SCOPED_TRACE(c.fault);
        // A fresh fixture per case, so an alien left by one case cannot mask another.
        EnemyScripts s;
        s.logic.run(std::string(c.script) + "\n");
        // Gives a spawn point a frame to spawn, had one been made, before the counts are read.
        s.manager().update(0.1f);
        EXPECT_EQ(s.manager().getLiveAlienCount(), 0);
        // A group count of 0 shows the call was refused before any group was grown.
        EXPECT_EQ(s.manager().groupCount(), 0);
    }
}

// Two spawn points, for groups 1 and 2, both placed at z = -30, with yaw 180 and 0. The second
// carries two trailing waypoints.
TEST(Logic_EnemiesTest, SpawnPointFromScriptFeedsItsGroup) {
    EnemyScripts s;
    s.logic.run(
        "instanciarSpawnPoint(1, 4, 2, '0 0 -30 180', 0, 0, 0, 3, '', '')\n"
        "instanciarSpawnPoint(2, 4, 1, '0 0 -30 0', 0, 0, 0, 3, '', '', "
        "'0 0 -28', '0 0 -26')\n");
    const TAlienGroup* group = s.manager().getGroup(1);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->spawnPoint, nullptr);
    s.manager().update(0.1f);
    // One update of 0.1 s lets the first point spawn two aliens. Its first alien takes the point's
    // yaw, 180° = π rad.
    EXPECT_EQ(group->spawnPoint->getSpawned(), 2);
    EXPECT_FLOAT_EQ(s.manager().findAlien(1, 0)->yaw, 3.1415927f);
    auto* walker = dynamic_cast<CAlienMelee*>(s.manager().findAlien(2, 0));
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->waypoints.size(), 2u) << "the entry path goes to every alien";

    // pararSpawnPoint stops group 1's point, which then reports finished. Group 7 has no spawn
    // point here, and its call changes nothing that is checked.
    s.logic.run("pararSpawnPoint(1)\npararSpawnPoint(7)\n");
    EXPECT_TRUE(s.manager().getGroup(1)->spawnPoint->isFinished());
}

// Four groups with two melee aliens each, in slots 0 and 1, give eight aliens to command.
TEST(Logic_EnemiesTest, CommandFunctionsReachTheirAliens) {
    EnemyScripts s;
    for (int g = 0; g < 4; ++g) {
        s.enemies.melee(g, 0);
        s.enemies.melee(g, 1);
    }
    s.logic.run("avisarAGrupo(0)\n");
    // Slot 1 is read to show that the alert reaches past the first alien of the group.
    EXPECT_TRUE(dynamic_cast<CAlienMelee*>(s.manager().findAlien(0, 1))->alerted);
    s.logic.run("tranquilizarGrupo(0)\n");
    EXPECT_FALSE(dynamic_cast<CAlienMelee*>(s.manager().findAlien(0, 1))->alerted);

    // fulminarAlien truncates 2.9 and 0.7 to group 2, slot 0, and removes that alien outright. Its
    // neighbour in slot 1 stays.
    s.logic.run("fulminarAlien(2.9, 0.7)\n");
    EXPECT_EQ(s.manager().findAlien(2, 0), nullptr) << "group 2, slot 0";
    EXPECT_NE(s.manager().findAlien(2, 1), nullptr);

    // matar leaves aliens in place, in the dying state. matarGrupo takes several groups, here 1
    // and 3.
    s.logic.run("matarAlien(0, 1)\nmatarGrupo(1, 3)\n");
    EXPECT_EQ(s.manager().findAlien(0, 1)->state, kMeleeDying);
    EXPECT_EQ(s.manager().findAlien(1, 0)->state, kMeleeDying);
    EXPECT_EQ(s.manager().findAlien(3, 1)->state, kMeleeDying);
    EXPECT_NE(s.manager().findAlien(2, 1)->state, kMeleeDying);

    s.logic.run("cambiaEnCutsceneAlien(2, 1, true)\n");
    EXPECT_TRUE(s.manager().findAlien(2, 1)->inCutscene);

    s.logic.run("fulminarGrupo(0, 1)\n");
    EXPECT_EQ(s.manager().getGroupAliveCount(0), 0);
    EXPECT_EQ(s.manager().getGroupAliveCount(1), 0);
    // Eight, minus (2,0), minus the four aliens of groups 0 and 1, leaves three: (2,1), (3,0) and
    // (3,1). The last two are dying but still counted live.
    EXPECT_EQ(s.manager().getLiveAlienCount(), 3);

    s.logic.run("fulminarTodosAliens(1, 2, 3)\n");
    // Even when called with 1, 2, 3, it removes every group, including group 0, and not only their
    // aliens.
    EXPECT_EQ(s.manager().groupCount(), 0);
    EXPECT_TRUE(s.manager().noAliensAlive());
}

// Each call has one argument too many or too few. The single alien must keep state -1, its
// cutscene flag off and its alert off.
TEST(Logic_EnemiesTest, CommandCallsWithAWrongCountDoNothing) {
    EnemyScripts s;
    s.enemies.melee(0, 0);
    s.logic.run(
        "matarGrupo()\nmatarAlien(0)\nfulminarAlien(0, 0, 0)\navisarAGrupo()\n"
        "fulminarGrupo()\ncambiaEnCutsceneAlien(0, 0)\n");
    IIAAlien* alien = s.manager().findAlien(0, 0);
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->state, -1);
    EXPECT_FALSE(alien->inCutscene);
    EXPECT_FALSE(dynamic_cast<CAlienMelee*>(alien)->alerted);
}

// No enemy manager is set on the world. The test passes if the script runs through to the end.
TEST(Logic_EnemiesTest, FunctionsWithoutAnEnemyManagerDoNothing) {
    LogicFixture f;
    f.run(
        "instanciarAlienMelee('', '', 'melee', '0, 0, 0, 0', 0, 0)\nmatarGrupo(0)\n"
        "fulminarTodosAliens()\ninstanciarSpawnPoint(0, 1, 1, '0 0 0 0', 0, 0, 0, 1, '', '')\n");
    SUCCEED();
}

// The group queue waits for a wave: its spawn point must finish and its
// aliens die before the call runs.
TEST(Logic_EnemiesTest, GroupCallRunsOnceTheWaveIsOver) {
    EnemyScripts s;
    s.logic.world.groupsOver = {false};  // the host refuses a group it does not know
    // The spawn point feeds group 0, and the group call waits on that group.
    s.logic.run(
        "function despues() anotar('despues') end\n"
        "instanciarSpawnPoint(0, 10, 2, '0 0 -30 0', 1, 0, 0, 0, '', '')\n"
        "encolarFuncionGrupo(0, 'despues')\n");
    // Each frame updates the manager first, then copies isGroupOver(0) into the world, so the
    // logic update reads this frame's answer.
    for (int frame = 0; frame < 3; ++frame) {
        s.manager().update(0.1f);
        s.logic.world.groupsOver = {s.manager().isGroupOver(0)};
        s.logic.logic.update(0.1f);
    }
    // After three frames the wave is still on, so despues has not run.
    EXPECT_TRUE(scriptJournal().empty());
    s.logic.run("matarGrupo(0)\n");
    // After matarGrupo(0), five frames let the group become over; despues then runs exactly once.
    for (int frame = 0; frame < 5; ++frame) {
        s.manager().update(0.1f);
        s.logic.world.groupsOver = {s.manager().isGroupOver(0)};
        s.logic.logic.update(0.1f);
    }
    EXPECT_EQ(scriptJournal(), std::vector<std::string>{"despues"});
}

}  // namespace
