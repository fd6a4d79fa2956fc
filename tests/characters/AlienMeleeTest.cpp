// The melee alien frame by frame against a real player: it sees him,
// raises the alarm, chases, takes one of his attack slots for a blow,
// reacts to hits by their side and dies out of its slot. Also the shared
// alien base: AI parameters by type name, the time factor, the cutscene
// stillness.

#include "base/MathHelpers.h"
#include "characters/AlienMelee.h"
#include "characters/AlienPistolero.h"
#include "characters/Proyectil.h"
#include "tests/characters/EnemyFixture.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// One frame at 30 frames per second.
constexpr float kDt = 1.0f / 30.0f;

// Runs frames until the alien reaches the state or the frame budget ends;
// records every state it passes through (consecutive repeats folded).
bool runUntil(EnemyFixture& f, int group, int index, int state, int budget,
              std::vector<int>* trail = nullptr) {
    // The state is checked before each update, so a state already reached returns true without an
    // update, and the effect of the last update in the budget is never checked. An empty slot,
    // meaning the alien was removed, returns false.
    for (int i = 0; i < budget; ++i) {
        IIAAlien* alien = f.manager.findAlien(group, index);
        if (alien == nullptr) {
            return false;
        }
        if (trail != nullptr && (trail->empty() || trail->back() != alien->state)) {
            trail->push_back(alien->state);
        }
        if (alien->state == state) {
            return true;
        }
        f.manager.update(kDt);
    }
    return false;
}

TEST(AlienMeleeTest, SeesChasesAttacksThroughASlotReactsAndDies) {
    EnemyFixture f;
    ASSERT_TRUE(f.loaded);
    // The player stands eight units up +z, facing back toward the alien at the origin.
    f.movePlayer(Vec3(0.0f, 0.0f, 8.0f), kPi);
    CAlienMelee* alien = f.melee(0, 0);
    const int slotsBefore = f.player.attackSlots->getFree();

    std::vector<int> trail;
    ASSERT_TRUE(runUntil(f, 0, 0, kMeleeAttack, 400, &trail));
    // The first six states passed, in order; -1 is the spawn state before the first update.
    const std::vector<int> approach = {-1,          kMeleeIdle,  kMeleeRaiseAlarm,
                                       kMeleeAlarm, kMeleeChase, kMeleeDecide};
    ASSERT_GE(trail.size(), approach.size());
    EXPECT_EQ(std::vector<int>(trail.begin(), trail.begin() + 6), approach);
    EXPECT_LT(manhattanDistanceXZ(alien->position, f.player.position), 2.5f)
        << "the chase stops within weapon reach";
    // The slot is taken when the blow starts, before any damage.
    EXPECT_EQ(f.player.attackSlots->getFree(), slotsBefore - 1) << "a blow takes a slot first";

    ASSERT_TRUE(runUntil(f, 0, 0, kMeleePause, 30));
    // The blow takes 10 from the player's 100.
    EXPECT_EQ(f.player.life, 90) << "the unguarded blow lands";
    EXPECT_EQ(alien->attackSlot, -1) << "the slot goes back with the blow";

    // A blow from straight ahead: the front reaction, then the step back.
    const Vec3 front = alien->position + directionFromYaw(alien->yaw);
    // hit returns the life left: 20 after a blow of 5.
    EXPECT_EQ(alien->hit(5, &front), 20);
    EXPECT_EQ(alien->state, kMeleeHitFront);
    EXPECT_TRUE(alien->untouchable);
    ASSERT_TRUE(runUntil(f, 0, 0, kMeleeStepBack, 30));
    EXPECT_FALSE(alien->untouchable);

    EXPECT_LE(alien->hit(100, &front), 0);
    EXPECT_EQ(alien->state, kMeleeDying);
    for (int i = 0; i < 30 && f.manager.findAlien(0, 0) != nullptr; ++i) {
        f.manager.update(kDt);
    }
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr);
    EXPECT_TRUE(f.manager.noAliensAlive());
    EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "splat"), f.sounds.end());
}

