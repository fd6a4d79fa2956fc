/*
 * Tests the scenery script functions, run through a LogicFixture against a real scene and effect
 * manager. SceneryScriptTest loads sceneText into scene_ and hooks scene_ and effects_ into the
 * world. Table rows reload the scene, run a script, advance frames and compare a compact state
 * string. Queued show, hide and destroy requests are handled one per scene update, while their
 * immediate forms act within the call. The rigid functions drive a rigid object or, when the name
 * is none, a tagged effect's path; the caballito functions act on a horse and its two fires.
 */
#include "base/Log.h"
#include "scripting/Logic.h"
#include "tests/scripting/RecordingLogicWorld.h"
#include "tests/world/SceneFixtures.h"
#include "world/Efecto.h"
#include "world/RigidAnimPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using scenefixtures::at;
using scenefixtures::SceneFixture;

namespace {

// Props "m1" to "m3" and "caja" (shown), "oculto" (hidden); the rigid
// objects "noria" (plays once) and "caballitoA" (loops) on the three-key
// path "camino.xml" (0.5 s a key, first key at x = 10); the tagged effects
// "polvo", "fuego1caballitoA" and "fuego2caballitoA" on the same path.
std::string sceneText() {
    std::string text = "<escena>\n";
    // Appends one static prop at the origin, with the given name and visible flag and one
    // material.
    auto prop = [&text](const char* name, bool visible) {
        text += std::string("<obj name='") + name + "' mesh='prop' tipo='objeto' visible='" +
                (visible ? "true" : "false") + "' transform='" + at(0, 0, 0) +
                "'><mat id='1'/></obj>\n";
    };
    for (const char* name : {"m1", "m2", "m3", "caja"}) {
        prop(name, true);
    }
    prop("oculto", false);
    // RW='false' makes noria play once, and play='false' keeps it stopped at load, the state the
    // rigid tests start from.
    text += "<obj name='noria' mesh='prop' tipo='escenario' transform='" + at(0, 0, 0) +
            "'><mat id='1'/><animacion source='camino.xml' RW='false' play='false'/></obj>\n";
    // RW='true' makes caballitoA loop.
    text += "<obj name='caballitoA' mesh='prop' tipo='escenario' transform='" + at(0, 0, 0) +
            "'><mat id='1'/><animacion source='camino.xml' RW='true' play='false'/></obj>\n";
    // Each tag is an effect on the same path. The caballito functions find the fires by fuego1 or
    // fuego2 followed by caballito and the letter.
    for (const char* tag : {"polvo", "fuego1caballitoA", "fuego2caballitoA"}) {
        text += std::string("<efecto name='") + tag + "' fichero_efecto='humo.xml' transform='" +
                at(0, 0, 0) +
                "'><animacion source='camino.xml' RW='false' play='false'/></efecto>\n";
    }
    return text + "</escena>\n";
}

class SceneryScriptTest : public SceneFixture {
protected:
    // The world gets pointers to scene_ and effects_ only after the first reload, so the host
    // starts on a loaded scene.
    void SetUp() override {
        SceneFixture::SetUp();
        reload();
        f.world.sceneObj = &scene_;
        f.world.effects = &effects_;
    }

    // Loads the scene again from text, so each row starts from kStart. The counts are the five
    // props, noria and caballitoA, and the three tags.
    void reload() {
        scene_.loadText(sceneText(), "");
        ASSERT_EQ(scene_.meshCount(), 5u);
        ASSERT_EQ(scene_.rigidCount(), 2u);
        ASSERT_EQ(effects_.taggedCount(), 3u);
    }

    // dt defaults to 0, so these frames handle queued requests without moving any animation.
    void frames(int count, float dt = 0.0f) {
        for (int i = 0; i < count; ++i) {
            scene_.update(dt);
        }
    }

