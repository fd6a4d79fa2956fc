#include "tests/world/SceneFixtures.h"
#include "world/Efecto.h"
#include "world/Objeto_colision.h"

#include <gtest/gtest.h>

#include <string>

using scenefixtures::at;
using scenefixtures::SceneFixture;

namespace {

// Objects listed out of name order; "prop.mesh" has two sub-meshes.
std::string levelScene() {
    return "<escena>\n"
           "<mesh name='prop'/>\n"
           "<obj name='b' mesh='prop' tipo='objeto' transform='" +
           at(5, 0, 0) +
           "'>\n"
           "  <mat id='1' diffuse='b1.dds'/><mat id='2' diffuse='b2.dds'/>\n"
           "</obj>\n"
           "<obj name='a' mesh='prop' tipo='terreno' transform='" +
           at(0, 0, 7) +
           "'>\n"
           "  <mat id='1' diffuse1='hierba.dds' diffuse2='tierra.dds' mask='m.dds'/>\n"
           "</obj>\n"
           "<obj name='oculto' mesh='prop' tipo='escenario' visible='false' transform='" +
           at(0, 0, 0) +
           "'>\n"
           "  <mat id='2' diffuse='x.dds'/>\n"
           "</obj>\n"
           // No id, an id past the mesh's two sub-meshes, and a good one.
           "<obj name='partes' mesh='prop' tipo='objeto' transform='" +
           at(0, 0, 0) +
           "'>\n"
           "  <mat diffuse='x.dds'/><mat id='3' diffuse='y.dds'/><mat id='1' diffuse='z.dds'/>\n"
           "</obj>\n"
           "<obj name='raro' mesh='prop' tipo='lava' transform='" +
           at(0, 0, 0) +
           "'>\n"
           "  <mat id='1'/>\n"
           "</obj>\n"
           // Scaled by its 16th number: it stands at (1, 2, 3) / 2.
           "<obj name='noria' mesh='prop' tipo='water' "
           "transform='1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 2'>\n"
           "  <mat id='1'/><animacion source='camino.xml' RW='true' play='false'/>\n"
           "</obj>\n"
           "<obj name='gira' mesh='prop' tipo='escenario' transform='" +
           at(0, 0, 0) +
           "'>\n"
           "  <mat id='2'/><animacion source='camino.xml' RW='false' play='true'/>\n"
           "</obj>\n"
           "<efecto name='fuego' fichero_efecto='humo.xml' activo='true' transform='" +
           at(4, 0, 8) +
           "'></efecto>\n"
           "<efecto name='polvo' fichero_efecto='humo.xml' transform='" +
           at(0, 0, 0) +
           "'>\n"
           "  <animacion source='camino.xml' RW='false' play='true'/>\n"
           "</efecto>\n"
           "<efecto name='quieto' fichero_efecto='humo.xml' activo='true' transform='" +
           at(0, 0, 0) +
           "'>\n"
           "  <animacion source='vacio.xml' RW='true' play='true'/>\n"
           "</efecto>\n"
           "<tren value='false'/>\n"
           "<sky texture='sky/cielo.dds'/>\n"
           "</escena>\n";
}

const char* const kLevelCollisions =
    "<objetos_colision_escenario>\n"
    "<objeto tipo='esfera' posicion='1 0 1' tamanyo='2 2 2'/>\n"
    "<objeto tipo='caja' posicion='10 0 0' tamanyo='1 1 1'/>\n"
    "<wpt posicion='0 0 1'/><wpt_boss posicion='5 0 5'/>\n"
    "</objetos_colision_escenario>\n";

class SceneLoadTest : public SceneFixture {};

}  // namespace

