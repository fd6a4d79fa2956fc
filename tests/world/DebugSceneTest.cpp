/*
 * Tests that the debug scene loads its pieces and draws them. Two tests run on a headless GL
 * context over a temporary data folder. One writes a prop mesh and a one-bone character, renders
 * one frame and counts pixels by colour. The other leaves the folder empty and expects init to
 * succeed with no pieces. The DebugSceneItems fixture instead wires the shipped data under
 * DROVANTA_SOURCE_DIR into loadItems on a recording device, with texture and mesh managers, a
 * shader, grass and a particle cache. Its tests inspect the resulting render items and the
 * character's pose.
 */
#include "base/Log.h"
#include "platform/GLRenderDevice.h"
#include "platform/RecordingRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/CoreParticleCache.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "tests/TempDir.h"
#include "tests/render/GLFixture.h"
#include "tests/render/SkinFixtures.h"
#include "tools/meshio/MeshWriter.h"
#include "world/DebugScene.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A data folder with a prop (an upright quad facing the camera's start
// view) and a one-bone character (a taller quad), written by the tests.
void writeFixtureData(const TempDir& dir) {
    // The folders must exist before the writers open files in them. The test below names the prop
    // "props/post.mesh" and the character "dummy", matching these paths and file stems.
    std::filesystem::create_directories(dir.file("meshes/props"));
    std::filesystem::create_directories(dir.file("skeletors"));
    // Fields other than position and normal stay zero-initialised, so every corner shares the
    // normal (0, 0, -1).
    auto corner = [](float x, float y) {
        CARTOON_VERTEX_CH1 v{};
        v.x = x;
        v.y = y;
        v.nz = -1.0f;
        return v;
    };
    // The quad spans x from -0.5 to 0.5 and y from 0 to 1.5, as two triangles (0, 1, 2) and (0, 2,
    // 3).
    std::vector<CARTOON_VERTEX_CH1> quad = {corner(-0.5f, 0), corner(0.5f, 0), corner(0.5f, 1.5f),
                                            corner(-0.5f, 1.5f)};
    ASSERT_TRUE(
        writeMeshFile(dir.file("meshes/props/post.mesh"), makeMeshData(quad, {0, 1, 2, 0, 2, 3})));

    // A single root bone: id 0, parent -1, listed by hand as the only root. calculateState runs
    // before the save.
    cal3d::RefPtr<CalCoreSkeleton> skeleton = new CalCoreSkeleton;
    auto* root = new CalCoreBone("root");
    root->setCoreSkeleton(skeleton.get());
    root->setParentId(-1);
    skeleton->addCoreBone(root);
    skeleton->getVectorRootCoreBoneId().push_back(0);
    skeleton->calculateState();
    ASSERT_TRUE(CalSaver::saveCoreSkeleton(dir.file("skeletors/dummy.csf"), skeleton.get()));

    std::vector<FixtureVertex> body = {{-0.4f, 0, 0, 0, 0, {{0, 1.0f}}, 0, 0, -1},
                                       {0.4f, 0, 0, 1, 0, {{0, 1.0f}}, 0, 0, -1},
                                       {0.4f, 1.8f, 0, 1, 1, {{0, 1.0f}}, 0, 0, -1},
                                       {-0.4f, 1.8f, 0, 0, 1, {{0, 1.0f}}, 0, 0, -1}};
    // The character mesh has one submesh built from the body quad, saved beside the skeleton under
    // the shared stem.
    cal3d::RefPtr<CalCoreMesh> mesh = new CalCoreMesh;
    mesh->addCoreSubmesh(makeSubmesh(body, {0, 1, 2, 0, 2, 3}));
    ASSERT_TRUE(CalSaver::saveCoreMesh(dir.file("meshes/dummy.cmf"), mesh.get()));
}

}  // namespace

