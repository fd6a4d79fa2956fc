#include "base/Log.h"
#include "render/BoundingSphereTable.h"
#include "render/MeshManager.h"
#include "tests/TempDir.h"
#include "tests/render/RenderFixtures.h"
#include "tests/world/SceneFixtures.h"
#include "tools/meshio/MeshWriter.h"
#include "world/Efecto.h"
#include "world/Objeto_colision.h"
#include "world/RigidAnimCache.h"
#include "world/Scene.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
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

// ---- the ground's level triangles ----

namespace {

// Triangles as sorted vertex triples, so draws compare whatever their order.
using Triangles = std::multiset<std::array<std::uint32_t, 3>>;

Triangles triangles(std::initializer_list<std::array<std::uint32_t, 3>> list) {
    Triangles out;
    for (std::array<std::uint32_t, 3> t : list) {
        std::sort(t.begin(), t.end());
        out.insert(t);
    }
    return out;
}

Triangles operator+(Triangles a, const Triangles& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The ground of the scenes below: sub-mesh 1 holds a level square (0 1 2,
// 0 2 3), a slope (4 5 6, 4 6 7) and a triangle from the square's edge up
// the slope (1 4 7); sub-mesh 2 a level square of its own.
const Triangles kLevel1 = triangles({{0, 1, 2}, {0, 2, 3}});
const Triangles kSlope1 = triangles({{4, 5, 6}, {4, 6, 7}, {1, 4, 7}});
const Triangles kLevel2 = triangles({{8, 9, 10}, {8, 10, 11}});

void writeGround(const std::string& path) {
    const float up[3] = {0.0f, 1.0f, 0.0f};
    const float slope[3] = {-0.6f, 0.8f, 0.0f};  // 0.8 up: the side projection shows
    std::vector<CARTOON_VERTEX_CH123> v(12);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = CARTOON_VERTEX_CH123{};
        const float* n = i >= 4 && i < 8 ? slope : up;
        v[i].x = float(i % 4 < 2 ? -2 : 2) + (i >= 4 && i < 8 ? 4.0f : 0.0f);
        v[i].z = float(i % 2 == 0 ? -2 : 2);
        v[i].nx = n[0];
        v[i].ny = n[1];
        v[i].nz = n[2];
    }
    std::string error;
    ASSERT_TRUE(writeMeshFile(
        path,
        makeMeshData(v, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 1, 4, 7, 8, 9, 10, 8, 10, 11},
                     {{0, 5}, {5, 2}}),
        &error))
        << error;
}

// A scene of that ground drawn by the renderer over the recording device
// with the game's effect.
class GroundSplitTest : public renderfixtures::RendererFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RendererFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(writeGround(dir_.file("suelo.mesh")));
        std::ofstream(dir_.file("camino.xml")) << entityfixtures::kRigidPath;
        meshes_.setFolder(dir_.file(""));
        rigidAnims_.setFolder(dir_.file(""));
        ASSERT_TRUE(spheres_.loadText(R"(<r><bs mesh="suelo.mesh" radius="10"/></r>)"));
        TWorldServices services;
        services.renderer = &renderer_;
        services.rigidAnims = &rigidAnims_;
        services.boundingSpheres = &spheres_;
        services.renderSources = TRenderItemSources{&effect_, nullptr, &meshes_};
        scope_ = std::make_unique<TScopedWorldServices>(services);
        // Each program by its handle, as the draws name it.
        for (const RecordedDeviceCall& call : device_.calls()) {
            const std::size_t space = call.args.rfind(' ');
            if (call.name == "createShaderProgram" && space != std::string::npos) {
                programs_[call.args.substr(space + 1)] = call.args.substr(0, space);
            }
        }
    }
    void TearDown() override {
        scene_.clear();
        scope_.reset();
        meshes_.clear();
        RendererFixture::TearDown();
    }

    // The scene of one still ground with two materials; its two items.
    std::vector<TRenderItem*> loadStillGround() {
        scene_.loadText("<escena>\n<mesh name='suelo'/>\n"
                        "<obj name='suelo' mesh='suelo' tipo='terreno' transform='" +
                            at(0, 0, 0) +
                            "'>\n<mat id='1' diffuse1='hierba.dds'/>"
                            "<mat id='2' diffuse1='hierba.dds'/>\n</obj>\n</escena>\n",
                        "");
        std::vector<TRenderItem*> items;
        renderer_.getRenderItems(renderer_.getItemList().front().renderId, items);
        return items;
    }

    // The ground's triangles drawn into the scene by each technique.
    std::map<std::string, Triangles> groundDrawn() {
        const TIndexBuffer* ground = meshes_.getMesh("suelo.mesh")->indexBuffer();
        const IndexBufferHandle h = ground != nullptr ? ground->handle() : IndexBufferHandle{};
        const std::string groundName =
            "#" + std::to_string(h.index) + "." + std::to_string(h.generation);
        const std::vector<std::uint32_t> indices = device_.indexData(h);
        std::map<std::string, Triangles> out;
        std::string program;
        std::string bound;
        auto calls = callsByTarget();
        for (const RecordedDeviceCall& call : calls[targetName(renderer_.getSceneTarget())]) {
            if (call.name == "useProgram") {
                const std::string& name = programs_[call.args];
                // "<file>:<technique>/<pass>"
                program = name.substr(name.rfind(':') + 1);
            } else if (call.name == "setIndexBuffer") {
                bound = call.args;
            }
            int base = 0, first = 0, count = 0;
            char type[32] = {};
            if (call.name == "drawIndexed" && bound == groundName &&
                std::sscanf(call.args.c_str(), "%31s %d %d %d", type, &base, &first, &count) == 4) {
                for (int i = first; i + 3 <= first + count && i + 3 <= int(indices.size());
                     i += 3) {
                    out[program] = out[program] +
                                   triangles({{indices[std::size_t(i)], indices[std::size_t(i) + 1],
                                               indices[std::size_t(i) + 2]}});
                }
            }
        }
        return out;
    }

    TempDir dir_;
    CMeshManager meshes_{&device_};
    CRigidAnimCache rigidAnims_;
    CBoundingSphereTable spheres_;
    std::unique_ptr<TScopedWorldServices> scope_;
    std::map<std::string, std::string> programs_;
    CScene scene_;
};

}  // namespace

