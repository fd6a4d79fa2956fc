/*
 * Drives CTren through its whole life against the recording host: loading the train file,
 * instantiating, stepping with update, the stop, the explosion request and its bursts, and the
 * reset, reload and clear paths. Most tests step at a fixed 0.25 s. They check positions against
 * the fixture paths, where keys lie 10 m and one second apart, and compare the host's call log
 * line by line. The rest feed missing, empty or broken train files and check that the train still
 * stops, makes its script calls and logs exactly one warning.
 */
#include "base/Log.h"
#include "base/Random.h"
#include "tests/world/TrenFixtures.h"
#include "world/Efecto.h"
#include "world/IModelRigidAnim.h"
#include "world/Tren.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using trenfixtures::RecordingAlien;
using trenfixtures::TrenFixture;

constexpr float kDt = 0.25f;  // exact in binary: the path's key times fall on steps
// The host's keys and the call logs show this group as 26, as in "spawn alien_tnt_1 '' 26 0".
constexpr int kGroup = CTren::kAlienGroup;

// Each axis is checked on its own within 1e-4, and what labels any failure.
void expectNear(const Vec3& actual, const Vec3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

bool contains(const std::vector<std::string>& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class TrenTest : public TrenFixture {};

TEST_F(TrenTest, LoadBuildsPiecesLinksAndAttachmentsFromTheFile) {
    loadTrain();
    EXPECT_TRUE(train_.getIssues().empty());
    ASSERT_EQ(train_.getPieces().size(), 5u);
    // One refresh per built piece, so five for five pieces.
    EXPECT_EQ(host_.refreshes, 5) << "the loading screen is redrawn after each piece";
    EXPECT_EQ(train_.getState(), CTren::kNotStarted);
    for (const auto& piece : train_.getPieces()) {
        EXPECT_FALSE(piece->active) << "pieces wait for the script to start the train";
    }
    ASSERT_EQ(train_.getAlienRecords().size(), 3u);
    // Offsets are measured from each carrier's first pose.
    expectNear(train_.getAlienRecords()[0].offset, Vec3(0.5f, 2, 0), "alien on the wagon");
    expectNear(train_.getAlienRecords()[2].offset, Vec3(0, 3, 1), "alien on the locomotive");
    EXPECT_NEAR(train_.getAlienRecords()[2].yaw, kPi / 2.0f, 1e-6f) << "yaw 90 degrees";
    const TTrenAttachment* explosion = train_.findAttachment("explosion");
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(explosion->piece, train_.findPiece("tntbox"));
    // The anchor is at (26, 1, -9) and the TNT box's first pose is (26, 0, -8), giving (0, 1, -1).
    expectNear(explosion->offset, Vec3(0, 1, -1), "explosion anchor");
    // One created effect for each of the five efecto entries, the explosion anchor included.
    EXPECT_EQ(host_.callsStartingWith("effect ").size(), 5u);
    EXPECT_FALSE(train_.isAttachmentShown("chimenea"));
    // The delay and the interval are only checked within a range because a second load is expected
    // to draw new values.
    EXPECT_GE(train_.getFinalDelay(), 1.9f);
    EXPECT_LE(train_.getFinalDelay(), 2.1f);
    EXPECT_GE(train_.getBurstInterval(), 0.19f);
    EXPECT_LE(train_.getBurstInterval(), 0.21f);
}

// The whole sequence at a fixed step: the explosion is asked for while the
// train still runs and takes effect only once it has stopped.
TEST_F(TrenTest, StatesFollowTheRunTheStopTheRequestAndTheExplosion) {
    loadTrain();
    // Before instantiate, update must leave the state alone.
    train_.update(kDt);
    EXPECT_EQ(train_.getState(), CTren::kNotStarted) << "nothing runs before instantiate";
    train_.instantiate();
    struct Row {
        int updates;  // since instantiate
        int state;
    };
    // The lead's path ends with the 8th step; the 9th sees it stopped.
    const Row rows[] = {{1, 1}, {2, 1}, {8, 1}, {9, 2}, {10, 3}, {11, 3}};
    int done = 0;
    for (const Row& row : rows) {
        while (done < row.updates) {
            // Placed so the request comes just before the third update, while the train is still
            // running.
            if (done == 2) {
                train_.requestExplosion();
            }
            train_.update(kDt);
            ++done;
        }
        SCOPED_TRACE("after " + std::to_string(row.updates) + " updates");
        EXPECT_EQ(train_.getState(), row.state);
    }
    // Exploding lasts from the request's frame until elapsed passes the
    // final delay.
    float exploding = kDt;
    // Counting starts at kDt because the frame that took the explosion on already counts. The 10 s
    // bound keeps a stuck state from looping forever.
    while (train_.getState() == CTren::kExploding && exploding < 10.0f) {
        train_.update(kDt);
        exploding += kDt;
    }
    EXPECT_EQ(train_.getState(), CTren::kExploded);
    EXPECT_GT(exploding, train_.getFinalDelay());
    // At most two steps over the delay are allowed: one for the step that crosses it and one for
    // the frame where the explosion took effect.
    EXPECT_LE(exploding, train_.getFinalDelay() + 2 * kDt);
    for (int i = 0; i < 20; ++i) {
        train_.update(kDt);
    }
    EXPECT_EQ(train_.getState(), CTren::kExploded) << "the sequence ends for good";
    // One call each for the stop, and for the two at the end that the outward-call test lists.
    EXPECT_EQ(host_.callsStartingWith("script ").size(), 3u) << "every script call once";
}

TEST_F(TrenTest, PiecesAliensAndSmokeFollowThePaths) {
    loadTrain();
    train_.instantiate();
    IEntity* loco = train_.findPiece("locomotora");
    IEntity* wagon = train_.findPiece("coal_vagon");
    ASSERT_NE(loco, nullptr);
    ASSERT_NE(wagon, nullptr);
    expectNear(loco->position, Vec3(26, 0, 0), "instantiate shows the first pose");
    RecordingAlien* rider = host_.alien(kGroup, 0);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->piece, wagon);
    // This is the alien's file position. Its offset from the wagon is (0.5, 2, 0).
    expectNear(rider->position, Vec3(26.5f, 2, -8), "aliens start where the file puts them");
    struct Row {
        int updates;
        float locoZ;
        float wagonZ;
    };
    // 2.5 m a step along the first segment, 10 m a key; the last step of a
    // play once shows no new pose.
    const Row rows[] = {
        {1, 2.5f, -5.5f}, {4, 10.0f, 2.0f}, {7, 17.5f, 9.5f}, {8, 17.5f, 9.5f}, {12, 17.5f, 9.5f}};
    int done = 0;
    for (const Row& row : rows) {
        Vec3 wagonBefore = wagon->position;
        while (done < row.updates) {
            // Keeps the wagon's position from before the last update, because the rider is
            // expected to lag one step.
            wagonBefore = wagon->position;
            train_.update(kDt);
            ++done;
        }
        SCOPED_TRACE("after " + std::to_string(row.updates) + " updates");
        expectNear(loco->position, Vec3(26, 0, row.locoZ), "locomotive");
        expectNear(wagon->position, Vec3(26, 0, row.wagonZ), "wagon");
        if (train_.getState() == CTren::kRunning) {
            // Aliens follow before the pieces move: one step behind.
            expectNear(rider->position, wagonBefore + Vec3(0.5f, 2, 0), "rider");
        }
        const TTrenAttachment* smoke = train_.findAttachment("chimenea");
        ASSERT_NE(smoke, nullptr);
        ASSERT_NE(smoke->effect, nullptr);
        // Only checked while shown: once the train stops the smoke hides, and its position is not
        // asserted then.
        if (train_.isAttachmentShown("chimenea")) {
            expectNear(smoke->effect->getPosition(), loco->position + Vec3(0, 4, 2), "smoke");
        }
    }
    EXPECT_EQ(train_.getState(), CTren::kStopped);
    EXPECT_TRUE(rider->ready) << "the stop releases the aliens";
}

TEST_F(TrenTest, SmokeShowsWhileRunningAndHidesAtTheStop) {
    loadTrain();
    const char* const smoke[] = {"chimenea", "vapor1", "vapor2", "vapor3"};
    train_.instantiate();
    for (const char* name : smoke) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(train_.isAttachmentShown(name));
        // Shown and active are expected to agree for each of the four smoke effects, both after
        // instantiate and after the stop.
        EXPECT_TRUE(train_.findAttachment(name)->effect->isActive());
    }
    EXPECT_FALSE(train_.isAttachmentShown("explosion"));
    runUntil(CTren::kStopped, kDt, 10.0f);
    for (const char* name : smoke) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(train_.isAttachmentShown(name));
        EXPECT_FALSE(train_.findAttachment(name)->effect->isActive());
    }
    // Unknown names must be ignored by show, hide and the query alike.
    train_.showAttachment("no_such_effect");
    train_.hideAttachment("no_such_effect");
    EXPECT_FALSE(train_.isAttachmentShown("no_such_effect"));
}

