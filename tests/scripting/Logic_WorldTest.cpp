/*
 * Tests the script functions that reach world managers: collision boxes and waypoint switching,
 * signs, screen tint, music and sounds, particle effects and grass. Each fixture builds a
 * LogicFixture and plugs a real manager into its world, or leaves it null. It then runs script
 * text and checks the manager's state, the recording world's calls, the recording audio backend or
 * the captured log. Argument counts and types are checked table-style: a refused call changes
 * nothing, and where the test asks for it, a warning names the script function.
 */
#include "scripting/Logic.h"

#include "base/Log.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/XMLAudio.h"
#include "render/CoreParticleCache.h"
#include "render/GrassManager.h"
#include "tests/TempDir.h"
#include "tests/render/GrassFixture.h"
#include "tests/render/RenderFixtures.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "world/CartelManager.h"
#include "world/EffectManager.h"
#include "world/RigidAnimData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// ---- collision boxes and waypoints -----------------------------------------

class CollisionScriptTest : public ::testing::Test {
protected:
    // Returned by reference, so each read reflects the scenery after the latest f.run.
    const std::vector<CObjeto_colision*>& scenery() const { return f.collision.getScenery(); }
    LogicFixture f;
};

TEST_F(CollisionScriptTest, PermanentBoxIsPlacedSizedAndTurnedAsTheScriptSays) {
    // The three strings are a position, a size and an orientation quaternion, each given as
    // space-separated numbers.
    f.run("anyadirObjetoColisionPermanente('1 2 3', '2 4 6', '0 0.7071068 0 0.7071068')");
    ASSERT_EQ(scenery().size(), 1u);
    const CObjeto_colision& box = *scenery()[0];
    // The tag is cast to the unsigned type getTag returns so the comparison types match.
    EXPECT_EQ(box.getTag(), static_cast<std::uint32_t>(kTagScenery));
    EXPECT_EQ(box.getPosition(), Vec3(1, 2, 3));
    float x = 0, y = 0, z = 0;
    // getSize fills its three out-parameters.
    box.getSize(x, y, z);
    EXPECT_EQ(Vec3(x, y, z), Vec3(2, 4, 6));
    EXPECT_NEAR(box.getOrientation().y, 0.7071068f, 1e-6f);
    EXPECT_NEAR(box.getOrientation().w, 0.7071068f, 1e-6f);
    // It blocks: a ray through its centre meets scenery, one beside it not.
    EXPECT_TRUE(f.collision.rayCast(1, 2, -10, 1, 2, 10));
    EXPECT_FALSE(f.collision.rayCast(20, 2, -10, 20, 2, 10));
    // Nothing holds it but the collision world.
    EXPECT_EQ(f.world.temporaryBox, nullptr);
}

