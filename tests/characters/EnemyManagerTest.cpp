// The enemy manager: group slots that grow on demand, counts that follow
// spawns and removals, commands on addresses that do not exist, aliens and
// shots that end in the middle of the manager's own update, and the throw
// pools. Run under the sanitizers: a removal that leaves a dangling entry
// shows up there.

#include "characters/EnemyManager.h"
#include "characters/Proyectil.h"
#include "characters/SpawnPoint.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(EnemyManagerTest, SpawningGrowsGroupsAndSlotsAndReplacesAnOccupant) {
    EnemyFixture f;
    ASSERT_TRUE(f.loaded);
    // Spawning into group 1 creates groups 0 and 1.
    f.melee(1, 0);
    ASSERT_EQ(f.manager.groupCount(), 2);

    // Index 3 of group 5 creates the missing groups 2 to 5 with no slots, and gives group 5 four
    // slots with the alien in the last.
    IIAAlien* first = f.melee(5, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(f.manager.groupCount(), 6) << "groups 2 to 5 are made, empty";
    for (int g = 2; g <= 4; ++g) {
        EXPECT_EQ(f.manager.getGroup(g)->slots.size(), 0u);
        EXPECT_EQ(f.manager.getGroupAliveCount(g), 0);
    }
    const TAlienGroup* group = f.manager.getGroup(5);
    ASSERT_EQ(group->slots.size(), 4u);
    EXPECT_EQ(group->slots[0], nullptr);
    EXPECT_EQ(group->slots[2], nullptr);
    EXPECT_EQ(f.manager.findAlien(5, 3), first);
    EXPECT_EQ(group->liveCount, 1);

    // A second spawn at the same address puts the new alien in place of the old one. Group 5 still
    // counts one, the total is two with group 1's alien, and the old alien goes to forgetEntity.
    IIAAlien* second = f.melee(5, 3);
    EXPECT_EQ(f.manager.findAlien(5, 3), second);
    EXPECT_EQ(f.manager.getGroupAliveCount(5), 1) << "the replaced alien is counted out";
    EXPECT_EQ(f.manager.getLiveAlienCount(), 2);
    EXPECT_TRUE(f.wasForgotten(first)) << "the camera must let go of the replaced alien";
}

TEST(EnemyManagerTest, PlaceStringGivesPositionAndYawInDegrees) {
    EnemyFixture f;
    // The place string holds x, y, z and a yaw in degrees; 180 becomes pi radians.
    IIAAlien* alien =
        f.manager.spawnAlienMeleeAt("", "", "melee", "10, 0, 5, 180", 0, 0, false, {});
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->position, Vec3(10.0f, 0.0f, 5.0f));
    EXPECT_FLOAT_EQ(alien->yaw, 3.1415927f);
    EXPECT_TRUE(alien->active);
}

struct BadSpawn {
    const char* fault;
    const char* place;
    int group;
    int index;
};
// Negative addresses and place strings with fewer than four numbers are refused.
const BadSpawn kBadSpawns[] = {
    {"negative group", "0, 0, 0, 0", -1, 0},
    {"negative index", "0, 0, 0, 0", 0, -1},
    {"place without a yaw", "1, 2, 3", 0, 0},
    {"empty place", "", 0, 0},
};

TEST(EnemyManagerTest, RejectedSpawnMakesNothingAndCountsNothing) {
    // Each case gets a fresh fixture, so counts from one refusal cannot mix with another's.
    for (const BadSpawn& c : kBadSpawns) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        EXPECT_EQ(
            f.manager.spawnAlienMeleeAt("", "", "melee", c.place, c.group, c.index, false, {}),
            nullptr);
        EXPECT_EQ(f.manager.getLiveAlienCount(), 0);
        EXPECT_TRUE(f.manager.noAliensAlive());
        EXPECT_EQ(f.manager.getGroupAliveCount(0), 0);
    }
}

struct BadAddress {
    const char* fault;
    int group;
    int index;
};
// Aliens stand in slots 0 and 2 of group 0. Slot 1 exists but is empty, while slot 9, group 4 and
// negative numbers lie outside.
const BadAddress kBadAddresses[] = {
    {"empty slot", 0, 1},         {"negative index", 0, -1}, {"slot past the end", 0, 9},
    {"group past the end", 4, 0}, {"negative group", -1, 0},
};