struct SideCase {
    const char* fault;
    Vec3 source;  // the alien stands at the origin facing +z
    int reaction;
};
// (0.9, 0, 1) lies about 42 degrees off the heading, inside the 45-degree front. Behind, the side
// still goes by the sign of x. A source at the same XZ spot, whatever its height, has no direction
// and counts as the +x side.
const SideCase kSides[] = {
    {"straight ahead gives the front reaction", Vec3(0.0f, 0.0f, 3.0f), kMeleeHitFront},
    {"within 45 degrees is still the front", Vec3(0.9f, 0.0f, 1.0f), kMeleeHitFront},
    {"from the +x side", Vec3(3.0f, 0.0f, 0.0f), kMeleeHitSide},
    {"from the -x side", Vec3(-3.0f, 0.0f, 0.0f), kMeleeHitOtherSide},
    {"from behind, slightly to -x", Vec3(-0.1f, 0.0f, -3.0f), kMeleeHitOtherSide},
    {"a source on the alien's own spot", Vec3(0.0f, 5.0f, 0.0f), kMeleeHitSide},
};

TEST(AlienMeleeTest, AttackerCalmedMidBlowLosesNoSlot) {
    struct Row {
        const char* fault;
        bool removed;  // else it fights on and decides again
    };
    const Row rows[] = {{"removed after the calm", true}, {"alarmed again after the calm", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EnemyFixture f;
        f.movePlayer(Vec3(0.0f, 0.0f, 1.5f), kPi);
        CAlienMelee* alien = f.melee(0, 0);
        // With the player 1.5 ahead, a forced decision attacks at once and takes a slot, so the
        // calm lands while the slot is held.
        alien->state = kMeleeDecide;
        f.manager.update(kDt);
        ASSERT_EQ(alien->state, kMeleeAttack);
        ASSERT_NE(alien->attackSlot, -1);
        f.manager.calmGroup(0);
        if (row.removed) {
            f.manager.destroyAlien(0, 0);
        } else {
            // It hears the player at once and decides anew, more than once.
            for (int i = 0; i < 90; ++i) {
                f.manager.update(kDt);
            }
            f.manager.destroyAlien(0, 0);
        }
        // The pool's cooldown is run out before counting, so only a slot that was never returned
        // can show as missing.
        f.player.attackSlots->update(1.0f);
        EXPECT_EQ(f.player.attackSlots->getFree(), f.player.attackSlots->getCount())
            << "a lost slot would keep aliens from attacking for good";
    }
}

TEST(AlienMeleeTest, HitReactionFollowsTheSideTheBlowComesFrom) {
    for (const SideCase& c : kSides) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        CAlienMelee* alien = f.melee(0, 0);
        alien->hit(1, &c.source);
        EXPECT_EQ(alien->state, c.reaction);
    }
}

TEST(AlienMeleeTest, HitAlertsTheWholeGroup) {
    EnemyFixture f;
    CAlienMelee* hitOne = f.melee(0, 0);
    CAlienMelee* other = f.melee(0, 1);
    // Group 1 must stay unalerted: the alert reaches the hit alien's group only.
    CAlienMelee* elsewhere = f.melee(1, 0);
    const Vec3 source(0.0f, 0.0f, 1.0f);
    hitOne->hit(1, &source);
    EXPECT_TRUE(other->alerted);
    EXPECT_FALSE(elsewhere->alerted);
}

TEST(AlienMeleeTest, BlowWhoseTargetLeavesTheSightConeMissesAndFreesTheSlot) {
    EnemyFixture f;
    f.movePlayer(Vec3(0.0f, 0.0f, 2.0f), kPi);
    CAlienMelee* alien = f.melee(0, 0);
    ASSERT_TRUE(runUntil(f, 0, 0, kMeleeAttack, 20));
    // The player moves to two units behind the alien and turns to face +z, out of its sight cone
    // mid-blow.
    f.movePlayer(Vec3(0.0f, 0.0f, -2.0f), 0.0f);  // behind the alien now
    f.manager.update(kDt);
    EXPECT_EQ(alien->state, kMeleePause);
    EXPECT_EQ(alien->attackSlot, -1);
    // The blow misses: pause, slot returned, and the player's life still 100.
    EXPECT_EQ(f.player.life, 100);
}