    // "+" shown (active, items registered), "-" hidden, "x" gone.
    std::string state(const std::string& name) {
        // A mesh is '+' only when active with every render item registered, and '-' only when
        // inactive with none. Any mix gives '?', which no expectation holds, so a half-applied
        // change fails. A rigid object counts as one item. A name found as neither is 'x'.
        if (const TEntity* mesh = scene_.findMesh(name)) {
            const bool registered = registeredItems(mesh) == mesh->renderProxy.items.size();
            return mesh->active && registered                    ? "+"
                   : !mesh->active && registeredItems(mesh) == 0 ? "-"
                                                                 : "?";
        }
        if (const TModelRigidAnimStatic* rigid = scene_.findRigid(name)) {
            return rigid->active && registeredItems(rigid) == 1    ? "+"
                   : !rigid->active && registeredItems(rigid) == 0 ? "-"
                                                                   : "?";
        }
        return "x";
    }
    // Joins names and states with spaces: {"m1", "oculto"} at the start gives "m1+ oculto-".
    std::string states(const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& name : names) {
            out += (out.empty() ? "" : " ") + name + state(name);
        }
        return out;
    }
    // noria is rigid, yet it is listed here so rows also see its visibility.
    std::string meshStates() { return states({"m1", "m2", "m3", "caja", "oculto", "noria"}); }