// The ground's level triangles draw without the side projection and the
// rest with it, each once, while the ground keeps one item per material for
// the sort and the passes. Where the parts would change the picture it is
// drawn whole: without depth writes, and on ground that moves.
TEST_F(GroundSplitTest, LevelTrianglesDrawWithoutTheSideProjectionAndTheRestWithIt) {
    // The scene names no specular maps, which read black: one colour each,
    // so both parts draw with the plain variants.
    const std::string level = std::string(CRenderer::kPlainLevelGroundTechnique) + "/0";
    const std::string terrain = std::string(CRenderer::kPlainTerrainTechnique) + "/0";
    struct Row {
        const char* fault;
        bool zPrepass;
        bool moving;
        Triangles levelDraws, terrainDraws;
    };
    const Row kRows[] = {
        {"level ground paid for the side projection", false, false, kLevel1 + kLevel2, kSlope1},
        {"the parts reordered ground drawn without depth writes",
         true,
         false,
         {},
         kLevel1 + kSlope1 + kLevel2},
        {"ground that moves kept the split made where it stood",
         false,
         true,
         {},
         kLevel1 + kSlope1 + kLevel2},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        scene_.loadText(
            "<escena>\n<mesh name='suelo'/>\n"
            "<obj name='suelo' mesh='suelo' tipo='terreno' transform='" +
                at(0, 0, 0) + "'>\n<mat id='1' diffuse1='hierba.dds'/>" +
                "<mat id='2' diffuse1='hierba.dds'/>\n" +
                (row.moving ? "<animacion source='camino.xml' RW='false' "
                              "play='false'/>\n"
                            : "") +
                "</obj>\n</escena>\n",
            "");
        const IEntity3D* ground = row.moving ? static_cast<IEntity3D*>(scene_.findRigid("suelo"))
                                             : static_cast<IEntity3D*>(scene_.findMesh("suelo"));
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->renderProxy.items.size(), 2u);
        EXPECT_EQ(renderer_.getItemList().size(), 2u);
        renderer_.setZPrepass(row.zPrepass);
        renderer_.sortRenderItems();
        device_.clearCalls();
        renderer_.renderFrame();
        std::map<std::string, Triangles> drawn = groundDrawn();

        EXPECT_EQ(drawn[level], row.levelDraws);
        EXPECT_EQ(drawn[terrain], row.terrainDraws);
        EXPECT_EQ(drawn.size(), 2u) << "the ground drew with another technique";
    }
}