struct StrikeCase {
    const char* fault;
    int playerState;
    int block;
    float attackerYaw;  // the player faces +z
    int lifeAfter;
    int blockAfter;
};
// The player at the origin faces +z, with the attacker one unit ahead. The guard holds only for an
// attacker yaw of pi, facing him head on. At 0 and at pi/2 the blow lands although the attacker
// stands in front, so the guard goes by the attacker's heading, not its position. A guarded blow
// takes its 10 from block, and a block of 0 guards nothing.
const StrikeCase kStrikes[] = {
    {"not guarding", kPlayerIdle, 40, kPi, 90, 40},
    {"guarding the front", kPlayerBlocking, 40, kPi, 100, 30},
    {"guarding while starting the guard", kPlayerStartBlock, 40, kPi, 100, 30},
    {"struck from behind while guarding", kPlayerBlocking, 40, 0.0f, 90, 40},
    {"struck from the side, within 90 degrees of his heading", kPlayerBlocking, 40, kHalfPi, 90,
     40},
    {"guard value used up", kPlayerBlocking, 0, kPi, 90, 0},
};

TEST(AlienMeleeTest, BlowsFollowTheGuardRule) {
    for (const StrikeCase& c : kStrikes) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        f.movePlayer(Vec3(0.0f), 0.0f);
        f.player.state = c.playerState;
        f.player.block = c.block;
        CAlienMelee* alien = f.melee(0, 0, Vec3(0.0f, 0.0f, 1.0f), c.attackerYaw);
        alien->hitPlayer(10);
        EXPECT_EQ(f.player.life, c.lifeAfter);
        EXPECT_EQ(f.player.block, c.blockAfter);
        EXPECT_EQ(alien->state, kMeleePause);
    }
}

TEST(AlienMeleeTest, DistancesAreManhattanInThePlane) {
    EnemyFixture f;
    f.movePlayer(Vec3(3.0f, 0.0f, 3.0f), kPi);
    // The yaw of pi/4 points straight at the player at (3, 0, 3), so only the distance can keep
    // the alien from attacking.
    CAlienMelee* alien = f.melee(0, 0, Vec3(0.0f), 0.7853982f);
    alien->setAnimState(kMeleeDecide);
    f.manager.update(kDt);
    EXPECT_EQ(alien->state, kMeleeAlarm)
        << "|3| + |3| = 6 is beyond 4.5 although the straight distance is 4.24: chase again";
}

TEST(AlienMeleeTest, CutsceneFreezesStateAndTimerUntilItEnds) {
    EnemyFixture f;
    CAlienMelee* alien = f.melee(0, 0);
    alien->setAnimState(kMeleePause);
    f.manager.update(kDt);
    // One frame in the pause state, so the timer has moved off 0 before the cutscene.
    const float timer = alien->stateTimer;
    ASSERT_GT(timer, 0.0f);
    f.manager.enterCutscene();
    for (int i = 0; i < 90; ++i) {
        f.manager.update(kDt);
    }
    EXPECT_EQ(alien->state, kMeleePause);
    EXPECT_EQ(alien->stateTimer, timer);
    f.manager.leaveCutscene();
    f.manager.update(kDt);
    EXPECT_GT(alien->stateTimer, timer) << "it resumes where it stood";
}

