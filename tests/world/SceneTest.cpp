/*
 * Loads a small scene of three props, two rigid objects on a path and a tagged effect, then checks
 * how the scene carries out requests by name. Queued show, hide and destroy requests are applied
 * at the end of update, one per frame in the order they were made, while immediate ones act at
 * once. Requests made inside the rigid objects' update loop also wait for the loop to end. Rigid
 * animation calls play, stop and rewind an object by name, and fall back to a tagged effect's path
 * when no rigid object has that name. The last tests check the timing line that update writes and
 * the single removal of the temporary collision box.
 */
#include "base/DebugText.h"
#include "tests/world/SceneFixtures.h"
#include "world/Efecto.h"
#include "world/Objeto_colision_LOD.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using scenefixtures::at;
using scenefixtures::SceneFixture;

namespace {

// Three static props, two rigid objects on the three-key path "camino.xml"
// (0.5 s a key, first key at (10, 0, 0)), and a tagged effect with the
// same path.
std::string sceneText() {
    std::string text = "<escena>\n";
    // Three props of two materials each, so each prop gives two render items.
    for (const char* name : {"caja1", "caja2", "caja3"}) {
        text += std::string("<obj name='") + name + "' mesh='prop' tipo='objeto' transform='" +
                at(0, 0, 0) + "'><mat id='1'/><mat id='2'/></obj>\n";
    }
    // noria plays once (RW false) and rueda loops (RW true); each has one material, so one item.
    text += "<obj name='noria' mesh='prop' tipo='escenario' transform='" + at(0, 0, 0) +
            "'><mat id='1'/><animacion source='camino.xml' RW='false' play='false'/></obj>\n";
    text += "<obj name='rueda' mesh='prop' tipo='escenario' transform='" + at(0, 0, 0) +
            "'><mat id='1'/><animacion source='camino.xml' RW='true' play='false'/></obj>\n";
    // The effect shares the path, so rigid calls on its name can reach it.
    text += "<efecto name='polvo' fichero_efecto='humo.xml' transform='" + at(0, 0, 0) +
            "'><animacion source='camino.xml' RW='false' play='false'/></efecto>\n";
    return text + "</escena>\n";
}

class SceneTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The collision text is empty, so there are no volumes; the asserts check the counts the
        // other tests rely on.
        scene_.loadText(sceneText(), "");
        ASSERT_EQ(scene_.meshCount(), 3u);
        ASSERT_EQ(scene_.rigidCount(), 2u);
    }
    // A mesh counts as shown when it is active and every item of its proxy is in the renderer's
    // list. A rigid object counts as shown when it is active with its single item registered. Mesh
    // names are looked up first.
    bool shown(const std::string& name) {
        if (const TEntity* mesh = scene_.findMesh(name)) {
            return mesh->active && registeredItems(mesh) == mesh->renderProxy.items.size();
        }
        const TModelRigidAnimStatic* rigid = scene_.findRigid(name);
        return rigid != nullptr && rigid->active && registeredItems(rigid) == 1;
    }
    TModelRigidAnimStatic& rigid(const std::string& name) {
        TModelRigidAnimStatic* found = scene_.findRigid(name);
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

// A rigid object whose updates run a callback: requests made from inside
// the scene's own update.
class TRequester : public TModelRigidAnimStatic {
public:
    // Counts the call and runs the callback before the base update, so requests are made while the
    // scene is still iterating its rigid objects.
    void update(float dt) override {
        ++updates;
        if (onUpdate) {
            onUpdate();
        }
        TModelRigidAnimStatic::update(dt);
    }
    std::function<void()> onUpdate;
    int updates = 0;
};

}  // namespace

