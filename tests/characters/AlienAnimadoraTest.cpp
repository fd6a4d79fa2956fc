// The cheerleader with a fixed clock: her bag of four cheers (each once per
// round, in random order), the cheer lengths, the alarm when she hears or
// sees the player, the group alert she answers after its delay, and the
// melee death she shares.

#include "characters/AlienAnimadora.h"
#include "tests/characters/EnemyFixture.h"
#include "world/CollisionWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

// A time factor of 1 makes her clock run in plain seconds. The dynamic_cast gives null if the
// manager built some other type, and the callers check for that.
CAlienAnimadora* cheerleader(EnemyFixture& f, int group, int index, const Vec3& at = Vec3(0.0f)) {
    auto* alien = dynamic_cast<CAlienAnimadora*>(
        f.manager.spawnAlienAnimadora("", "", "0, 0, 0, 0", group, index));
    if (alien != nullptr) {
        alien->timeFactor = 1.0f;
        alien->position = at;
    }
    return alien;
}

TEST(AlienAnimadoraTest, EveryRoundOfFourUsesEachCheerOnce) {
    EnemyFixture f;
    CAlienAnimadora* alien = cheerleader(f, 0, 0);
    ASSERT_NE(alien, nullptr);
    // A fresh bag holds the four cheer states in ascending order.
    EXPECT_EQ(alien->getCheerBag(), (std::vector<int>{29, 30, 31, 32}));
    // Each cheer's length is in frames, indexed from kCheerFirst. The update tests divide these by
    // 30, so, for example, 158 frames last about 5.27 s.
    const float frames[] = {158.0f, 108.0f, 83.0f, 75.0f};
    std::set<std::vector<int>> orders;
    for (int round = 0; round < 40; ++round) {
        std::vector<int> picked;
        for (int i = 0; i < 4; ++i) {
            const int cheer = alien->pickCheer();
            ASSERT_GE(cheer, kCheerFirst);
            ASSERT_LE(cheer, kCheerLast);
            // getCheerLength reports the cheer that was just picked, so every pick can be checked
            // against its own length.
            EXPECT_FLOAT_EQ(alien->getCheerLength(), frames[cheer - kCheerFirst]);
            picked.push_back(cheer);
        }
        EXPECT_EQ(alien->getCheerBag().size(), 4u) << "the bag refills once empty";
        orders.insert(picked);
        std::sort(picked.begin(), picked.end());
        EXPECT_EQ(picked, (std::vector<int>{29, 30, 31, 32})) << "round " << round;
    }
    // Forty rounds drawn from 24 possible orders should give many distinct ones. A fixed order
    // would give exactly one.
    EXPECT_GT(orders.size(), 5u) << "the order is drawn, not fixed";
}

TEST(AlienAnimadoraTest, CheersRunTheirLengthThenTheNextCheerComes) {
    EnemyFixture f;
    CAlienAnimadora* alien = cheerleader(f, 0, 0);
    // The first update leaves her in her first cheer.
    alien->update(0.01f);
    ASSERT_GE(alien->state, kCheerFirst);
    ASSERT_LE(alien->state, kCheerLast);
    std::vector<int> seen = {alien->state};
    for (int i = 0; i < 3; ++i) {
        const int cheer = alien->state;
        const float length = alien->getCheerLength() / 30.0f;
        // Setting the timer 0.03 s short of the end means one 0.02 s step leaves 0.01 s to run,
        // and the next step crosses the end.
        alien->stateTimer = length - 0.03f;
        alien->update(0.02f);
        EXPECT_EQ(alien->state, cheer) << "a cheer runs its whole length";
        alien->update(0.02f);
        EXPECT_NE(alien->state, cheer) << "the next cheer of the round differs";
        // A new cheer starts its timer from zero.
        EXPECT_FLOAT_EQ(alien->stateTimer, 0.0f);
        seen.push_back(alien->state);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<int>{29, 30, 31, 32}));
}

struct CheerStep {
    const char* fault;
    Vec3 player;  // she stands at the origin facing +z
    bool alerted;
    float alertTimer;
    bool cheerOver;  // the timer is past the cheer's length
    // A real state is never negative, so the two sentinels below cannot match one.
    int expected;    // -2: the same cheer; -3: another cheer
};
constexpr int kSameCheer = -2;
constexpr int kOtherCheer = -3;
// Taken together, the rows bound her senses. Behind her, a player at 2 is heard and one at 8 is
// not. Ahead, a player at 8 is seen and one at 50 is not. Noticing the player wins over an ended
// cheer, and once she is alerted the player is ignored until the alert delay.
const CheerStep kCheerSteps[] = {
    {"a player far away leaves her cheering", Vec3(0.0f, 0.0f, 50.0f), false, 0, false, kSameCheer},
    {"a player heard behind her raises the alarm", Vec3(0.0f, 0.0f, -2.0f), false, 0, false,
     kMeleeRaiseAlarm},
    {"a player seen ahead raises the alarm", Vec3(0.0f, 0.0f, 8.0f), false, 0, false,
     kMeleeRaiseAlarm},
    {"a player out of sight behind her goes unnoticed", Vec3(0.0f, 0.0f, -8.0f), false, 0, false,
     kSameCheer},
    {"noticing the player comes before the next cheer", Vec3(0.0f, 0.0f, 8.0f), false, 0, true,
     kMeleeRaiseAlarm},
    {"alerted, she ignores the player until the delay", Vec3(0.0f, 0.0f, 2.0f), true, 0.0f, false,
     kSameCheer},
    {"alerted, she does not change cheers", Vec3(0.0f, 0.0f, 50.0f), true, 0.0f, true, kSameCheer},
    {"alerted, the delay reached gives the alarm", Vec3(0.0f, 0.0f, 50.0f), true, 0.45f, false,
     kMeleeAlarm},
    {"a cheer past its length gives another", Vec3(0.0f, 0.0f, 50.0f), false, 0, true, kOtherCheer},
};