TEST(AlienMeleeTest, TimeFactorScalesEveryStateTimer) {
    EnemyFixture f;
    CAlienMelee* slow = f.melee(0, 0);
    CAlienMelee* fast = f.melee(0, 1);
    slow->timeFactor = 0.9f;
    fast->timeFactor = 1.1f;
    slow->setAnimState(kMeleeLongPause);
    fast->setAnimState(kMeleeLongPause);
    // Half a second scaled by each factor: 0.5 * 0.9 = 0.45 and 0.5 * 1.1 = 0.55.
    f.manager.update(0.5f);
    EXPECT_FLOAT_EQ(slow->stateTimer, 0.45f);
    EXPECT_FLOAT_EQ(fast->stateTimer, 0.55f);
}

TEST(AlienMeleeTest, UnknownTypeTakesTheDefaultsAndSpreadsStayInRange) {
    EnemyFixture f;
    CAlienMelee* unknown = dynamic_cast<CAlienMelee*>(
        f.manager.spawnAlienMelee("", "", "no_such_type", Vec3(0.0f), 0.0f, 0, 0, false, {}));
    // An unknown type name falls back to life 25, speed 5, reach 2.5 and no special attacks.
    EXPECT_EQ(unknown->life, 25);
    EXPECT_EQ(unknown->params.speed, 5.0f);
    EXPECT_EQ(unknown->params.weaponReach, 2.5f);
    EXPECT_TRUE(unknown->params.specialAttacks.empty());
    EXPECT_EQ(unknown->stateNames.size(), 30u) << "the table kept outside any type";

    float low = 10.0f, high = 0.0f;
    // Forty "spread" aliens in group 1, slots 0 to 39. Speed stays in 4 to 6 and timeFactor in 0.9
    // to 1.1, and not all speeds are equal.
    for (int i = 0; i < 40; ++i) {
        IIAAlien* a =
            f.manager.spawnAlienMelee("", "", "spread", Vec3(0.0f), 0.0f, 1, i, false, {});
        low = std::min(low, a->params.speed);
        high = std::max(high, a->params.speed);
        EXPECT_GE(a->timeFactor, 0.9f);
        EXPECT_LE(a->timeFactor, 1.1f);
    }
    EXPECT_GE(low, 4.0f);
    EXPECT_LE(high, 6.0f);
    EXPECT_LT(low, high) << "each alien draws its own speed";
    // A "melee" alien in group 2 gets the speed of 5 exactly, with no spread.
    EXPECT_EQ(f.melee(2, 0)->params.speed, 5.0f) << "no spread, the exact value";
}

TEST(AlienMeleeTest, KnockedUpAlienIsUntouchableUntilItGetsUp) {
    EnemyFixture f;
    CAlienMelee* alien = f.melee(0, 0);
    alien->receiveDamage(5);
    EXPECT_EQ(alien->state, kMeleeKnockedUp);
    std::vector<int> trail;
    // Knocked up, it passes through the air, falls, lands and gets up, untouchable until it
    // decides again.
    ASSERT_TRUE(runUntil(f, 0, 0, kMeleeDecide, 200, &trail));
    EXPECT_EQ(trail, (std::vector<int>{kMeleeKnockedUp, kMeleeInTheAir, kMeleeFalling,
                                       kMeleeLanding, kMeleeGettingUp, kMeleeDecide}));
    EXPECT_FALSE(alien->untouchable);
}

TEST(AlienMeleeTest, WaveAlienWalksItsEntryPathThenHunts) {
    EnemyFixture f;
    const std::vector<Vec3> path = {Vec3(0.0f, 0.0f, 2.0f), Vec3(0.5f, 0.0f, 6.0f)};
    auto* alien = dynamic_cast<CAlienMelee*>(
        f.manager.spawnAlienMelee("", "", "melee", Vec3(0.0f), 0.0f, 0, 0, true, path));
    alien->startWaveEntry();
    ASSERT_TRUE(runUntil(f, 0, 0, kMeleeAlarm, 600));
    // The index is past both points, at 2, before the alarm is reached.
    EXPECT_EQ(alien->waypointIndex, 2) << "both points walked before the alarm";
    EXPECT_LT(manhattanDistanceXZ(alien->position, path[1]), 0.35f);
}

