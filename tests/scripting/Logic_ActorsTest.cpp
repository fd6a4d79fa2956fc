// The script functions for the herd, the saucers and the menu actors: what
// reaches the actor manager for good arguments, and that bad ones (counts,
// places, negative slots) change nothing.

#include "base/Log.h"
#include "render/CoreParticleCache.h"
#include "scripting/Logic.h"
#include "tests/TempDir.h"
#include "tests/characters/ActorFixture.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/EffectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Each test gets a fresh manager whose services write into the record, with default cow parameters
// and the cow table, and the script world pointed at it.
class ActorScriptTest : public ::testing::Test {
protected:
    ActorScriptTest() {
        actors.setServices(recordingActorServices(record));
        actors.setCowParams(TCowParams(), cowTable());
        // Scripts reach cows and saucers only through this pointer; the last test nulls it to
        // check the no-manager path.
        f.world.actorMgr = &actors;
    }
    ActorRecord record;
    CActorManager actors;
    // Declared after actors, so it is destroyed first and its world never points at a destroyed
    // manager.
    LogicFixture f;
};

TEST_F(ActorScriptTest, CowsArePlacedWithTheirYawInRadiansAndTheirRoute) {
    // The menu form's place is written with a comma before the yaw and is given a trailing 'extra'
    // argument, yet a menu cow is still made at group 1, slot 3.
    f.run(
        "instanciarVaca('1 2 3 90', 0, 1, '5 0 5', '9 0 9')"
        "instanciarVaca('0 0 0 0', 0, 2)"
        "instanciarVacaBoss('4 0 4 180', 2, 0)"
        "instanciarVacaMenu('7 0 7, 45', 1, 3, 'extra')");
    TClementina* cow = actors.getCow(0, 1);
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->position, Vec3(1, 2, 3));
    // The script yaw is in degrees: 90 * pi / 180 = pi / 2.
    EXPECT_NEAR(cow->yaw, kPi / 2.0f, 1e-6f);
    EXPECT_EQ(cow->waypointCount(), 2u);
    ASSERT_NE(actors.getCow(0, 2), nullptr);
    EXPECT_EQ(actors.getCow(0, 2)->waypointCount(), 0u) << "three arguments: no route";
    ASSERT_NE(actors.getCow(2, 0), nullptr);
    EXPECT_EQ(actors.getCow(2, 0)->getKind(), kCowBoss);
    ASSERT_NE(actors.getCow(1, 3), nullptr);
    EXPECT_EQ(actors.getCow(1, 3)->getKind(), kCowMenu);
}

TEST_F(ActorScriptTest, BadArgumentsCreateNothing) {
    // Each call breaks the argument rules of its function once; every one must warn and leave the
    // manager with no cow groups, no saucer groups and no menu barrel.
    const char* calls[] = {
        "instanciarVaca('1 2 3', 0, 0)",                      // a place without its yaw
        "instanciarVaca('a b c d', 0, 0)",                    // no numbers
        "instanciarVaca('1 2 3 4', -1, 0)",                   // a negative group
        "instanciarVaca('1 2 3 4', 0)",                       // too few arguments
        "instanciarVaca('1 2 3 4', 0, 0, '1 2')",             // a short waypoint
        "instanciarBarrilMenu('1 2 3 4', 0)",                 // two arguments
        "instanciarOvni('1 2 3 4', 5, 0, 0, -1, -1, false)",  // seven arguments
        "instanciarOvniDesplazamiento('1 2 3 4', 5, 0, -2, -1, -1, false, false)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        CLogCapture log;
        // The manager is shared across iterations, so each check also shows that no earlier call
        // left anything behind.
        f.run(call);
        EXPECT_EQ(actors.cowGroupCount(), 0u);
        EXPECT_EQ(actors.ufoGroupCount(), 0u);
        EXPECT_EQ(actors.getMenuBarrel(), nullptr);
        EXPECT_TRUE(log.contains("", LogLevel::Warning));
    }
}