TEST_F(CollisionScriptTest, TemporaryBoxReplacesTheHeldOneAndIsRemovedOnRequest) {
    f.run("anyadirObjetoColisionPermanente('0 0 0', '1 1 1', '0 0 0 1')");
    f.run("anyadirObjetoColisionTemporal('10 0 0', '1 1 1', '0 0 0 1')");
    f.run("anyadirObjetoColisionTemporal('20 0 0', '1 1 1', '0 0 0 1')");
    // The second temporary box replaces the first, so the permanent one stays at index 0 and the
    // newest temporary one is at index 1.
    ASSERT_EQ(scenery().size(), 2u);
    EXPECT_EQ(scenery()[0]->getPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(scenery()[1]->getPosition(), Vec3(20, 0, 0));
    // The world holds a pointer to the current temporary box, which must be that same scenery
    // entry.
    EXPECT_EQ(f.world.temporaryBox, scenery()[1]);
    EXPECT_FALSE(f.collision.rayCast(10, 0, -5, 10, 0, 5)) << "the first temporary box is gone";

    // The extra arguments do not stop the removal; only the permanent box remains.
    f.run("eliminarObjetoColisionTemporal('any', 'count')");
    ASSERT_EQ(scenery().size(), 1u);
    EXPECT_EQ(scenery()[0]->getPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(f.world.temporaryBox, nullptr);
    // Removal is also reported to the scene through the recording world.
    EXPECT_EQ(f.world.calls, std::vector<std::string>{"scene.removeTemporaryCollision"});
}

TEST_F(CollisionScriptTest, MalformedBoxCallsAddNothing) {
    // In order: missing orientation, an extra argument, a three-number quaternion, a two-number
    // position, a non-numeric size, and numbers instead of strings.
    const char* const calls[] = {
        "anyadirObjetoColisionPermanente('1 2 3', '2 4 6')",
        "anyadirObjetoColisionPermanente('1 2 3', '2 4 6', '0 0 0 1', 5)",
        "anyadirObjetoColisionPermanente('1 2 3', '2 4 6', '0 0 0')",
        "anyadirObjetoColisionTemporal('1 2', '2 4 6', '0 0 0 1')",
        "anyadirObjetoColisionTemporal('1 2 3', 'ancho', '0 0 0 1')",
        "anyadirObjetoColisionTemporal(1, 2, 3)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // A fresh capture per call, so each call must log its own warning.
        CLogCapture log;
        f.run(call);
        EXPECT_TRUE(scenery().empty());
        EXPECT_EQ(f.world.temporaryBox, nullptr);
        EXPECT_TRUE(log.contains("script function anyadirObjetoColision", LogLevel::Warning));
    }
}

TEST_F(CollisionScriptTest, PathfindingSwitchCopiesTheAlternativeList) {
    const std::vector<Vec3> alternative = {Vec3(1, 0, 1), Vec3(2, 0, 2)};
    f.collision.setWaypoints({Vec3(9, 0, 9)});
    f.collision.setAlternativeWaypoints(alternative);
    // After the switch both lists hold the alternative points, so the alternative list is copied,
    // not moved.
    f.run("cambiar_pathfinding()");
    EXPECT_EQ(f.collision.getWaypoints(), alternative);
    EXPECT_EQ(f.collision.getAlternativeWaypoints(), alternative);
}

TEST_F(CollisionScriptTest, WithoutACollisionWorldBoxesAreNotMade) {
    // With no collision world in the logic world, none of the three calls may add anything to the
    // fixture's collision scenery.
    f.world.collision = nullptr;
    f.run("anyadirObjetoColisionPermanente('1 2 3', '2 4 6', '0 0 0 1')");
    f.run("anyadirObjetoColisionTemporal('1 2 3', '2 4 6', '0 0 0 1')");
    f.run("cambiar_pathfinding()");
    EXPECT_TRUE(scenery().empty());
    EXPECT_EQ(f.world.temporaryBox, nullptr);
}

// ---- signs -----------------------------------------------------------------

class SignScriptTest : public ::testing::Test {
protected:
    SignScriptTest() {
        CCartelManager::Services services;
        // Tint resets are counted and setTint is a no-op, so showing a tinted sign needs no render
        // device.
        services.resetTint = [this] { ++tintResets; };
        services.setTint = [](std::uint8_t, std::uint8_t, std::uint8_t) {};
        signs.setServices(services);
        // Two templates, aviso and otro; any other name is unknown.
        EXPECT_TRUE(signs.loadText("<carteles><cartel name='aviso'/><cartel name='otro'/>"
                                   "</carteles>",
                                   "carteles.xml"));
        // The world gets the manager only after its templates are loaded.
        f.world.signs = &signs;
    }
    LogicFixture f;
    CCartelManager signs;
    int tintResets = 0;
};

TEST_F(SignScriptTest, ShowFormsGiveTheirTimingAndHidingRemoves) {
    // The template supplies the stay and tint time whenever the script leaves them out.
    const TCartel& model = *signs.findTemplate("aviso");
    struct Shown {
        const char* name;
        bool hold;
        float fadeIn;
        float stay;
        float tintTime;
        bool tinted;
    };
    struct Case {
        const char* fault;
        const char* script;
        std::vector<Shown> shown;
    };
    // The argument count picks the form. ponerCartel('aviso', 0.5, 3, 2) gives fade-in 0.5, stay 3
    // and tint time 2, and tints; with two arguments the sign is held on the template's stay.
    const Case cases[] = {
        {"two arguments hold the sign", "ponerCartel('aviso', 0.5)",
         {{"aviso", true, 0.5f, model.stay, model.tintTime, false}}},
        {"three give it a stay", "ponerCartel('aviso', 0.5, 3)",
         {{"aviso", false, 0.5f, 3.0f, model.tintTime, false}}},
        {"four add the tint time", "ponerCartel('aviso', 0.5, 3, 2)",
         {{"aviso", false, 0.5f, 3.0f, 2.0f, true}}},
        {"held with a tint time", "ponerCartel_t('aviso', 0.2, 0.7)",
         {{"aviso", true, 0.2f, model.stay, 0.7f, true}}},
        {"held until hidden", "ponerCartel('aviso', 0.5) quitarCartel('aviso')", {}},
        {"hiding one name keeps the other",
         "ponerCartel('aviso', 0.5) ponerCartel('otro', 1) quitarCartel('aviso')",
         {{"otro", true, 1.0f, model.stay, model.tintTime, false}}},
        {"clean removes every sign", "ponerCartel('aviso', 0.5) ponerCartel_t('otro', 1, 1) "
                                     "clean_carteles(1, 2)",
         {}},
        {"one argument is refused", "ponerCartel('aviso')", {}},
        {"five arguments are refused", "ponerCartel('aviso', 1, 2, 3, 4)", {}},
        {"held form takes exactly three", "ponerCartel_t('aviso', 1)", {}},
        {"an unknown sign shows nothing", "ponerCartel('nadie', 1) quitarCartel('nadie')", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The manager outlives the cases, so it is cleared before each one.
        signs.clear();
        f.run(c.script);
        const std::vector<TCartel>& shown = signs.getShown();
        ASSERT_EQ(shown.size(), c.shown.size());
        // Shown signs are compared in order, field by field.
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].name, c.shown[i].name);
            EXPECT_EQ(shown[i].hold, c.shown[i].hold);
            EXPECT_FLOAT_EQ(shown[i].fadeIn, c.shown[i].fadeIn);
            EXPECT_FLOAT_EQ(shown[i].stay, c.shown[i].stay);
            EXPECT_FLOAT_EQ(shown[i].tintTime, c.shown[i].tintTime);
            EXPECT_EQ(shown[i].tinted, c.shown[i].tinted);
        }
    }
}