TEST(AlienAnimadoraTest, CheerStepsAnswerThePlayerAndTheAlert) {
    for (const CheerStep& c : kCheerSteps) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        CAlienAnimadora* alien = cheerleader(f, 0, 0);
        ASSERT_NE(alien, nullptr);
        // This update lets her start a cheer, so the case then tests a step taken from inside that
        // cheer.
        alien->update(0.01f);
        const int cheer = alien->state;
        f.movePlayer(c.player);
        alien->alerted = c.alerted;
        alien->alertTimer = c.alertTimer;
        // With a 0.5 s delay and a 0.1 s step, a timer of 0 reaches only 0.1 and she keeps
        // cheering, while 0.45 reaches 0.55 and she sounds the alarm.
        alien->alertDelay = 0.5f;
        // The cheer length is converted from frames to seconds, so this step of 0.1 s carries the
        // timer past the end.
        alien->stateTimer = c.cheerOver ? alien->getCheerLength() / 30.0f : 0.0f;
        alien->update(0.1f);
        if (c.expected == kSameCheer) {
            EXPECT_EQ(alien->state, cheer);
        } else if (c.expected == kOtherCheer) {
            EXPECT_NE(alien->state, cheer);
            EXPECT_GE(alien->state, kCheerFirst);
            EXPECT_LE(alien->state, kCheerLast);
        } else {
            EXPECT_EQ(alien->state, c.expected);
        }
    }
}

// She is asked for with the "melee" AI type, but she still reports "animadora".
TEST(AlienAnimadoraTest, AlwaysTakesHerOwnAITypeAndDiesOutOfHerSlot) {
    EnemyFixture f;
    IIAAlien* alien = f.manager.spawnAlienOfType(kAlienAnimadora, "", "", "melee", Vec3(0.0f), 0.0f,
                                                 0, 0, false, {});
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(alien->aiTypeName, "animadora");
    EXPECT_EQ(alien->typeId, kAlienAnimadora);
    alien->timeFactor = 1.0f;
    alien->update(0.01f);

    const Vec3 front(0.0f, 0.0f, 1.0f);
    // 500 damage from the front leaves no life and starts the dying state.
    EXPECT_LE(alien->hit(500, &front), 0);
    EXPECT_EQ(alien->state, kMeleeDying);
    // 0.2 s is still inside the quarter-second dying wait.
    alien->update(0.2f);
    EXPECT_EQ(alien->state, kMeleeDying) << "the dying wait is a quarter second";
    // After 0.3 s in total she is removed and inactive, yet her slot is only freed on the
    // manager's next update.
    f.manager.update(0.1f);
    ASSERT_NE(f.manager.findAlien(0, 0), nullptr);
    EXPECT_EQ(alien->state, kMeleeRemoved);
    EXPECT_FALSE(alien->active) << "out of the world once the wait is over";
    f.manager.update(0.1f);
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr);
    EXPECT_TRUE(f.manager.noAliensAlive());
    // Her death plays the splat sound.
    EXPECT_NE(std::find(f.sounds.begin(), f.sounds.end(), "splat"), f.sounds.end());
}

TEST(AlienAnimadoraTest, DeadCheerleaderLeavesTheCollisionWorldBeforeHerSlot) {
    // Locals are destroyed in reverse order, so the world is still alive while the fixture tears
    // down its characters.
    CCollisionWorld world;  // outlives the fixture's characters
    EnemyFixture f;
    TEnemyServices services = f.manager.services();
    services.collisionWorld = &world;
    f.manager.setServices(services);
    // This placement string puts her where the sphere query around x = 20 finds her once she has
    // updated.
    IIAAlien* alien = f.manager.spawnAlienAnimadora("", "", "20, 0, 0, 0", 0, 0);
    ASSERT_NE(alien, nullptr);
    alien->timeFactor = 1.0f;
    alien->update(0.01f);
    ASSERT_FALSE(world.queryCharactersInSphere(20.0f, 1.0f, 0.0f, 2.0f).empty());

    const Vec3 front(20.0f, 0.0f, 1.0f);
    alien->hit(500, &front);
    // 0.3 s is past the quarter-second dying wait, so she is removed, and her body must be gone
    // from the world by then.
    alien->update(0.3f);
    ASSERT_EQ(alien->state, kMeleeRemoved);
    EXPECT_TRUE(world.queryCharactersInSphere(20.0f, 1.0f, 0.0f, 2.0f).empty())
        << "a dead cheerleader's body blocks nobody";
}

}  // namespace