    // A missing name is reported through EXPECT_NE. Callers pass only names that sceneText
    // defines.
    TModelRigidAnimStatic& rigid(const std::string& name) {
        TModelRigidAnimStatic* found = scene_.findRigid(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // The same for a tagged effect, looked up in effects_.
    const TEfecto& effect(const std::string& tag) {
        const TEfecto* found = effects_.findTagged(tag);
        EXPECT_NE(found, nullptr) << tag;
        return *found;
    }

    // Destroyed last: the host's calls reach the scene and effects above.
    LogicFixture f;
};

// At the start every prop is shown except oculto, and noria is shown but not playing.
constexpr const char* kStart = "m1+ m2+ m3+ caja+ oculto- noria+";

}  // namespace

// Queued requests wait for the scene's update and go one per frame, numbered
// names in counting order; the immediate forms act during the call.
TEST_F(SceneryScriptTest, ShowHideAndDestroyByNameAndNumberedRange) {
    struct Row {
        const char* fault;
        const char* script;
        // queued is the request count right after the script. frames is how many zero-time updates
        // run before after is compared.
        std::size_t queued;  // requests right after the call
        int frames;
        const char* after;
    };
    // A range builds names from the prefix and each number, first to last. ('m', 0, 4) gives m0 to
    // m4, five requests, of which m0 and m4 name nothing. ('m', -1, 1) gives m-1, m0 and m1. A
    // reversed range gives none. One frame handles only the first request.
    const Row rows[] = {
        {"hide one name waits for the update", "ocultar_mesh_escenario('caja')", 1, 0, kStart},
        {"hide one name", "ocultar_mesh_escenario('caja')", 1, 1,
         "m1+ m2+ m3+ caja- oculto- noria+"},
        {"range starts at first and counts up", "ocultar_mesh_escenario('m', 1, 3)", 3, 1,
         "m1- m2+ m3+ caja+ oculto- noria+"},
        {"whole range", "ocultar_mesh_escenario('m', 1, 3)", 3, 3,
         "m1- m2- m3- caja+ oculto- noria+"},
        {"range bounds are inclusive", "ocultar_mesh_escenario('m', 2, 3)", 2, 5,
         "m1+ m2- m3- caja+ oculto- noria+"},
        {"reversed range names nothing", "ocultar_mesh_escenario('m', 3, 1)", 0, 3, kStart},
        {"single-number range", "destruir_mesh_escenario('m', 2, 2)", 1, 1,
         "m1+ m2x m3+ caja+ oculto- noria+"},
        {"range reaching past the meshes", "destruir_mesh_escenario('m', 0, 4)", 5, 5,
         "m1x m2x m3x caja+ oculto- noria+"},
        {"show a hidden mesh queued", "mostrar_mesh_escenario('oculto')", 1, 1,
         "m1+ m2+ m3+ caja+ oculto+ noria+"},
        {"show range of hidden meshes",
         "ocultar_mesh_escenario_inmediato('m2') "
         "mostrar_mesh_escenario('m', 1, 2)",
         2, 2, kStart},
        {"destroy leaves a rigid object", "destruir_mesh_escenario('noria')", 1, 1, kStart},
        {"hide queued through the mesh alias", "ocultar_malla_escenario('m1')", 1, 1,
         "m1- m2+ m3+ caja+ oculto- noria+"},
        {"immediate show", "mostrar_mesh_escenario_inmediato('oculto')", 0, 0,
         "m1+ m2+ m3+ caja+ oculto+ noria+"},
        {"immediate hide of a rigid object", "ocultar_mesh_escenario_inmediato('noria')", 0, 0,
         "m1+ m2+ m3+ caja+ oculto- noria-"},
        {"negative numbers carry their sign", "destruir_mesh_escenario('m', -1, 1)", 3, 3,
         "m1x m2+ m3+ caja+ oculto- noria+"},
        {"a number as the name", "mostrar_mesh_escenario_inmediato(5)", 0, 0, kStart},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        reload();
        ASSERT_EQ(meshStates(), kStart);
        f.run(row.script);
        // Checked before any frame: the queued forms add requests, and the immediate forms add
        // none.
        EXPECT_EQ(scene_.pendingRequests(), row.queued);
        frames(row.frames);
        EXPECT_EQ(meshStates(), row.after);
    }
}

// A run of numbered names as long as the int range would never end or would
// swallow the memory: it is refused whole with a warning.
TEST_F(SceneryScriptTest, HugeNumberedRangeIsRefused) {
    // Cleared so that the warning found belongs to this call.
    log_.clear();
    f.run("ocultar_mesh_escenario('m', 1, 2147483647)");
    EXPECT_EQ(scene_.pendingRequests(), 0u);
    EXPECT_TRUE(log_.contains("ocultar_mesh_escenario", LogLevel::Warning));
    // The top of the int range still ends the count.
    f.run("ocultar_mesh_escenario('m', 2147483646, 2147483647)");
    EXPECT_EQ(scene_.pendingRequests(), 2u);
}

// Play, stop and rewind of a rigid object as the scripts drive it, and what
// its animation then does over frames.
TEST_F(SceneryScriptTest, RigidAnimationPlayStopAndReset) {
    struct Row {
        const char* fault;
        const char* script;  // after the object has played 0.6 s (key 1)
        // The expected play state, key, shown mark and x after the row's script.
        int state;
        int key;
        const char* shown;
        float x;
    };
    const Row rows[] = {
        {"stop keeps the pose", "stopRigidEscena('noria')", CRigidAnimPlayer::kStopped, 1, "+",
         11.0f},
        {"reset goes back to the first pose", "resetRigidEscena('noria')",
         CRigidAnimPlayer::kStopped, 0, "+", 10.0f},
        {"reset and hide", "resetRigidEscena('noria', true)", CRigidAnimPlayer::kStopped, 0, "-",
         10.0f},
        {"reset and show (0 is true: hide)", "resetRigidEscena('noria', 0)",
         CRigidAnimPlayer::kStopped, 0, "-", 10.0f},
        {"reset and show", "resetRigidEscena('noria', false)", CRigidAnimPlayer::kStopped, 0, "+",
         10.0f},
        {"nothing: still playing", "", CRigidAnimPlayer::kPlayingOnce, 1, "+", 11.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        reload();
        // noria plays once, then two frames of 0.3 s take it 0.6 s along the path. With keys 0.5 s
        // apart, that is key 1, at x = 11.
        f.run("playRigidEscena('noria')");
        ASSERT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kPlayingOnce);
        EXPECT_FALSE(rigid("noria").deactivateAtEnd());
        frames(2, 0.3f);
        ASSERT_EQ(rigid("noria").key(), 1);
        // stopRigidEscena keeps key 1 and x = 11. resetRigidEscena goes back to key 0 and x = 10,
        // and hides the object when its second argument is true, which includes 0 in Lua.
        f.run(row.script);
        EXPECT_EQ(rigid("noria").playState(), row.state);
        EXPECT_EQ(rigid("noria").key(), row.key);
        EXPECT_EQ(state("noria"), row.shown);
        EXPECT_NEAR(rigid("noria").position.x, row.x, 1e-4f);
        // A stopped object stays where it is.
        const float x = rigid("noria").position.x;
        // Three more frames of 0.3 s. A stopped object must not move; the still-playing row is not
        // checked, as it keeps going.
        frames(3, 0.3f);
        if (row.state == CRigidAnimPlayer::kStopped) {
            EXPECT_NEAR(rigid("noria").position.x, x, 1e-4f);
        }
    }
}

TEST_F(SceneryScriptTest, PlayFlagHidesAtTheEndOfAPlayOnceAndLoopsKeepGoing) {
    // Without the flag the object stays after its last segment.
    f.run("playRigidEscena('noria')");
    // Two frames of 0.5 s cover the three keys. The play-once ends stopped and, without the flag,
    // stays shown.
    frames(2, 0.5f);
    EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kStopped);
    EXPECT_EQ(state("noria"), "+");