TEST(EnemyManagerTest, CommandsOnAddressesWithoutAnAlienDoNothing) {
    for (const BadAddress& c : kBadAddresses) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        f.melee(0, 0);
        f.melee(0, 2);
        f.manager.killAlien(c.group, c.index);
        f.manager.destroyAlien(c.group, c.index);
        f.manager.setAlienInCutscene(c.group, c.index, true);
        // Group commands take only a group, and in the two cases that address group 0 they would
        // reach the living aliens. They therefore run only for the other groups.
        if (c.group != 0) {
            f.manager.alertGroup(c.group);
            f.manager.calmGroup(c.group);
            f.manager.stopSpawnPoint(c.group);
            f.manager.killGroup(c.group);
            f.manager.destroyGroup(c.group);
        }
        EXPECT_EQ(f.manager.getLiveAlienCount(), 2);
        EXPECT_EQ(f.manager.getGroupAliveCount(0), 2);
        // -1 is the INIT ID of the test's state table; a kill would have moved the alien to
        // kMeleeDying.
        EXPECT_EQ(f.manager.findAlien(0, 0)->state, -1) << "nobody started a death";
        EXPECT_FALSE(f.manager.findAlien(0, 0)->inCutscene);
    }
}

TEST(EnemyManagerTest, AlienDyingInTheUpdateLeavesItsSlotAndTheOthersRunOn) {
    EnemyFixture f;
    int updates = 0;
    IIAAlien* dying = f.melee(0, 0);
    // The scripted alien in slot 1 counts its updates, showing whether the loop still reaches the
    // alien after the dying one.
    auto* watcher = dynamic_cast<ScriptedAlien*>(
        f.manager.spawnAlien(std::make_unique<ScriptedAlien>(&f.manager, 0, 1, &updates), "", "",
                             Vec3(0.0f), 0.0f, 0, 1));
    ASSERT_NE(watcher, nullptr);

    f.manager.killAlien(0, 0);
    EXPECT_EQ(dying->state, kMeleeDying) << "the death sequence starts";
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 2) << "a dying alien still counts";
    int frames = 0;
    // Ten frames bound the loop in case the alien is never removed.
    while (f.manager.findAlien(0, 0) != nullptr && frames < 10) {
        f.manager.update(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 2) << "dying wait skipped: out of the world, then removed";
    EXPECT_EQ(updates, 2) << "the alien after the dying one is updated in both frames";
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 1);
    EXPECT_EQ(f.manager.getLiveAlienCount(), 1);
    EXPECT_TRUE(f.wasForgotten(dying));
    EXPECT_EQ(f.manager.getGroup(0)->slots.size(), 2u) << "slots are nulled, never erased";
}

// Removals an alien makes while the manager's loop runs: of itself, of an
// alien the loop has passed, of one it has yet to reach, of its whole group.
struct RemovalInUpdate {
    const char* what;
    std::function<bool(ScriptedAlien&, CEnemyManager&)> act;
    int updatesExpected;  // updates of the three scripted aliens in the frame
    int liveAfter;
};

