// Spawning by type id and the engineer, sky-fallen and cheerleader spawns:
// the class and first state each id gives, the place strings, refused
// requests, and spawn points that feed a group with one of these kinds.

#include "characters/AlienAnimadora.h"
#include "characters/AlienCaidoCielo.h"
#include "characters/AlienEngineer.h"
#include "characters/AlienPistolero.h"
#include "characters/SpawnPoint.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

namespace {

// Both ends of the cheer range are inclusive.
bool isCheer(int state) {
    return state >= kCheerFirst && state <= kCheerLast;
}

struct TypeCase {
    const char* fault;
    int typeId;
    // -2 is the marker read by isCheer below.
    int firstState;  // after one update; -2 for any cheer
};
const TypeCase kTypes[] = {
    {"melee idles", kAlienMelee, kMeleeIdle},
    {"the gunman idles", kAlienPistolero, kMeleeIdle},
    {"the engineer starts working", kAlienEngineer, kEngineerWorking},
    {"the sky-fallen alien starts falling", kAlienCaidoCielo, kCaidoFalling},
    {"the cheerleader starts a cheer", kAlienAnimadora, -2},
};

TEST(EnemyManager_SpecialAliensTest, SpawnByTypeIdBuildsThatKind) {
    for (const TypeCase& c : kTypes) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        // Here the yaw is passed in radians and kept as given: 0.5 stays 0.5. The place strings in
        // later tests are read in degrees instead.
        IIAAlien* alien = f.manager.spawnAlienOfType(c.typeId, "", "", "melee",
                                                     Vec3(1.0f, 2.0f, 3.0f), 0.5f, 2, 1, false, {});
        ASSERT_NE(alien, nullptr);
        EXPECT_EQ(alien->typeId, c.typeId);
        EXPECT_EQ(f.manager.findAlien(2, 1), alien);
        EXPECT_EQ(alien->position, Vec3(1.0f, 2.0f, 3.0f));
        EXPECT_FLOAT_EQ(alien->yaw, 0.5f);
        EXPECT_EQ(f.manager.getGroupAliveCount(2), 1);
        // One 0.01 s update moves each kind from its spawn state into its first state.
        f.manager.update(0.01f);
        if (c.firstState == -2) {
            EXPECT_TRUE(isCheer(alien->state)) << alien->state;
        } else {
            EXPECT_EQ(alien->state, c.firstState);
        }
        // The whole melee family answers the group alert.
        f.manager.alertGroup(2);
        // The cast only succeeds if every kind in kTypes derives from CAlienMelee. A null result
        // would fail the test.
        EXPECT_TRUE(dynamic_cast<CAlienMelee*>(alien)->alerted);
    }
}

struct RefusedSpawn {
    const char* fault;
    int typeId;
    int group, index;
};
// The first three rows refuse by type id. The last three use valid types but refuse a negative
// group or slot.
const RefusedSpawn kRefusedSpawns[] = {
    {"the base type has no spawn here", kAlienBase, 0, 0},
    {"an unknown type id", 99, 0, 0},
    {"a negative type id", -1, 0, 0},
    {"the engineer into a negative group", kAlienEngineer, -1, 0},
    {"the sky-fallen alien into a negative slot", kAlienCaidoCielo, 0, -1},
    {"the cheerleader into a negative slot", kAlienAnimadora, 0, -3},
};

TEST(EnemyManager_SpecialAliensTest, RefusedSpawnsMakeNothing) {
    for (const RefusedSpawn& c : kRefusedSpawns) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        EXPECT_EQ(f.manager.spawnAlienOfType(c.typeId, "", "", "melee", Vec3(0.0f), 0.0f, c.group,
                                             c.index, false, {}),
                  nullptr);
        // A refusal creates no alien and no group.
        EXPECT_EQ(f.manager.getLiveAlienCount(), 0);
        EXPECT_EQ(f.manager.groupCount(), 0);
    }
}