// The chase around scenery. A wall 12 wide stands across z = 10; the
// level's path points lead around its west end and back east:
// 0 (-8, 0, 5), 1 (-8, 0, 15), 2 (0, 0, 18), 3 (8, 0, 30).
TEST(AlienMeleeTest, ChaseAroundAWallFollowsThePathPointsOneByOne) {
    struct Row {
        const char* fault;
        Vec3 from;
        bool following;  // already on the path
        int pathIndex;
        Vec3 target;
        bool followingAfter;
        int pathIndexAfter;  // checked when following after
        Vec3 headsFor;
    };
    const std::vector<Vec3> points = {Vec3(-8.0f, 0.0f, 5.0f), Vec3(-8.0f, 0.0f, 15.0f),
                                      Vec3(0.0f, 0.0f, 18.0f), Vec3(8.0f, 0.0f, 30.0f)};
    // Distances to the points are Manhattan. From the origin they are 13, 23, 18 and 38, so point
    // 0 is the nearest join. For the target (0, 0, 20) the nearest point is 2, so from 0 it steps
    // to 1. For the origin it is point 0, so from 3 it steps back to 2. For (0, 0, 8) they are 11,
    // 15, 10 and 30, so at point 2 it stays.
    const Row rows[] = {
        {"a clear line does not go straight for the target and leave the path",
         Vec3(0.0f, 0.0f, 0.0f), true, 1, Vec3(3.0f, 0.0f, 6.0f), false, -1,
         Vec3(3.0f, 0.0f, 6.0f)},
        {"a blocked line does not join the path at the point nearest the alien",
         Vec3(0.0f, 0.0f, 0.0f), false, -1, Vec3(0.0f, 0.0f, 20.0f), true, 0, points[0]},
        {"on its way to a point the alien does not keep heading for it",
         Vec3(-2.0f, 0.0f, 0.0f), true, 0, Vec3(0.0f, 0.0f, 20.0f), true, 0, points[0]},
        {"at a point short of the target's nearest one it does not step on", points[0], true, 0,
         Vec3(0.0f, 0.0f, 20.0f), true, 1, points[1]},
        {"at a point past the target's nearest one it does not step back", points[3], true, 3,
         Vec3(0.0f, 0.0f, 0.0f), true, 2, points[2]},
        {"at the target's nearest point it does not stay (ping-pong)", points[2], true, 2,
         Vec3(0.0f, 0.0f, 8.0f), true, 2, points[2]},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        CCollisionWorld world;  // outlives the fixture's characters
        auto wall = std::make_unique<CObjeto_colision_LOD>(kTagScenery, CObjeto_colision_LOD::kBox);
        wall->makeBox(12.0f, 4.0f, 1.0f);
        wall->setPosition(0.0f, 0.0f, 10.0f);
        world.addScenery(wall.get());
        world.setWaypoints(points);
        EnemyFixture f;
        // The services are copied, given the world and written back, so the alien's path queries
        // see the wall and points.
        TEnemyServices services = f.manager.services();
        services.collisionWorld = &world;
        f.manager.setServices(services);
        // Facing west, so every heading above asks for a turn.
        CAlienMelee* alien = f.melee(0, 0, r.from, -kHalfPi);
        ASSERT_NE(alien, nullptr);
        alien->followingPath = r.following;
        alien->pathIndex = r.pathIndex;
        // scaledDt is set by hand because moveToward runs outside the manager's update.
        alien->scaledDt = kDt;
        // The heading error is measured before the move, so the check after it shows a turn toward
        // where it heads.
        const float before = std::fabs(angleDifference(alien->yaw, yawFromDirection(r.headsFor - r.from)));
        alien->moveToward(r.target, true);
        EXPECT_EQ(alien->followingPath, r.followingAfter);
        if (r.followingAfter) {
            EXPECT_EQ(alien->pathIndex, r.pathIndexAfter);
        }
        // In every row the alien asks for full speed.
        EXPECT_FLOAT_EQ(alien->forwardRequest, alien->params.speed);
        // Skipped when the alien already stands where it heads, as at point 2, where no direction
        // exists.
        if (manhattanDistanceXZ(r.from, r.headsFor) > 0.0f) {
            const float after =
                std::fabs(angleDifference(alien->yaw, yawFromDirection(r.headsFor - r.from)));
            EXPECT_LT(after, before) << "turns toward where it heads";
        }
        // Characters are destroyed before the wall leaves the world. The world, declared before
        // the fixture, is destroyed after it.
        f.manager.destroyAll();
        world.removeScenery(wall.get());
    }
}