TEST_F(SignScriptTest, UnknownNamesAndRefusedCountsAreLogged) {
    CLogCapture log;
    f.run("ponerCartel('nadie', 1)");
    // An unknown sign name is warned about by name.
    EXPECT_TRUE(log.contains("nadie", LogLevel::Warning));
    f.run("quitarCartel()");
    EXPECT_TRUE(log.contains("script function quitarCartel", LogLevel::Warning));
    f.run("ponerCartel('aviso', 'pronto')");
    // A string where a number belongs is refused with a warning naming ponerCartel.
    EXPECT_TRUE(log.contains("script function ponerCartel", LogLevel::Warning));
    EXPECT_TRUE(signs.getShown().empty());
}

// ---- screen tint -------------------------------------------------------------

TEST(TintScriptTest, TintTakesColourBytesAndClampsTheRest) {
    struct Case {
        const char* fault;
        const char* script;
        std::vector<std::string> calls;
    };
    // Components clamp to 0..255 and fractions truncate: 256, -5, 300 give 255, 0, 255, and 12.9,
    // 0.5, 254.99 give 12, 0, 254. Anything but exactly three numbers is refused.
    const Case cases[] = {
        {"bytes pass as given", "ponerTinte(255, 128, 0)", {"tint 255 128 0"}},
        {"out of range clamps instead of wrapping", "ponerTinte(256, -5, 300)", {"tint 255 0 255"}},
        {"fractions truncate", "ponerTinte(12.9, 0.5, 254.99)", {"tint 12 0 254"}},
        {"two components are refused", "ponerTinte(255, 128)", {}},
        {"four components are refused", "ponerTinte(255, 128, 0, 255)", {}},
        {"a colour name is refused", "ponerTinte('rojo', 0, 0)", {}},
        {"reset, whatever the arguments", "quitarTinte() quitarTinte(1, 2)",
         {"tint.reset", "tint.reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A fresh fixture per case, so the world's call list starts empty.
        LogicFixture f;
        f.run(c.script);
        EXPECT_EQ(f.world.calls, c.calls);
    }
}

// ---- music and sounds ----------------------------------------------------------

const char* const kAudioXml = R"(<audio>
  <song name="menu" file="menu.wav"/>
  <song name="battle" file="battle.wav"/>
  <f name="hit1" file="hit1.wav" loop="false"/>
  <sound name="hit"><file name="hit1"/></sound>
</audio>)";

class SoundScriptTest : public ::testing::Test {
protected:
    SoundScriptTest() {
        EXPECT_TRUE(audio.loadText(backend, kAudioXml));
        // Calls made while loading are cleared, so tests see only what the scripts trigger.
        backend.clearCalls();
        f.world.sound = &audio;
    }
    LogicFixture f;
    CRecordingAudioBackend backend;
    XMLAudio audio;
};

TEST_F(SoundScriptTest, MusicFadesAndRestartsTheNamedSong) {
    // Song ids follow the file: menu 1, battle 2.
    struct Case {
        const char* fault;
        const char* script;
        std::vector<std::string> calls;
        const char* current;
    };
    // poner_musica slides two volumes before a restarting play. quitar_musica fades the current
    // song to 0 over its seconds times 1000, so 2.5 gives 2500 and no argument gives 1000. The
    // song name stays current after the fade.
    const Case cases[] = {
        {"a song starts over at half volume", "poner_musica('battle')",
         {"slideSongVolume 0 0.5 1000", "slideSongVolume 2 0.5 1000", "playSong 2 restart=1"},
         "battle"},
        {"the default fade to silence takes a second", "poner_musica('battle') quitar_musica()",
         {"slideSongVolume 0 0.5 1000", "slideSongVolume 2 0.5 1000", "playSong 2 restart=1",
          "slideSongVolume 2 0 1000"},
         "battle"},
        {"the fade takes the given seconds", "poner_musica('menu') quitar_musica(2.5)",
         {"slideSongVolume 0 0.5 1000", "slideSongVolume 1 0.5 1000", "playSong 1 restart=1",
          "slideSongVolume 1 0 2500"},
         "menu"},
        {"a song name with its arguments wrong is refused",
         "poner_musica() poner_musica('menu', 'battle') quitar_musica(1, 2)", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets its own backend and audio, so neither the current song nor the call list
        // carries over, and the world is repointed to them.
        CRecordingAudioBackend freshBackend;
        XMLAudio fresh;
        ASSERT_TRUE(fresh.loadText(freshBackend, kAudioXml));
        freshBackend.clearCalls();
        f.world.sound = &fresh;
        f.run(c.script);
        EXPECT_EQ(freshBackend.calls(), c.calls);
        EXPECT_EQ(fresh.getCurrentSongName(), c.current);
    }
}

TEST_F(SoundScriptTest, SoundRestartCountsOnlyInTheTwoArgumentForm) {
    struct Case {
        const char* fault;
        const char* script;
        const char* call;  // null: nothing played
    };
    // Only the two-argument form reads the flag, under Lua truth, where 0 is true and only false
    // and nil are false. A third argument still plays the sound but drops the restart.
    const Case cases[] = {
        {"one argument does not restart", "reproducirSonido('hit')", "playSample 1 restart=0"},
        {"two arguments restart when true", "reproducirSonido('hit', true)",
         "playSample 1 restart=1"},
        {"zero counts as true", "reproducirSonido('hit', 0)", "playSample 1 restart=1"},
        {"false does not restart", "reproducirSonido('hit', false)", "playSample 1 restart=0"},
        {"a third argument drops the flag", "reproducirSonido('hit', true, 1)",
         "playSample 1 restart=0"},
        {"no name is refused", "reproducirSonido()", nullptr},
        {"an unknown sound plays nothing", "reproducirSonido('nada', true)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        backend.clearCalls();
        f.run(c.script);
        // A null call means the backend must record nothing at all.
        if (c.call != nullptr) {
            EXPECT_EQ(backend.calls(), std::vector<std::string>{c.call});
        } else {
            EXPECT_TRUE(backend.calls().empty());
        }
    }
}

TEST_F(SoundScriptTest, UnknownSongAndSoundAreLoggedNotFatal) {
    CLogCapture log;
    f.run("poner_musica('silencio') reproducirSonido('nada')");
    EXPECT_TRUE(log.contains("silencio", LogLevel::Warning));
    EXPECT_TRUE(log.contains("nada", LogLevel::Warning));
    // The unknown song is still taken as the current name even though it cannot play.
    EXPECT_EQ(audio.getCurrentSongName(), "silencio");
}

// ---- effects -------------------------------------------------------------------

class EffectScriptTest : public ::testing::Test {
protected:
    EffectScriptTest() {
        // The effect definition is written after the members are built; dir is declared before
        // cache and effects, so its path exists when they are constructed.
        std::filesystem::create_directories(dir.file("particulas"));
        std::ofstream(dir.file("particulas/humo.xml")) << "<efecto><vida min='50' max='50'/></efecto>";
        f.world.effects = &effects;
    }
    LogicFixture f;
    TempDir dir;
    CCoreParticleCache cache{dir.file("")};
    CEffectManager effects{cache, dir.file("")};
};

TEST_F(EffectScriptTest, UntaggedEffectsStartAtOnce) {
    // Two or three arguments are accepted, the third being a yaw.
    f.run("crear_efecto('humo.xml', '1 2 3') crear_efecto('humo.xml', '1 2 3', 1.57)");
    EXPECT_EQ(effects.liveCount(), 2u);
    // A missing position, a two-number position or a fourth argument are refused with a warning,
    // and the live count stays at 2.
    for (const char* script : {"crear_efecto('humo.xml')", "crear_efecto('humo.xml', '1 2')",
                               "crear_efecto('humo.xml', '1 2 3', 0, 1)"}) {
        SCOPED_TRACE(script);
        CLogCapture log;
        f.run(script);
        EXPECT_EQ(effects.liveCount(), 2u);
        EXPECT_TRUE(log.contains("script function crear_efecto", LogLevel::Warning));
    }
}

TEST_F(EffectScriptTest, TaggedEffectLifecycle) {
    f.run("crear_efecto_etiquetado('fuego', 'humo.xml', '1 2 3', 1.57)");
    const TEfecto* fire = effects.findTagged("fuego");
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getPosition(), Vec3(1, 2, 3));
    // The yaw reaches the effect as given, in radians.
    const Matrix turned = matrixMultiply(matrixRotationY(1.57f), matrixTranslation(Vec3(1, 2, 3)));
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(fire->getWorldMatrix()[r][c], turned[r][c], 1e-5f);
        }
    }
    EXPECT_FALSE(fire->isActive()) << "a tagged effect starts hidden";

    struct Step {
        const char* script;
        bool exists;
        bool active;
    };
    // Show takes an optional flag, and hide takes only the tag. Creating again under a live tag
    // keeps the old effect. Once destroyed, further calls on the tag are harmless.
    const Step steps[] = {
        {"mostrar_efecto_etiquetado('fuego')", true, true},
        {"ocultar_efecto_etiquetado('fuego')", true, false},
        {"mostrar_efecto_etiquetado('fuego', true)", true, true},
        {"ocultar_efecto_etiquetado('fuego', 1)", true, true},  // refused: one argument only
        {"mostrar_efecto_etiquetado('fuego', true, 1)", true, true},
        {"crear_efecto_etiquetado('fuego', 'humo.xml', '9 9 9')", true, true},  // tag kept
        {"destruir_efecto_etiquetado('fuego')", false, false},
        {"mostrar_efecto_etiquetado('fuego') ocultar_efecto_etiquetado('fuego') "
         "destruir_efecto_etiquetado('fuego')",
         false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.script);
        f.run(s.script);
        const TEfecto* now = effects.findTagged("fuego");
        ASSERT_EQ(now != nullptr, s.exists);
        if (now != nullptr) {
            EXPECT_EQ(now->isActive(), s.active);
            // Every surviving step keeps the first position, which shows the second create at 9 9
            // 9 did not replace the effect.
            EXPECT_EQ(now->getPosition(), Vec3(1, 2, 3));
        }
    }
}