TEST(EnemyManagerTest, RemovalsDuringTheUpdateAreSafe) {
    // Three scripted aliens fill group 0, and only the middle one acts. Slots 0 and 1 are always
    // updated, and slot 2 only if it is still there at its turn. Destroying slot 2, the group or
    // everything gives 2 updates; the other cases give 3. The hook returns false exactly when the
    // acting alien itself is gone.
    const RemovalInUpdate cases[] = {
        {"itself",
         [](ScriptedAlien& a, CEnemyManager&) {
             // The alien removes itself here, so the hook returns false to tell the manager it is
             // gone.
             a.removeAtOnce();
             return false;
         },
         3, 2},
        {"an alien already updated",
         [](ScriptedAlien&, CEnemyManager& m) {
             m.destroyAlien(0, 0);
             return true;
         },
         3, 2},
        {"an alien not yet updated",
         [](ScriptedAlien&, CEnemyManager& m) {
             m.destroyAlien(0, 2);
             return true;
         },
         2, 2},
        {"its whole group, itself included",
         [](ScriptedAlien&, CEnemyManager& m) {
             m.destroyGroup(0);
             return false;
         },
         2, 0},
        {"every group",
         [](ScriptedAlien&, CEnemyManager& m) {
             m.destroyAll();
             return false;
         },
         2, 0},
    };
    for (const RemovalInUpdate& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyFixture f;
        int updates = 0;
        ScriptedAlien* middle = nullptr;
        for (int i = 0; i < 3; ++i) {
            auto* a = dynamic_cast<ScriptedAlien*>(
                f.manager.spawnAlien(std::make_unique<ScriptedAlien>(&f.manager, 0, i, &updates),
                                     "", "", Vec3(0.0f), 0.0f, 0, i));
            if (i == 1) {
                middle = a;
            }
        }
        // A melee alien in group 1 shows that removals in group 0 reach no other group. The
        // exception is destroyAll, which empties all groups.
        f.melee(1, 0);
        CEnemyManager* manager = &f.manager;
        // The hook captures the manager and a copy of act, and it is called from inside the
        // manager's own update.
        middle->onUpdate = [manager, act = c.act](ScriptedAlien& self) {
            return act(self, *manager);
        };
        f.manager.update(1.0f / 30.0f);
        EXPECT_EQ(updates, c.updatesExpected);
        EXPECT_EQ(f.manager.getGroupAliveCount(0), c.liveAfter);
        // destroyAll leaves no groups, so group 1's alien is added to the total only while more
        // than one group remains.
        const int otherGroups = f.manager.groupCount() > 1 ? 1 : 0;
        EXPECT_EQ(f.manager.getLiveAlienCount(), c.liveAfter + otherGroups);
        // A second frame runs over the slots that the removals nulled or emptied.
        f.manager.update(1.0f / 30.0f);  // the next frame runs over what is left
    }
}

TEST(EnemyManagerTest, GroupCommandsFollowTheirContracts) {
    EnemyFixture f;
    // This is a spawn point for group 0, with no aliens spawned yet.
    f.manager.createSpawnPoint(0, 5.0f, 0, Vec3(0.0f), 0.0f, {}, 9, 0.0f, 0, 0, "", "");
    f.manager.killGroup(0);
    EXPECT_TRUE(f.manager.isGroupOver(0)) << "killing an empty group still stops its spawn point";

    f.melee(1, 0);
    f.melee(1, 1);
    // destroyGroup empties the slot list, unlike a death, which only nulls the slot.
    f.manager.destroyGroup(1);
    EXPECT_EQ(f.manager.getGroup(1)->slots.size(), 0u);
    EXPECT_EQ(f.manager.getGroupAliveCount(1), 0);
    EXPECT_EQ(f.manager.getLiveAlienCount(), 0);
    EXPECT_NE(f.melee(1, 0), nullptr) << "a destroyed group fills again from slot 0";

    // The shot starts far out at z -100 so it meets nothing during the test.
    f.manager.createProjectile(Vec3(0.0f, 1.0f, -100.0f), 0.0f, 5);
    f.manager.destroyAll();
    // destroyAll drops the groups themselves, so groupCount falls to 0.
    EXPECT_EQ(f.manager.groupCount(), 0);
    EXPECT_TRUE(f.manager.noAliensAlive());
    EXPECT_EQ(f.manager.getLiveProjectileCount(), 1) << "shots in flight are not touched";
}

TEST(EnemyManagerTest, AlertAndCalmReachOnlyLivingAliens) {
    EnemyFixture f;
    CAlienMelee* a = f.melee(0, 0);
    CAlienMelee* dead = f.melee(0, 1);
    // Life 0 with no death sequence makes the second alien count as dead for alertGroup.
    dead->life = 0;
    f.manager.alertGroup(0);
    EXPECT_TRUE(a->alerted);
    EXPECT_FALSE(dead->alerted);
    // Putting a into chase shows that calmGroup also sends it back to idle, not only clearing
    // alerted.
    a->setAnimState(kMeleeChase);
    f.manager.calmGroup(0);
    EXPECT_FALSE(a->alerted);
    EXPECT_EQ(a->state, kMeleeIdle);
}

TEST(EnemyManagerTest, AlienKilledInACutsceneDiesOnceTheCutsceneEnds) {
    EnemyFixture f;
    CAlienMelee* a = f.melee(0, 0);
    // A time factor of 1 makes the alien's clock follow the 1/30 s frame steps.
    a->timeFactor = 1.0f;
    f.manager.enterCutscene();
    a->hit(1000, nullptr);  // a blast reaches it while it stands frozen
    ASSERT_LE(a->life, 0);
    for (int i = 0; i < 30; ++i) {
        f.manager.update(1.0f / 30.0f);
    }
    ASSERT_NE(f.manager.findAlien(0, 0), nullptr) << "frozen while the scene plays";
    // Leaving the cutscene lets the death set up by the earlier hit run to removal within 30
    // frames.
    f.manager.leaveCutscene();
    for (int i = 0; i < 30; ++i) {
        f.manager.update(1.0f / 30.0f);
    }
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr);
    EXPECT_EQ(f.manager.getGroupAliveCount(0), 0) << "else the wave could never end";
    EXPECT_TRUE(f.manager.noAliensAlive());
}

