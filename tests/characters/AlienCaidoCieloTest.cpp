// The sky-fallen alien with a fixed clock: fall, impact and getting up take
// 2.2666667 s of its own scaled time, then it alarms its whole group whether
// or not the player is anywhere near; hits and death are the melee alien's.

#include "characters/AlienCaidoCielo.h"
#include "tests/characters/EnemyFixture.h"

#include <gtest/gtest.h>

namespace {

// 38 frames at 30 a second is 1.2667 s of falling, then 0.4 s of impact and 0.6 s of getting up,
// for 2.2667 s in total.
constexpr float kLanding = 38.0f / 30.0f + 0.4f + 0.6f;

CAlienCaidoCielo* fallen(EnemyFixture& f, int group, int index) {
    auto* alien = dynamic_cast<CAlienCaidoCielo*>(
        f.manager.spawnAlienCaidoCielo("", "", "melee", Vec3(0.0f), 0.0f, group, index));
    if (alien != nullptr) {
        alien->timeFactor = 1.0f;
    }
    return alien;
}

struct FallStep {
    const char* fault;
    int state;
    float timer;
    float dt;
    int expected;
};
const FallStep kFallSteps[] = {
    {"the fall lasts 38 frames", kCaidoFalling, 1.2f, 0.05f, kCaidoFalling},
    {"then the impact", kCaidoFalling, 1.25f, 0.02f, kCaidoImpact},
    {"the impact lasts 0.4 s", kCaidoImpact, 0.3f, 0.05f, kCaidoImpact},
    {"then getting up", kCaidoImpact, 0.38f, 0.04f, kCaidoGettingUp},
    {"getting up lasts 0.6 s", kCaidoGettingUp, 0.5f, 0.05f, kCaidoGettingUp},
    {"then the alarm", kCaidoGettingUp, 0.58f, 0.04f, kMeleeRaiseAlarm},
    {"a state reached exactly counts (at least)", kCaidoGettingUp, 0.5f, 0.5f, kMeleeRaiseAlarm},
};

TEST(AlienCaidoCieloTest, LandingStepsFollowTheirTimers) {
    for (const FallStep& c : kFallSteps) {
        SCOPED_TRACE(c.fault);
        EnemyFixture f;
        CAlienCaidoCielo* alien = fallen(f, 0, 0);
        ASSERT_NE(alien, nullptr);
        alien->state = c.state;
        alien->stateTimer = c.timer;
        alien->update(c.dt);
        EXPECT_EQ(alien->state, c.expected);
    }
}

TEST(AlienCaidoCieloTest, AlarmsItsGroupAfterTheLandingInItsOwnTime) {
    // The factor scales its own clock, so clock times factor gives the landing time in its own
    // seconds.
    const float factors[] = {1.0f, 0.9f, 1.1f};
    for (float factor : factors) {
        SCOPED_TRACE(factor);
        EnemyFixture f;  // the player stands 50 units away: never seen
        CAlienCaidoCielo* alien = fallen(f, 0, 0);
        // The mate shares group 0 and should be alerted, while the stranger is in group 1 and
        // should not.
        CAlienMelee* mate = f.melee(0, 1, Vec3(30.0f, 0.0f, 0.0f));
        CAlienMelee* stranger = f.melee(1, 0, Vec3(-30.0f, 0.0f, 0.0f));
        alien->timeFactor = factor;
        EXPECT_EQ(alien->typeId, kAlienCaidoCielo);

        constexpr float dt = 1.0f / 60.0f;
        float clock = 0.0f;
        std::vector<int> trail;
        // At most 600 frames of 1/60 s, which is 10 s, stopping as soon as the mate is alerted.
        for (int frame = 0; frame < 600 && !mate->alerted; ++frame) {
            f.manager.update(dt);
            clock += dt;
            // Only state changes are recorded, so the trail lists each stage once, in order.
            if (trail.empty() || trail.back() != alien->state) {
                trail.push_back(alien->state);
            }
        }
        ASSERT_TRUE(mate->alerted);
        EXPECT_FALSE(stranger->alerted);
        // One frame of slack per stage: each stage starts in the frame after
        // the previous one ended.
        EXPECT_GE(clock * factor, kLanding - 1e-3f);
        EXPECT_LE(clock * factor, kLanding + 4.0f * dt * factor);
        const std::vector<int> expected = {kCaidoFalling, kCaidoImpact, kCaidoGettingUp,
                                           kMeleeRaiseAlarm, kMeleeAlarm};
        EXPECT_EQ(trail, expected);
    }
}

TEST(AlienCaidoCieloTest, HitDuringTheFallReactsAndAlertsLikeAMeleeAlien) {
    EnemyFixture f;
    CAlienCaidoCielo* alien = fallen(f, 0, 0);
    CAlienMelee* mate = f.melee(0, 1);
    alien->update(0.01f);
    ASSERT_EQ(alien->state, kCaidoFalling);
    const Vec3 front(0.0f, 0.0f, 1.0f);
    // A one-point hit from the front interrupts the fall with a front reaction and alerts the rest
    // of the group at once.
    alien->hit(1, &front);
    EXPECT_EQ(alien->state, kMeleeHitFront);
    EXPECT_TRUE(mate->alerted);

    // 200 damage knocks it up. The loop then runs up to 200 frames until its slot is freed.
    alien->receiveDamage(200);
    EXPECT_EQ(alien->state, kMeleeKnockedUp);
    for (int i = 0; i < 200 && f.manager.findAlien(0, 0) != nullptr; ++i) {
        f.manager.update(1.0f / 30.0f);
    }
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr) << "a knocked-up dead alien leaves its slot";
}

TEST(AlienCaidoCieloTest, ResetStartsTheFallAgain) {
    EnemyFixture f;
    CAlienCaidoCielo* alien = fallen(f, 0, 0);
    alien->state = kMeleeChase;
    // Reset from a chase puts it back at the start, so the next update shows it falling again.
    alien->reset();
    alien->update(0.01f);
    EXPECT_EQ(alien->state, kCaidoFalling);
}

}  // namespace