    f.run("playRigidEscena('noria', true)");
    EXPECT_TRUE(rigid("noria").deactivateAtEnd());
    frames(2, 0.5f);
    EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kStopped);
    EXPECT_EQ(state("noria"), "-");

    // Shown at the request point of the same update, then hidden at its end.
    f.run("play_mostrar_mesh_escenario('noria')");
    // play_mostrar queues one show request and starts the play with the hide-at-end flag set.
    EXPECT_EQ(scene_.pendingRequests(), 1u);
    EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kPlayingOnce);
    EXPECT_TRUE(rigid("noria").deactivateAtEnd());
    // The first frame handles the show. The second reaches the path's end and hides the object
    // again.
    frames(1, 0.5f);
    EXPECT_EQ(state("noria"), "+");
    frames(1, 0.5f);
    EXPECT_EQ(state("noria"), "-");

    // A looping object never reaches an end, so the flag leaves it playing and shown after 2.5 s,
    // well past the 1 s path.
    f.run("playRigidEscena('caballitoA', true)");
    EXPECT_EQ(rigid("caballitoA").playState(), CRigidAnimPlayer::kLooping);
    frames(5, 0.5f);
    EXPECT_EQ(rigid("caballitoA").playState(), CRigidAnimPlayer::kLooping);
    EXPECT_EQ(state("caballitoA"), "+");
}

// A name that is no rigid object is an effect tag: its path plays, stops
// and rewinds.
TEST_F(SceneryScriptTest, RigidFunctionsOnAnEffectTagDriveItsPath) {
    // polvo is no rigid object, so the rigid functions drive its effect path instead.
    const TEfecto& polvo = effect("polvo");
    f.run("playRigidEscena('polvo')");
    EXPECT_EQ(polvo.path().getPlayState(), CRigidAnimPlayer::kPlayingOnce);
    for (const char* call : {"stopRigidEscena('polvo')", "resetRigidEscena('polvo')",
                             "resetRigidEscena('polvo', false)"}) {
        SCOPED_TRACE(call);
        f.run("playRigidEscena('polvo')");
        // Each call starts from a playing, active effect that has reached key 1.
        effects_.showTaggedEffectNoPath("polvo");
        effects_.update(0.0f, 0.6f);
        ASSERT_EQ(polvo.path().getKey(), 1);
        f.run(call);
        // Unlike stop on a rigid object, stop on an effect tag returns the path to key 0 and
        // deactivates the effect, the same as either reset does.
        EXPECT_EQ(polvo.path().getPlayState(), CRigidAnimPlayer::kStopped);
        EXPECT_EQ(polvo.path().getKey(), 0);
        EXPECT_FALSE(polvo.isActive());
    }
}