// The ground's techniques follow the effect: looked up again when its
// techniques are read again, the plain specular variants taken where both
// of the ground's specular maps are one colour and the effect has them,
// the others where a map is not or the effect lacks a plain one, and the
// ground drawn whole where the effect lacks the level variant.
TEST_F(GroundSplitTest, LevelGroundFollowsTheEffectAndTheSpecularMaps) {
    const std::string level = std::string(CRenderer::kLevelGroundTechnique) + "/0";
    const std::string plain = std::string(CRenderer::kPlainLevelGroundTechnique) + "/0";
    const std::string terrain = "RenderTerreno/0";
    const std::string plainTerrain = std::string(CRenderer::kPlainTerrainTechnique) + "/0";
    const std::vector<TRenderItem*> items = loadStillGround();
    ASSERT_EQ(items.size(), 2u);
    const std::string shaders = renderfixtures::kData + "shaders/";
    const std::string effect = TempDir::read(shaders + "render_cartoon.fx");
    const std::string list = TempDir::read(shaders + "Params/render_cartoon.xml");
    const std::string render = TempDir::read(renderfixtures::kData + "nivel_0/render.xml");
    using renderfixtures::effectWithout;
    const std::string withoutLevel = effectWithout(effect, CRenderer::kLevelGroundTechnique);
    const std::string withoutPlain = effectWithout(effect, CRenderer::kPlainLevelGroundTechnique);
    const std::string withoutPlainTerrain =
        effectWithout(effect, CRenderer::kPlainTerrainTechnique);
    TTexture brown;
    brown.plain = true;
    brown.plainRgba = {40, 38, 34, 255};
    TTexture speckled;  // read at every pixel

    struct Step {
        const char* fault;
        const std::string* text;  // the effect read again; null: as it is
        const TTexture* specular2;
        std::map<std::string, Triangles> draws;
    };
    const Step kSteps[] = {
        {"a technique the effect lacks was drawn with",
         &withoutLevel,
         nullptr,
         {{plainTerrain, kLevel1 + kSlope1 + kLevel2}}},
        {"the techniques read with the effect were not taken up",
         &effect,
         nullptr,
         {{plain, kLevel1 + kLevel2}, {plainTerrain, kSlope1}}},
        {"a plain map read at every pixel",
         nullptr,
         &brown,
         {{plain, kLevel1 + kLevel2}, {plainTerrain, kSlope1}}},
        {"a map of many colours taken as one",
         nullptr,
         &speckled,
         {{level, kLevel1 + kLevel2}, {terrain, kSlope1}}},
        {"the plain variant the effect lost was still drawn with",
         &withoutPlain,
         &brown,
         {{level, kLevel1 + kLevel2}, {plainTerrain, kSlope1}}},
        {"the plain slopes' variant the effect lost was still drawn with",
         &withoutPlainTerrain,
         &brown,
         {{plain, kLevel1 + kLevel2}, {terrain, kSlope1}}},
        {"a map of many colours taken as one on ground drawn whole",
         &withoutLevel,
         &speckled,
         {{terrain, kLevel1 + kSlope1 + kLevel2}}},
        {"the level variant the effect lost was still drawn with",
         &withoutLevel,
         &brown,
         {{plainTerrain, kLevel1 + kSlope1 + kLevel2}}},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.fault);
        if (step.text != nullptr) {
            CLogCapture log;  // the lost technique is said; that is not this test's matter
            effect_.loadFromText(&device_, *step.text, list, render);
            // Programs of the effect read again, by their handles.
            for (const RecordedDeviceCall& call : device_.calls()) {
                const std::size_t space = call.args.rfind(' ');
                if (call.name == "createShaderProgram" && space != std::string::npos) {
                    programs_[call.args.substr(space + 1)] = call.args.substr(0, space);
                }
            }
        }
        for (TRenderItem* item : items) {
            item->specular2 = step.specular2;
        }
        device_.clearCalls();
        renderer_.renderFrame();
        EXPECT_EQ(groundDrawn(), step.draws);
    }
}

