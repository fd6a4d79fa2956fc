// The final boss against a real player and enemy manager, stepped with a
// fixed frame time: its state machine, its weak points, the hit rules of its
// punch and laser, and the end of the game after its death. Its services
// record what it asks of the game as text.

#include "base/MathHelpers.h"
#include "characters/Boss.h"
#include "characters/BossBody.h"
#include "characters/Weakness.h"
#include "tests/characters/EnemyFixture.h"
#include "world/CollisionWorld.h"
#include "world/Entity.h"
#include "world/ExplosionManager.h"
#include "world/Tracker.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixed frame time of one thirtieth of a second; the expected timings below divide frame counts by
// 30.
constexpr float kDt = 1.0f / 30.0f;

// Builds a boss with a real enemy manager, player and collision world, and replaces its services
// with lambdas that log each request as text, stamped with the fixture clock. Tests read the log
// through called, firstCall and count. They move time only through frame, run and runWhileIn, so
// the clock and the manager stay in step.
struct BossFixture {
    BossFixture() {
        // The manager's services are copied, given the fixture's collision world and set back, so
        // every other service stays as the manager had it.
        TEnemyServices services = enemies.manager.services();
        services.collisionWorld = &world;
        enemies.manager.setServices(services);
        enemies.player.setCollisionWorld(&world);
        enemies.player.initFromCatalogue("", "");
        // The tuning must load from the shipped data before createBoss. Values asserted below,
        // such as a life of 500, depend on it.
        EXPECT_TRUE(enemies.manager.loadBossTuning("./data/xml/parametrosBoss.xml"));
        enemies.manager.setBossServices(recording());
        // The place string names z = 285, but IsBuiltAtTheStageCentreWithItsTuning expects the
        // boss at the stage centre, z = 300.
        boss = enemies.manager.createBoss("", "", "-4.5, 48.87, 285, 180");
        // In front of the boss, on its axis.
        enemies.movePlayer(Vec3(-4.5f, 48.87f, 285.0f), 0.0f);
    }

    // Every service becomes a lambda that captures this and appends a readable string to calls;
    // setGameState also stores the state for tests to read. Because of the captured pointer, the
    // fixture must not be copied or moved while a boss holds these services.
    TBossServices recording() {
        TBossServices s;
        s.playSound = [this](const std::string& name, bool restart) {
            add("sound " + name + (restart ? " restart" : ""));
        };
        s.spawnEffect = [this](const std::string& name, const Vec3&) { add("effect " + name); };
        s.spawnExplosion = [this](const Vec3&, const std::string& name) {
            add("explosion " + name);
        };
        // Queued explosions log with the same "queue" prefix as queued scripts. Scripts add their
        // delay, so "queue boss_big" and "queue tutorial_boss 0.000000" stay apart.
        s.queueExplosion = [this](const Vec3&, const std::string& name, float) {
            add("queue " + name);
        };
        s.showSign = [this](const std::string& name, float, float, float) {
            add("sign.show " + name);
        };
        s.hideSign = [this](const std::string& name) { add("sign.hide " + name); };
        s.setHudVisible = [this](bool on) { add(on ? "hud.show" : "hud.hide"); };
        s.setGameState = [this](int state) {
            add("gameState " + std::to_string(state));
            gameState = state;
        };
        s.queueScript = [this](const std::string& name, float delay) {
            add("queue " + name + " " + std::to_string(delay));
        };
        s.clearScriptQueue = [this] { add("script.clearQueue"); };
        s.setCameraMode = [this](int mode) { add("camera " + std::to_string(mode)); };
        s.disableInput = [this] { add("input.disable"); };
        return s;
    }

    // Each entry pairs the clock at the time of the call with its text. The clock only moves in
    // frame, so all calls made during one update share the stamp of that frame's start.
    void add(const std::string& call) { calls.push_back({clock, call}); }
    bool called(const std::string& call) const { return firstCall(call) >= 0.0f; }
    // The clock when the call was first made, -1 when never.
    float firstCall(const std::string& call) const {
        // The log is in call order, so the first match is the earliest call.
        for (const auto& c : calls) {
            if (c.second == call) {
                return c.first;
            }
        }
        return -1.0f;
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const auto& c) { return c.second == call; }));
    }

    // The clock advances after the update, so calls logged during the update carry the time at
    // which the frame began.
    void frame() {
        enemies.manager.update(step);
        clock += step;
    }
    // Frames until the boss leaves `from` (or the limit); the seconds spent.
    float runWhileIn(int from, float limit) {
        const float start = clock;
        // The limit is checked before each frame, so the time returned can pass it by up to one
        // step.
        while (boss->state == from && clock - start < limit) {
            frame();
        }
        return clock - start;
    }
    void run(float seconds) {
        const float end = clock + seconds;
        // The 1e-4 slack keeps float rounding from repeated kDt additions from running one extra
        // frame.
        while (clock < end - 1e-4f) {
            frame();
        }
    }
    // Forces a state and zeroes stateTime, so a transition is timed from the forced entry rather
    // than from whenever the boss got there.
    void enter(int state) {
        boss->setAnimState(state);
        boss->stateTime = 0.0f;
    }

    CCollisionWorld world;  // outlives the characters
    EnemyFixture enemies;
    CFinal_Boss* boss = nullptr;
    float clock = 0.0f;
    float step = kDt;  // the frame time every frame() advances by
    // Tests expect it to stay 2 until the boss's death sequence sets 5.
    int gameState = 2;
    std::vector<std::pair<float, std::string>> calls;
};

// A second createBoss with a place of only three numbers must return null and leave getBoss
// pointing at the first boss.
TEST(BossTest, IsBuiltAtTheStageCentreWithItsTuning) {
    BossFixture f;
    ASSERT_NE(f.boss, nullptr);
    EXPECT_EQ(f.boss->position, Vec3(-4.5f, 48.87f, 300.0f)) << "the place string is not used";
    EXPECT_EQ(f.boss->bossLife, 500);
    EXPECT_EQ(f.boss->state, kBossInit);
    EXPECT_EQ(f.boss->bodyCollision, nullptr) << "the boss has no body capsule";
    EXPECT_EQ(f.enemies.manager.getBossCameraPosition(), f.boss->position);
    EXPECT_EQ(f.enemies.manager.createBoss("", "", "1, 2, 3"), nullptr)
        << "a place of three numbers makes no boss";
    EXPECT_EQ(f.enemies.manager.getBoss(), f.boss) << "and leaves the old one";
}

// One row per transition: the state entered, what the test sets up, the
// state the boss must go to and the window (seconds) in which it must.
struct Transition {
    const char* fault;
    int from;
    std::function<void(BossFixture&)> setup;
    int to;
    // The earliest and latest fields bound the seconds spent in the from state. When from equals
    // to, only the end state is checked.
    float earliest;
    float latest;
};

// Zeroes the attack clock and sets a 100 s interval. No attack becomes due during a transition
// test, so the boss is never pulled into a taunt.
void farAttack(BossFixture& f) {
    f.boss->attackClock = 0.0f;
    f.boss->attackInterval = 100.0f;
}