// The path functions on a tagged effect that follows a three-key path.
TEST_F(EffectScriptTest, PathFunctionsShowPlayAndRewindTheEffect) {
    TRigidAnimData path;
    // Three keys at x = 0, 2 and 4, half a second per tick.
    path.NumSamples = 3;
    path.DurationPerTick = 0.5f;
    path.keys.resize(3);
    path.keys[1].x = 2.0f;
    path.keys[2].x = 4.0f;
    // Shorthands for the stopped and playing-once states.
    const int S = CRigidAnimPlayer::kStopped, P = CRigidAnimPlayer::kPlayingOnce;
    struct Step {
        const char* script;
        bool active;
        int state;
        int key;
        bool hideAtEnd;
    };
    struct Case {
        const char* fault;
        std::vector<Step> steps;
    };
    // In the reset case, 0.6 s at 0.5 s per tick passes one key boundary, moving from key 0 to key
    // 1. The reset then rewinds to key 0, stops and hides.
    const Case cases[] = {
        {"the path flag must reach the effect as its hide-at-end",
         {{"mostrar_efecto_etiquetado('c', true)", true, P, 0, true},
          {"ocultar_efecto_etiquetado('c')", false, S, 0, true},
          {"mostrar_efecto_etiquetado('c', false)", true, P, 0, false}}},
        {"the one-argument form must not hide at the end",
         {{"mostrar_efecto_etiquetado('c')", true, P, 0, false}}},
        {"show-and-play must show and start the path",
         {{"mostrar_play_efecto_etiquetado('c')", true, P, 0, false}}},
        {"reset must rewind and hide",
         {{"mostrar_efecto_etiquetado('c', true)", true, P, 0, true},
          {"", true, P, 1, true},
          {"reset_efecto_etiquetado('c')", false, S, 0, true},
          {"mostrar_play_efecto_etiquetado('c')", true, P, 0, false}}},
        {"wrong argument counts must change nothing",
         {{"reset_efecto_etiquetado()", false, S, 0, false},
          {"mostrar_play_efecto_etiquetado('c', true)", false, S, 0, false},
          {"reset_efecto_etiquetado('c', 1)", false, S, 0, false}}},
        {"unknown tags must be ignored",
         {{"reset_efecto_etiquetado('x') mostrar_play_efecto_etiquetado('x')", false, S, 0,
           false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case starts from a freshly created tagged effect, given the three-key path before
        // its steps run.
        f.run("crear_efecto_etiquetado('c', 'humo.xml', '0 0 0')");
        CRigidAnimPlayer record;
        record.setData(&path);
        effects.setTaggedEffectPath("c", record);
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.script);
            CLogCapture log;
            // An empty script marks a step that advances time instead of running script.
            if (*s.script != '\0') {
                f.run(s.script);
            } else {
                effects.update(0.0f, 0.6f);  // one segment on
            }
            const TEfecto* effect = effects.findTagged("c");
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->isActive(), s.active);
            EXPECT_EQ(effect->path().getPlayState(), s.state);
            EXPECT_EQ(effect->path().getKey(), s.key);
            EXPECT_EQ(effect->path().getDeactivateAtEnd(), s.hideAtEnd);
        }
        // Destroying at the end lets the next case create its own c.
        f.run("destruir_efecto_etiquetado('c')");
    }
}