// Who is called, with what, and in which order, from the start to the end.
TEST_F(TrenTest, OutwardCallsComeByNameAtTheirMoments) {
    loadTrain();
    host_.calls.clear();
    train_.instantiate();
    // For each alien in file order: a spawn with an empty second name, the group and its index,
    // then its attach. Activation comes only once all three exist.
    const std::vector<std::string> start = {"spawn alien_tnt_1 '' 26 0",
                                            "alien0.attach",
                                            "spawn alien_tnt_2 '' 26 1",
                                            "alien1.attach",
                                            "spawn alien_tnt_3 '' 26 2",
                                            "alien2.attach",
                                            "alien0.activate",
                                            "alien1.activate",
                                            "alien2.activate"};
    EXPECT_EQ(host_.calls, start);
    // The file's yaw of 90 degrees arrives as a quarter turn in radians.
    EXPECT_NEAR(host_.alien(kGroup, 2)->yaw, kPi / 2.0f, 1e-6f);

    host_.calls.clear();
    runUntil(CTren::kStopped, kDt, 10.0f);
    // At the stop, every alien is made ready in order, and then the script is called once.
    const std::vector<std::string> stop = {"alien0.ready", "alien1.ready", "alien2.ready",
                                           "script brothers_shoot"};
    EXPECT_EQ(host_.calls, stop);

    host_.calls.clear();
    train_.allowAliens();
    const std::vector<std::string> allowed = {"alien0.permission", "alien1.permission",
                                              "alien2.permission"};
    EXPECT_EQ(host_.calls, allowed);

    host_.calls.clear();
    train_.requestExplosion();
    runUntil(CTren::kExploded, kDt, 10.0f);
    std::vector<std::string> ending;
    for (const std::string& call : host_.calls) {
        // Explosion lines are filtered out because their count depends on the random delay and
        // interval. The remaining order must be exact.
        if (call.compare(0, 10, "explosion ") != 0) {
            ending.push_back(call);
        }
    }
    const std::vector<std::string> expected = {"hide vias",
                                               "show vias_reventada",
                                               "hide piedras_vias",
                                               "show piedras_vias_reventadas",
                                               "tagged humo_vias",
                                               "tagged humo_vias01",
                                               "tagged humo_vias02",
                                               "tagged humo_vias03",
                                               "kill 14",
                                               "kill 22",
                                               "kill 26",
                                               "purge projectiles",
                                               "purge tnts",
                                               "script aliens_recta_final",
                                               "script TAREAS_EXPLOSION_TREN"};
    EXPECT_EQ(ending, expected);
    const char* const blown[] = {"coal_vagon", "coal_vagon_wheel1", "coal_vagon_wheel2", "tntbox"};
    for (const char* name : blown) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(train_.findPiece(name)->active) << "blown to pieces";
    }
    EXPECT_TRUE(train_.findPiece("locomotora")->active) << "the locomotive stays";
    // The train is expected to keep no alien slots once it has exploded.
    EXPECT_TRUE(train_.getAlienSlots().empty()) << "the aliens are the enemy manager's now";
}