TEST(DebugSceneTest, DrawsThePropAndTheCharacter) {
    TempDir dir;
    writeFixtureData(dir);
    renderfixtures::HeadlessGL gl;
    // A 64 by 64 target keeps the readback small; the thresholds below count pixels out of its
    // 4096.
    ASSERT_TRUE(gl.open(64, 64));
    CGLRenderDevice& device = gl.device();

    CDebugScene scene;
    CDebugScene::Desc desc;
    desc.dataFolder = dir.file("");
    desc.prop = "props/post.mesh";
    desc.character = "dummy";
    ASSERT_TRUE(scene.init(device, desc));
    EXPECT_TRUE(scene.hasProp());
    EXPECT_TRUE(scene.hasCharacter());

    // The target is cleared first so the counted pixels come only from this frame's draw.
    device.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    scene.render(0.0f);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(device.readPixels(RenderTargetHandle{}, rgba, w, h));
    int prop = 0, character = 0;
    // Pixels are four bytes, RGBA. The i + 3 guard stops a trailing partial pixel from being read.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        int r = rgba[i], b = rgba[i + 2];
        // Red exceeding blue by more than 25 counts as prop; for example r 150, b 100 gives 50.
        // Otherwise red above 60 with red minus blue under 30 counts as character; for example r
        // 180, b 170. Pixels with red at 60 or below and within 25 of blue count as neither.
        if (r > b + 25) {
            ++prop;  // brown
        } else if (r > 60 && r - b < 30) {
            ++character;  // pale grey
        }
    }
    EXPECT_GT(prop, 20);
    EXPECT_GT(character, 20);
    scene.release();
}

// The temporary folder is left empty, yet init must still return true, with both pieces absent.
TEST(DebugSceneTest, MissingDataLeavesThePiecesOut) {
    TempDir dir;
    renderfixtures::HeadlessGL gl;
    ASSERT_TRUE(gl.open(16, 16));
    CGLRenderDevice& device = gl.device();
    CDebugScene scene;
    CDebugScene::Desc desc;
    desc.dataFolder = dir.file("");
    ASSERT_TRUE(scene.init(device, desc));
    EXPECT_FALSE(scene.hasProp());
    EXPECT_FALSE(scene.hasCharacter());
    scene.render(1.0f / 60);  // draws nothing, fails nothing
}

namespace {

// Points at the data folder in the source tree, so these tests depend on the shipped assets.
const std::string kData = std::string(DROVANTA_SOURCE_DIR) + "/data/";

// The render items' test view over the shipped data on the recording device.
class DebugSceneItems : public testing::Test {
protected:
    // The recording device is created before the texture manager is bound to it. The shader's load
    // must succeed for every test.
    void SetUp() override {
        ASSERT_TRUE(device_.create(DeviceDesc{}));
        textures_.setDevice(&device_);
        textures_.setFolder(kData + "textures/");
        meshes_.setFolder(kData + "meshes/");
        ASSERT_TRUE(effect_.load(device_, kData + "nivel_0/"));
        desc_.dataFolder = kData;
    }
    // The scene is released before the managers are emptied, because its items hold pointers to
    // their buffers and textures.
    void TearDown() override {
        scene_.release();
        meshes_.clear();
        textures_.releaseAll();
    }
    // Grass and particle services are handed in by pointer. The fixture keeps ownership, and tests
    // read grass_ afterwards.
    bool load() {
        CDebugScene::Services services;
        services.grass = &grass_;
        services.particleCores = &cores_;
        return scene_.loadItems(TRenderItemSources{&effect_, &textures_, &meshes_}, desc_,
                                services);
    }

    CRecordingRenderDevice device_;
    CTextureManager textures_;
    // Members are constructed in declaration order, so device_ exists before meshes_ takes its
    // address.
    CMeshManager meshes_{&device_};
    CShader effect_{"render_cartoon", kData + "shaders/"};
    CGrassManager grass_;
    CCoreParticleCache cores_{kData + "xml/"};
    CDebugScene::Desc desc_;
    CDebugScene scene_;
};

}  // namespace

