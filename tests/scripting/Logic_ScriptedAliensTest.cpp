// The script functions that create the aliens of the scripted scenes and
// give them their cues, run from Lua against a real enemy manager.

#include "base/Log.h"
#include "characters/AlienCobardica.h"
#include "characters/AlienGagTren.h"
#include "characters/AlienMeon.h"
#include "characters/JimboCutscene.h"
#include "tests/characters/EnemyFixture.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Scene {
    // The members are declared with enemies first, so it is built first and destroyed last. The
    // host's pointer to the manager therefore stays valid for the host's whole life.
    Scene() { logic.world.enemies = &enemies.manager; }
    EnemyFixture enemies;  // outlives the host
    LogicFixture logic;
    CEnemyManager& manager() { return enemies.manager; }
};

TEST(Logic_ScriptedAliensTest, SpawnFunctionsMakeEachKind) {
    Scene s;
    // Each place string holds x, y and z, then a yaw in degrees; the last two numbers are the
    // group and index. The coward also takes a flee point of three numbers, split by commas or by
    // spaces, as its two lines show.
    s.logic.run(
        "instanciarJimboCutscene('', '', 'jimbo', '1.5, 0, -20, 90', 0, 0)\n"
        "instanciarMeonCutscene('', '', 'meon', '0, 0, 0, 0', 0, 1)\n"
        "instanciarAlienGag('', '', '3, 0, 4, 180', 1.9, 2.7)\n"
        "instanciarCobardica('', '', '0, 0, 0, 0', '5, 0, -6', 2, 0)\n"
        "instanciarCobardica('', '', '0, 0, 0, 0', '7 0 8', 2, 1)\n");
    IIAAlien* jimbo = s.manager().findAlien(0, 0);
    ASSERT_NE(jimbo, nullptr);
    EXPECT_EQ(jimbo->typeId, kAlienJimbo);
    EXPECT_EQ(jimbo->position, Vec3(1.5f, 0.0f, -20.0f));
    // The 90 in the place string arrives in radians: 90 × π/180 = π/2.
    EXPECT_FLOAT_EQ(jimbo->yaw, 3.1415927f / 2.0f);
    EXPECT_EQ(jimbo->aiTypeName, "jimbo");
    ASSERT_NE(s.manager().findAlien(0, 1), nullptr);
    EXPECT_EQ(s.manager().findAlien(0, 1)->typeId, kAlienMeon);
    IIAAlien* gag = s.manager().findAlien(1, 2);
    // 1.9 and 2.7 are cut toward zero, not rounded, so the gag lands at group 1, index 2.
    ASSERT_NE(gag, nullptr) << "group and index are truncated";
    EXPECT_EQ(gag->typeId, kAlienGagTren);
    // The gag call takes no AI type argument, so the alien carries its kind's own name.
    EXPECT_EQ(gag->aiTypeName, "alien_gag_tren");
    auto* coward = dynamic_cast<CAlienCobardica*>(s.manager().findAlien(2, 0));
    ASSERT_NE(coward, nullptr);
    EXPECT_EQ(coward->goal, Vec3(5.0f, 0.0f, -6.0f));
    EXPECT_EQ(coward->aiTypeName, "cobardica");
    auto* second = dynamic_cast<CAlienCobardica*>(s.manager().findAlien(2, 1));
    ASSERT_NE(second, nullptr);
    // '7 0 8' without commas reads the same as '5, 0, -6' with them.
    EXPECT_EQ(second->goal, Vec3(7.0f, 0.0f, 8.0f));
    // Five spawn calls leave five live aliens, so no spawn replaced another.
    EXPECT_EQ(s.manager().getLiveAlienCount(), 5);
}