TEST_F(TrenTest, ExplosionBurstsRepeatAtTheAnchorUntilTheFinalDelay) {
    loadTrain();
    train_.instantiate();
    runUntil(CTren::kStopped, kDt, 10.0f);
    // Read after the stop, so the anchor is the TNT box's stopped position plus its (0, 1, -1)
    // offset.
    const Vec3 anchor = train_.findPiece("tntbox")->position + Vec3(0, 1, -1);
    train_.requestExplosion();
    // A fine step, so the measured gaps between bursts stay within a hundredth of the interval.
    const float dt = 0.01f;
    std::vector<float> times;
    float t = 0.0f;
    std::size_t seen = 0;
    while (train_.getState() != CTren::kExploded && t < 10.0f) {
        train_.update(dt);
        if (host_.explosions.size() != seen) {
            seen = host_.explosions.size();
            // Records the time at the start of the update that produced the burst, since t
            // advances afterwards.
            times.push_back(t);
        }
        t += dt;
    }
    ASSERT_EQ(train_.getState(), CTren::kExploded);
    ASSERT_GE(times.size(), 9u);
    for (const Vec3& at : host_.explosions) {
        expectNear(at, anchor, "each burst at the explosion anchor");
    }
    EXPECT_EQ(host_.callsStartingWith("explosion tren 0 0 0").size(), host_.explosions.size());
    for (std::size_t i = 1; i < times.size(); ++i) {
        SCOPED_TRACE("burst " + std::to_string(i));
        const float gap = times[i] - times[i - 1];
        // The first burst's frame already counts towards the second.
        EXPECT_GT(gap, train_.getBurstInterval() - (i == 1 ? dt : 0.0f) - 1e-3f);
        EXPECT_LE(gap, train_.getBurstInterval() + 2 * dt);
    }
    EXPECT_GT(t - times.front(), train_.getFinalDelay());
    EXPECT_LE(t - times.front(), train_.getFinalDelay() + 3 * dt);
    const std::size_t bursts = times.size();
    const auto expectedMin =
        static_cast<std::size_t>(train_.getFinalDelay() / (train_.getBurstInterval() + 2 * dt));
    EXPECT_GE(bursts, expectedMin);
    EXPECT_LE(bursts,
              1 + static_cast<std::size_t>(train_.getFinalDelay() / train_.getBurstInterval()) + 1);
}

