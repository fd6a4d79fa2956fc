// The train riders: they act only with both the train's stop and the
// script's leave, throw one at a time through the manager's TNT slot, give
// the slot back however their throw ends, and when killed clear the sticks
// in flight and have the pre-explosion script run. Then the train itself
// driving real riders through the enemy manager.

#include "characters/AlienTnt.h"
#include "characters/EnemyManager.h"
#include "characters/Tnt.h"
#include "tests/characters/ThrowerFixture.h"
#include "tests/world/TrenFixtures.h"
#include "world/Entity.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// One frame at 30 fps, so loops of 30 * N frames cover N seconds and the 200-frame caps cover
// about 6.7 s.
constexpr float kFrame = 1.0f / 30.0f;

// rider spawns into group 26 with an unscaled clock at a chosen position. acting also sets both
// conditions a rider needs to leave its piece: the train's stop (setReady) and the script's leave
// (grantPermission). acting dereferences the spawn result without checking it.
struct RiderFixture : ThrowerFixture {
    CAlienTnt* rider(int index, const Vec3& at = Vec3(0.0f)) {
        CAlienTnt* alien = manager.spawnAlienTnt("", "", 26, index);
        if (alien != nullptr) {
            alien->timeFactor = 1.0f;
            alien->position = at;
        }
        return alien;
    }
    CAlienTnt* acting(int index, const Vec3& at = Vec3(0.0f)) {
        CAlienTnt* alien = rider(index, at);
        alien->setReady();
        alien->grantPermission();
        return alien;
    }
};

// A truth table over the two conditions: within 4 s, only a rider with both leaves kTntRiding and
// throws. With either one alone it stays put and throws nothing.
TEST(AlienTntTest, RiderLeavesItsPieceOnlyWithTheStopAndTheLeave) {
    struct Row {
        const char* fault;
        bool ready;
        bool permission;
        bool acts;
    };
    const Row rows[] = {
        {"neither", false, false, false},
        {"stopped but no leave", true, false, false},
        {"leave while still running", false, true, false},
        {"both", true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        RiderFixture f;
        CAlienTnt* alien = f.rider(0);
        ASSERT_NE(alien, nullptr);
        EXPECT_EQ(alien->typeId, kAlienTnt);
        EXPECT_EQ(alien->aiTypeName, "alien_tren");
        if (row.ready) {
            alien->setReady();
        }
        if (row.permission) {
            alien->grantPermission();
        }
        f.run(4.0f);
        EXPECT_EQ(alien->state != kTntRiding, row.acts) << alien->state;
        EXPECT_EQ(f.sticksThrown() > 0, row.acts);
    }
}

// Three acting riders run for 12 s. A stick is counted whenever a frame raises the live TNT count.
// most records the largest number of riders in kTntThrow during any single frame, so one frame
// with two throwers makes it 2 and fails the test.
TEST(AlienTntTest, OnlyOneRiderThrowsAtATime) {
    RiderFixture f;
    CAlienTnt* riders[3] = {f.acting(0), f.acting(1, Vec3(2, 0, 0)), f.acting(2, Vec3(4, 0, 0))};
    int most = 0;
    int sticks = 0;
    std::vector<bool> threw(3, false);
    for (int frame = 0; frame < 30 * 12; ++frame) {
        const int before = f.manager.getLiveTntCount();
        f.manager.update(kFrame);
        if (f.manager.getLiveTntCount() > before) {
            ++sticks;
        }
        int throwing = 0;
        for (int i = 0; i < 3; ++i) {
            if (riders[i]->state == kTntThrow) {
                ++throwing;
                threw[static_cast<std::size_t>(i)] = true;
            }
        }
        most = std::max(most, throwing);
    }
    EXPECT_EQ(most, 1);
    EXPECT_GE(sticks, 3);
    EXPECT_EQ(std::count(threw.begin(), threw.end(), true), 3) << "each gets its turn";
}

// The player stands at (3, 0, 12) while the rider is raised 2 units and turned, so the throw
// starts from the hand rather than the origin. The first loop waits only until a stick exists. The
// player then moves away, and the second loop waits for the blast.
TEST(AlienTntTest, StickLeavesTheHandAndLandsWhereThePlayerStood) {
    RiderFixture f;
    f.movePlayer(Vec3(3.0f, 0.0f, 12.0f));
    CAlienTnt* alien = f.acting(0, Vec3(0.0f, 2.0f, 0.0f));
    alien->yaw = 0.4f;
    alien->updateWorldMatrix();
    for (int i = 0; i < 200 && f.manager.getTntListSize() == 0; ++i) {
        f.manager.update(kFrame);
    }
    ASSERT_EQ(f.manager.getLiveTntCount(), 1);
    f.movePlayer(Vec3(-20.0f, 0.0f, 0.0f));  // he runs; the stick keeps its aim
    for (int i = 0; i < 200 && f.explosions.empty(); ++i) {
        f.manager.update(kFrame);
    }
    ASSERT_EQ(f.explosions.size(), 1u);
    EXPECT_EQ(f.explosions[0].name, "tnt");
    EXPECT_EQ(f.explosions[0].damage, 5);
    EXPECT_EQ(f.explosions[0].radius, 3);
    // The blast is reported one unit above its landing point, so that unit is taken off before it
    // is compared with where the player stood.
    const Vec3 blast = f.explosions[0].position - Vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(blast.x, 3.0f, 0.3f);
    EXPECT_NEAR(blast.z, 12.0f, 0.3f);
    EXPECT_NEAR(blast.y, 0.0f, 0.6f) << "one frame of fall past the ground at most";
    EXPECT_EQ(f.markers, 0) << "the landing marker went with the stick";
}

// A hit during a throw returns the remaining life (life - 5), switches to kTntHit, frees tntSlot
// back to -1 and plays the impact sound. After 0.6 s the rider is waiting and touchable again.
// Reaching kTntThrow again within 6 s shows the freed slot can be claimed once more.
TEST(AlienTntTest, HitGivesTheSlotBackAndTheRiderThrowsAgainLater) {
    RiderFixture f;
    CAlienTnt* alien = f.acting(0);
    for (int i = 0; i < 200 && alien->state != kTntThrow; ++i) {
        f.manager.update(kFrame);
    }
    ASSERT_EQ(alien->state, kTntThrow);
    ASSERT_NE(alien->tntSlot, -1);
    const int life = alien->life;
    EXPECT_EQ(alien->hit(5, nullptr), life - 5);
    EXPECT_EQ(alien->state, kTntHit);
    EXPECT_EQ(alien->tntSlot, -1);
    EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "impacto"), f.sounds.end());
    f.run(0.6f);
    EXPECT_EQ(alien->state, kTntWaiting);
    EXPECT_FALSE(alien->untouchable);
    for (int i = 0; i < 30 * 6 && alien->state != kTntThrow; ++i) {
        f.manager.update(kFrame);
    }
    EXPECT_EQ(alien->state, kTntThrow) << "the slot was not lost to the hit";
}