TEST_F(ActorScriptTest, SaucersAreCreatedSteeredAndKilled) {
    f.run(
        "instanciarVaca('0 0 0 0', 0, 0)"
        "instanciarOvni('0 8 0 0', 8, 1, 0, 0, 0, false, true, '3 8 0', '6 8 0')"
        "instanciarOvni('0 8 0 0', 8, 1, 1, -1, -1, true, false)");
    // The first saucer names cow 0, 0 and gets a smoke effect; the second passes -1, -1 and gets
    // neither.
    TOvni* ufo = actors.getUfo(1, 0);
    ASSERT_NE(ufo, nullptr);
    EXPECT_EQ(ufo->getCow(), actors.getCow(0, 0));
    EXPECT_NE(ufo->getSmokeEffect(), nullptr);
    ASSERT_NE(actors.getUfo(1, 1), nullptr);
    EXPECT_EQ(actors.getUfo(1, 1)->getCow(), nullptr);
    EXPECT_EQ(actors.getUfo(1, 1)->getSmokeEffect(), nullptr);

    // Hiding and showing flip the public active flag, while activation shows up only in
    // isFlightActive.
    f.run("activarOvni(1, 0)");
    EXPECT_TRUE(ufo->isFlightActive());
    f.run("ocultarOvni(1, 0)");
    EXPECT_FALSE(ufo->active);
    f.run("mostrarOvni(1, 0)");
    EXPECT_TRUE(ufo->active);
    f.run("marcarOvniFueraEscena(1, 0) marcarVacaFueraEscena(0, 0)");
    EXPECT_TRUE(ufo->isOffScene());
    EXPECT_TRUE(actors.getCow(0, 0)->isOffScene());
    f.run("fulminarOvni(1, 1)");
    EXPECT_FALSE(actors.hasUfo(1, 1));
    // fulminarTodosOvnis is given three arguments and still removes every saucer group.
    f.run("fulminarVaca(0, 0) fulminarTodosOvnis(1, 2, 3)");
    EXPECT_FALSE(actors.hasCow(0, 0));
    EXPECT_EQ(actors.ufoGroupCount(), 0u);
}

TEST_F(ActorScriptTest, ActivationFormsChooseTheDisplacementLimit) {
    struct Row {
        const char* call;
        bool active;
    };
    // Three arguments select limit 0 and four pass the limit; a single argument or a non-number
    // axis leaves the saucer inactive.
    const Row rows[] = {
        {"activarOvni(0, 0, 1)", true},  // limit 0
        {"activarOvni(0, 0, 1, 25)", true},
        {"activarOvni(0)", false},
        {"activarOvni(0, 0, 'x')", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.call);
        // Each row clears cows and saucers first, so every activation meets a new saucer in group
        // 0, slot 0.
        f.run(
            "fulminarTodasVacasOvnis() "
            "instanciarOvniDesplazamiento('0 5 0 90', 5, 0, 0, -1, -1, false, false)");
        f.run(r.call);
        TOvni* ufo = actors.getUfo(0, 0);
        ASSERT_NE(ufo, nullptr);
        EXPECT_EQ(ufo->isFlightActive(), r.active);
    }
    // Axis 1 with limit 0: the saucer heading along +x from x = 0 is done.
    f.run(
        "fulminarTodasVacasOvnis() "
        "instanciarOvniDesplazamiento('0 5 0 90', 5, 0, 0, 3, 0, false, false)"
        "activarOvni(0, 0, 1)");
    EXPECT_TRUE(actors.hasCow(3, 0)) << "a new cow is carried";
    EXPECT_TRUE(actors.getUfo(0, 0)->isDisplacementDone());
}

TEST_F(ActorScriptTest, SpeedsReachOnlyTheNamedSaucer) {
    f.run(
        "instanciarOvniDesplazamiento('0 5 0 0', 5, 0, 0, -1, -1, false, false)"
        "instanciarOvniDesplazamiento('0 5 0 0', 5, 0, 1, -1, -1, false, false)"
        "cambiar_vel_lat_ovni(0, 0, 2.5) cambiar_vel_vert_ovni(0, 0, 4) "
        "activarOvni(0, 0, 0, 100) activarOvni(0, 1, 0, 100)");
    TOvni* changed = actors.getUfo(0, 0);
    TOvni* plain = actors.getUfo(0, 1);
    // Ten steps of 0.1 s give one second of flight for both saucers.
    for (int i = 0; i < 10; ++i) {
        actors.update(0.1f);
    }
    EXPECT_GT(changed->sideSpeed, 0.0f);
    // The unchanged saucer keeps a side speed of 0, so each setter touches only the group and slot
    // it names.
    EXPECT_EQ(plain->sideSpeed, 0.0f);
    // The same ramp scaled by the vertical speed: 4 against the default 1.
    EXPECT_NEAR((changed->position.y - 5.0f) / (plain->position.y - 5.0f), 4.0f, 1e-3f);
}