// An alien killed while the train runs is deleted by the enemy manager:
// the train must not reach it again.
TEST_F(TrenTest, AnAlienKilledOnTheWayIsLeftAlone) {
    loadTrain();
    train_.instantiate();
    train_.update(kDt);
    // Erasing destroys this alien object. findAlienTnt then returns null for slot 1, and the test
    // expects no call to reach alien1 afterwards.
    host_.aliens.erase({kGroup, 1});
    runUntil(CTren::kStopped, kDt, 10.0f);
    train_.allowAliens();
    EXPECT_FALSE(contains(host_.calls, "alien1.ready"));
    EXPECT_TRUE(contains(host_.calls, "alien0.permission"));
    EXPECT_TRUE(contains(host_.calls, "alien2.permission"));
}

TEST_F(TrenTest, ResetAliensReplacesThemAndReleasesTheNewOnes) {
    loadTrain();
    train_.instantiate();
    runUntil(CTren::kStopped, kDt, 10.0f);
    host_.calls.clear();
    train_.resetAliens();
    // All three old aliens are destroyed before any spawn. Because the train is already stopped,
    // each new alien is activated and made ready at once, in pairs.
    const std::vector<std::string> expected = {"destroy 26 0",  "destroy 26 1",
                                               "destroy 26 2",  "spawn alien_tnt_1 '' 26 0",
                                               "alien0.attach", "spawn alien_tnt_2 '' 26 1",
                                               "alien1.attach", "spawn alien_tnt_3 '' 26 2",
                                               "alien2.attach", "alien0.activate",
                                               "alien0.ready",  "alien1.activate",
                                               "alien1.ready",  "alien2.activate",
                                               "alien2.ready"};
    EXPECT_EQ(host_.calls, expected);
    // The new rider's offset is applied to the wagon's stopped pose, not to its first pose.
    expectNear(host_.alien(kGroup, 0)->position,
               train_.findPiece("coal_vagon")->position + Vec3(0.5f, 2, 0),
               "the new alien stands on its wagon where it stopped");
}

TEST_F(TrenTest, InstantiateAfterTheExplosionRunsAgainWithFreshAliens) {
    loadTrain();
    train_.instantiate();
    runUntil(CTren::kStopped, kDt, 10.0f);
    train_.requestExplosion();
    runUntil(CTren::kExploded, kDt, 10.0f);
    host_.calls.clear();
    train_.instantiate();
    EXPECT_EQ(train_.getState(), CTren::kRunning);
    EXPECT_FALSE(train_.isExplosionRequested());
    // After the explosion, the aliens are not the train's to destroy, so a restart only spawns.
    EXPECT_EQ(host_.callsStartingWith("destroy").size(), 0u)
        << "the exploded train's aliens belong to the enemy manager";
    EXPECT_EQ(host_.callsStartingWith("spawn").size(), 3u);
    for (const auto& piece : train_.getPieces()) {
        EXPECT_TRUE(piece->active) << "blown pieces come back";
    }
    expectNear(train_.findPiece("locomotora")->position, Vec3(26, 0, 0), "back at the start");
    EXPECT_TRUE(train_.isAttachmentShown("chimenea"));
    runUntil(CTren::kStopped, kDt, 10.0f);
    // The calls were cleared before the restart, so this counts only the second run's stop.
    EXPECT_EQ(host_.callsStartingWith("script brothers_shoot").size(), 1u);
}