// Each window is a frame or two wide around the expected duration; for example 4.97 to 5.04 s
// brackets the intro's 5 s at 30 frames a second. In the first row from equals to, so only the
// waiting state after 2 s is checked.
const Transition kTransitions[] = {
    {"the boss does not wait for activar_boss", kBossWaiting, [](BossFixture&) {}, kBossWaiting,
     2.0f, 2.0f},
    {"activation does not start the intro", kBossWaiting,
     [](BossFixture& f) { f.boss->activateFight(); }, kBossIntro, 0.0f, 0.05f},
    {"the intro does not last (duracion + 60) / 30", kBossIntro,
     [](BossFixture& f) { f.boss->active = true; }, kBossIdle, 4.97f, 5.04f},
    {"an idle boss does not turn to a player off its axis", kBossIdle,
     [](BossFixture& f) {
         // A player at x = 10 is off the boss's axis, so an idle boss must turn before anything
         // else.
         farAttack(f);
         f.enemies.movePlayer(Vec3(10.0f, 48.87f, 290.0f));
     },
     kBossRotate, 0.0f, 0.05f},
    {"an idle boss does not decide to walk after its idle time", kBossIdle,
     [](BossFixture& f) {
         farAttack(f);
         // idleDuration counts frames here: 30 of them at 30 a second give the expected 0.97 to
         // 1.04 s.
         f.boss->idleDuration = 30.0f;
     },
     kBossChooseWalk, 0.97f, 1.04f},
    {"an idle boss does not taunt once the attack clock passes", kBossIdle,
     [](BossFixture& f) {
         // An attack clock of 5 s against a 4 s interval is already due, so the taunt must come on
         // the first frame.
         f.boss->attackClock = 5.0f;
         f.boss->attackInterval = 4.0f;
     },
     kBossTaunt, 0.0f, 0.05f},
    {"the rotation does not end in a short idle", kBossRotate, farAttack, kBossIdle, 0.64f, 0.71f},
    {"the taunt does not end in the jump", kBossTaunt, farAttack, kBossJumpToAttack, 5.30f, 5.37f},
    {"the jump does not land in the attack choice", kBossJumpToAttack, farAttack, kBossChooseAttack,
     1.17f, 1.24f},
    {"the missiles do not end in the jump back", kBossMissiles, farAttack, kBossJumpBack, 4.97f,
     5.04f},
    {"the laser does not end in the jump back", kBossLaser, farAttack, kBossJumpBack, 2.64f, 2.71f},
    {"the jump back does not end in idle", kBossJumpBack, farAttack, kBossIdle, 0.90f, 0.97f},
    {"a missed punch does not leave the fist stuck", kBossPunch,
     [](BossFixture& f) {
         // With the punch aimed at the boss's own place and the player far away, the fist touches
         // nothing and must jam.
         f.boss->punchTarget = f.boss->position;
         f.enemies.movePlayer(Vec3(200.0f, 48.87f, 0.0f));
     },
     kBossJammed, 1.00f, 1.07f},
    {"the stuck fist does not free itself", kBossJammed, farAttack, kBossWalkBack, 1.97f, 2.04f},
    {"the walk back does not end in idle", kBossWalkBack, farAttack, kBossIdle, 1.57f, 1.64f},
    {"the fall does not end fallen", kBossFalling, farAttack, kBossFallen, 0.97f, 1.04f},
    {"the fallen boss does not get up", kBossFallen, farAttack, kBossGettingUp, 2.97f, 3.04f},
    {"the boss does not stand again", kBossGettingUp, farAttack, kBossIdle, 0.97f, 1.04f},
};

TEST(BossTest, MainTransitionsHappenOnTime) {
    for (const Transition& row : kTransitions) {
        SCOPED_TRACE(row.fault);
        BossFixture f;
        f.frame();  // out of the initial state
        f.enter(row.from);
        row.setup(f);
        // The limit runs 0.2 s past the window, so a boss stuck in from still ends the loop and
        // then fails the state check.
        const float spent = f.runWhileIn(row.from, row.latest + 0.2f);
        EXPECT_EQ(f.boss->state, row.to);
        if (row.from != row.to) {
            EXPECT_GE(spent, row.earliest);
            EXPECT_LE(spent, row.latest);
        }
    }
}

// Follows the fight from activation through init and waiting into the intro. The sign must appear
// 50/60 s (about 0.83 s) and vanish 110/30 s (about 3.67 s) after the intro starts.
TEST(BossTest, IntroFreezesThePoseUnderTheBossSignAndThenGivesThePlayerItsRange) {
    BossFixture f;
    f.boss->activateFight();
    f.runWhileIn(kBossInit, 1.0f);
    f.runWhileIn(kBossWaiting, 1.0f);
    const float start = f.clock;
    f.runWhileIn(kBossIntro, 6.0f);
    EXPECT_NEAR(f.firstCall("sign.show boss") - start, 50.0f / 60.0f, 0.05f)
        << "the show-off moment counts sixtieths";
    EXPECT_NEAR(f.firstCall("sign.hide boss") - start, 110.0f / 30.0f, 0.05f);
    // One show-off: once the pose thaws it must not freeze and flash again
    // every frame until the intro ends.
    EXPECT_EQ(f.count("sound wahwahwah"), 1);
    EXPECT_EQ(f.count("sign.show boss"), 1);
    EXPECT_EQ(f.count("sign.hide boss"), 1);
    // After the intro the boss animates again, idles for 180 frames and draws its first attack
    // interval from the full-life tier of 20 to 30 s.
    EXPECT_TRUE(f.boss->animate);
    EXPECT_EQ(f.boss->state, kBossIdle);
    EXPECT_FLOAT_EQ(f.boss->idleDuration, 180.0f);
    EXPECT_GE(f.boss->attackInterval, 20.0f) << "full life draws from the first tier";
    EXPECT_LE(f.boss->attackInterval, 30.0f);
}