TEST(EnemyManagerTest, ThrowPoolsLimitThrowersUntilReleasedAndCooled) {
    EnemyFixture f;
    // Each take returns a slot number, or -1 when the pool is full.
    const int a = f.manager.takeBarrelSlot();
    const int b = f.manager.takeBarrelSlot();
    EXPECT_NE(a, -1);
    EXPECT_NE(b, -1);
    EXPECT_EQ(f.manager.takeBarrelSlot(), -1) << "two barrel throwers at most";
    EXPECT_NE(f.manager.takeTntSlot(), -1);
    EXPECT_EQ(f.manager.takeTntSlot(), -1) << "one TNT thrower at most";
    f.manager.releaseBarrelSlot(a);
    f.manager.releaseBarrelSlot(b);
    // After both slots are released, one update just past kThrowCooldown makes a barrel slot
    // available again.
    f.manager.update(CEnemyManager::kThrowCooldown + 0.01f);
    EXPECT_NE(f.manager.takeBarrelSlot(), -1) << "free again after the cooldown";
}

// ---- shots ---------------------------------------------------------------------------

TEST(EnemyManagerTest, ShotThatMissesEndsAfterThreeSecondsThirtyUnitsOut) {
    EnemyFixture f;
    // The player stands at x 100, away from the shot's line along +z at x 0.
    f.movePlayer(Vec3(100.0f, 0.0f, 0.0f));
    TProyectil* shot = f.manager.createProjectile(Vec3(0.0f, 1.0f, 0.0f), 0.0f, 10);
    float travelled = 0.0f;
    int frames = 0;
    while (f.manager.getLiveProjectileCount() > 0 && frames < 200) {
        // travelled is read before each step, so its last value is the position before the final
        // update. Eleven steps of 0.25 s at 10 units a second put the shot at 27.5, and the
        // twelfth, reaching 3 s, ends it.
        travelled = shot->position.z;
        f.manager.update(0.25f);
        ++frames;
    }
    EXPECT_EQ(frames, 12) << "3 s of 0.25 s steps";
    EXPECT_NEAR(travelled, 27.5f, 1e-3f) << "10 units a second, the last step not moved";
    EXPECT_EQ(f.manager.getProjectileListSize(), 0u)
        << "the list is emptied in the update its last shot ended";
    EXPECT_EQ(f.player.life, 100);
}

struct GuardCase {
    const char* fault;
    int playerState;
    int block;
    float shotYaw;  // the player faces +z (yaw 0)
    int lifeAfter;
    int blockAfter;
};
// Each shot deals 10. Unguarded, or guarding but struck in the back, life falls from 100 to 90.
// Guarding against a shot from the front takes 10 guard points instead, 40 to 30. Guarding with 0
// points left lets the full hit through.
const GuardCase kGuardCases[] = {
    {"not guarding: the shot hurts", kPlayerIdle, 40, kPi, 90, 40},
    {"guarding, shot from the front: guard points only", kPlayerBlocking, 40, kPi, 100, 30},
    {"guarding, shot into the back: it hurts", kPlayerBlocking, 40, 0.0f, 90, 40},
    {"guarding with no guard points left: it hurts", kPlayerBlocking, 0, kPi, 90, 0},
};

TEST(EnemyManagerTest, ShotStrikesThePlayerByTheGuardRule) {
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        f.movePlayer(Vec3(0.0f), 0.0f);
        f.player.createHitVolumes();
        f.player.state = c.playerState;
        f.player.block = c.block;
        // Yaw 0 flies along +z, so that shot starts behind the player at z -2; yaw pi flies toward
        // -z from z 2 in front of him.
        const float start = c.shotYaw == 0.0f ? -2.0f : 2.0f;
        f.manager.createProjectile(Vec3(0.0f, 1.0f, start), c.shotYaw, 10);
        for (int i = 0; i < 30 && f.manager.getLiveProjectileCount() > 0; ++i) {
            f.manager.update(1.0f / 30.0f);
        }
        EXPECT_EQ(f.manager.getLiveProjectileCount(), 0) << "the shot ends on the player";
        EXPECT_EQ(f.player.life, c.lifeAfter);
        EXPECT_EQ(f.player.block, c.blockAfter);
    }
}