// Each object becomes one entity with one item per usable material, placed
// by its transform; hidden objects are built but not registered.
TEST_F(SceneLoadTest, ObjectsBecomeEntitiesWithTheirItems) {
    scene_.loadText(levelScene(), kLevelCollisions);
    ASSERT_EQ(scene_.meshCount(), 5u);
    ASSERT_EQ(scene_.rigidCount(), 2u);

    struct Row {
        const char* name;
        bool rigid;
        std::size_t items;       // built
        std::size_t registered;  // in the renderer's list
        int firstKind;
        std::vector<int> subMeshes;
        Vec3 position;
    };
    const Row rows[] = {
        {"b", false, 2, 2, kMaterialObjeto, {0, 1}, Vec3(5, 0, 0)},
        {"a", false, 1, 1, kMaterialTerreno, {0}, Vec3(0, 0, 7)},
        {"oculto", false, 1, 0, kMaterialEscenario, {1}, Vec3(0)},
        {"partes", false, 1, 1, kMaterialObjeto, {0}, Vec3(0)},
        {"raro", false, 0, 0, 0, {}, Vec3(0)},
        {"noria", true, 0, 0, 0, {}, Vec3(0.5f, 1.0f, 1.5f)},
        {"gira", true, 1, 1, kMaterialEscenario, {1}, Vec3(0)},
    };
    std::size_t total = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IEntity3D* entity = row.rigid ? static_cast<IEntity3D*>(scene_.findRigid(row.name))
                                      : static_cast<IEntity3D*>(scene_.findMesh(row.name));
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->name, "prop.mesh");
        EXPECT_FLOAT_EQ(entity->boundingRadius, 2.5f);
        ASSERT_EQ(entity->renderProxy.items.size(), row.items);
        EXPECT_EQ(entity->renderProxy.itemCount, row.items);
        EXPECT_EQ(registeredItems(entity), row.registered);
        total += row.registered;
        for (std::size_t i = 0; i < row.items; ++i) {
            const TRenderItem& item = entity->renderProxy.items[i];
            EXPECT_EQ(item.materialKind, row.firstKind);
            EXPECT_EQ(item.subMesh, row.subMeshes[i]);
            EXPECT_EQ(item.owner, entity);
        }
        EXPECT_NEAR(glm::distance(entity->position, row.position), 0.0f, 1e-4f);
    }
    EXPECT_EQ(rendererItems(), total);
    // The materials that draw nothing are reported.
    EXPECT_TRUE(log_.contains("without a sub-mesh id", LogLevel::Warning));
    EXPECT_TRUE(log_.contains("no sub-mesh 3", LogLevel::Warning));
    EXPECT_TRUE(log_.contains("\"lava\"", LogLevel::Warning));
    EXPECT_TRUE(log_.contains("\"water\" draws nothing on an animated object", LogLevel::Warning));
}

// Creation follows name order, whatever the file's order: the earlier
// registration has the smaller render id.
TEST_F(SceneLoadTest, ObjectsAreCreatedInNameOrder) {
    scene_.loadText(levelScene(), "");
    const TEntity* a = scene_.findMesh("a");
    const TEntity* b = scene_.findMesh("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_LT(a->renderProxy.renderId, b->renderProxy.renderId);
}

TEST_F(SceneLoadTest, RigidObjectsTakeTheirPathLoopAndPlayFlags) {
    scene_.loadText(levelScene(), "");
    const TModelRigidAnimStatic* noria = scene_.findRigid("noria");
    const TModelRigidAnimStatic* gira = scene_.findRigid("gira");
    ASSERT_NE(noria, nullptr);
    ASSERT_NE(gira, nullptr);
    EXPECT_NE(noria->rigidAnim(), nullptr);
    EXPECT_TRUE(noria->loop);
    EXPECT_EQ(noria->playState(), CRigidAnimPlayer::kStopped);
    EXPECT_FALSE(gira->loop);
    EXPECT_EQ(gira->playState(), CRigidAnimPlayer::kPlayingOnce);
    // Static scenery is not updated and is no rigid object.
    EXPECT_EQ(scene_.findRigid("b"), nullptr);
    EXPECT_EQ(scene_.findMesh("noria"), nullptr);
}

// Volumes enter the collision world's scenery, the waypoint lists are the
// file's, and the loading screen is redrawn after every mesh, object,
// volume and effect.
TEST_F(SceneLoadTest, SceneryCollisionsAndRefreshes) {
    world_.setWaypoints({Vec3(9, 9, 9), Vec3(8, 8, 8)});
    scene_.loadText(levelScene(), kLevelCollisions);
    ASSERT_EQ(world_.getScenery().size(), 2u);
    EXPECT_EQ(scene_.sceneryCount(), 2u);
    for (const CObjeto_colision* object : world_.getScenery()) {
        EXPECT_EQ(object->getTag(), 2u);
    }
    EXPECT_TRUE(world_.rayCast(10, 5, 0, 10, -5, 0)) << "the box is not in the ray scene";
    ASSERT_EQ(world_.getWaypoints().size(), 1u);
    EXPECT_EQ(world_.getWaypoints()[0], Vec3(0, 0, 1));
    ASSERT_EQ(world_.getAlternativeWaypoints().size(), 1u);
    EXPECT_EQ(world_.getAlternativeWaypoints()[0], Vec3(5, 0, 5));
    // 1 mesh + 7 objects + 2 volumes + 3 effects.
    EXPECT_EQ(refreshes_, 13);

    scene_.switchPathfinding();
    ASSERT_EQ(world_.getWaypoints().size(), 1u);
    EXPECT_EQ(world_.getWaypoints()[0], Vec3(5, 0, 5));
}

// Tagged effects are created where their transform puts them, shown when
// activo, and given their path; a path without keys stays stopped.
TEST_F(SceneLoadTest, TaggedEffectsWithTheirPaths) {
    scene_.loadText(levelScene(), "");
    ASSERT_EQ(effects_.taggedCount(), 3u);

    struct Row {
        const char* tag;
        bool active;
        bool hasPath;
        int pathState;
    };
    const Row rows[] = {
        {"fuego", true, false, CRigidAnimPlayer::kStopped},
        {"polvo", false, true, CRigidAnimPlayer::kPlayingOnce},
        {"quieto", true, true, CRigidAnimPlayer::kStopped},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        const TEfecto* effect = effects_.findTagged(row.tag);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->isActive(), row.active);
        EXPECT_EQ(effect->hasPath(), row.hasPath);
        EXPECT_EQ(effect->path().getPlayState(), row.pathState);
    }
    EXPECT_EQ(effects_.findTagged("fuego")->getPosition(), Vec3(4, 0, 8));

    // The playing path moves its (hidden) effect along the keys with the
    // world's step.
    effects_.update(0.0f, 0.25f);
    EXPECT_NEAR(effects_.findTagged("polvo")->getPosition().x, 10.5f, 1e-4f);
}