// Whenever the show-off falls, the fight starts with the boss moving and
// its title gone: the intro's end thaws a freeze that has not thawed yet.
TEST(BossTest, FightStartsMovingAndUnsignedWhereverTheShowOffFalls) {
    struct Row {
        const char* fault;
        float showOff;  // sixtieths
        int signs;      // "boss" signs shown, and hidden
    } const kRows[] = {
        {"the show-off of the shipped data", 50.0f, 1},
        {"a freeze that thaws after the intro's end stays frozen under its sign", 200.0f, 1},
        {"a show-off after the intro's end", 400.0f, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        BossFixture f;
        f.boss->activateFight();
        // The tuning is changed after createBoss but before the intro runs, so the intro reads the
        // new value.
        f.boss->tuning.introShowOff = row.showOff;
        f.runWhileIn(kBossInit, 1.0f);
        f.runWhileIn(kBossWaiting, 1.0f);
        f.runWhileIn(kBossIntro, 6.0f);
        EXPECT_EQ(f.boss->state, kBossIdle);
        // One more second of fight checks that nothing freezes the pose again afterwards.
        f.run(1.0f);
        EXPECT_TRUE(f.boss->animate) << "the pose is frozen";
        EXPECT_TRUE(f.boss->active);
        EXPECT_EQ(f.count("sign.show boss"), row.signs);
        EXPECT_EQ(f.count("sign.hide boss"), row.signs);
    }
}

TEST(BossTest, BossStruckDownDuringItsShowOffTakesItsTitleDown) {
    BossFixture f;
    f.boss->activateFight();
    f.runWhileIn(kBossInit, 1.0f);
    f.runWhileIn(kBossWaiting, 1.0f);
    f.run(1.5f);  // frozen under its sign
    ASSERT_EQ(f.boss->state, kBossIntro);
    ASSERT_FALSE(f.boss->animate);
    ASSERT_TRUE(f.called("sign.show boss"));
    // Forcing vulnerable lets a hit worth the whole life kill the boss in the middle of its intro.
    f.boss->vulnerable = true;
    f.boss->hit(f.boss->bossLife, nullptr);
    EXPECT_EQ(f.boss->state, kBossDying);
    EXPECT_EQ(f.count("sign.hide boss"), 1) << "the title stays into the credits";
    EXPECT_TRUE(f.boss->animate) << "the boss dies frozen";
    // After the dying state, 9 more seconds cover the wait for the credits. gameState must reach 5
    // while the boss sign has still been hidden only once.
    f.runWhileIn(kBossDying, 4.0f);
    f.run(9.0f);
    EXPECT_EQ(f.gameState, 5);
    EXPECT_EQ(f.count("sign.hide boss"), 1);
}

// maxLife 501 splits into thirds at 167 and 334. Each row sits on one side of a boundary, and a
// life exactly on a boundary belongs to the higher tier: 334 draws 20 to 30 s, 167 draws 10 to 20
// s.
TEST(BossTest, AttackIntervalTierFollowsTheLifeThirds) {
    struct Row {
        const char* fault;
        int life;
        float low, high;
    } const kRows[] = {
        {"two thirds exactly is not the first tier", 334, 20.0f, 30.0f},
        {"just below two thirds is not the second tier", 333, 10.0f, 20.0f},
        {"one third exactly is not the second tier", 167, 10.0f, 20.0f},
        {"below one third is not the third tier", 166, 5.0f, 10.0f},
    };
    BossFixture f;
    f.boss->tuning.maxLife = 501.0f;  // thirds of 167 and 334
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        f.boss->bossLife = r.life;
        // Fifty draws per row make an out-of-tier random interval likely to show.
        for (int i = 0; i < 50; ++i) {
            f.boss->chooseAttackInterval();
            EXPECT_GE(f.boss->attackInterval, r.low);
            EXPECT_LE(f.boss->attackInterval, r.high);
        }
        // clampAttackInterval must cut an oversized interval down to exactly the tier's upper
        // bound.
        f.boss->attackInterval = 1000.0f;
        f.boss->clampAttackInterval();
        EXPECT_FLOAT_EQ(f.boss->attackInterval, r.high);
    }
}

// Over 200 cycles of three draws, each attack must come once per cycle, while the first draw of a
// cycle may equal the last draw of the previous one.
TEST(BossTest, AttacksNeverRepeatWithinACycleOfThree) {
    // A fixed seed makes the draws repeat from run to run, so the last check sees the same
    // sequence each time.
    randomSeed(3);
    TBossAttackBag bag;
    bool sawRepeatAcrossCycles = false;
    int last = -1;
    for (int cycle = 0; cycle < 200; ++cycle) {
        bool seen[3] = {false, false, false};
        for (int i = 0; i < 3; ++i) {
            const int a = bag.next();
            ASSERT_GE(a, 0);
            ASSERT_LE(a, 2);
            EXPECT_FALSE(seen[a]) << "cycle " << cycle;
            seen[a] = true;
            if (i == 0 && a == last) {
                sawRepeatAcrossCycles = true;
            }
            last = a;
        }
    }
    EXPECT_TRUE(sawRepeatAcrossCycles) << "the fourth may equal the third";
}

// The missile state is run to its end; each of its five launch moments must fire once. The sounds,
// the launch explosions and the manager's TNT list therefore all count five.
TEST(BossTest, MissileAttackFiresItsFiveMissilesOncePerMoment) {
    BossFixture f;
    f.frame();
    f.enter(kBossMissiles);
    f.boss->missileCount = 1;
    farAttack(f);
    f.runWhileIn(kBossMissiles, 6.0f);
    EXPECT_EQ(f.count("sound misil"), 5) << "misil_5 at 145 frames lies inside 150";
    EXPECT_EQ(f.count("explosion lanzar_misil"), 5);
    EXPECT_EQ(f.enemies.manager.getTntListSize(), 5u);
}

// The missiles in the shipped arena: its floor and its explosions.
struct ArenaMissileFixture : BossFixture {
    ArenaMissileFixture() {
        EXPECT_TRUE(world.loadGround("./data/nivel_0/", "objetos_colision_suelo.xml"));
        TExplosionServices blast;
        blast.collision = &world;
        explosions.setServices(blast);
        EXPECT_TRUE(explosions.loadDefinitions());
        TEnemyServices services = enemies.manager.services();
        services.spawnExplosion = [this](const Vec3& at, const std::string& name, int kind,
                                         int radius, int damage) {
            blasts.push_back(at);
            return explosions.spawn(at, name, kind, radius, damage);
        };
        services.createMarker = [this](const Vec3& at) {
            markers.push_back(at);
            // Marker ids are 1-based positions in the list, so no marker gets id 0.
            return static_cast<int>(markers.size());
        };
        services.removeMarker = [](int) {};
        enemies.manager.setServices(services);
    }
    CExplosionManager explosions;
    std::vector<Vec3> blasts;
    std::vector<Vec3> markers;
};

struct MissileLandingCase {
    const char* fault;
    float distance;  // from the third missile's target, across the arena
    int lifeAfter;
};
// The player starts at 100 life and a hit leaves him 70. The rows stand 0.5, 1.5 and 3.5 units
// across from the third target to find where the blast stops reaching him.
const MissileLandingCase kMissileLandings[] = {
    {"a missile landing by his feet burst over his head", 0.5f, 70},
    {"a missile landing within its radius of his body spared him", 1.5f, 70},
    {"a missile landing farther than its radius hurt him", 3.5f, 100},
};

