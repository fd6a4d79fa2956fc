/*
 * Tests the script functions that start, release, refill and blow up a train. SetUp points the
 * recording train host at the fixture's script host and gives it to the train. It then loads the
 * train, hands it to the logic world with the train switched on, and clears the journal, so each
 * test starts from a loaded train. Every call the train makes to the script is both recorded and
 * forwarded by name. Tests run script text through f.run, step the train in fixed 0.25 updates,
 * and check its state, the recorded spawn and destroy calls, and the anotar journal.
 */
#include "base/Log.h"
#include "scripting/Logic.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "tests/world/TrenFixtures.h"
#include "world/Tren.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The script host over the recording world holding a loaded train whose
// host hands its script calls to the same script host, as the game does.
class TrainScriptTest : public trenfixtures::TrenFixture {
protected:
    class ScriptingTrenHost : public trenfixtures::RecordingTrenHost {
    public:
        // The call is recorded before it is forwarded; SetUp sets logic before the train can run,
        // so forwarding never meets the null default.
        void callScriptFunction(const std::string& name) override {
            RecordingTrenHost::callScriptFunction(name);
            logic->callFunction(name);
        }
        CLogic* logic = nullptr;
    };

    void SetUp() override {
        TrenFixture::SetUp();
        scriptHost_.logic = &f.logic;
        train_.setHost(&scriptHost_);
        // The world gets the train only after it is loaded, and the journal is cleared last so
        // each test sees only its own script output.
        loadTrain();
        f.world.tren = &train_;
        f.world.trainOn = true;
        scriptJournal().clear();
    }

    void runToStop() {
        // No frame limit here, unlike the 40-frame cap in the explosion test below.
        while (train_.getState() == CTren::kRunning) {
            train_.update(0.25f);
        }
    }

    LogicFixture f;
    ScriptingTrenHost scriptHost_;
};

TEST_F(TrainScriptTest, ScriptsStartReleaseAndRefillTheTrain) {
    // The two extra arguments do not stop the call: the train must run and ask for three spawns.
    f.run("instanciarTren('any', 'count')");
    EXPECT_EQ(train_.getState(), CTren::kRunning);
    EXPECT_EQ(scriptHost_.callsStartingWith("spawn").size(), 3u);
    runToStop();
    f.run("dar_permiso_aliens_tren()");
    EXPECT_TRUE(scriptHost_.alien(CTren::kAlienGroup, 0)->allowed);
    // Reset must destroy all three aliens and leave fresh ones ready but not yet allowed.
    f.run("resetAliensTren()");
    EXPECT_EQ(scriptHost_.callsStartingWith("destroy").size(), 3u);
    EXPECT_TRUE(scriptHost_.alien(CTren::kAlienGroup, 2)->ready);
    EXPECT_FALSE(scriptHost_.alien(CTren::kAlienGroup, 2)->allowed) << "a fresh alien";
}

TEST_F(TrainScriptTest, OnlyALevelWithATrainCanBlowItUp) {
    struct Row {
        const char* fault;
        bool trainOn;
        bool requested;
    };
    const Row rows[] = {{"scene switched the train off", false, false},
                        {"scene holds a train", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Each row re-instantiates the train, so a request from the previous row does not leak
        // into this one.
        train_.instantiate();
        f.world.trainOn = row.trainOn;
        f.run("hacer_explotar_tren()");
        EXPECT_EQ(train_.isExplosionRequested(), row.requested);
    }
    // With no train in the world, every train function must be a harmless no-op.
    f.world.tren = nullptr;
    f.run("instanciarTren() dar_permiso_aliens_tren() resetAliensTren() hacer_explotar_tren()");
}

// The train's calls reach the level script's functions by name; a name the
// script lacks does nothing.
TEST_F(TrainScriptTest, TheTrainCallsTheLevelScriptByName) {
    f.run(R"(
function brothers_shoot() anotar('brothers_shoot') end
function TAREAS_EXPLOSION_TREN() anotar('TAREAS_EXPLOSION_TREN') end
)");
    f.run("instanciarTren()");
    runToStop();
    EXPECT_EQ(scriptJournal(), std::vector<std::string>{"brothers_shoot"});
    f.run("hacer_explotar_tren()");
    // 40 frames of 0.25 give the explosion at most ten seconds of train time before the assertion
    // fails.
    for (int i = 0; i < 40 && train_.getState() != CTren::kExploded; ++i) {
        train_.update(0.25f);
    }
    ASSERT_EQ(train_.getState(), CTren::kExploded);
    const std::vector<std::string> expected = {"brothers_shoot", "TAREAS_EXPLOSION_TREN"};
    EXPECT_EQ(scriptJournal(), expected) << "aliens_recta_final is not defined here";
}

}  // namespace
