// The enemy manager's part for the scripted aliens: spawning each kind from
// its place string, the script's cues reaching only the kind they are for,
// and the kill starting each kind's own death.

#include "characters/AlienCobardica.h"
#include "characters/AlienGagTren.h"
#include "characters/AlienMeon.h"
#include "characters/JimboCutscene.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Spawn =
    std::function<IIAAlien*(CEnemyManager&, const std::string& place, int group, int index)>;

// Describes one scripted kind. The name labels the trace, typeId is the id the spawned alien must
// carry, and spawn hides each spawn call's own signature so the loops below can treat every kind
// alike.
struct Kind {
    const char* name;
    int typeId;
    Spawn spawn;
};

// Each row passes empty strings as the first two arguments. The jimbo and meon calls also take a
// name, and the coward takes a goal vector: (1, 2, 3) here, whose storage TheCoward_sGoalIsKept
// checks separately.
const Kind kKinds[] = {
    {"jimbo", kAlienJimbo,
     [](CEnemyManager& m, const std::string& p, int g, int i) {
         return m.spawnJimboCutscene("", "", "jimbo", p, g, i);
     }},
    {"meon", kAlienMeon,
     [](CEnemyManager& m, const std::string& p, int g, int i) {
         return m.spawnMeonCutscene("", "", "meon", p, g, i);
     }},
    {"gag", kAlienGagTren,
     [](CEnemyManager& m, const std::string& p, int g, int i) {
         return m.spawnAlienGag("", "", p, g, i);
     }},
    {"coward", kAlienCobardica,
     [](CEnemyManager& m, const std::string& p, int g, int i) {
         return m.spawnCobardica("", "", p, Vec3(1.0f, 2.0f, 3.0f), g, i);
     }},
};

TEST(EnemyManager_ScriptedTest, EachKindSpawnsAtItsPlaceIntoItsSlot) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        EnemyFixture f;
        IIAAlien* alien = k.spawn(f.manager, "10, 0, 5, 180", 2, 3);
        ASSERT_NE(alien, nullptr);
        EXPECT_EQ(alien->typeId, k.typeId);
        EXPECT_EQ(alien->position, Vec3(10.0f, 0.0f, 5.0f));
        EXPECT_FLOAT_EQ(alien->yaw, 3.1415927f);
        EXPECT_EQ(f.manager.findAlien(2, 3), alien);
        EXPECT_EQ(f.manager.groupCount(), 3);
        EXPECT_EQ(f.manager.getGroupAliveCount(2), 1);
        EXPECT_EQ(alien->state, -1);
        EXPECT_TRUE(alien->active);

        // A second spawn into the slot replaces the first without a trace.
        IIAAlien* second = k.spawn(f.manager, "0, 0, 0, 0", 2, 3);
        // Spawning again into slot (2, 3) replaces the first alien: the live count stays 1 and no
        // effect is recorded.
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(f.manager.getLiveAlienCount(), 1);
        EXPECT_TRUE(f.effects.empty());
    }
}

// Each kind is tried with all four rows, making 16 fresh fixtures. A refused spawn returns null
// and leaves groupCount at 0, so nothing is created and no group is grown.
TEST(EnemyManager_ScriptedTest, BadPlacesAndSlotsSpawnNothing) {
    struct Row {
        const char* fault;
        const char* place;
        int group;
        int index;
    } const rows[] = {
        {"a place of three numbers", "1, 2, 3", 0, 0},
        {"an empty place", "", 0, 0},
        {"a negative group", "0, 0, 0, 0", -1, 0},
        {"a negative index", "0, 0, 0, 0", 0, -2},
    };
    for (const Kind& k : kKinds) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(k.name) + ": " + r.fault);
            EnemyFixture f;
            EXPECT_EQ(k.spawn(f.manager, r.place, r.group, r.index), nullptr);
            EXPECT_EQ(f.manager.getLiveAlienCount(), 0);
            EXPECT_EQ(f.manager.groupCount(), 0);
        }
    }
}

// The goal vector reaches the coward unchanged, and run stays false until a cue sets it.
TEST(EnemyManager_ScriptedTest, TheCoward_sGoalIsKept) {
    EnemyFixture f;
    auto* coward = dynamic_cast<CAlienCobardica*>(
        f.manager.spawnCobardica("", "", "0, 0, 0, 0", Vec3(4.0f, 1.0f, -7.0f), 0, 0));
    ASSERT_NE(coward, nullptr);
    EXPECT_EQ(coward->goal, Vec3(4.0f, 1.0f, -7.0f));
    EXPECT_FALSE(coward->run);
}