// Chasing a player behind the wall from the point nearest him, the alien
// keeps to that point instead of walking off to the next and back again.
TEST(AlienMeleeTest, ChaseBlockedAtTheNearestPointDoesNotShuttleBetweenPoints) {
    CCollisionWorld world;
    auto wall = std::make_unique<CObjeto_colision_LOD>(kTagScenery, CObjeto_colision_LOD::kBox);
    wall->makeBox(12.0f, 4.0f, 1.0f);
    wall->setPosition(0.0f, 0.0f, 10.0f);
    world.addScenery(wall.get());
    world.setWaypoints({Vec3(-8.0f, 0.0f, 5.0f), Vec3(-8.0f, 0.0f, 15.0f),
                        Vec3(0.0f, 0.0f, 18.0f), Vec3(8.0f, 0.0f, 30.0f)});
    EnemyFixture f;
    TEnemyServices services = f.manager.services();
    services.collisionWorld = &world;
    f.manager.setServices(services);
    // The alien starts on point 2, the point nearest the target (0, 0, 8), which lies behind the
    // wall.
    CAlienMelee* alien = f.melee(0, 0, Vec3(0.0f, 0.0f, 18.0f), kPi);
    ASSERT_NE(alien, nullptr);
    std::vector<int> indices;
    // 300 frames, ten seconds, of moveToward and applyMovement by hand. The index is logged
    // whenever it changes.
    for (int i = 0; i < 300; ++i) {
        alien->scaledDt = kDt;
        alien->moveToward(Vec3(0.0f, 0.0f, 8.0f), true);
        alien->applyMovement(kDt);
        if (indices.empty() || indices.back() != alien->pathIndex) {
            indices.push_back(alien->pathIndex);
        }
    }
    EXPECT_EQ(indices, std::vector<int>{2});
    EXPECT_LT(manhattanDistanceXZ(alien->position, Vec3(0.0f, 0.0f, 18.0f)), 8.0f)
        << "it stays by its point";
    f.manager.destroyAll();
    world.removeScenery(wall.get());
}

TEST(AlienMeleeTest, GunmanFiresAShotThatReachesThePlayer) {
    EnemyFixture f;
    f.movePlayer(Vec3(0.0f, 0.0f, 2.0f), kPi);
    IIAAlien* gunman =
        f.manager.spawnAlienPistolero("", "", "melee", Vec3(0.0f), 0.0f, 0, 0, false, {});
    ASSERT_NE(dynamic_cast<CAlienPistolero*>(gunman), nullptr);
    EXPECT_EQ(gunman->typeId, kAlienPistolero);
    ASSERT_TRUE(runUntil(f, 0, 0, kMeleeAttack, 20));
    EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "cargar_p"), f.sounds.end());
    // Up to 60 frames, two seconds, for the shot to fly and land.
    for (int i = 0; i < 60 && f.player.life == 100; ++i) {
        f.manager.update(kDt);
    }
    EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "bang_alien"), f.sounds.end());
    EXPECT_EQ(f.player.life, 90) << "the shot, not the gunman, hurts";
}