TEST_F(ActorScriptTest, EncolarOvniPollsUntilBothSlotsAreEmpty) {
    f.run(
        "function A() anotar('A') end function B() anotar('B') end "
        "instanciarVaca('0 0 0 0', 0, 0)"
        "encolarOvni('A', 'B', 2.7, 0, 0, 0, 0)");
    // Cow 0, 0 exists at the first call, so only the repeat of A is pending.
    EXPECT_EQ(f.logic.getTimedCount(), 1) << "the cow is there: A again in a second";
    f.logic.update(1.0f);
    EXPECT_EQ(scriptJournal(), Journal{"A"});
    // With the cow gone, the second call queues B after the whole part of 2.7; A follows one
    // second after that.
    f.run("fulminarVaca(0, 0) encolarOvni('A', 'B', 2.7, 0, 0, 0, 0)");
    f.logic.update(1.99f);
    EXPECT_EQ(scriptJournal(), Journal{"A"}) << "the delay is cut to whole seconds";
    f.logic.update(0.02f);
    EXPECT_EQ(scriptJournal(), (Journal{"A", "B"}));
    f.logic.update(1.0f);
    EXPECT_EQ(scriptJournal(), (Journal{"A", "B", "A"}));
}

TEST_F(ActorScriptTest, LightRingIsMadeOnceAndDestroyed) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("particulas"));
    // One effect definition, written into the temporary data folder, that the ring's effects are
    // built from.
    std::ofstream(dir.file("particulas/abduccion.xml"))
        << "<efecto><vida min='50' max='50'/></efecto>";
    CCoreParticleCache cache{dir.file("")};
    CEffectManager effects{cache, dir.file("")};
    f.world.effects = &effects;
    f.world.player = Vec3(10, 0, 0);

    // A ring of tagged effects at radius 2 around (0, 1, 0); tags 0 through 15 are checked to
    // exist.
    f.run("activar_efecto_ovni('0 1 0', 2)");
    const TEfecto* first = effects.findTagged("columna_efecto_ovni_0");
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->getPosition().z, 2.0f, 1e-5f) << "yaw 0 is +z";
    EXPECT_NE(effects.findTagged("columna_efecto_ovni_15"), nullptr);
    // This form places the ring without switching its effects on.
    EXPECT_FALSE(first->isActive());
    f.run("activar_efecto_ovni_sobre_player('0 0 0')");
    EXPECT_EQ(effects.findTagged("columna_efecto_ovni_0"), first) << "an existing tag stays";
    f.run("desactivar_efecto_ovni()");
    // Deactivation removes the tagged effects, so the next call builds a new ring.
    EXPECT_EQ(effects.findTagged("columna_efecto_ovni_7"), nullptr);
    f.run("activar_efecto_ovni_sobre_player('0 0 0')");
    const TEfecto* ring = effects.findTagged("columna_efecto_ovni_4");
    ASSERT_NE(ring, nullptr);
    // Player at (10, 0, 0) and radius 1.25: tag 4, a quarter turn from tag 0's +z, sits at x = 10
    // + 1.25 = 11.25.
    EXPECT_NEAR(ring->getPosition().x, 11.25f, 1e-5f) << "radius 1.25 around the player";
    EXPECT_TRUE(ring->isActive());
    f.run("desactivar_efecto_ovni()");
}

TEST_F(ActorScriptTest, WithoutAnActorManagerNothingHappens) {
    f.world.actorMgr = nullptr;
    // The timed call from encolarOvni is also skipped, so the timed count stays 0.
    f.run(
        "instanciarVaca('0 0 0 0', 0, 0) fulminarTodasVacasOvnis() activarOvni(0, 0) "
        "encolarOvni('A', 'B', 1, 0, 0, 0, 0)");
    EXPECT_EQ(actors.cowGroupCount(), 0u);
    EXPECT_EQ(f.logic.getTimedCount(), 0);
}

}  // namespace