// The level part draws with the colours of the maps its item holds: those
// it was built with, and others set on it in place, never the ones before.
TEST_F(GroundSplitTest, LevelGroundDrawsWithTheColoursOfItsOwnSpecularMaps) {
    const std::string plain = std::string(CRenderer::kPlainLevelGroundTechnique) + "/0";
    const std::vector<TRenderItem*> items = loadStillGround();
    ASSERT_EQ(items.size(), 2u);
    TTexture earth;
    earth.plain = true;
    earth.plainRgba = {51, 102, 0, 255};
    TTexture grass;
    grass.plain = true;
    grass.plainRgba = {255, 204, 153, 255};
    struct Row {
        const char* fault;
        const TTexture* specular;
        const TTexture* specular2;
        std::array<float, 3> first, second;
    };
    const Row kRows[] = {
        {"missing maps were not black", nullptr, nullptr, {0, 0, 0}, {0, 0, 0}},
        {"the earth's colour kept from before", nullptr, &earth, {0, 0, 0}, {0.2f, 0.4f, 0}},
        {"the grass's colour kept from before", &grass, &earth, {1, 0.8f, 0.6f}, {0.2f, 0.4f, 0}},
        {"colours kept from maps taken away", nullptr, nullptr, {0, 0, 0}, {0, 0, 0}},
    };
    // The last value of each colour the shaders were handed.
    std::map<std::string, std::array<float, 3>> uploaded = {
        {"plain_specular", {-1, -1, -1}}, {"plain_specular2", {-1, -1, -1}}};
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        for (TRenderItem* item : items) {
            item->specular = row.specular;
            item->specular2 = row.specular2;
        }
        device_.clearCalls();
        renderer_.renderFrame();
        for (const RecordedDeviceCall& call : device_.calls()) {
            for (auto& [name, rgb] : uploaded) {
                if (call.name == "setUniformVec4s" && call.args.rfind(name + " ", 0) == 0) {
                    std::sscanf(call.args.c_str() + name.size(), "%f %f %f", &rgb[0], &rgb[1],
                                &rgb[2]);
                }
            }
        }
        EXPECT_EQ(groundDrawn()[plain], kLevel1 + kLevel2);
        for (const auto& [name, want] :
             {std::pair{"plain_specular", row.first}, std::pair{"plain_specular2", row.second}}) {
            SCOPED_TRACE(name);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_NEAR(uploaded[name][i], want[i], 1e-6f);
            }
        }
    }
}

// Once the scene is built only the ground keeps the normals and indices a
// split reads: it may be placed again, while every other mesh's copy would
// be kept for nothing.
TEST_F(GroundSplitTest, TheBuiltSceneKeepsOnlyTheGroundsCopyForSplits) {
    ASSERT_NO_FATAL_FAILURE(writeGround(dir_.file("roca.mesh")));
    scene_.loadText("<escena>\n<mesh name='suelo'/>\n<mesh name='roca'/>\n"
                    "<obj name='suelo' mesh='suelo' tipo='terreno' transform='" +
                        at(0, 0, 0) +
                        "'>\n<mat id='1' diffuse1='hierba.dds'/>"
                        "<mat id='2' diffuse1='hierba.dds'/>\n</obj>\n"
                        "<obj name='roca' mesh='roca' tipo='escenario' transform='" +
                        at(20, 0, 0) + "'>\n<mat id='1' diffuse='roca.dds'/>\n</obj>\n</escena>\n",
                    "");
    Matrix doubled(1.0f);
    doubled[0][0] = doubled[1][1] = doubled[2][2] = 2.0f;
    EXPECT_TRUE(meshes_.splitByNormal("suelo.mesh", 0, doubled, kLevelGroundUp))
        << "the ground's copy went";
    EXPECT_FALSE(meshes_.splitByNormal("roca.mesh", 0, Matrix(1.0f), kLevelGroundUp))
        << "a copy kept for nothing";
}