// Group 0: gag 0, coward 1, melee 2, coward 3, Meon 4. Group 1: coward 0.
struct Cast {
    // Spawns in this order to build the layout noted above. The melee alien comes from the
    // fixture's helper. A spawn returning another class would leave its pointer null, so the tests
    // assert the pointers before using them.
    Cast() {
        gag = dynamic_cast<CAlienGagTren*>(f.manager.spawnAlienGag("", "", "0, 0, 0, 0", 0, 0));
        coward = dynamic_cast<CAlienCobardica*>(
            f.manager.spawnCobardica("", "", "0, 0, 0, 0", Vec3(0.0f), 0, 1));
        melee = f.melee(0, 2);
        secondCoward = dynamic_cast<CAlienCobardica*>(
            f.manager.spawnCobardica("", "", "0, 0, 0, 0", Vec3(0.0f), 0, 3));
        meon = dynamic_cast<CAlienMeon*>(
            f.manager.spawnMeonCutscene("", "", "meon", "0, 0, 0, 0", 0, 4));
        otherGroup = dynamic_cast<CAlienCobardica*>(
            f.manager.spawnCobardica("", "", "0, 0, 0, 0", Vec3(0.0f), 1, 0));
    }
    EnemyFixture f;
    CAlienGagTren* gag;
    CAlienCobardica* coward;
    CAlienMelee* melee;
    CAlienCobardica* secondCoward;
    CAlienMeon* meon;
    CAlienCobardica* otherGroup;
};

// startCowards(0) sets run only on group 0's cowards. startGagChase and stopGagChase address one
// slot, so stopGagChase(0, 1) clears the coward in slot 1.
TEST(EnemyManager_ScriptedTest, RunCuesReachOnlyTheirKind) {
    Cast c;
    ASSERT_TRUE(c.gag && c.coward && c.melee && c.secondCoward && c.meon && c.otherGroup);
    c.f.manager.startCowards(0);
    EXPECT_TRUE(c.coward->run);
    EXPECT_TRUE(c.secondCoward->run);
    EXPECT_FALSE(c.gag->run) << "the cowards' cue is not the gag alien's";
    EXPECT_FALSE(c.otherGroup->run) << "another group's coward";

    c.f.manager.startGagChase(0, 0);
    EXPECT_TRUE(c.gag->run);
    c.f.manager.stopGagChase(0, 1);
    EXPECT_FALSE(c.coward->run) << "the one flag serves the cowards too";
    c.f.manager.startGagChase(1, 0);
    EXPECT_TRUE(c.otherGroup->run);

    // Cues for other kinds, empty slots and missing groups change nothing.
    const int meleeState = c.melee->state;
    // Slot 2 holds the melee alien, slot 4 the meon and slot 9 nothing; groups 7 and -1 do not
    // exist. None of these calls may change a state or remove an alien, so the live count stays 6.
    c.f.manager.startGagChase(0, 2);
    c.f.manager.stopGagChase(0, 4);
    c.f.manager.startGagChase(0, 9);
    c.f.manager.startGagChase(7, 0);
    c.f.manager.stopGagChase(-1, 0);
    c.f.manager.startCowards(7);
    c.f.manager.startCowards(-1);
    EXPECT_EQ(c.melee->state, meleeState);
    EXPECT_EQ(c.f.manager.getLiveAlienCount(), 6);
}

TEST(EnemyManager_ScriptedTest, KillStartsEachKindsOwnDeath) {
    Cast c;
    ASSERT_TRUE(c.gag && c.coward && c.meon);
    // Jimbo joins group 0 in slot 5, making six aliens in that group.
    IIAAlien* jimbo = c.f.manager.spawnJimboCutscene("", "", "jimbo", "0, 0, 0, 0", 0, 5);
    ASSERT_NE(jimbo, nullptr);
    c.f.manager.update(0.01f);
    // Each kind enters its own dying state. Jimbo is removed at once, so group 0 still counts the
    // five dying aliens.
    c.f.manager.killGroup(0);
    EXPECT_EQ(c.gag->state, kGagDying);
    EXPECT_EQ(c.coward->state, kCobardicaDying);
    EXPECT_EQ(c.meon->state, kMeonDying);
    EXPECT_EQ(c.melee->state, kMeleeDying);
    EXPECT_EQ(c.f.manager.findAlien(0, 5), nullptr) << "Jimbo leaves at once";
    EXPECT_EQ(c.f.manager.getGroupAliveCount(0), 5) << "the dying still count";
    // Thirty frames of 1/30 s, one second in total, finish every death. The coward in group 1 was
    // never killed, so that group's count stays at 1.
    for (int frame = 0; frame < 30; ++frame) {
        c.f.manager.update(1.0f / 30.0f);
    }
    EXPECT_EQ(c.f.manager.getGroupAliveCount(0), 0);
    EXPECT_EQ(c.f.manager.getGroupAliveCount(1), 1);
}

}  // namespace