TEST_F(EffectScriptTest, UnknownEffectFileIsLoggedAndStillHarmless) {
    CLogCapture log;
    // Both calls name a missing file; only the warning naming it is checked.
    f.run("crear_efecto('nada.xml', '0 0 0') crear_efecto_etiquetado('t', 'nada.xml', '0 0 0')");
    EXPECT_TRUE(log.contains("nada.xml", LogLevel::Warning));
    effects.update(0.1f);
    // The tagged calls on t must stay harmless, and no tagged t may exist afterwards.
    f.run("mostrar_efecto_etiquetado('t') destruir_efecto_etiquetado('t')");
    EXPECT_EQ(effects.findTagged("t"), nullptr);
}

TEST(WorldScriptTest, WithoutTheirManagersWorldFunctionsDoNothing) {
    LogicFixture f;
    // Collision is nulled, and no effect, sign, sound or grass manager is plugged in.
    f.world.collision = nullptr;
    CLogCapture log;
    f.run(R"(
        crear_efecto('humo.xml', '1 2 3') crear_efecto_etiquetado('a', 'humo.xml', '1 2 3')
        mostrar_efecto_etiquetado('a') ocultar_efecto_etiquetado('a')
        mostrar_play_efecto_etiquetado('a') reset_efecto_etiquetado('a')
        destruir_efecto_etiquetado('a') ponerCartel('aviso', 1) ponerCartel_t('aviso', 1, 1)
        quitarCartel('aviso') clean_carteles() poner_musica('menu') quitar_musica()
        reproducirSonido('hit') activar_hierba(1) desactivar_hierba()
        eliminarObjetoColisionTemporal()
    )");
    // Not one warning or error may appear for any of these calls.
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
}