// Both riders compete for the throw slot. The loop stops as soon as either one throws. Destroying
// the thrower through the manager must release its slot, or the other rider would never reach
// kTntThrow within 8 s.
TEST(AlienTntTest, RiderDeletedMidThrowDoesNotKeepTheOnlySlot) {
    RiderFixture f;
    CAlienTnt* first = f.acting(0);
    CAlienTnt* second = f.acting(1);
    for (int i = 0; i < 200 && first->state != kTntThrow && second->state != kTntThrow; ++i) {
        f.manager.update(kFrame);
    }
    // If the first rider is not throwing, the loop ended on the second one, so index 1 is the
    // thrower; destroyAlien takes the index within group 26.
    const int thrower = first->state == kTntThrow ? 0 : 1;
    CAlienTnt* other = thrower == 0 ? second : first;
    f.manager.destroyAlien(26, thrower);
    for (int i = 0; i < 30 * 8 && other->state != kTntThrow; ++i) {
        f.manager.update(kFrame);
    }
    EXPECT_EQ(other->state, kTntThrow);
}

// Both kill paths are checked: killAlien from the manager and a 100-damage hit. Within 0.5 s the
// rider is gone, and the stick in flight is removed without an explosion. Exactly one task,
// tareas_preexplosion_tren, is queued with a 0.5 s delay, and the splat is heard.
TEST(AlienTntTest, KilledRiderClearsTheSticksAndQueuesThePreExplosionTasks) {
    struct Row {
        const char* fault;
        bool byScript;
    };
    const Row rows[] = {{"killed by the manager", true}, {"killed by a hit", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        RiderFixture f;
        f.acting(0);
        // The stick is made directly rather than thrown, so one stick is always in flight when the
        // kill happens, whatever the throw timing.
        f.manager.createTnt(Vec3(0.0f), Vec3(0.0f, 0.0f, 10.0f), 5, 3.0f);
        ASSERT_EQ(f.manager.getLiveTntCount(), 1);
        if (row.byScript) {
            f.manager.killAlien(26, 0);
        } else {
            f.manager.findAlien(26, 0)->hit(100, nullptr);
        }
        f.run(0.5f);
        EXPECT_EQ(f.manager.findAlien(26, 0), nullptr);
        EXPECT_EQ(f.manager.getLiveTntCount(), 0);
        EXPECT_TRUE(f.explosions.empty()) << "the stick is cleared, not set off";
        ASSERT_EQ(f.queued.size(), 1u);
        EXPECT_EQ(f.queued[0].name, "tareas_preexplosion_tren");
        EXPECT_FLOAT_EQ(f.queued[0].delay, 0.5f);
        EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "splat"), f.sounds.end());
        EXPECT_EQ(f.manager.getLiveAlienCount(), 0);
    }
}