struct WalkedAwayCase {
    const char* fault;
    float shotX;  // the shot flies along +z at this x
    int lifeAfter;
};
const WalkedAwayCase kWalkedAwayCases[] = {
    {"a shot through where the player stood when its volumes were made misses", 0.0f, 100},
    {"a shot through where the player stands now hurts", 20.0f, 90},
};

// The player's volumes are made once, where it stood then; a shot must test
// the body that the player's update keeps under its feet.
TEST(EnemyManagerTest, ShotTestsThePlayerWhereItStandsNow) {
    for (const WalkedAwayCase& c : kWalkedAwayCases) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        f.movePlayer(Vec3(0.0f), 0.0f);
        // The volumes and body are first made at the origin. The player then moves to x 20 and its
        // own update places the body there, so only the shot at x 20 strikes.
        f.player.initFromCatalogue("", "");
        f.player.position = Vec3(20.0f, 0.0f, 0.0f);
        f.player.update(1.0f / 30.0f);  // places the body where the player now is
        ASSERT_EQ(f.player.state, kPlayerIdle);
        f.manager.createProjectile(Vec3(c.shotX, 1.0f, -2.0f), 0.0f, 10);
        for (int i = 0; i < 30 && f.manager.getLiveProjectileCount() > 0; ++i) {
            f.manager.update(1.0f / 30.0f);
        }
        EXPECT_EQ(f.player.life, c.lifeAfter);
    }
}

struct ShotHeightCase {
    const char* fault;
    float height;  // the shot's height over the player's feet
    int lifeAfter;
};
// The player's feet stand at y 48.87. Heights of 0.15, 1.0 and 2.5 over them lie on the body and
// cost 10 life, while 3.0 clears the head.
const ShotHeightCase kShotHeightCases[] = {
    {"a shot at his ankles flew under a lifted body", 0.15f, 90},
    {"a shot at his waist missed", 1.0f, 90},
    {"a shot at his head missed", 2.5f, 90},
    {"a shot over his head struck a body lifted above him", 3.0f, 100},
};

// The body the player's own update places stands on the ground under him,
// from his soles to the top of his head.
TEST(EnemyManagerTest, ShotStrikesThePlayersBodyFromFeetToHead) {
    for (const ShotHeightCase& c : kShotHeightCases) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        f.movePlayer(Vec3(0.0f, 48.87f, 0.0f), 0.0f);
        f.player.update(1.0f / 30.0f);
        ASSERT_EQ(f.player.state, kPlayerIdle);
        f.manager.createProjectile(Vec3(0.0f, 48.87f + c.height, -2.0f), 0.0f, 10);
        for (int i = 0; i < 30 && f.manager.getLiveProjectileCount() > 0; ++i) {
            // The player's update runs each frame too, keeping the body under the player while the
            // shot flies.
            f.player.update(1.0f / 30.0f);
            f.manager.update(1.0f / 30.0f);
        }
        EXPECT_EQ(f.player.life, c.lifeAfter);
    }
}

TEST(EnemyManagerTest, ShotEndedWithAWrongIndexIsNotDeletedTwice) {
    EnemyFixture f;
    TProyectil* a = f.manager.createProjectile(Vec3(0.0f, 0.0f, -100.0f), 0.0f, 1);
    TProyectil* b = f.manager.createProjectile(Vec3(0.0f, 0.0f, -100.0f), 0.0f, 1);
    // Index 0 holds a, not b, so this call removes nothing and slot 0 keeps a.
    f.manager.projectileEnded(0, b);
    EXPECT_EQ(f.manager.getLiveProjectileCount(), 2);
    EXPECT_EQ(f.manager.getProjectile(0), a);
    // The matching pair removes b: the count falls to 1 and slot 1 becomes null.
    f.manager.projectileEnded(1, b);
    EXPECT_EQ(f.manager.getLiveProjectileCount(), 1);
    EXPECT_EQ(f.manager.getProjectile(1), nullptr);
}

}  // namespace