TEST_F(SceneryScriptTest, CaballitoStartsResetsAndDestroysHorseAndFires) {
    // The horse is hidden first, so the show that activar_caballito queues can be seen to happen
    // at the next frame.
    f.run("ocultar_mesh_escenario_inmediato('caballitoA')");
    // 'A' names the horse caballitoA and its fires fuego1caballitoA and fuego2caballitoA.
    f.run("activar_caballito('A')");
    // The horse shows at the next request point and runs its loop; both
    // fires show and play their paths.
    EXPECT_EQ(state("caballitoA"), "-");
    EXPECT_EQ(rigid("caballitoA").playState(), CRigidAnimPlayer::kLooping);
    EXPECT_TRUE(rigid("caballitoA").deactivateAtEnd());
    for (const char* fire : {"fuego1caballitoA", "fuego2caballitoA"}) {
        EXPECT_TRUE(effect(fire).isActive()) << fire;
    }
    // One frame of 0.6 s handles the show request and moves the loop to key 1.
    frames(1, 0.6f);
    EXPECT_EQ(state("caballitoA"), "+");
    EXPECT_EQ(rigid("caballitoA").key(), 1);

    // reset_caballito stops and hides the horse at once, with no queued request, and stops and
    // deactivates both fires.
    f.run("reset_caballito('A')");
    EXPECT_EQ(rigid("caballitoA").playState(), CRigidAnimPlayer::kStopped);
    EXPECT_EQ(state("caballitoA"), "-") << "hidden at once";
    for (const char* fire : {"fuego1caballitoA", "fuego2caballitoA"}) {
        EXPECT_FALSE(effect(fire).isActive()) << fire;
        EXPECT_EQ(effect(fire).path().getPlayState(), CRigidAnimPlayer::kStopped) << fire;
    }

    // Started again, then destroyed: the fires go for good, the horse
    // stops, hides and stays in the scene.
    f.run("activar_caballito('A')");
    frames(1, 0.6f);
    ASSERT_EQ(state("caballitoA"), "+");
    // Destroy removes both fire effects, leaving polvo as the one tagged effect. The horse object
    // stays in the scene, stopped and hidden.
    f.run("destruir_caballito('A')");
    EXPECT_EQ(effects_.findTagged("fuego1caballitoA"), nullptr);
    EXPECT_EQ(effects_.findTagged("fuego2caballitoA"), nullptr);
    EXPECT_EQ(effects_.taggedCount(), 1u);
    EXPECT_EQ(rigid("caballitoA").playState(), CRigidAnimPlayer::kStopped);
    EXPECT_EQ(state("caballitoA"), "-");
    // A further frame does not bring the horse back.
    frames(1, 0.6f);
    EXPECT_EQ(state("caballitoA"), "-");
    EXPECT_EQ(scene_.rigidCount(), 2u);
}

// Names the scene does not hold change nothing and are reported with the
// name; the report comes when the scene handles the request.
TEST_F(SceneryScriptTest, UnknownNamesChangeNothingAndAreReported) {
    struct Row {
        const char* script;
        // The text the warning must contain: the name as given, or the name built from it, such as
        // 'x1' for ('x', 1, 1) or 'caballitoZ' for 'Z'.
        const char* mentions;
    };
    const Row rows[] = {
        {"mostrar_mesh_escenario('nadie')", "nadie"},
        {"ocultar_mesh_escenario('nadie')", "nadie"},
        {"destruir_mesh_escenario('nadie')", "nadie"},
        {"ocultar_mesh_escenario('x', 1, 1)", "x1"},
        {"ocultar_malla_escenario('nadie')", "nadie"},
        {"mostrar_mesh_escenario_inmediato('nadie')", "nadie"},
        {"ocultar_mesh_escenario_inmediato('nadie')", "nadie"},
        {"play_mostrar_mesh_escenario('nadie')", "nadie"},
        {"playRigidEscena('nadie', true)", "nadie"},
        {"stopRigidEscena('nadie')", "nadie"},
        {"resetRigidEscena('nadie')", "nadie"},
        {"resetRigidEscena('nadie', true)", "nadie"},
        {"activar_caballito('Z')", "caballitoZ"},
        {"reset_caballito('Z')", "caballitoZ"},
        {"destruir_caballito('Z')", "caballitoZ"},
        {"ocultar_mesh_escenario_inmediato('Caja')", "Caja"},  // case matters
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        reload();
        // Cleared after the reload, so only this row's warnings are searched.
        log_.clear();
        f.run(row.script);
        // One frame, so that queued requests for unknown names are handled and reported.
        frames(1);
        EXPECT_TRUE(log_.contains(row.mentions, LogLevel::Warning));
        EXPECT_EQ(meshStates(), kStart);
        EXPECT_EQ(states({"caballitoA"}), "caballitoA+");
        EXPECT_EQ(effects_.taggedCount(), 3u);
        // noria stays stopped: playRigidEscena('nadie', true) starts nothing else.
        EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kStopped);
        EXPECT_EQ(scene_.pendingRequests(), 0u);
    }
}