TEST_F(DebugSceneItems, CharacterIsPosedByTheGameMixerWhereTheViewPutsIt) {
    // The game's mixer places the skeleton's root at the entity: away from
    // the origin the root follows, as plain Cal3D's mixer would not.
    desc_.characterPosition = Vec3(4.0f, 0.0f, -2.0f);
    ASSERT_TRUE(load());
    ASSERT_TRUE(scene_.hasCharacter());
    // Both a zero step and a quarter second are checked, with the root within 0.3 of the requested
    // position on x and z.
    for (float dt : {0.0f, 0.25f}) {
        SCOPED_TRACE(dt);
        scene_.update(dt);
        const Vec3 root = scene_.getCharacterRootPosition();
        EXPECT_NEAR(root.x, 4.0f, 0.3f);
        EXPECT_NEAR(root.z, -2.0f, 0.3f);
    }
    const std::vector<TRenderItem>& items = scene_.getCharacterProxy().items;
    ASSERT_FALSE(items.empty());
    int bones = 0;
    // getSkinningMatrices reports the bone count through its argument. More than one bone shows
    // the shipped skeleton is in use.
    ASSERT_NE(items[0].owner->getSkinningMatrices(bones), nullptr);
    EXPECT_GT(bones, 1);
    EXPECT_NE(items[0].skeletalModel, nullptr);
}

TEST_F(DebugSceneItems, EachPieceGetsItsMaterial) {
    ASSERT_TRUE(load());
    struct Piece {
        const char* name;
        const TRenderProxy& proxy;
        int kind;
    };
    // Each proxy is paired with the material kind its items must carry. Every item also needs a
    // vertex buffer and a diffuse texture.
    const Piece pieces[] = {{"barrel", scene_.getPropProxy(), kMaterialObjeto},
                            {"beam", scene_.getBeamProxy(), kMaterialLaser},
                            {"character", scene_.getCharacterProxy(), kMaterialPersonaje},
                            {"terrain", scene_.getTerrainProxy(), kMaterialTerreno}};
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        ASSERT_FALSE(piece.proxy.items.empty());
        for (const TRenderItem& item : piece.proxy.items) {
            EXPECT_EQ(item.materialKind, piece.kind);
            EXPECT_NE(item.vertexBuffer, nullptr);
            EXPECT_NE(item.diffuse, nullptr);
        }
    }
    // The barrel's rim override, at the view's strength.
    const TRenderItem& barrel = scene_.getPropProxy().items[0];
    // Exactly one parameter is expected. It is cast to the float kind to compare its value with
    // desc_.propRim.
    ASSERT_EQ(barrel.params.size(), 1u);
    EXPECT_EQ(barrel.params[0]->name, "rim_multiplier");
    EXPECT_FLOAT_EQ(static_cast<const TShaderParamFLOAT*>(barrel.params[0])->value, desc_.propRim);
    // The terrain's own lightmap, not the white placeholder, and its mask.
    const TRenderItem& terrain = scene_.getTerrainProxy().items[0];
    // Both sides go through the texture manager, so an equal pointer means the same loaded
    // lightmap.
    EXPECT_EQ(terrain.lightmap, textures_.getTexture(desc_.terrainLightmap));
    EXPECT_NE(terrain.lightmap, textures_.getTexture("tile_fake_lm.tga"));
    EXPECT_NE(terrain.mask, nullptr);
    EXPECT_NE(terrain.diffuse2, nullptr);
    // Every grass group is on.
    EXPECT_EQ(grass_.groupCount(), desc_.grass.size());
    EXPECT_EQ(grass_.getActive().size(), desc_.grass.size());
}

TEST_F(DebugSceneItems, MissingAnimationSetLeavesOnlyTheCharacterOut) {
    desc_.animationSet = "no_such_set.xml";
    // The log is captured while the load runs with the missing set.
    CLogCapture log;
    ASSERT_TRUE(load());
    EXPECT_FALSE(scene_.hasCharacter());
    EXPECT_TRUE(scene_.getCharacterProxy().items.empty());
    EXPECT_FALSE(scene_.getPropProxy().items.empty());
    EXPECT_FALSE(scene_.getTerrainProxy().items.empty());
    // Prop and terrain still load, so only the character is left out.
    scene_.update(0.1f);  // nothing to pose, nothing fails
}