// Queued requests take effect at the end of an update, one per frame, in
// the order they were made.
TEST_F(SceneTest, QueuedRequestsApplyOnePerFrameInOrder) {
    // Queued in the order caja1, caja3, caja2; the rows expect that order, not name order.
    scene_.hideMesh("caja1", false);
    scene_.hideMesh("caja3", false);
    scene_.hideMesh("caja2", false);
    EXPECT_TRUE(shown("caja1")) << "a queued hide acted before the update";
    // Each row has three slots, with unused slots left null: after the n-th update, exactly the
    // first n queued names are hidden.
    const char* const hiddenAfter[][3] = {
        {"caja1"}, {"caja1", "caja3"}, {"caja1", "caja3", "caja2"}};
    for (const auto& hidden : hiddenAfter) {
        scene_.update(0.0f);
        int count = 0;
        for (const char* name : hidden) {
            if (name != nullptr) {
                SCOPED_TRACE(name);
                EXPECT_FALSE(shown(name));
                ++count;
            }
        }
        // The hidden count equals the requests used up from the three. After the first update 2
        // remain pending and 1 name is hidden.
        EXPECT_EQ(3 - static_cast<int>(scene_.pendingRequests()), count);
    }
    scene_.showMesh("caja3", false);
    scene_.update(0.0f);
    EXPECT_TRUE(shown("caja3"));
}