// Attaching places the rider at the piece's translation, world[3], and sets its yaw. Following
// adds the offset: (10, 2, 3) + (0.5, 1, 0) = (10.5, 3, 3). With w = 2, the translation (40, 4, 6)
// divides to (20, 2, 3), and the offset makes (20.5, 3, 3). Once the rider has started and stepped
// off its piece, later follow calls no longer move it.
TEST(AlienTntTest, RiderIsCarriedByItsPieceThenHoldsWhereItWasGivenLeave) {
    RiderFixture f;
    CAlienTnt* alien = f.rider(0);
    TEntity piece;
    piece.world[3] = Vec4(10.0f, 2.0f, 3.0f, 1.0f);
    alien->attachToTrainPiece(&piece, Vec3(0.5f, 1.0f, 0.0f), 1.0f);
    EXPECT_EQ(alien->position, Vec3(10.0f, 2.0f, 3.0f)) << "attached at the piece's origin";
    EXPECT_FLOAT_EQ(alien->yaw, 1.0f);
    alien->followTrainPiece();
    EXPECT_EQ(alien->position, Vec3(10.5f, 3.0f, 3.0f));

    piece.world[3] = Vec4(40.0f, 4.0f, 6.0f, 2.0f);  // a homogeneous translation
    alien->followTrainPiece();
    EXPECT_EQ(alien->position, Vec3(20.5f, 3.0f, 3.0f));

    alien->setReady();
    alien->grantPermission();
    f.run(2.0f * kFrame);  // start, then off the piece
    ASSERT_EQ(alien->state, kTntWaiting);
    piece.world[3] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    alien->followTrainPiece();  // the train still calls it every frame
    f.manager.update(kFrame);
    EXPECT_EQ(alien->position, Vec3(20.5f, 3.0f, 3.0f));
}

// A rider shot or killed while still riding must stay at the piece origin for every frame it
// exists. In this loop the test plays the train, calling followTrainPiece before each update. A
// rider that is shot returns to kTntRiding and, without leave, throws nothing.
TEST(AlienTntTest, RiderStruckBeforeItsLeaveStaysOnItsPiece) {
    struct Row {
        const char* fault;
        bool killed;
    };
    const Row rows[] = {{"shot while the train runs", false}, {"killed while the train runs", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        RiderFixture f;
        CAlienTnt* alien = f.rider(0);
        TEntity piece;
        piece.world[3] = Vec4(10.0f, 2.0f, 3.0f, 1.0f);
        alien->attachToTrainPiece(&piece, Vec3(0.0f), 0.0f);
        f.manager.update(kFrame);
        ASSERT_EQ(alien->state, kTntRiding);
        if (row.killed) {
            f.manager.killAlien(26, 0);
        } else {
            alien->hit(1, nullptr);
        }
        // The train places its riders every frame; nothing else may move them.
        for (int i = 0; i < 30 * 4 && f.manager.findAlien(26, 0) != nullptr; ++i) {
            alien->followTrainPiece();
            f.manager.update(kFrame);
            if (f.manager.findAlien(26, 0) != nullptr) {
                ASSERT_EQ(alien->position, Vec3(10.0f, 2.0f, 3.0f)) << "frame " << i;
            }
        }
        if (!row.killed) {
            EXPECT_EQ(alien->state, kTntRiding) << "no leave yet: back to riding";
            EXPECT_EQ(f.sticksThrown(), 0u) << "no throwing from a train on the move";
        }
    }
}

// ---- the train with real riders --------------------------------------------------------

// Forwards the train's alien calls to a real enemy manager.
class ManagerTrenHost : public trenfixtures::RecordingTrenHost {
public:
    // Holds the manager by reference, so the manager must outlive this host.
    explicit ManagerTrenHost(CEnemyManager& manager) : manager_(manager) {}
    ITrenAlien* spawnAlienTnt(const std::string& name, const std::string& second, int group,
                              int index) override {
        return manager_.spawnAlienTnt(name, second, group, index);
    }
    ITrenAlien* findAlienTnt(int group, int index) override {
        // dynamic_cast gives null when the alien in that group and index is not a CAlienTnt, and
        // the train then sees no rider there.
        return dynamic_cast<CAlienTnt*>(manager_.findAlien(group, index));
    }
    void destroyAlien(int group, int index) override { manager_.destroyAlien(group, index); }
    void killGroup(int group) override { manager_.killGroup(group); }
    void purgeTnts() override { manager_.purgeTnts(); }

private:
    CEnemyManager& manager_;
};

// SetUp gives the train its host before loading it. TearDown clears the train first, and only then
// destroys the manager's aliens.
class TrainRidersTest : public trenfixtures::TrenFixture {
protected:
    void SetUp() override {
        TrenFixture::SetUp();
        train_.setHost(&riders_);
        loadTrain();
    }
    void TearDown() override {
        train_.clear();
        enemies_.manager.destroyAll();
        TrenFixture::TearDown();
    }
    CAlienTnt* rider(int index) {
        return dynamic_cast<CAlienTnt*>(enemies_.manager.findAlien(CTren::kAlienGroup, index));
    }
    // The manager and the train advance together in 0.25 s steps, manager first. Since 0.25 is
    // exact in binary, step(3.0f) runs exactly 12 steps.
    void step(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.25f) {
            enemies_.manager.update(0.25f);
            train_.update(0.25f);
        }
    }

    // enemies_ is declared before riders_, so it is constructed first; riders_ binds to its
    // manager during construction.
    ThrowerFixture enemies_;
    ManagerTrenHost riders_{enemies_.manager};
};