TEST(Logic_ScriptedAliensTest, CuesFromScriptsReachTheirAliens) {
    Scene s;
    s.logic.run(
        "instanciarJimboCutscene('', '', 'jimbo', '0, 0, 0, 0', 0, 0)\n"
        "instanciarAlienGag('', '', '0, 0, 0, 0', 1, 0)\n"
        "instanciarAlienGag('', '', '0, 0, 0, 0', 1, 1)\n"
        "instanciarCobardica('', '', '0, 0, 0, 0', '0 0 9', 2, 0)\n"
        "instanciarCobardica('', '', '0, 0, 0, 0', '0 0 9', 2, 1)\n");
    // One tick lets each alien settle into its starting state before the cues are compared against
    // it.
    s.manager().update(0.01f);
    auto* jimbo = dynamic_cast<CJimboCutscene*>(s.manager().findAlien(0, 0));
    auto* chaser = dynamic_cast<CAlienGagTren*>(s.manager().findAlien(1, 0));
    auto* flier = dynamic_cast<CAlienGagTren*>(s.manager().findAlien(1, 1));
    auto* coward = dynamic_cast<CAlienCobardica*>(s.manager().findAlien(2, 0));
    auto* other = dynamic_cast<CAlienCobardica*>(s.manager().findAlien(2, 1));
    ASSERT_TRUE(jimbo && chaser && flier && coward && other);
    EXPECT_EQ(jimbo->state, kJimboPosing);

    // The cues truncate group and index like the spawns do, so 0.8 still reaches Jimbo at 0, 0.
    // comienza_cobardicas takes only a group and starts every coward in it.
    s.logic.run(
        "dispararJimboCutscene(0.8, 0)\n"
        "comienza_persecucion_gag(1, 0)\n"
        "comienza_huida_gag(1, 1)\n"
        "comienza_cobardicas(2)\n");
    // Jimbo's state changes as soon as the cue runs, with no tick in between.
    EXPECT_EQ(jimbo->state, kJimboFiring);
    EXPECT_TRUE(chaser->run);
    EXPECT_TRUE(flier->run) << "both names set the same flag";
    EXPECT_TRUE(coward->run);
    EXPECT_TRUE(other->run);
    // The gag cues only set run; the state change waits for the next tick.
    s.manager().update(0.01f);
    EXPECT_EQ(chaser->state, kGagRunningAway);
    EXPECT_EQ(flier->state, kGagRunningAway);

    // The stop reaches only index 1 of group 1, so the chaser at index 0 keeps running.
    s.logic.run("deten_persecucion_gag(1, 1)\n");
    EXPECT_TRUE(chaser->run);
    EXPECT_FALSE(flier->run);
    s.manager().update(0.01f);
    EXPECT_EQ(flier->state, kGagStopped);
}

// A spawn call that must make no alien, with a case name shown in the failure trace.
struct RefusedCall {
    const char* fault;
    const char* script;
    const char* warning;  // what the host's warning names; "" when none is due
};
const RefusedCall kRefused[] = {
    {"Jimbo with five arguments", "instanciarJimboCutscene('', '', 'jimbo', '0, 0, 0, 0', 0)",
     "instanciarJimboCutscene"},
    {"Jimbo with seven arguments",
     "instanciarJimboCutscene('', '', 'jimbo', '0, 0, 0, 0', 0, 0, 0)", "instanciarJimboCutscene"},
    {"Meon with a group that is no number",
     "instanciarMeonCutscene('', '', 'meon', '0, 0, 0, 0', 'uno', 0)", "instanciarMeonCutscene"},
    {"Meon with a table for a name", "instanciarMeonCutscene({}, '', 'meon', '0, 0, 0, 0', 0, 0)",
     "instanciarMeonCutscene"},
    {"gag with six arguments", "instanciarAlienGag('', '', '0, 0, 0, 0', 0, 0, 0)",
     "instanciarAlienGag"},
    {"gag with an index that is no number", "instanciarAlienGag('', '', '0, 0, 0, 0', 0, nil)",
     "instanciarAlienGag"},
    {"coward with a flee point of two numbers",
     "instanciarCobardica('', '', '0, 0, 0, 0', '1 2', 0, 0)", "instanciarCobardica"},
    {"coward with a flee point that is no point",
     "instanciarCobardica('', '', '0, 0, 0, 0', 'lejos', 0, 0)", "instanciarCobardica"},
    {"coward with five arguments", "instanciarCobardica('', '', '0, 0, 0, 0', '1 2 3', 0)",
     "instanciarCobardica"},
    {"a place of three numbers", "instanciarAlienGag('', '', '1, 2, 3', 0, 0)", "alien place"},
    {"Jimbo into a negative group", "instanciarJimboCutscene('', '', 'jimbo', '0, 0, 0, 0', -1, 0)",
     ""},
    {"coward into a negative index", "instanciarCobardica('', '', '0, 0, 0, 0', '1 2 3', 0, -1)",
     ""},
};