// What a queued request does to each kind of name.
TEST_F(SceneTest, RequestsByKindAndName) {
    struct Row {
        const char* fault;
        std::function<void(CScene&)> request;
        const char* name;
        bool existsAfter;
        bool shownAfter;
        bool warned;
    };
    // The rows run in turn on one scene, so each sees the previous row's result, and caja1's
    // second destroy finds nothing and warns. Destroy leaves a rigid object in place without a
    // warning. Names match exactly, so Caja2 warns and leaves caja2 alone.
    const Row rows[] = {
        {"destroy a scene mesh", [](CScene& s) { s.destroyMesh("caja1"); }, "caja1", false, false,
         false},
        {"destroy a destroyed mesh", [](CScene& s) { s.destroyMesh("caja1"); }, "caja1", false,
         false, true},
        {"destroy leaves rigid objects", [](CScene& s) { s.destroyMesh("noria"); }, "noria", true,
         true, false},
        {"hide a rigid object", [](CScene& s) { s.hideMesh("noria", false); }, "noria", true, false,
         false},
        {"show it again", [](CScene& s) { s.showMesh("noria", false); }, "noria", true, true,
         false},
        {"unknown name", [](CScene& s) { s.hideMesh("Caja2", false); }, "caja2", true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        log_.clear();
        const std::size_t meshes = scene_.meshCount() + scene_.rigidCount();
        row.request(scene_);
        // Every request here is queued: one is pending before the update and none after.
        EXPECT_EQ(scene_.pendingRequests(), 1u);
        scene_.update(0.0f);
        EXPECT_EQ(scene_.pendingRequests(), 0u);
        const bool exists =
            scene_.findMesh(row.name) != nullptr || scene_.findRigid(row.name) != nullptr;
        EXPECT_EQ(exists, row.existsAfter);
        EXPECT_EQ(shown(row.name), row.shownAfter);
        EXPECT_EQ(log_.contains("scene: no object", LogLevel::Warning), row.warned);
        if (row.warned) {
            // When the name matched nothing, the object counts before and after must agree.
            EXPECT_EQ(scene_.meshCount() + scene_.rigidCount(), meshes) << "an unknown name acted";
        }
    }
    // The destroyed mesh's items left the renderer: 2 props of 2 items and
    // 2 rigid objects of 1.
    EXPECT_EQ(rendererItems(), 6u);
}

TEST_F(SceneTest, ImmediateShowAndHideActAtOnce) {
    // With the immediate flag the hide acts without an update and queues nothing.
    scene_.hideMesh("caja2", true);
    scene_.hideMesh("rueda", true);
    EXPECT_FALSE(shown("caja2"));
    EXPECT_FALSE(shown("rueda"));
    EXPECT_EQ(scene_.pendingRequests(), 0u);
    scene_.showMesh("rueda", true);
    EXPECT_TRUE(shown("rueda"));
    log_.clear();
    // An unknown name given with the immediate flag warns at once.
    scene_.showMesh("nadie", true);
    EXPECT_TRUE(log_.contains("no object \"nadie\"", LogLevel::Warning));
}

// Requests made while the scene updates its rigid objects wait for the
// fixed point after the loop; the loop itself still updates every object.
TEST_F(SceneTest, RequestsMadeDuringTheUpdateWaitForItsEnd) {
    // The scene takes ownership through unique_ptr; the raw pointers are kept for inspection.
    auto owned = std::make_unique<TRequester>();
    TRequester* requester = owned.get();
    auto ownedLast = std::make_unique<TRequester>();
    TRequester* last = ownedLast.get();
    requester->activate();
    last->activate();
    scene_.addRigid("pide", std::move(owned));
    scene_.addRigid("ultimo", std::move(ownedLast));
    bool caja1DuringUpdate = false;
    // Only on the first update: queue caja1's destroy and ultimo's hide, and ask for caja2's
    // immediate hide, all from inside the loop.
    requester->onUpdate = [&] {
        if (requester->updates == 1) {
            scene_.destroyMesh("caja1");
            scene_.hideMesh("ultimo", false);
            scene_.hideMesh("caja2", true);
        }
    };
    // Records whether caja1 still exists while the loop is running.
    last->onUpdate = [&] { caja1DuringUpdate = scene_.findMesh("caja1") != nullptr; };

    // Of the two queued requests, this update applies only caja1's destroy. ultimo is hidden one
    // frame later and is updated in both frames.
    scene_.update(0.0f);
    EXPECT_TRUE(caja1DuringUpdate) << "a request was carried out inside the loop";
    EXPECT_EQ(last->updates, 1);
    EXPECT_EQ(scene_.findMesh("caja1"), nullptr) << "not carried out at the fixed point";
    // caja2's hide was made with the immediate flag inside the loop, and it has taken effect by
    // the end of this update.
    EXPECT_FALSE(shown("caja2"));
    EXPECT_TRUE(last->active) << "two requests were carried out in one frame";
    scene_.update(0.0f);
    EXPECT_FALSE(last->active);
    EXPECT_EQ(last->updates, 2);
}

// Rigid animation by name: play, stop where it stands, rewind; stopping
// hides the object when its play asked to hide at the end.
TEST_F(SceneTest, RigidAnimationByName) {
    struct Row {
        const char* fault;
        bool deactivateAtEnd;
        std::function<void(CScene&)> then;
        int state;
        int key;
        bool shownAfter;
        float x;  // where it stands afterwards
    };
    // camino.xml puts key 0 at x 10 and key 1 at x 11. stopRigid keeps the key and position, and
    // hides the object only when the play asked to deactivate at the end. The SetActive variants
    // hide when passed true and show when passed false, whatever the play asked. Reset goes back
    // to key 0 at x 10.
    const Row rows[] = {
        {"stop after play to hide", true, [](CScene& s) { s.stopRigid("noria"); },
         CRigidAnimPlayer::kStopped, 1, false, 11.0f},
        {"stop after play to stay", false, [](CScene& s) { s.stopRigid("noria"); },
         CRigidAnimPlayer::kStopped, 1, true, 11.0f},
        {"stop and show", true, [](CScene& s) { s.stopRigidAndSetActive("noria", false); },
         CRigidAnimPlayer::kStopped, 1, true, 11.0f},
        {"stop and hide", false, [](CScene& s) { s.stopRigidAndSetActive("noria", true); },
         CRigidAnimPlayer::kStopped, 1, false, 11.0f},
        {"reset to the first pose", false, [](CScene& s) { s.resetRigid("noria"); },
         CRigidAnimPlayer::kStopped, 0, true, 10.0f},
        {"reset and hide", false, [](CScene& s) { s.resetRigidAndSetActive("noria", true); },
         CRigidAnimPlayer::kStopped, 0, false, 10.0f},
        {"nothing: still playing", false, [](CScene&) {}, CRigidAnimPlayer::kPlayingOnce, 1, true,
         11.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        // Each row starts from the first pose, shown and stopped, so the rows do not depend on
        // each other.
        scene_.resetRigidAndSetActive("noria", false);
        scene_.playRigid("noria", row.deactivateAtEnd);
        EXPECT_EQ(rigid("noria").playState(), CRigidAnimPlayer::kPlayingOnce);
        // 0.6 s: past the first key, at the start of the second segment.
        scene_.update(0.3f);
        // The second update crosses the 0.5 s key, reaching key 1 at x 11 with the remainder
        // dropped.
        scene_.update(0.3f);
        ASSERT_EQ(rigid("noria").key(), 1);
        row.then(scene_);
        EXPECT_EQ(rigid("noria").playState(), row.state);
        EXPECT_EQ(rigid("noria").key(), row.key);
        EXPECT_EQ(shown("noria"), row.shownAfter);
        EXPECT_NEAR(rigid("noria").position.x, row.x, 1e-4f);
    }
    // A looping object loops.
    scene_.playRigid("rueda");
    // rueda was loaded with RW true, so the same call loops it.
    EXPECT_EQ(rigid("rueda").playState(), CRigidAnimPlayer::kLooping);
}

// A name that is no rigid object reaches the tagged effect of that name.
TEST_F(SceneTest, RigidCallsOnAnEffectTagDriveItsPath) {
    const TEfecto* polvo = effects_.findTagged("polvo");
    ASSERT_NE(polvo, nullptr);
    ASSERT_TRUE(polvo->hasPath());
    // polvo is no rigid object, so the call drives the tagged effect's path and leaves the effect
    // hidden.
    scene_.playRigid("polvo");
    EXPECT_EQ(polvo->path().getPlayState(), CRigidAnimPlayer::kPlayingOnce);
    EXPECT_FALSE(polvo->isActive()) << "playing its path showed it";
    effects_.showTaggedEffectNoPath("polvo");
    // A 0.6 s path step carries the path past its first key.
    effects_.update(0.0f, 0.6f);
    EXPECT_EQ(polvo->path().getKey(), 1);

    // Stop on a rigid object keeps its key, but on an effect tag both calls hide the effect, stop
    // the path and put it back at key 0.
    for (auto call : {&CScene::resetRigid, &CScene::stopRigid}) {
        scene_.playRigid("polvo");
        effects_.showTaggedEffectNoPath("polvo");
        (scene_.*call)("polvo");
        EXPECT_FALSE(polvo->isActive());
        EXPECT_EQ(polvo->path().getPlayState(), CRigidAnimPlayer::kStopped);
        EXPECT_EQ(polvo->path().getKey(), 0);
    }
    // Neither a rigid object nor a tag: nothing happens but a warning.
    log_.clear();
    scene_.playRigid("nadie");
    EXPECT_TRUE(log_.contains("\"nadie\" to play", LogLevel::Warning));
    scene_.stopRigid("nadie");
    EXPECT_TRUE(log_.contains("\"nadie\" to stop", LogLevel::Warning));
    // Unknown names create no tagged effect.
    EXPECT_EQ(effects_.taggedCount(), 1u);
}

TEST_F(SceneTest, UpdateReportsTheRigidObjectsTiming) {
    // A fresh scene whose only service is the debug text, so no object is loaded.
    CDebugText text;
    text.init();
    CScene::Services services;
    services.debugText = &text;
    CScene scene;
    scene.setServices(services);
    scene.update(0.0f);
    ASSERT_EQ(text.getTopCount(), 1);
    // A prefix check: the line begins with the rigid header and a count of zero objects, followed
    // by the measured time.
    EXPECT_EQ(text.getTopLine(0).text.rfind("---- RIGIDOS: N:0 T:", 0), 0u);
    EXPECT_EQ(text.getTopLine(0).colour, 0xFF00FFFFu);
}

// The temporary box leaves the world and is deleted; a level clear that
// deleted it first leaves nothing to delete.
TEST_F(SceneTest, TemporaryCollisionIsRemovedOnce) {
    // Runs once with the box still in the world, and once after clearLevel has emptied the scenery
    // first.
    for (bool levelClearedFirst : {false, true}) {
        SCOPED_TRACE(levelClearedFirst ? "after the level clear" : "still in the world");
        auto* box = new CObjeto_colision_LOD(kTagScenery, 1);
        box->makeBox(1, 1, 1);
        world_.addScenery(box);
        scene_.temporaryCollision = box;
        if (levelClearedFirst) {
            world_.clearLevel();
        }
        // Clears the pointer and leaves the scenery empty; the repeat call below, made with the
        // pointer null, must do nothing.
        scene_.removeTemporaryCollision();
        EXPECT_EQ(scene_.temporaryCollision, nullptr);
        EXPECT_TRUE(world_.getScenery().empty());
        scene_.removeTemporaryCollision();
    }
}