// The manager makes a rider hidden; the train shows it when it starts.
TEST_F(TrainRidersTest, RidersAreShownByTheTrainNotByTheirSpawn) {
    // A rider spawned by the manager alone starts inactive at the origin. It is destroyed again so
    // that the instantiate below starts from a clean group.
    CAlienTnt* alone = enemies_.manager.spawnAlienTnt("", "", CTren::kAlienGroup, 5);
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(alone->active) << "shown at the origin before any train carries it";
    EXPECT_EQ(alone->position, Vec3(0.0f));
    enemies_.manager.destroyAlien(CTren::kAlienGroup, 5);

    // instantiate spawns riders 0 to 2 in the train's group, and each of them must come out
    // active.
    train_.instantiate();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(rider(i), nullptr);
        EXPECT_TRUE(rider(i)->active);
    }
}

// After 3 s the train has stopped, yet another 3 s pass without a throw. Once allowAliens gives
// leave, sticks fly within 6 s, and rider 2 holds the position it had when leave was given.
TEST_F(TrainRidersTest, RidersThrowOnlyOnceTheScriptGivesLeaveAfterTheStop) {
    train_.instantiate();
    ASSERT_NE(rider(2), nullptr);
    EXPECT_EQ(enemies_.manager.getGroupAliveCount(CTren::kAlienGroup), 3);
    step(3.0f);
    ASSERT_EQ(train_.getState(), CTren::kStopped);
    step(3.0f);
    EXPECT_EQ(enemies_.sticksThrown(), 0u) << "stopped, but no leave yet";
    EXPECT_EQ(rider(0)->state, kTntRiding);

    train_.allowAliens();
    const Vec3 stand = rider(2)->position;
    step(6.0f);
    EXPECT_GT(enemies_.sticksThrown(), 0u);
    EXPECT_EQ(rider(2)->position, stand);
}

// One rider is killed after leave. resetAliens must bring the group back to three active riders
// that are ready but have no leave. They keep riding until allowAliens is called again.
TEST_F(TrainRidersTest, ResetPutsFreshRidersBackWaitingForLeave) {
    train_.instantiate();
    step(3.0f);
    train_.allowAliens();
    step(4.0f);
    enemies_.manager.killAlien(CTren::kAlienGroup, 1);
    step(1.0f);
    ASSERT_EQ(rider(1), nullptr);

    train_.resetAliens();
    EXPECT_EQ(enemies_.manager.getGroupAliveCount(CTren::kAlienGroup), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(rider(i), nullptr);
        EXPECT_TRUE(rider(i)->ready);
        EXPECT_FALSE(rider(i)->permission) << "a fresh rider waits for the script again";
        EXPECT_TRUE(rider(i)->active);
    }
    // sticksThrown keeps counting across the reset, so only sticks thrown after this baseline
    // count as new.
    const std::size_t sticks = enemies_.sticksThrown();
    step(3.0f);
    EXPECT_EQ(rider(0)->state, kTntRiding);
    train_.allowAliens();
    step(6.0f);
    EXPECT_GT(enemies_.sticksThrown(), sticks);
}

}  // namespace