TEST(EnemyManager_SpecialAliensTest, PlaceStringsPlaceAndTurnTheNewAlien) {
    EnemyFixture f;
    // A place string may separate its numbers with commas or spaces, as in "-3 1 2 -90". The yaw
    // 90 becomes π/2 and -90 becomes -π/2.
    IIAAlien* engineer = f.manager.spawnAlienEngineerAt("", "", "melee", "10, 0, 5, 180", 0, 0);
    IIAAlien* fallen = f.manager.spawnAlienCaidoCieloAt("", "", "melee", "1.5, 0, -20, 90", 0, 1);
    IIAAlien* cheer = f.manager.spawnAlienAnimadora("", "", "-3 1 2 -90", 0, 2);
    ASSERT_NE(engineer, nullptr);
    ASSERT_NE(fallen, nullptr);
    ASSERT_NE(cheer, nullptr);
    EXPECT_NE(dynamic_cast<CAlienEngineer*>(engineer), nullptr);
    EXPECT_NE(dynamic_cast<CAlienCaidoCielo*>(fallen), nullptr);
    EXPECT_NE(dynamic_cast<CAlienAnimadora*>(cheer), nullptr);
    EXPECT_EQ(engineer->position, Vec3(10.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(engineer->yaw, 3.1415927f);
    EXPECT_EQ(fallen->position, Vec3(1.5f, 0.0f, -20.0f));
    EXPECT_FLOAT_EQ(fallen->yaw, 3.1415927f / 2.0f);
    EXPECT_EQ(cheer->position, Vec3(-3.0f, 1.0f, 2.0f));
    EXPECT_FLOAT_EQ(cheer->yaw, -3.1415927f / 2.0f);
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 3);

    // A short place makes nothing and grows nothing.
    EXPECT_EQ(f.manager.spawnAlienEngineerAt("", "", "melee", "1, 2, 3", 4, 0), nullptr);
    EXPECT_EQ(f.manager.spawnAlienCaidoCieloAt("", "", "melee", "", 4, 0), nullptr);
    EXPECT_EQ(f.manager.spawnAlienAnimadora("", "", "1 2", 4, 0), nullptr);
    EXPECT_EQ(f.manager.groupCount(), 1);

    // A new spawn into an occupied slot replaces its alien.
    ASSERT_NE(f.manager.spawnAlienAnimadora("", "", "0, 0, 0, 0", 0, 0), nullptr);
    EXPECT_EQ(f.manager.findAlien(0, 0)->typeId, kAlienAnimadora);
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 3);
    EXPECT_EQ(f.manager.getLiveAlienCount(), 3);
}

TEST(EnemyManager_SpecialAliensTest, KillAndCalmTreatTheseKindsAsMeleeAliens) {
    EnemyFixture f;
    f.manager.spawnAlienOfType(kAlienEngineer, "", "", "melee", Vec3(0.0f), 0.0f, 0, 0, false, {});
    f.manager.spawnAlienOfType(kAlienCaidoCielo, "", "", "melee", Vec3(0.0f), 0.0f, 0, 1, false,
                               {});
    f.manager.spawnAlienOfType(kAlienAnimadora, "", "", "melee", Vec3(0.0f), 0.0f, 0, 2, false, {});
    // Alerting and then calming the group returns each alien to kMeleeIdle with alerted cleared.
    f.manager.alertGroup(0);
    f.manager.calmGroup(0);
    for (int i = 0; i < 3; ++i) {
        auto* alien = dynamic_cast<CAlienMelee*>(f.manager.findAlien(0, i));
        EXPECT_EQ(alien->state, kMeleeIdle);
        EXPECT_FALSE(alien->alerted);
    }
    // Killing the group puts all three kinds into the shared kMeleeDying state. Five 0.1 s
    // updates, half a second in total, finish the deaths.
    f.manager.killGroup(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.manager.findAlien(0, i)->state, kMeleeDying) << "the melee death";
    }
    for (int frame = 0; frame < 5; ++frame) {
        f.manager.update(0.1f);
    }
    EXPECT_TRUE(f.manager.noAliensAlive());
}

struct WaveKind {
    const char* fault;
    int typeId;
    const char* aiType;
    // Like TypeCase's firstState, -2 marks any cheer state.
    int stateAfterBurst;  // -2 for any cheer
};
const WaveKind kWaveKinds[] = {
    {"engineers start at work, not on the entry path", kAlienEngineer, "melee", kEngineerWorking},
    {"sky-fallen aliens start falling", kAlienCaidoCielo, "melee", kCaidoFalling},
    {"cheerleaders start cheering", kAlienAnimadora, "melee", -2},
    {"gunmen walk the entry path like melee aliens", kAlienPistolero, "melee", kMeleeEntryWalk},
};

TEST(EnemyManager_SpecialAliensTest, SpawnPointFeedsItsGroupWithTheKindItIsGiven) {
    for (const WaveKind& c : kWaveKinds) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        // The point is built for group 3 with its own position and a two-point entry path. The
        // later check expects exactly 2 aliens from one update.
        CSpawnPoint* point = f.manager.createSpawnPoint(
            3, 5.0f, 2, Vec3(0.0f, 0.0f, -30.0f), 0.0f,
            {Vec3(0.0f, 0.0f, -25.0f), Vec3(0.0f, 0.0f, -20.0f)}, 0, 0.0f, 0, 2, "", "");
        ASSERT_NE(point, nullptr);
        // The point's type defaults to kAlienMelee, so setAlienKind must come before the update
        // that spawns.
        EXPECT_EQ(point->getAlienType(), kAlienMelee) << "melee unless told";
        point->setAlienKind(c.typeId, c.aiType);
        // A single 0.125 s update fills slots 0 and 1 of group 3. The gunman then walks the entry
        // path, while the other kinds start in their own states.
        f.manager.update(0.125f);
        ASSERT_EQ(point->getSpawned(), 2);
        for (int i = 0; i < 2; ++i) {
            IIAAlien* alien = f.manager.findAlien(3, i);
            ASSERT_NE(alien, nullptr);
            EXPECT_EQ(alien->typeId, c.typeId);
            if (c.stateAfterBurst == -2) {
                EXPECT_TRUE(isCheer(alien->state)) << alien->state;
            } else {
                EXPECT_EQ(alien->state, c.stateAfterBurst);
            }
        }
    }
}

}  // namespace