// A script run at the end may start the train again at once.
TEST_F(TrenTest, AScriptThatRestartsTheTrainAtTheEndIsNotUndone) {
    loadTrain();
    // Re-enters the train from inside the last script call of the explosion. The test then expects
    // this restart to survive the rest of that update.
    host_.onScript = [this](const std::string& name) {
        if (name == "TAREAS_EXPLOSION_TREN") {
            train_.instantiate();
        }
    };
    train_.instantiate();
    runUntil(CTren::kStopped, kDt, 10.0f);
    train_.requestExplosion();
    // Stops stepping as soon as the script has run, so the state checked is the one left by the
    // update that made the call. Forty steps bound the wait.
    for (int i = 0; i < 40 && host_.callsStartingWith("script TAREAS").empty(); ++i) {
        train_.update(kDt);
    }
    ASSERT_EQ(host_.callsStartingWith("script TAREAS").size(), 1u);
    EXPECT_EQ(train_.getState(), CTren::kRunning);
}

TEST_F(TrenTest, ASecondLoadReusesTheDefinitionButBuildsAnew) {
    loadTrain();
    // With the file removed, a second load can only succeed from the definition kept from the
    // first.
    std::remove(dir_.file("tren.xml").c_str());
    const float delay = train_.getFinalDelay();
    const float interval = train_.getBurstInterval();
    const std::size_t effects = host_.callsStartingWith("effect ").size();
    loadTrain();
    EXPECT_EQ(train_.getPieces().size(), 5u) << "the file is not read again";
    EXPECT_EQ(train_.getAlienRecords().size(), 3u);
    // The kept definition still yields a fresh set of five attachments, each logged as a new
    // effect.
    EXPECT_EQ(host_.callsStartingWith("effect ").size(), 2 * effects) << "new attachments";
    // Only one of the two must differ, since a new draw could repeat a value.
    EXPECT_TRUE(delay != train_.getFinalDelay() || interval != train_.getBurstInterval())
        << "fresh random delays";
}

// Another level's train file is its own: the definition read for one level
// is not handed to the next.
TEST_F(TrenTest, AnotherLevelsFileIsReadForThatLevel) {
    loadTrain();
    TempDir other;
    // A one-piece train in a second folder. The same file name must still give this folder's
    // contents.
    std::ofstream(other.file("tren.xml"))
        << "<tren><pieza name='locomotora' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/></tren>";
    train_.load(other.file(""), "tren.xml");
    EXPECT_EQ(train_.getPieces().size(), 1u);
    EXPECT_TRUE(train_.getAlienRecords().empty());
    loadTrain();
    // Loading the first folder again must give five pieces, not the other level's one.
    EXPECT_EQ(train_.getPieces().size(), 5u) << "back to the first level's train";
}

TEST_F(TrenTest, ClearKeepsTheStateAndAnEmptiedTrainNeverArrives) {
    loadTrain();
    train_.instantiate();
    train_.update(kDt);
    train_.clear();
    EXPECT_TRUE(train_.getPieces().empty());
    EXPECT_TRUE(train_.getAlienSlots().empty());
    // clear empties the train but keeps its state.
    EXPECT_EQ(train_.getState(), CTren::kRunning);
    for (int i = 0; i < 20; ++i) {
        train_.update(kDt);
    }
    // With no pieces there is no path to finish, so twenty steps leave it running and make no
    // script call.
    EXPECT_EQ(train_.getState(), CTren::kRunning);
    EXPECT_TRUE(host_.callsStartingWith("script").empty());
    host_.calls.clear();
    // Started again without pieces, it stops at once so the level goes on.
    train_.instantiate();
    EXPECT_EQ(train_.getState(), CTren::kStopped);
    EXPECT_EQ(host_.callsStartingWith("script"), std::vector<std::string>{"script brothers_shoot"});
}

TEST_F(TrenTest, MissingFileGivesAnEmptyTrainAndSaysWhich) {
    // Captures the log for the test's lifetime.
    CLogCapture log;
    train_.load(levelPath(), "no_tren.xml");
    EXPECT_TRUE(train_.getPieces().empty());
    EXPECT_TRUE(train_.getAlienRecords().empty());
    ASSERT_FALSE(train_.getIssues().empty());
    // The issue text must name the file that was asked for.
    EXPECT_NE(train_.getIssues()[0].text.find("no_tren.xml"), std::string::npos);
    EXPECT_EQ(train_.getState(), CTren::kNotStarted);
}

