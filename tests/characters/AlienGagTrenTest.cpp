// The train's gag alien follows the script's run flag: off, away, stopped,
// and once started again back the other way for good, leaving what he
// carries. Hits pass through him; the script's kill bursts him.

#include "characters/AlienGagTren.h"
#include "tests/characters/EnemyFixture.h"
#include "world/Entity.h"
#include "world/Tracker.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CAlienGagTren* spawnGag(EnemyFixture& f, int group = 0, int index = 0) {
    // The spawn string holds four zeros, and timeFactor is fixed at 1 so the 0.1 s frames below
    // are his own time.
    auto* gag =
        dynamic_cast<CAlienGagTren*>(f.manager.spawnAlienGag("", "", "0, 0, 0, 0", group, index));
    if (gag != nullptr) {
        gag->timeFactor = 1.0f;
    }
    return gag;
}

enum class Cue { Run, Stop, Frames };
struct Step {
    Cue cue;
    int frames = 0;
};

// Run and Stop always go to group 0, slot 0. Frames runs that many 0.1 s updates, so 40 frames is
// four seconds.
void play(EnemyFixture& f, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.cue) {
            case Cue::Run:
                f.manager.startGagChase(0, 0);
                break;
            case Cue::Stop:
                f.manager.stopGagChase(0, 0);
                break;
            case Cue::Frames:
                for (int i = 0; i < s.frames; ++i) {
                    f.manager.update(0.1f);
                }
                break;
        }
    }
}