// The arena's floor lies at 48.87 under the five targets; the hero stands
// by the third one (-4.512, 260) through the whole attack, at 20, 30 and 60
// frames a second: a blast is on its marker whatever the frame time.
TEST(BossTest, MissilesBurstOnTheArenaFloorWhereTheHeroStands) {
    // Each landing case runs at 20, 30 and 60 frames a second, each with a fresh fixture.
    for (const float step : {0.05f, 1.0f / 30.0f, 1.0f / 60.0f}) {
        for (const MissileLandingCase& c : kMissileLandings) {
            SCOPED_TRACE(std::string(c.fault) + " at step " + std::to_string(step));
            ArenaMissileFixture f;
            f.step = step;
            f.frame();
            f.enter(kBossMissiles);
            f.boss->missileCount = 1;
            farAttack(f);
            f.enemies.movePlayer(Vec3(-4.512f + c.distance, 48.87f, 260.0f));
            f.runWhileIn(kBossMissiles, 6.0f);
            f.run(2.0f);  // the last missile's flight
            ASSERT_EQ(f.blasts.size(), 5u);
            ASSERT_EQ(f.markers.size(), 5u);
            for (std::size_t i = 0; i < 5; ++i) {
                SCOPED_TRACE(i);
                // Markers must lie within 0.2 of the floor, and blasts about one unit above it
                // within 0.75. Each blast must be within 0.05 of its marker horizontally.
                EXPECT_NEAR(f.markers[i].y, 48.87f, 0.2f) << "the marker floats over the ground";
                EXPECT_NEAR(f.blasts[i].y, 48.87f + 1.0f, 0.75f) << "the blast bursts in the air";
                const Vec3 off = f.blasts[i] - f.markers[i];
                EXPECT_LT(std::hypot(off.x, off.z), 0.05f) << "the blast bursts beside its marker";
            }
            EXPECT_EQ(f.enemies.player.life, c.lifeAfter);
        }
    }
}

// Two weak-point hits in one frame must each show an effect yet fell the boss once. This happens
// only from the idle, walk and taunt states; from the intro, an attack or the fallen state the
// request is dropped. weakPointFound is set either way.
TEST(BossTest, WeakPointHitFellsTheStandingBossOnly) {
    struct Row {
        const char* fault;
        int state;
        bool falls;
    } const kRows[] = {
        {"an idle boss does not fall", kBossIdle, true},
        {"a walking boss does not fall", kBossWalkForward, true},
        {"a taunting boss does not fall", kBossTaunt, true},
        {"the intro remembers the hit", kBossIntro, false},
        {"an attack remembers the hit", kBossMissiles, false},
        {"a fallen boss falls again", kBossFallen, false},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        BossFixture f;
        f.frame();
        f.enter(r.state);
        farAttack(f);
        f.boss->active = true;
        // A weak point's hit is expected to return 0, and bossLife stays at 500.
        EXPECT_EQ(f.boss->weakPoints[0]->hit(10, nullptr), 0);
        f.boss->weakPoints[1]->hit(10, nullptr);  // both in one frame: one fall
        EXPECT_EQ(f.count("effect boss_hit.xml"), 2) << "every hit shows";
        f.frame();
        EXPECT_EQ(f.boss->state == kBossFalling, r.falls);
        EXPECT_EQ(f.boss->vulnerable, r.falls);
        EXPECT_FALSE(f.boss->weakPointHitPending) << "the request is never kept";
        EXPECT_TRUE(f.boss->weakPointFound);
        EXPECT_EQ(f.boss->bossLife, 500) << "a weak point takes no life";
    }
}

// Weak points count as exposed while the boss stands and not while it falls. After a frame at a
// new place, both they and their hit objects must follow the boss.
TEST(BossTest, WeakPointsFollowTheCalvesAndSitOnlyOnTheStandingBossAsTargets) {
    BossFixture f;
    f.frame();
    f.enter(kBossIdle);
    EXPECT_TRUE(f.boss->areWeakPointsExposed());
    f.enter(kBossFalling);
    EXPECT_FALSE(f.boss->areWeakPointsExposed());
    f.boss->position = Vec3(1.0f, 2.0f, 3.0f);
    f.frame();
    // Without a skeleton the bones read as the boss's own place.
    EXPECT_EQ(f.boss->weakPoints[0]->position, f.boss->position);
    EXPECT_EQ(f.boss->weakPoints[0]->hitObject->getPosition(), f.boss->position);
    EXPECT_EQ(f.boss->weakPoints[0]->boneName, "Bip02 L Calf");
    EXPECT_EQ(f.boss->weakPoints[1]->boneName, "Bip02 R Calf");
}

// Four phases: a standing boss, a fallen vulnerable boss hit after 1 s of lying, its reaction and
// remaining fall, then a jammed boss.
TEST(BossTest, BlowsHurtOnlyTheFallenOrStuckBoss) {
    BossFixture f;
    f.frame();
    f.enter(kBossIdle);
    // A standing boss's hit returns its life unchanged.
    EXPECT_EQ(f.boss->hit(50, nullptr), 500) << "a standing boss takes nothing";

    f.enter(kBossFallen);
    f.boss->vulnerable = true;
    f.run(1.0f);
    // Once fallen and vulnerable, a 50 hit returns 450. It starts the reaction with the fallen
    // clock kept near 1 s and makes the boss untouchable.
    EXPECT_EQ(f.boss->hit(50, nullptr), 450);
    EXPECT_EQ(f.boss->state, kBossHitWhileFallen);
    EXPECT_NEAR(f.boss->fallClock, 1.0f, 0.05f);
    EXPECT_TRUE(f.boss->untouchable);
    EXPECT_TRUE(f.called("sound impacto_robot"));
    // The reaction (20 frames) is fallen time too: back to lying, clock on.
    f.runWhileIn(kBossHitWhileFallen, 2.0f);
    EXPECT_EQ(f.boss->state, kBossFallen);
    // stateTime resumes at 1 s plus the 20-frame reaction, about 1.67 s.
    EXPECT_NEAR(f.boss->stateTime, 1.0f + 20.0f / 30.0f, 0.05f);
    EXPECT_FALSE(f.boss->untouchable);
    const float start = f.clock;
    f.runWhileIn(kBossFallen, 4.0f);
    // Having already lain about 1.67 s, the boss must get up within the remaining 3 - 1.6 = 1.4 s;
    // the reaction time counts toward the fall.
    EXPECT_LE(f.clock - start, 3.0f - 1.6f) << "hits do not lengthen the fall";

    f.enter(kBossJammed);
    f.boss->vulnerable = true;
    // While jammed, a hit far larger than the life leaves exactly 1.
    EXPECT_EQ(f.boss->hit(1000, nullptr), 1) << "the boss cannot die with its fist stuck";
    EXPECT_EQ(f.boss->state, kBossJammed);
}