// A train with nothing to run must not hold the level up: it is stopped at
// once, tells the script so, and the rest of the sequence still plays. Its
// fault is one line, at the load, naming the file and that the train stops
// where it starts; nothing more is said when it is started later.
TEST_F(TrenTest, AnEmptyTrainStopsAtOnceAndTheSequenceGoesOn) {
    struct Row {
        const char* fault;
        const char* file;
        const char* text;  // written to the file when not null
    } const kRows[] = {
        {"the file is missing", "no_tren.xml", nullptr},
        {"the file is empty", "vacio.xml", ""},
        {"the file lists no piece", "sin_piezas.xml", "<tren>\n<tiempo_explosion value='1'/>\n</tren>"},
        {"no piece can be built", "fantasma.xml",
         "<tren><pieza name='no_such_piece' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/></tren>"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // A fresh capture per row, so the warning count covers only that row's load, start,
        // explosion and second load.
        CLogCapture log;
        if (row.text != nullptr) {
            std::ofstream(levelPath() + row.file) << row.text;
        }
        train_.load(levelPath(), row.file);
        ASSERT_TRUE(train_.getPieces().empty());
        host_.calls.clear();
        train_.instantiate();
        EXPECT_EQ(train_.getState(), CTren::kStopped);
        EXPECT_EQ(host_.callsStartingWith("script"),
                  std::vector<std::string>{"script brothers_shoot"});
        train_.update(kDt);
        // The update after an instant stop must not report the stop again.
        EXPECT_EQ(host_.callsStartingWith("script").size(), 1u) << "told twice";
        train_.requestExplosion();
        // 400 steps give 100 s for a random delay near 2 s.
        for (int i = 0; i < 400 && train_.getState() != CTren::kExploded; ++i) {
            train_.update(kDt);
        }
        EXPECT_EQ(train_.getState(), CTren::kExploded);
        EXPECT_EQ(host_.callsStartingWith("script TAREAS_EXPLOSION_TREN").size(), 1u);
        // Loaded again with the next level load, and started again.
        train_.load(levelPath(), row.file);
        train_.instantiate();
        std::vector<std::string> said;
        for (const LogRecord& r : log.records()) {
            // Warnings and anything above count. The whole row, including the second load and
            // start, may produce exactly one.
            if (r.level >= LogLevel::Warning) {
                said.push_back(r.text);
            }
        }
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(levelPath() + row.file), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("stops where it starts"), std::string::npos) << said[0];
    }
}

// Links to pieces the train lacks leave the record out rather than hang an
// alien or an effect nowhere.
TEST_F(TrenTest, LinksToMissingPiecesAreLeftOut) {
    CLogCapture log;
    // loadText reads the definition from the string, with no file.
    train_.loadText(R"(<tren>
<pieza name="locomotora" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<pieza name="vagon_fantasma" transform="1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"/>
<alien name="a" pieza_vinculo="coal_vagon" posicion="0 0 0"/>
<alien name="b" pieza_vinculo="locomotora" posicion="26 1 0"/>
<efecto name="chimenea" name_effect="efecto_humo.xml" pieza_vinculo="tntbox" posicion="0 0 0"/>
</tren>)");
    EXPECT_EQ(train_.getPieces().size(), 1u) << "a name the catalogue lacks builds nothing";
    // Alien a links to coal_vagon, which was not built, so only b is kept. The smoke links to the
    // missing tntbox and is dropped too.
    ASSERT_EQ(train_.getAlienRecords().size(), 1u);
    EXPECT_EQ(train_.getAlienRecords()[0].name, "b");
    EXPECT_EQ(train_.findAttachment("chimenea"), nullptr);
    train_.instantiate();
    runUntil(CTren::kStopped, kDt, 10.0f);
    train_.requestExplosion();
    runUntil(CTren::kExploded, kDt, 10.0f);
    ASSERT_FALSE(host_.explosions.empty());
    // With no anchor, every burst is expected at the locomotive, the only piece built.
    expectNear(host_.explosions.front(), train_.findPiece("locomotora")->position,
               "without an explosion anchor it blows up at the first piece");
}

}  // namespace