// He spawns facing +z. "dz" is where the last 40 frames took him along z
// (long enough for his speed to settle after a change):
// + away, - back, 0 standing.
TEST(AlienGagTrenTest, FollowsTheRunFlag) {
    const Step run{Cue::Run}, stop{Cue::Stop}, settle{Cue::Frames, 40};
    struct Row {
        const char* fault;
        std::vector<Step> steps;
        int state;
        int dz;
    };
    // The last step of each row is the one measured. The rows show that a stop is ignored before
    // his first run and on the way back, and that a second run reverses him for good.
    const Row rows[] = {
        {"he moved before the cue", {settle, settle}, kGagWaiting, 0},
        {"the cue did not send him off", {settle, run, settle}, kGagRunningAway, +1},
        {"the stop cue did not stop him",
         {settle, run, settle, stop, settle, settle},
         kGagStopped,
         0},
        {"running again did not send him back the other way",
         {settle, run, settle, stop, settle, run, settle},
         kGagRunningBack,
         -1},
        {"a stop cue turned him back again on the way back",
         {settle, run, settle, stop, settle, run, settle, stop, settle},
         kGagRunningBack,
         -1},
        {"a stop cue before he ran made him stop without running",
         {settle, stop, settle, run, settle},
         kGagRunningAway,
         +1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EnemyFixture f;
        CAlienGagTren* gag = spawnGag(f);
        ASSERT_NE(gag, nullptr);
        // The last step is played alone so that dz covers only its frames, after the earlier steps
        // have let his speed settle.
        std::vector<Step> steps = r.steps;
        const Step last = steps.back();
        steps.pop_back();
        play(f, steps);
        const float before = gag->position.z;
        play(f, {last});
        const float dz = gag->position.z - before;
        EXPECT_EQ(gag->state, r.state);
        if (r.dz == 0) {
            EXPECT_NEAR(dz, 0.0f, 0.2f);
        } else {
            // Multiplying by the expected sign turns both directions into a single check: more
            // than one unit the expected way.
            EXPECT_GT(dz * static_cast<float>(r.dz), 1.0f) << "moved " << dz;
        }
        EXPECT_NEAR(gag->position.x, 0.0f, 1e-3f) << "he runs straight";
    }
}

TEST(AlienGagTrenTest, TurningAboutDropsWhatHeCarries) {
    CTrackerManager trackers;
    TWorldServices services;
    services.trackers = &trackers;
    TScopedWorldServices scope(services);
    EnemyFixture f;
    CAlienGagTren* gag = spawnGag(f);
    ASSERT_NE(gag, nullptr);
    auto item = std::make_unique<TEntity>();
    TEntity* carried = item.get();
    // The carried item starts active so that dropping it shows as a change.
    carried->activate();
    gag->meshTrackers.push_back(
        trackers.addTracker(std::make_unique<TTrackerMesh>(gag, std::move(item), Matrix(1.0f))));

    play(f, {{Cue::Frames, 2}, {Cue::Run}, {Cue::Frames, 5}, {Cue::Stop}, {Cue::Frames, 2}});
    EXPECT_TRUE(carried->active) << "he keeps it while he runs off and stops";
    const float yawBefore = gag->yaw;
    // One frame after the second run cue both the drop and the half turn have already happened.
    play(f, {{Cue::Run}, {Cue::Frames, 1}});
    EXPECT_FALSE(carried->active);
    // The half turn is checked as an absolute difference of pi, so turning either way passes.
    EXPECT_NEAR(std::fabs(gag->yaw - yawBefore), kPi, 1e-4f);
    f.manager.destroyAll();  // before the trackers go
}

TEST(AlienGagTrenTest, HitsAndResetLeaveTheScriptInCharge) {
    EnemyFixture f;
    CAlienGagTren* gag = spawnGag(f);
    ASSERT_NE(gag, nullptr);
    play(f, {{Cue::Frames, 1}, {Cue::Run}, {Cue::Frames, 3}});
    const int life = gag->life;
    const Vec3 from = gag->position + Vec3(0.0f, 0.0f, 1.0f);
    // Even a 1000-point blow from straight ahead returns 1, leaves his life as it was, and makes
    // no effect.
    EXPECT_EQ(gag->hit(1000, &from), 1) << "not killed, whatever the blow";
    EXPECT_EQ(gag->life, life);
    f.manager.update(0.1f);
    EXPECT_EQ(gag->state, kGagRunningAway);
    EXPECT_TRUE(f.effects.empty());

    // After reset the state is -1 but the run flag stays set, so two frames later he is running
    // away again.
    gag->reset();
    EXPECT_EQ(gag->state, -1);
    EXPECT_TRUE(gag->run) << "reset only starts his machine over";
    play(f, {{Cue::Frames, 2}});
    EXPECT_EQ(gag->state, kGagRunningAway);
}

TEST(AlienGagTrenTest, KillBurstsHimAndHeLeavesAfterTheDyingWait) {
    EnemyFixture f;
    CAlienGagTren* gag = spawnGag(f, 0, 0);
    ASSERT_NE(gag, nullptr);
    play(f, {{Cue::Frames, 1}, {Cue::Run}, {Cue::Frames, 2}});
    f.manager.killAlien(0, 0);
    EXPECT_EQ(gag->state, kGagDying);
    // The kill adds exactly the one burst effect and no sound yet.
    EXPECT_EQ(f.effects, std::vector<std::string>{"moco_esx.xml"});
    // The second kill comes 0.2 s into the wait. If it restarted the wait, he would still be dying
    // at 0.26 s. The wait ends after 0.25 s and by 0.26 s.
    f.manager.update(0.2f);
    f.manager.killAlien(0, 0);  // does not start the wait over
    f.manager.update(0.05f);
    EXPECT_EQ(gag->state, kGagDying) << "0.25 s is not past the wait";
    EXPECT_TRUE(f.sounds.empty());
    f.manager.update(0.01f);
    EXPECT_EQ(gag->state, kGagRemoved);
    EXPECT_FALSE(gag->active);
    EXPECT_EQ(f.sounds, std::vector<std::string>{"splat"});
    EXPECT_EQ(f.effects.size(), 1u);
    // The slot is freed one update after he reaches the removed state.
    f.manager.update(0.01f);
    EXPECT_EQ(f.manager.findAlien(0, 0), nullptr);
    EXPECT_TRUE(f.manager.noAliensAlive());
}

}  // namespace