TEST(Logic_ScriptedAliensTest, MalformedSpawnCallsMakeNothing) {
    for (const RefusedCall& c : kRefused) {
        SCOPED_TRACE(c.fault);
        Scene s;
        // The capture is made before the script runs, so any warning the host logs while running
        // it can be searched.
        CLogCapture log;
        s.logic.run(std::string(c.script) + "\n");
        // The tick means an alien that only appears after an update would still be counted.
        s.manager().update(0.1f);
        EXPECT_EQ(s.manager().getLiveAlienCount(), 0);
        // A refused call must not leave even an empty group behind.
        EXPECT_EQ(s.manager().groupCount(), 0);
        // Cases with an empty warning skip the log check; for them only the absence of any alien
        // is required.
        if (*c.warning != '\0') {
            EXPECT_TRUE(log.contains(c.warning, LogLevel::Warning));
        }
    }
}

TEST(Logic_ScriptedAliensTest, MalformedCuesDoNothing) {
    // Each call is wrong in count or type, or names a slot with no alien or with an alien of
    // another kind. For example, comienza_persecucion_gag(0, 0) points at Jimbo, and
    // dispararJimboCutscene(5, 0) points at a group that was never made.
    const char* const kCalls[] = {
        "dispararJimboCutscene(0)",         "dispararJimboCutscene(0, 0, 0)",
        "dispararJimboCutscene('cero', 0)", "dispararJimboCutscene(0, 1)",
        "dispararJimboCutscene(5, 0)",      "dispararJimboCutscene(-1, -1)",
        "comienza_persecucion_gag(1)",      "comienza_persecucion_gag(1, 0, 1)",
        "comienza_huida_gag(1, 'cero')",    "comienza_persecucion_gag(1, 9)",
        "comienza_persecucion_gag(0, 0)",   "comienza_cobardicas()",
        "comienza_cobardicas(2, 2)",        "comienza_cobardicas('dos')",
        "comienza_cobardicas(99)",          "comienza_cobardicas(-3)",
        "deten_persecucion_gag(2)",         "deten_persecucion_gag(2, 0, 0)",
        "deten_persecucion_gag(1, 0)",
    };
    for (const char* call : kCalls) {
        SCOPED_TRACE(call);
        // A fresh scene for each call keeps one case's effects out of the next.
        Scene s;
        s.logic.run(
            "instanciarJimboCutscene('', '', 'jimbo', '0, 0, 0, 0', 0, 0)\n"
            "instanciarAlienGag('', '', '0, 0, 0, 0', 1, 0)\n"
            "instanciarCobardica('', '', '0, 0, 0, 0', '0 0 9', 2, 0)\n");
        s.manager().update(0.01f);
        auto* coward = dynamic_cast<CAlienCobardica*>(s.manager().findAlien(2, 0));
        coward->run = true;  // so that a wrong stop shows
        s.logic.run(std::string(call) + "\n");
        EXPECT_EQ(s.manager().findAlien(0, 0)->state, kJimboPosing);
        EXPECT_FALSE(dynamic_cast<CAlienGagTren*>(s.manager().findAlien(1, 0))->run);
        EXPECT_TRUE(coward->run);
        // The three aliens from the setup are still the only ones: nothing was spawned or removed.
        EXPECT_EQ(s.manager().getLiveAlienCount(), 3);
    }
}

// This host has no enemy manager attached. The calls must return without effect, and reaching
// SUCCEED is the whole check.
TEST(Logic_ScriptedAliensTest, FunctionsWithoutAnEnemyManagerDoNothing) {
    LogicFixture f;
    f.run(
        "instanciarJimboCutscene('', '', 'jimbo', '0, 0, 0, 0', 0, 0)\n"
        "instanciarCobardica('', '', '0, 0, 0, 0', '1 2 3', 0, 0)\n"
        "dispararJimboCutscene(0, 0)\ncomienza_cobardicas(0)\ndeten_persecucion_gag(0, 0)\n");
    SUCCEED();
}

}  // namespace