// A level loaded again, with or without the collision world's level clear
// in between (the game clears it first), holds each thing once.
TEST_F(SceneLoadTest, ReloadLeavesNoDuplicates) {
    for (bool clearLevelBetween : {false, true}) {
        SCOPED_TRACE(clearLevelBetween ? "world cleared between" : "scene alone");
        scene_.loadText(levelScene(), kLevelCollisions);
        const std::size_t items = rendererItems();
        if (clearLevelBetween) {
            world_.clearLevel();
        }
        scene_.showMesh("oculto", false);
        scene_.loadText(levelScene(), kLevelCollisions);
        EXPECT_EQ(rendererItems(), items);
        EXPECT_EQ(scene_.meshCount(), 5u);
        EXPECT_EQ(scene_.rigidCount(), 2u);
        EXPECT_EQ(world_.getScenery().size(), 2u);
        EXPECT_EQ(effects_.taggedCount(), 3u);
        EXPECT_EQ(scene_.pendingRequests(), 0u) << "a request outlived its level";
    }
    scene_.clear();
    EXPECT_EQ(rendererItems(), 0u);
    EXPECT_TRUE(world_.getScenery().empty());
}

TEST_F(SceneLoadTest, TrainOnlyWhenTheSceneAsksForIt) {
    scene_.loadText(levelScene(), "");
    EXPECT_FALSE(scene_.hasTrain());
    EXPECT_FALSE(log_.contains("tren.xml", LogLevel::Warning)) << "a train was read";

    // A level that asks for a train reads the level's train file (here
    // missing: an empty train, and a warning naming the file).
    scene_.loadText("<e><tren value='true'/></e>", "", dir_.file(""));
    EXPECT_TRUE(scene_.hasTrain());
    EXPECT_TRUE(log_.contains("tren.xml", LogLevel::Warning));
    EXPECT_TRUE(scene_.train.getPieces().empty());
    scene_.update(0.1f);
    EXPECT_EQ(scene_.train.getState(), CTren::kNotStarted);
    scene_.clear();
    EXPECT_TRUE(scene_.train.getPieces().empty());
}

// Missing files leave an empty level and a log line each; nothing throws.
TEST_F(SceneLoadTest, MissingFilesLeaveAnEmptyLevel) {
    scene_.loadText(levelScene(), kLevelCollisions);
    scene_.load(dir_.file("no_such_level/"), "scene.xml");
    EXPECT_EQ(scene_.meshCount(), 0u);
    EXPECT_EQ(scene_.rigidCount(), 0u);
    EXPECT_EQ(rendererItems(), 0u);
    EXPECT_TRUE(world_.getScenery().empty());
    EXPECT_TRUE(log_.contains("scene.xml", LogLevel::Warning));
    EXPECT_TRUE(log_.contains("colisiones_escenario.xml", LogLevel::Warning));
}