// ---- grass ---------------------------------------------------------------------

// Grass groups 1 to 5 over the recording device.
struct GrassRig {
    // Grass is built from the fixture's assets for groups 1 to 5, then plugged into this rig's own
    // LogicFixture.
    GrassRig() {
        EXPECT_TRUE(assets.ready());
        grass.build(assets.patches, "", assets.effect, assets.textures, assets.meshes);
        f.world.grass = &grass;
    }

    renderfixtures::GrassFixture assets{renderfixtures::kData, {1, 2, 3, 4, 5}};
    CGrassManager grass;
    LogicFixture f;
};

// The ids of the groups the grass draws, in ascending order.
std::vector<int> sortedActiveIds(const CGrassManager& grass) {
    std::vector<int> ids;
    for (const CGrassManager::TBatch& batch : grass.getActive()) {
        ids.push_back(batch.id);
    }
    // Sorted so the check does not depend on the order getActive returns.
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(GrassScriptTest, GroupsAndRangesSwitchByArgumentCount) {
    GrassRig rig;
    CGrassManager& grass = rig.grass;
    LogicFixture& f = rig.f;
    struct Step {
        const char* script;
        std::vector<int> active;
    };
    // One argument switches one group, and two switch the inclusive range from the first to the
    // second, so activar_hierba(1, 3) turns on 1, 2 and 3. A reversed range is empty. Three
    // arguments, or none for activar_hierba, are refused. desactivar_hierba() with no arguments
    // switches every group off.
    const Step steps[] = {
        {"activar_hierba(2)", {2}},
        {"activar_hierba(1, 3)", {1, 2, 3}},
        {"activar_hierba(5, 4)", {1, 2, 3}},  // an empty range
        {"desactivar_hierba(2)", {1, 3}},
        {"activar_hierba(4, 5)", {1, 3, 4, 5}},
        {"desactivar_hierba(3, 4)", {1, 5}},
        {"desactivar_hierba(1, 2, 3)", {1, 5}},  // refused
        {"activar_hierba()", {1, 5}},            // refused
        {"activar_hierba(1, 2, 3)", {1, 5}},     // refused
        {"desactivar_hierba()", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.script);
        f.run(s.script);
        EXPECT_EQ(sortedActiveIds(grass), s.active);
    }
}

// A range reaching the top of the int range once walked every number up to
// it, logging each, and its counter overflowed: the game hung filling the
// disk with log.
TEST(GrassScriptTest, RangesWalkOnlyTheGroupsThatExist) {
    struct Row {
        const char* fault;
        const char* script;
        std::vector<int> active;
        int warnings;
    };
    const Row rows[] = {
        {"enabling up to the largest int never ends",
         "activar_hierba(5, 2147483647)", {5}, 0},
        {"enabling the whole int range never ends",
         "activar_hierba(-2147483648, 2147483647)", {1, 2, 3, 4, 5}, 0},
        {"disabling up to the largest int never ends",
         "activar_hierba(1, 5) desactivar_hierba(2, 2147483647)", {1}, 0},
        {"disabling the whole int range never ends",
         "activar_hierba(1, 5) desactivar_hierba(-2147483648, 2147483647)", {}, 0},
        {"a range past every group warns for each number",
         "activar_hierba(6, 2147483647)", {}, 1},
        {"a range before every group warns for each number",
         "desactivar_hierba(-2147483648, 0)", {}, 1},
        {"an empty range says nothing", "activar_hierba(5, 4)", {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // A fresh rig and capture per row, so groups and log counts start at zero.
        GrassRig rig;
        CLogCapture log;
        rig.f.run(row.script);
        // The log is flushed before its records are counted.
        flushLog();
        EXPECT_EQ(sortedActiveIds(rig.grass), row.active);
        EXPECT_EQ(log.count(LogLevel::Warning), row.warnings);
        // The total record count is capped at two, however wide the range.
        EXPECT_LE(log.records().size(), 2u);
    }
}

}  // namespace