// Hits while fallen carry the fallen time over: whatever the hits, the boss
// gets up once "duracion_idle_caida" (3 s) of fallen time, reactions
// included, has passed since it landed.
TEST(BossTest, HitsWhileFallenNeitherShortenNorLengthenTheFall) {
    struct Row {
        const char* fault;
        std::vector<float> hitsAt;  // seconds since it landed
        float upAt;
    };
    const Row rows[] = {
        {"no hit", {}, 3.0f},
        {"one hit", {1.0f}, 3.0f},
        {"a second hit counted the time before the first twice", {0.5f, 1.5f}, 3.0f},
        {"three hits counted earlier time again and again", {0.3f, 1.2f, 2.0f}, 3.0f},
        {"a reaction that runs past the fall time ends it at once", {2.8f}, 2.8f + 20.0f / 30.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        BossFixture f;
        f.frame();
        f.enter(kBossFallen);
        f.boss->vulnerable = true;
        farAttack(f);
        const float landed = f.clock;
        std::size_t next = 0;
        while (f.boss->state != kBossGettingUp && f.clock - landed < 6.0f) {
            // The 1e-4 slack lets a hit land on the frame whose clock reaches its time despite
            // float rounding.
            if (next < r.hitsAt.size() && f.clock - landed >= r.hitsAt[next] - 1e-4f) {
                // Hit times are spaced more than the 20-frame reaction apart, so each hit must
                // find the boss lying.
                ASSERT_EQ(f.boss->state, kBossFallen) << "hit " << next;
                f.boss->hit(5, nullptr);
                ++next;
            }
            f.frame();
        }
        EXPECT_EQ(next, r.hitsAt.size());
        EXPECT_EQ(f.boss->state, kBossGettingUp);
        // 0.07 s is about two frames at 30 a second.
        EXPECT_NEAR(f.clock - landed, r.upAt, 0.07f);
    }
}

// The beam model rides on the boss's tracker: it is lit while the laser
// fires and must be dark whenever the boss leaves the laser state.
TEST(BossTest, LeavingTheLaserStateTurnsTheBeamOff) {
    struct Row {
        const char* fault;
        float shotEndFrames;  // "fin_disparo"
        float firstStep;      // the first frame time in the state
        float laterSteps;     // the frame time after it
    };
    const Row rows[] = {
        {"the game's timings", 58.0f, kDt, kDt},
        {"a shot window that runs to the end of the state", 200.0f, kDt, kDt},
        {"one long frame past the window and the state", 58.0f, 0.9f, 2.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        // The tracker manager is published through a scoped TWorldServices before the fixture is
        // built and stays in scope for the whole row.
        CTrackerManager trackers;
        TWorldServices services;
        services.trackers = &trackers;
        TScopedWorldServices scope(services);
        BossFixture f;
        auto item = std::make_unique<TEntity>();
        TEntity* beam = item.get();
        // The beam entity is moved into a mesh tracker attached to the boss, and the manager keeps
        // the tracker. The test keeps only a raw pointer, to read active.
        f.boss->meshTrackers.push_back(trackers.addTracker(
            std::make_unique<TTrackerMesh>(f.boss, std::move(item), Matrix(1.0f))));
        f.frame();
        EXPECT_FALSE(beam->active) << "dark before any shot";
        f.enter(kBossLaser);
        farAttack(f);
        f.boss->tuning.laserShotEnd = r.shotEndFrames;
        bool lit = false;
        float step = r.firstStep;
        for (int i = 0; i < 300 && f.boss->state == kBossLaser; ++i) {
            // The manager is stepped directly so the first frame time can differ from the rest.
            // This lets the third row cross both the shot window and the whole state in two
            // frames.
            f.enemies.manager.update(step);
            step = r.laterSteps;
            // Records whether the beam was on in any frame spent in the laser state.
            lit = lit || beam->active;
        }
        EXPECT_TRUE(lit) << "the beam never lit";
        EXPECT_EQ(f.boss->state, kBossJumpBack);
        EXPECT_FALSE(beam->active) << "the beam stays lit through the jump back";
        f.enemies.manager.destroyAll();  // before the trackers go
    }
}

// The arena around the stage centre (-4.5, 48.87, 300): 15 units on the +z
// side ("limite_alejar"), 10.7 on the other ("limite_acercar"); one step is
// "speed_fw" (7.757) whichever the direction. The boss faces -z (yaw pi).
TEST(BossTest, ArenaCheckFreesTheStepsThatStayInsideTheLimits) {
    struct Row {
        const char* fault;
        Vec3 offset;  // from the centre
        float yaw;
        // The yaw chooses which way is ahead: at pi, ahead is toward -z and the near limit.
        float walked;  // seconds into a 1 s walk; < 0: the full step
        // room is 0 when both steps fit, 1 when only the step ahead fits, 2 when only the step
        // back fits, and -1 when neither fits. For example, at z + 10 facing -z, a step back
        // reaches 17.76 past the 15 limit while the step ahead reaches 2.24, so room is 1.
        int room;
    };
    const Row rows[] = {
        {"at the centre both steps stay inside", Vec3(0.0f), kPi, -1.0f, 0},
        {"near the -z edge the step ahead leaves", Vec3(0.0f, 0.0f, -5.0f), kPi, -1.0f, 2},
        {"near the +z edge the step back leaves (the far limit)", Vec3(0.0f, 0.0f, 10.0f), kPi,
         -1.0f, 1},
        {"turned about, the same place frees the other step", Vec3(0.0f, 0.0f, 10.0f), 0.0f,
         -1.0f, 2},
        {"far to the side neither step stays inside", Vec3(20.0f, 0.0f, 0.0f), kPi, -1.0f, -1},
        {"half-way through a walk only the rest of the step counts", Vec3(0.0f, 0.0f, -5.0f), kPi,
         0.5f, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        BossFixture f;
        f.boss->position = Vec3(-4.5f, 48.87f, 300.0f) + r.offset;
        f.boss->yaw = r.yaw;
        // stateTime is the time already walked. checkArena(true) counts only what is left: half of
        // 7.757 from z - 5 reaches -8.88, inside -10.7, so both steps fit.
        f.boss->stateTime = r.walked < 0.0f ? 0.0f : r.walked;
        EXPECT_EQ(f.boss->checkArena(r.walked >= 0.0f), r.room);
    }
}

// The walk states by the room the arena leaves: the choice of a walk, the
// stop at an edge, the taunt when the boss is boxed in.
TEST(BossTest, WalksGoWhereTheArenaLeavesRoom) {
    struct Row {
        const char* fault;
        int from;
        Vec3 offset;  // from the centre
        int to;
        int speedSign;  // of the boss's speed after the frame; 0: not checked
    };
    const Row rows[] = {
        {"room only ahead does not choose the forward walk", kBossChooseWalk,
         Vec3(0.0f, 0.0f, 10.0f), kBossWalkForward, 0},
        {"room only behind does not choose the backward walk", kBossChooseWalk,
         Vec3(0.0f, 0.0f, -5.0f), kBossWalkBackward, 0},
        {"no room at all does not taunt", kBossChooseWalk, Vec3(20.0f, 0.0f, 0.0f), kBossTaunt, 0},
        {"the forward walk does not step ahead", kBossWalkForward, Vec3(0.0f), kBossWalkForward,
         1},
        {"the backward walk does not step back", kBossWalkBackward, Vec3(0.0f), kBossWalkBackward,
         -1},
        {"the forward walk does not stop at the edge ahead", kBossWalkForward,
         Vec3(0.0f, 0.0f, -5.0f), kBossIdle, 0},
        {"the backward walk does not stop at the edge behind", kBossWalkBackward,
         Vec3(0.0f, 0.0f, 10.0f), kBossIdle, 0},
        {"a walk boxed in does not taunt", kBossWalkForward, Vec3(20.0f, 0.0f, 0.0f), kBossTaunt,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        BossFixture f;
        f.frame();
        f.boss->position = Vec3(-4.5f, 48.87f, 300.0f) + r.offset;
        // Facing -z, the player set below straight ahead leaves no turn to make, so the walk logic
        // alone decides the next state.
        f.boss->yaw = kPi;
        f.boss->updateWorldMatrix();
        // On the boss's axis, ahead of it: no turn to make.
        f.enemies.movePlayer(f.boss->position + Vec3(0.0f, 0.0f, -30.0f));
        f.enter(r.from);
        farAttack(f);
        // An idleDuration of 5 makes an idle entry detectable, since a stop at the edge must reset
        // it to tuning.idleLong.
        f.boss->idleDuration = 5.0f;
        f.frame();
        EXPECT_EQ(f.boss->state, r.to);
        if (r.to == kBossIdle) {
            EXPECT_FLOAT_EQ(f.boss->idleDuration, f.boss->tuning.idleLong) << "a long idle";
            // A stop at the edge must also restart stateTime, within a frame.
            EXPECT_NEAR(f.boss->stateTime, 0.0f, kDt);
        }
        if (r.speedSign != 0) {
            // speedSign checks the direction of the step: positive ahead, negative back.
            EXPECT_GT(f.boss->speed * static_cast<float>(r.speedSign), 0.0f);
        }
    }
}

// After one frame, places the player 20 units from the boss along the beam's yaw. fire positions
// the laser box there and runs one hit test; each unguarded hit is expected to cost the player 30
// life.
struct BeamFixture : BossFixture {
    BeamFixture() {
        frame();
        // The beam reaches 90 units from the boss along its yaw.
        enemies.movePlayer(boss->position + directionFromYaw(kBeamYaw) * 20.0f);
    }
    void fire() {
        boss->placeBox(*boss->laserBox, boss->position, kBeamYaw);
        boss->laserHitTest(*boss->laserBox, 30.0f);
    }
    static constexpr float kBeamYaw = 3.1415927f;
};

TEST(BossTest, LaserHurtsAnUnguardedPlayerOnceAndKillsAliens) {
    BeamFixture f;
    // An alien 40 units along -z from the boss lies in the beam's path.
    CAlienMelee* alien = f.enemies.melee(0, 0, f.boss->position + Vec3(0.0f, 0.0f, -40.0f));
    ASSERT_NE(alien, nullptr);
    f.fire();
    EXPECT_EQ(f.enemies.player.life, 70);
    EXPECT_LE(alien->life, 0) << "every alien in the beam dies";
    f.fire();
    EXPECT_EQ(f.enemies.player.life, 70) << "an untouchable player is not struck again";
    // Clearing untouchable by hand ends the player's hit reaction without stepping frames.
    f.enemies.player.untouchable = false;
    f.fire();
    EXPECT_EQ(f.enemies.player.life, 40) << "once the reaction is over the beam hurts again";
}

TEST(BossTest, LaserSparesAGuardingPlayer) {
    BeamFixture f;
    f.enemies.player.state = kPlayerBlocking;
    // The guard value is saved to check that a blocked beam costs neither life nor guard, while
    // its impact explosion still shows.
    const int block = f.enemies.player.block;
    f.fire();
    EXPECT_EQ(f.enemies.player.life, 100);
    EXPECT_EQ(f.enemies.player.block, block) << "the guard takes nothing either";
    EXPECT_TRUE(f.called("explosion impacto_laser"));
}

TEST(BossTest, PunchThatTouchesThePlayerHurtsOnceAndSendsTheBossBack) {
    BossFixture f;
    f.frame();
    f.enter(kBossChooseAttack);
    farAttack(f);
    // Force the punch: the bag has given missiles and laser already.
    f.boss->attackBag.used = {false, true, true};
    f.boss->attackBag.step = 2;
    // With the player at z = 255, the punch target is expected at z = 270, 15 units short of him
    // on the boss's side.
    f.enemies.movePlayer(Vec3(-4.512f, 48.87f, 255.0f));
    f.frame();
    ASSERT_EQ(f.boss->state, kBossPunch);
    EXPECT_EQ(f.boss->punchTarget, Vec3(-4.512f, 48.87f, 270.0f));
    EXPECT_NEAR(std::fabs(f.boss->punchYaw), 3.1415927f, 1e-4f)
        << "facing the player from the target";
    f.runWhileIn(kBossPunch, 2.0f);
    EXPECT_TRUE(f.boss->punchConnected);
    // The fist's two hit boxes both touch the player, yet he loses 30 only once.
    EXPECT_EQ(f.enemies.player.life, 70) << "two boxes, one blow";
    EXPECT_EQ(f.boss->state, kBossWalkBack);
    EXPECT_FALSE(f.boss->vulnerable);
    EXPECT_TRUE(f.called("explosion hit_boss"));
}

// The leaps and the fall turn the robot to their heading over their move
// window at an even pace, whatever the frame rate: a turn bounded per frame
// falls short at twenty frames a second, and the window's end swung the
// robot round in one frame.
TEST(BossTest, LeapsAndTheFallTurnTheRobotByTheEndOfTheirWindowAtAnyFrameRate) {
    struct Row {
        const char* fault;
        int state;
        float startYaw;
        float goal;  // the heading the window turns it to
        float windowStart;
        float windowEnd;  // seconds
    } const rows[] = {
        {"the jump to the attack place", kBossJumpToAttack, 3.1415927f - 2.0f, 3.1415927f,
         6.0f / 30.0f, 24.0f / 30.0f},
        {"the punch's leap", kBossPunch, 3.1415927f, 0.5f, 6.0f / 30.0f, 20.0f / 30.0f},
        {"the fall", kBossFalling, 3.1415927f - 2.5f, 3.1415927f, 6.0f / 30.0f, 24.0f / 30.0f},
    };
    for (const Row& r : rows) {
        for (const float step : {1.0f / 20.0f, 1.0f / 30.0f, 1.0f / 60.0f}) {
            SCOPED_TRACE(std::string(r.fault) + " at " + std::to_string(1.0f / step) + " fps");
            BossFixture f;
            f.step = step;
            f.frame();
            farAttack(f);
            f.enemies.movePlayer(Vec3(60.0f, 48.87f, 300.0f));
            f.boss->punchTarget = Vec3(-4.512f, 48.87f, 270.0f);
            f.boss->punchYaw = r.goal;
            f.boss->yaw = r.startYaw;
            f.enter(r.state);
            const float turn = std::fabs(angleDifference(r.startYaw, r.goal));
            // The window's first frame may fall up to a frame into it.
            const float evenStep = turn * step / (r.windowEnd - r.windowStart - step);
            float before = f.boss->yaw;
            float largest = 0.0f;
            while (f.boss->state == r.state && f.boss->stateTime < r.windowEnd + 0.5f) {
                f.frame();
                largest = std::max(largest, std::fabs(angleDifference(before, f.boss->yaw)));
                before = f.boss->yaw;
                // From the window's end on, while still in the state, the yaw must equal the goal
                // to within 1e-3 rad.
                if (f.boss->stateTime >= r.windowEnd - 1e-4f && f.boss->state == r.state) {
                    EXPECT_NEAR(angleDifference(f.boss->yaw, r.goal), 0.0f, 1e-3f)
                        << "not turned by the window's end, at " << f.boss->stateTime << " s";
                }
            }
            // The 2% and 1e-4 margins absorb rounding in the frames that straddle the window's
            // edges.
            EXPECT_LE(largest, evenStep * 1.02f + 1e-4f) << "the robot swings round";
        }
    }
}

// The walk back from the punch takes the robot on the straight way from
// where it punched to the stage's centre and turns it to the centre's
// heading, as far as its clip has walked of the way, whichever way it
// punched: it is at the centre, facing the centre's way, when the walk has
// walked it all, and goes no farther.
struct WalkingBoss : CFinal_Boss {
    using CFinal_Boss::applyRootMotion;
    using CFinal_Boss::CFinal_Boss;
};

// Builds a standalone boss and steps it once from a connected punch into the walk back. It then
// feeds 20 equal root-motion steps that add up to kBossWalkBackTravel. Each step must move the
// robot a twentieth of the straight distance from the punch place to the centre, about 30 / 20 =
// 1.5 units.
TEST(BossTest, WalkBackCarriesTheRobotFromItsPunchToTheCentre) {
    const float punchYaws[] = {3.1415927f, 1.5707964f, 0.3f, -2.0f};
    for (const float punchYaw : punchYaws) {
        SCOPED_TRACE("punched at yaw " + std::to_string(punchYaw));
        BossFixture f;
        WalkingBoss boss(&f.enemies.manager);
        const Vec3 punched(-4.512f, 48.87f, 270.0f);
        boss.position = punched;
        boss.yaw = punchYaw;
        boss.setAnimState(kBossPunch);
        boss.punchConnected = true;
        // stateTime of 2 s puts the punch past its end, so one step moves the boss on to the walk
        // back.
        boss.stateTime = 2.0f;
        boss.step(kDt);
        ASSERT_EQ(boss.state, kBossWalkBack);
        const Vec3 centre(-4.5f, 48.87f, 300.0f);
        const float stride = glm::length(centre - punched) / 20.0f;
        for (int i = 0; i < 20; ++i) {
            const Vec3 before = boss.position;
            boss.applyRootMotion(Vec3(0.0f, 0.0f, -kBossWalkBackTravel / 20.0f));
            EXPECT_NEAR(glm::length(boss.position - before), stride, 1e-3f) << "step " << i;
        }
        EXPECT_LT(glm::length(boss.position - centre), 1e-3f);
        EXPECT_NEAR(angleDifference(boss.yaw, 3.1415927f), 0.0f, 1e-4f);
        // Three more units of root motion past the clip's travel must leave the robot at the
        // centre.
        boss.applyRootMotion(Vec3(0.0f, 0.0f, -3.0f));
        EXPECT_LT(glm::length(boss.position - centre), 1e-3f) << "walked on past the centre";
    }
}

// A punch with the player 60 units to the side misses. The boss jams, becomes vulnerable and
// places two fist obstacles; when the jam ends, the obstacles are removed and vulnerability goes.
TEST(BossTest, MissedPunchLeavesTheFistStuckBehindObstacles) {
    BossFixture f;
    f.frame();
    f.enter(kBossPunch);
    farAttack(f);
    f.boss->punchTarget = Vec3(-4.512f, 48.87f, 270.0f);
    f.boss->punchYaw = 3.1415927f;
    f.enemies.movePlayer(Vec3(60.0f, 48.87f, 300.0f));
    f.runWhileIn(kBossPunch, 2.0f);
    EXPECT_EQ(f.boss->state, kBossJammed);
    EXPECT_TRUE(f.boss->vulnerable);
    EXPECT_NE(f.boss->fistObstacles[0], nullptr);
    EXPECT_NE(f.boss->fistObstacles[1], nullptr);
    EXPECT_EQ(f.enemies.player.life, 100);
    f.runWhileIn(kBossJammed, 3.0f);
    EXPECT_EQ(f.boss->fistObstacles[0], nullptr) << "the obstacles go with the fist";
    EXPECT_FALSE(f.boss->vulnerable);
}

TEST(BossTest, DeathShowsYouWinAndEightSecondsLaterStartsTheCredits) {
    BossFixture f;
    f.frame();
    // This group-0 alien is placed well away from the boss, yet must enter its dying state when
    // the boss dies.
    CAlienMelee* alien = f.enemies.melee(0, 0, Vec3(50.0f, 0.0f, 0.0f));
    ASSERT_NE(alien, nullptr);
    f.enter(kBossFallen);
    f.boss->vulnerable = true;
    f.boss->bossLife = 10;
    // The death lasts 3 s: the last entry comes too late to fire.
    f.boss->deathExplosions = {
        {"boss_big", 0.0f}, {"MEGA", 1.0f}, {"hit_boss", 2.9f}, {"late", 3.5f}};
    // With 10 life, a hit of 20 kills. The death clears the script queue, sets camera mode 9,
    // disables input and makes the player invisible.
    EXPECT_LE(f.boss->hit(20, nullptr), 0);
    EXPECT_EQ(f.boss->state, kBossDying);
    EXPECT_TRUE(f.called("script.clearQueue"));
    EXPECT_TRUE(f.called("camera 9"));
    EXPECT_TRUE(f.called("input.disable"));
    EXPECT_TRUE(f.enemies.player.invisible);
    EXPECT_EQ(alien->state, kMeleeDying) << "group 0 dies with the boss";
    EXPECT_EQ(f.boss->hit(20, nullptr), f.boss->bossLife) << "the dying boss takes no more";

    const float death = f.clock;
    f.runWhileIn(kBossDying, 4.0f);
    // The dying state lasts 3 s, so of the timed explosions at 0, 1, 2.9 and 3.5 s only the last
    // never fires.
    EXPECT_NEAR(f.clock - death, 3.0f, 0.05f);
    EXPECT_EQ(f.boss->state, kBossWon);
    EXPECT_EQ(f.count("explosion boss_big"), 1);
    EXPECT_EQ(f.count("queue boss_big"), 7) << "MEGA is seven queued big explosions";
    EXPECT_EQ(f.count("explosion hit_boss"), 1);
    EXPECT_EQ(f.count("explosion late"), 0);
    EXPECT_TRUE(f.called("sign.show you_win"));
    EXPECT_TRUE(f.called("hud.hide"));
    EXPECT_TRUE(f.called("sound aaaa restart"));

    const float won = f.firstCall("sign.show you_win");
    const Vec3 frozen = f.boss->position;
    // 7.9 s after the win sign the game state is still 2. Another 0.3 s crosses the 8 s mark,
    // which must set 5 exactly once; the boss's position stays frozen afterwards.
    f.run(7.9f);
    EXPECT_EQ(f.gameState, 2) << "not before eight seconds";
    f.run(0.3f);
    EXPECT_EQ(f.gameState, 5);
    EXPECT_NEAR(f.firstCall("gameState 5") - won, 8.0f, 0.05f);
    EXPECT_TRUE(f.called("sign.hide you_win"));
    f.run(1.0f);
    EXPECT_EQ(f.count("gameState 5"), 1);
    EXPECT_EQ(f.boss->position, frozen);
}

TEST(BossTest, HintRepeatsUntilTheFirstWeakPointHit) {
    BossFixture f;
    f.frame();
    f.enter(kBossRotate);  // standing states count; the rotation keeps it busy
    // A 1 s warning time and a practically endless rotation keep the boss standing while the hint
    // falls due each second: three hints in 3.5 s.
    f.boss->tuning.timeBeforeWarning = 1.0f;
    f.boss->tuning.rotateDuration = 1e6f;
    farAttack(f);
    f.run(3.5f);
    // Queued with no delay, never called inside the boss's own update.
    EXPECT_EQ(f.count("queue tutorial_boss 0.000000"), 3);
    // One weak-point hit marks the point found, and no further hint may be queued after it.
    f.boss->weakPoints[0]->hit(1, nullptr);
    f.frame();
    f.enter(kBossIdle);
    f.run(3.0f);
    EXPECT_EQ(f.count("queue tutorial_boss 0.000000"), 3) << "found once, never hinted again";
}

// The hint never comes over a dying hero or the game-over screen, and one
// still up when he falls goes before the screen comes up.
TEST(BossTest, HintKeepsOffTheFallenHero) {
    BossFixture f;
    f.frame();
    f.enter(kBossRotate);
    f.boss->tuning.timeBeforeWarning = 1.0f;
    f.boss->tuning.rotateDuration = 1e6f;
    farAttack(f);
    f.run(1.1f);
    ASSERT_EQ(f.count("queue tutorial_boss 0.000000"), 1);
    const std::string hide = std::string("sign.hide ") + CFinal_Boss::kHintSign;
    EXPECT_EQ(f.count(hide), 0);
    // Zero life must hide the hint's sign on the next frame. The corpse state then keeps any new
    // hint away for 5 s.
    f.enemies.player.life = 0;  // falls
    f.frame();
    EXPECT_EQ(f.count(hide), 1) << "the hint's panel stays over the game-over screen";
    f.enemies.player.setAnimState(kPlayerCorpse);
    f.run(5.0f);
    EXPECT_EQ(f.count("queue tutorial_boss 0.000000"), 1) << "hinted to a dead hero";
    EXPECT_EQ(f.count(hide), 1);
    // Once the hero is back in play, exactly one new hint must come within 1.5 s.
    f.enemies.player.life = 100;  // continues
    f.enemies.player.setAnimState(kPlayerIdle);
    f.run(1.5f);
    EXPECT_EQ(f.count("queue tutorial_boss 0.000000"), 2);
}

TEST(BossTest, DestroyAllRemovesTheBossAndItsObstacles) {
    BossFixture f;
    f.frame();
    f.enter(kBossFalling);
    // Setting bodyObstaclesOn during a fall makes the next frame create the body obstacles, so
    // destroyAll has obstacles to remove along with the boss.
    f.boss->bodyObstaclesOn = true;
    f.frame();
    EXPECT_NE(f.boss->bodyObstacles[3], nullptr);
    f.enemies.manager.destroyAll();
    EXPECT_EQ(f.enemies.manager.getBoss(), nullptr);
    f.frame();  // nothing left to step
}

// The hint's script service here destroys every enemy. With a zero warning time the hint is queued
// on the next frame, and that frame must finish with getBoss returning null.
TEST(BossTest, ScriptThatDeletesTheBossFromItsHintIsCarriedOutAfterItsUpdate) {
    BossFixture f;
    TBossServices s = f.recording();
    s.queueScript = [&f](const std::string&, float) { f.enemies.manager.destroyAll(); };
    f.boss->setServices(s);
    f.frame();
    f.enter(kBossRotate);
    f.boss->tuning.timeBeforeWarning = 0.0f;
    f.frame();  // the boss must finish its own update first
    EXPECT_EQ(f.enemies.manager.getBoss(), nullptr);
}

}  // namespace

namespace {

// A 1 by 1 by 1 blade box strikes the boss only while it is vulnerable and not untouchable. Each
// strike takes 25 life and adds the struck box to hitList.
TEST(BossTest, MeleeStrikesTheBoxesOfAVulnerableBossOncePerReaction) {
    BossFixture f;
    f.frame();
    f.enter(kBossFallen);
    f.frame();  // the boxes are placed by the update
    CObjeto_colision_LOD blade(kTagHitVolume, CObjeto_colision_LOD::kBox);
    blade.makeBox(1.0f, 1.0f, 1.0f);
    // Inside the wide head box, beside the narrow forearm box.
    const Vec3 head = f.boss->headBox->getPosition() + Vec3(4.0f, 0.0f, 0.0f);
    blade.setPosition(head.x, head.y, head.z);
    std::vector<CObjeto_colision*> hitList;
    const Vec3 from = f.enemies.player.position;

    EXPECT_EQ(f.boss->takeMeleeStrikes(blade, 25, from, hitList), 0) << "not vulnerable yet";
    EXPECT_TRUE(hitList.empty());
    f.boss->vulnerable = true;
    EXPECT_EQ(f.boss->takeMeleeStrikes(blade, 25, from, hitList), 1);
    EXPECT_EQ(f.boss->bossLife, 475);
    EXPECT_EQ(hitList.size(), 1u);
    EXPECT_EQ(f.boss->takeMeleeStrikes(blade, 25, from, hitList), 0)
        << "the same blow does not strike the reacting boss again";
    // Clearing untouchable ends the reaction, so the same box can be struck again and life falls
    // from 475 to 450.
    f.boss->untouchable = false;
    EXPECT_EQ(f.boss->takeMeleeStrikes(blade, 25, from, hitList), 1);
    EXPECT_EQ(f.boss->bossLife, 450);

    blade.setPosition(head.x + 100.0f, head.y, head.z);
    f.boss->untouchable = false;
    // A blade moved 100 units away reaches no box, even with the boss touchable.
    EXPECT_EQ(f.boss->takeMeleeStrikes(blade, 25, from, hitList), 0) << "out of reach";

    // A blade across both boxes strikes each once: each box is new to the list.
    const Vec3 arm = f.boss->forearmBox->getPosition();
    blade.setPosition(arm.x, arm.y, arm.z);
    hitList.clear();
    // On the forearm box, with the list emptied, the blade strikes both boxes once each, taking 2
    // × 25 from 450 to 400.
    EXPECT_EQ(f.boss->takeMeleeStrikes(blade, 25, from, hitList), 2);
    EXPECT_EQ(f.boss->bossLife, 400);
}

}  // namespace