// Calls with a count the function does not take, or an argument that does
// not convert, do nothing but name the function in a warning.
TEST_F(SceneryScriptTest, RefusedCountsAndArgumentsDoNothing) {
    struct Row {
        const char* script;
        const char* function;
    };
    const Row rows[] = {
        {"mostrar_mesh_escenario('m', 1)", "mostrar_mesh_escenario"},
        {"ocultar_mesh_escenario('m', 1, 3, 4)", "ocultar_mesh_escenario"},
        {"destruir_mesh_escenario()", "destruir_mesh_escenario"},
        {"ocultar_mesh_escenario('m', 'uno', 'tres')", "ocultar_mesh_escenario"},
        {"destruir_mesh_escenario('m', 1, {})", "destruir_mesh_escenario"},
        {"mostrar_mesh_escenario({})", "mostrar_mesh_escenario"},
        {"ocultar_malla_escenario('caja', 1)", "ocultar_malla_escenario"},
        {"ocultar_mesh_escenario_inmediato('caja', true)", "ocultar_mesh_escenario_inmediato"},
        {"mostrar_mesh_escenario_inmediato()", "mostrar_mesh_escenario_inmediato"},
        {"play_mostrar_mesh_escenario('noria', true)", "play_mostrar_mesh_escenario"},
        {"playRigidEscena()", "playRigidEscena"},
        {"playRigidEscena('noria', true, 1)", "playRigidEscena"},
        {"playRigidEscena(nil)", "playRigidEscena"},
        {"stopRigidEscena('noria', 1)", "stopRigidEscena"},
        {"resetRigidEscena('noria', true, true)", "resetRigidEscena"},
        {"resetRigidEscena({}, true)", "resetRigidEscena"},
        {"activar_caballito()", "activar_caballito"},
        {"activar_caballito('A', 'B')", "activar_caballito"},
        {"reset_caballito({})", "reset_caballito"},
        {"destruir_caballito('A', 1)", "destruir_caballito"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        reload();
        // The horse is hidden first. A refused activar_caballito that went through would show it
        // and turn its first fire on.
        f.run("ocultar_mesh_escenario_inmediato('caballitoA')");
        log_.clear();
        f.run(row.script);
        // The warning names the refused function after "script function ".
        EXPECT_TRUE(
            log_.contains(std::string("script function ") + row.function, LogLevel::Warning));
        // Refused before queueing, so no request exists even before the frame.
        EXPECT_EQ(scene_.pendingRequests(), 0u);
        frames(1);
        EXPECT_EQ(meshStates(), kStart);
        EXPECT_EQ(states({"caballitoA"}), "caballitoA-");
        EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kStopped);
        EXPECT_EQ(effects_.taggedCount(), 3u);
        EXPECT_FALSE(effect("fuego1caballitoA").isActive());
    }
}

// Without a scene the scene functions do nothing; the horse's fires are
// the effect manager's and still follow.
TEST_F(SceneryScriptTest, WithoutASceneOnlyTheEffectsAreDriven) {
    // The scene is unhooked from the world, but scene_ itself remains and is read afterwards.
    f.world.sceneObj = nullptr;
    for (const char* script :
         {"mostrar_mesh_escenario('m', 1, 3)", "ocultar_mesh_escenario('caja')",
          "destruir_mesh_escenario('m1')", "ocultar_malla_escenario('m1')",
          "ocultar_mesh_escenario_inmediato('caja')", "play_mostrar_mesh_escenario('noria')",
          "playRigidEscena('noria')", "resetRigidEscena('noria', true)"}) {
        SCOPED_TRACE(script);
        f.run(script);
    }
    // None of the scene calls queued a request or changed a state.
    EXPECT_EQ(scene_.pendingRequests(), 0u);
    EXPECT_EQ(meshStates(), kStart);
    EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kStopped);
    // activar_caballito still turns the fires on through the effect manager, while the horse, a
    // scene object, stays stopped.
    f.run("activar_caballito('A')");
    EXPECT_TRUE(effect("fuego1caballitoA").isActive());
    EXPECT_EQ(rigid("caballitoA").playState(), CRigidAnimPlayer::kStopped);
    f.run("destruir_caballito('A')");
    // Destroy still removes both fires, and polvo is the one tagged effect left.
    EXPECT_EQ(effects_.taggedCount(), 1u);
}