TEST(AlienMeleeTest, BurstHurtsThePlayerAndOtherAliensWithinReachOnly) {
    CCollisionWorld world;  // outlives the fixture's characters
    EnemyFixture f;
    TEnemyServices services = f.manager.services();
    services.collisionWorld = &world;
    f.manager.setServices(services);
    f.player.setCollisionWorld(&world);
    // Facing -x toward the bomber at the origin, 1.5 units off.
    f.movePlayer(Vec3(1.5f, 0.0f, 0.0f), -kHalfPi);  // facing the alien
    // Bullets are read after initFromCatalogue sets them, so the check below sees the burst's gain
    // alone.
    f.player.initFromCatalogue("", "");
    const int bullets = f.player.bullets;

    CAlienMelee* bomber = f.melee(0, 0);
    // In the bomber's own group, 1.5 units on the other side.
    CAlienMelee* near = f.melee(0, 1, Vec3(-1.5f, 0.0f, 0.0f));
    // Out of the group and facing away, so it neither wakes nor joins in.
    CAlienMelee* far = f.melee(1, 0, Vec3(0.0f, 0.0f, -8.0f), kPi);
    bomber->setAnimState(kMeleeSelfDestruct);
    // Up to 80 frames for the self-destruct to end in dying.
    for (int i = 0; i < 80 && bomber->state == kMeleeSelfDestruct; ++i) {
        f.manager.update(kDt);
    }
    EXPECT_EQ(bomber->state, kMeleeDying);
    EXPECT_EQ(f.player.life, 90);
    // The burst takes 10 from the near alien's 25 and nothing from the far one.
    EXPECT_EQ(near->life, 15) << "the burst hurts other aliens as well";
    EXPECT_EQ(far->life, 25);
    // The burst gives one bullet, capped at the player's maximum.
    EXPECT_EQ(f.player.bullets, std::min(bullets + 1, f.player.maxBullets));
}

TEST(AlienMeleeTest, NearlyDeadAlienFleesOrBurstsInAboutFortyPercentOfDecisions) {
    EnemyFixture f;
    f.movePlayer(Vec3(0.0f, 0.0f, 1.5f), kPi);
    constexpr int kDecisions = 4000;
    int flee = 0, burst = 0;
    for (int i = 0; i < kDecisions; ++i) {
        // "spread" attacks in 10 % of the decisions, so the slots matter little.
        IIAAlien* alien =
            f.manager.spawnAlienMelee("", "", "spread", Vec3(0.0f), 0.0f, 0, 0, false, {});
        alien->life = 5;
        alien->setAnimState(kMeleeDecide);
        f.manager.update(kDt);
        flee += alien->state == kMeleeFlee ? 1 : 0;
        burst += alien->state == kMeleeSelfDestruct ? 1 : 0;
        // Slots are reset and their cooldown run out each round, so a taken slot never turns a
        // later decision.
        f.player.resetAttackSlots();
        f.player.attackSlots->update(10.0f);
    }
    // 4000 rounds give a tolerance of 0.03 around 24 % fleeing and 16 % bursting, together the
    // forty percent.
    EXPECT_NEAR(flee / static_cast<double>(kDecisions), 0.24, 0.03);
    EXPECT_NEAR(burst / static_cast<double>(kDecisions), 0.16, 0.03);
}

TEST(AlienMeleeTest, FleeingAlienThatSurvivesBurstsAndGivesABullet) {
    EnemyFixture f;
    f.player.bullets = 0;
    CAlienMelee* alien = f.melee(0, 0);
    alien->setAnimState(kMeleeFlee);
    // Up to 100 frames of fleeing. Surviving the flight ends in bursting with life 0.
    for (int i = 0; i < 100 && alien->state == kMeleeFlee; ++i) {
        f.manager.update(kDt);
    }
    EXPECT_EQ(alien->state, kMeleeDying);
    EXPECT_EQ(alien->life, 0);
    // The burst gives one bullet from 0 whenever the maximum allows any.
    EXPECT_EQ(f.player.bullets, f.player.maxBullets > 0 ? 1 : 0);
}

}  // namespace
