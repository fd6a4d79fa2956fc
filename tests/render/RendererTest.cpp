#include "core/DebugText.h"
#include "platform/Effect.h"
#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/RenderProxy.h"
#include "render/Renderer.h"
#include "render/ShaderParam.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using renderfixtures::RendererFixture;
using renderfixtures::TestOwner;

// ---- sort keys ----

TEST(RenderItemTest, SortKeysOrderByTechniqueThenState) {
    TTexture textures[2];
    TestOwner owners[2];
    struct Row {
        const char* fault;
        unsigned techniqueA, techniqueB;
        int diffuseA, diffuseB;  // index into textures
        int ownerA, ownerB;
        float distanceA, distanceB;
        bool stateLess, transparentLessResult;
    };
    const Row kRows[] = {
        {"technique does not decide first", 0, 1, 1, 0, 1, 0, 0, 0, true, true},
        {"textures of one technique not grouped", 3, 3, 0, 1, 0, 0, 0, 0, true, false},
        {"owner ignored after equal textures", 3, 3, 0, 0, 0, 1, 0, 0, true, false},
        {"equal state reported as less", 2, 2, 0, 0, 0, 0, 0, 0, false, false},
        {"near transparent item drawn before far one", 6, 6, 0, 0, 0, 0, 9.0f, 2.0f, false, true},
        {"transparent order ignores technique", 7, 6, 0, 0, 0, 0, 9.0f, 2.0f, false, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TRenderItem a, b;
        a.techniqueIndex = row.techniqueA;
        b.techniqueIndex = row.techniqueB;
        // Texture 1 lies above texture 0 in memory: pointers compare as numbers.
        a.diffuse = &textures[row.diffuseA];
        b.diffuse = &textures[row.diffuseB];
        a.owner = &owners[row.ownerA];
        b.owner = &owners[row.ownerB];
        a.distance = row.distanceA;
        b.distance = row.distanceB;
        EXPECT_EQ(renderStateLess(a, b), row.stateLess);
        EXPECT_EQ(transparentLess(a, b), row.transparentLessResult);
        EXPECT_FALSE(renderStateLess(a, b) && renderStateLess(b, a));
    }
}

TEST(RenderItemTest, DistanceIsManhattanToTheSphereCentrePlusRadius) {
    TestOwner owner(Vec3(1.0f, 2.0f, 3.0f), 0.5f);
    TRenderItem item;
    item.owner = &owner;
    item.updateDistance(Vec3(-1.0f, 2.0f, 7.0f));
    EXPECT_FLOAT_EQ(item.distance, 2.0f + 0.0f + 4.0f + 0.5f);
}

// ---- passes ----

// Which targets each material kind is drawn into: the depth map takes the
// items up to RenderPersonaje and the two transparent character and object
// kinds; the scene the items up to RenderTerreno; the accumulation the
// transparent ones; an unknown technique none.
TEST_F(RendererFixture, TechniqueRangesSendEachKindToItsPasses) {
    struct Row {
        int kind;
        bool depth, scene, accumulation;
    };
    const Row kRows[] = {
        {kMaterialObjeto, true, true, false},
        {kMaterialPersonaje, true, true, false},
        {kMaterialLaser, false, true, false},
        {kMaterialEscenario, false, true, false},
        {kMaterialTerreno, false, true, false},
        {kMaterialEscenarioTransparente, false, false, true},
        {kMaterialPersonajeTransparente, true, false, true},
        {kMaterialObjetoTransparente, true, false, true},
        {kMaterialWater, false, false, true},
        {0, false, false, false},
    };
    TestOwner owner;
    TRenderProxy proxy;
    std::vector<TRenderItem> items;
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
        items.push_back(item(kRows[i].kind, &owner, i));
    }
    proxy.setItems(items);
    proxy.registerItems(renderer_);
    device_.clearCalls();
    renderer_.renderFrame();

    auto calls = callsByTarget();
    const std::vector<int> depth = drawnSubMeshes(calls[targetName(renderer_.getDepthMapTarget())]);
    const std::vector<int> scene = drawnSubMeshes(calls[targetName(renderer_.getSceneTarget())]);
    const std::vector<int> accumulation =
        drawnSubMeshes(calls[targetName(renderer_.getAccumulationTarget())]);
    for (int i = 0; i < static_cast<int>(std::size(kRows)); ++i) {
        SCOPED_TRACE(techniqueOfMaterial(kRows[i].kind));
        const int subMesh = items[static_cast<std::size_t>(i)].subMesh;
        auto drawn = [subMesh](const std::vector<int>& list) {
            return std::count(list.begin(), list.end(), subMesh);
        };
        EXPECT_EQ(drawn(depth), kRows[i].depth ? 1 : 0);
        EXPECT_EQ(drawn(scene), kRows[i].scene ? 1 : 0);
        EXPECT_EQ(drawn(accumulation), kRows[i].accumulation ? 1 : 0);
    }
}

TEST_F(RendererFixture, EmptyListStillDrawsSkyCompositionGrassFinalAndSprites) {
    CGrassManager grass;
    TGrassPatchData patch;
    patch.idGrupo = 1;
    patch.mesh = "missing_grass.mesh";
    patch.textura = "tile_fake_mask.tga";
    CMeshManager meshes(&device_);
    grass.build({patch}, "", effect_, textures_, meshes);
    grass.enableGroup(1);
    CRenderer::FrameSources sources;
    sources.camera = &camera_;
    sources.light = &light_;
    sources.grass = &grass;
    renderer_.setFrameSources(sources);
    TTexture sprite;
    sprite.handle = device_.createTexture(TextureDesc{});
    sprite.width = sprite.height = 64;
    renderer_.sprites.beginRecording();
    renderer_.sprites.addPlainSprite(&sprite, 0.1f, 0.1f, false);
    renderer_.sprites.endRecording();
    device_.clearCalls();

    renderer_.renderFrame();

    auto calls = callsByTarget();
    auto hasDraw = [](const std::vector<RecordedDeviceCall>& list, const std::string& args) {
        return std::any_of(list.begin(), list.end(), [&](const RecordedDeviceCall& c) {
            return c.name == "draw" && c.args == args;
        });
    };
    EXPECT_TRUE(hasDraw(calls[targetName(renderer_.getSceneTarget())], "triangles 0 36"))
        << "no sky";
    const auto& accumulation = calls[targetName(renderer_.getAccumulationTarget())];
    EXPECT_TRUE(hasDraw(accumulation, "strip 0 4")) << "no composition quad";
    // The composition does not read "DiffuseTexture"; the grass does.
    EXPECT_GE(countUniform(accumulation, "DiffuseTexture"), 1) << "no grass";
    // Scene and accumulation share one depth: cleared once, at the scene, so
    // the accumulation stays hidden behind the opaque scene.
    const auto& scene = calls[targetName(renderer_.getSceneTarget())];
    EXPECT_TRUE(std::any_of(scene.begin(), scene.end(), [](const RecordedDeviceCall& c) {
        return c.name == "clear" && c.args.substr(0, 2) == "3 ";
    })) << "the shared depth is never cleared";
    EXPECT_TRUE(std::none_of(accumulation.begin(), accumulation.end(),
                             [](const RecordedDeviceCall& c) { return c.name == "clear"; }))
        << "the accumulation wipes the scene's depth";
    // The back buffer gets the final quad and the sprite.
    const auto& back = calls["none"];
    EXPECT_EQ(std::count_if(back.begin(), back.end(),
                            [](const RecordedDeviceCall& c) {
                                return c.name == "draw" && c.args == "strip 0 4";
                            }),
              2);
    // With no opaque item, no frame-wide parameter is set in the scene pass.
    EXPECT_EQ(countUniform(scene, "ZMapTexture"), 0);
    EXPECT_EQ(countUniform(scene, "WarpTexture"), 0);
}

TEST_F(RendererFixture, TransparentPassRunsWithoutOpaqueItems) {
    TestOwner owner;
    TRenderProxy proxy;
    proxy.setItems({item(kMaterialObjetoTransparente, &owner, 2)});
    proxy.registerItems(renderer_);
    device_.clearCalls();
    renderer_.renderFrame();
    auto calls = callsByTarget();
    EXPECT_TRUE(drawnSubMeshes(calls[targetName(renderer_.getSceneTarget())]).empty());
    EXPECT_EQ(countUniform(calls[targetName(renderer_.getSceneTarget())], "ZMapTexture"), 0);
    EXPECT_EQ(drawnSubMeshes(calls[targetName(renderer_.getAccumulationTarget())]),
              std::vector<int>{2});
}

TEST_F(RendererFixture, TransparentItemsAreDrawnFarToNear) {
    TestOwner nearOwner(Vec3(0.0f, 1.0f, -2.0f));
    TestOwner farOwner(Vec3(0.0f, 1.0f, 8.0f));
    TRenderProxy proxy;
    proxy.setItems({item(kMaterialObjetoTransparente, &nearOwner, 1),
                    item(kMaterialObjetoTransparente, &farOwner, 2)});
    proxy.registerItems(renderer_);
    device_.clearCalls();
    renderer_.renderFrame();
    EXPECT_EQ(drawnSubMeshes(callsByTarget()[targetName(renderer_.getAccumulationTarget())]),
              (std::vector<int>{2, 1}));
}

// A second item that shares textures and owner adds a draw and no uploads;
// one with another owner and texture adds one upload of each.
TEST_F(RendererFixture, RedundantStateIsNotSetAgain) {
    TestOwner owner;
    TestOwner other(Vec3(0.5f, 1.0f, 0.0f));
    struct Row {
        const char* fault;
        bool shareOwner, shareTexture;
        int extraWorld, extraDiffuse;
    };
    const Row kRows[] = {
        {"shared state uploaded again", true, true, 0, 0},
        {"new owner's transform not set", false, true, 1, 0},
        {"new texture not set", true, false, 0, 1},
    };
    auto sceneCalls = [&](std::vector<TRenderItem> items) {
        TRenderProxy proxy;
        proxy.setItems(std::move(items));
        proxy.registerItems(renderer_);
        device_.clearCalls();
        renderer_.renderFrame();
        proxy.unregister(renderer_);
        return callsByTarget()[targetName(renderer_.getSceneTarget())];
    };
    const auto single = sceneCalls({item(kMaterialObjeto, &owner, 0)});
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        const auto pair = sceneCalls({item(kMaterialObjeto, &owner, 0),
                                      item(kMaterialObjeto, row.shareOwner ? &owner : &other, 1,
                                           row.shareTexture ? &diffuseA_ : &diffuseB_)});
        EXPECT_EQ(drawnSubMeshes(pair).size(), 2u);
        EXPECT_EQ(countUniform(pair, "world"), countUniform(single, "world") + row.extraWorld);
        EXPECT_EQ(countUniform(pair, "DiffuseTexture"),
                  countUniform(single, "DiffuseTexture") + row.extraDiffuse);
    }
}

// An item without a mesh at the head of the pass draws nothing and must not
// count as the one that set the pass's state.
TEST_F(RendererFixture, MeshlessFirstItemLeavesTheStateToTheNextOne) {
    auto sceneCalls = [&](std::vector<TRenderItem> items) {
        TRenderProxy proxy;
        proxy.setItems(std::move(items));
        proxy.registerItems(renderer_);
        device_.clearCalls();
        renderer_.renderFrame();
        proxy.unregister(renderer_);
        return callsByTarget()[targetName(renderer_.getSceneTarget())];
    };
    const auto single = sceneCalls({item(kMaterialObjeto, nullptr, 1)});
    TRenderItem meshless = item(kMaterialObjeto, nullptr, 0);
    meshless.vertexBuffer = nullptr;
    const auto pair = sceneCalls({meshless, item(kMaterialObjeto, nullptr, 1)});
    EXPECT_EQ(drawnSubMeshes(pair), std::vector<int>{1});
    EXPECT_EQ(countUniform(pair, "world"), countUniform(single, "world"));
    EXPECT_EQ(countUniform(pair, "compute_shadow"), countUniform(single, "compute_shadow"));
}

TEST_F(RendererFixture, ItemsOutsideTheViewAreNotDrawn) {
    TestOwner inView(Vec3(0.0f, 1.0f, 0.0f));
    TestOwner behind(Vec3(0.0f, 1.0f, -20.0f), 0.5f);
    TRenderProxy proxy;
    // The first item of a pass is always drawn; the culled one follows it.
    proxy.setItems({item(kMaterialObjeto, &inView, 0),
                    item(kMaterialObjeto, &behind, 1, &diffuseB_),
                    item(kMaterialObjeto, &inView, 2, &diffuseB_)});
    proxy.registerItems(renderer_);
    device_.clearCalls();
    renderer_.renderFrame();
    std::vector<int> scene =
        drawnSubMeshes(callsByTarget()[targetName(renderer_.getSceneTarget())]);
    std::sort(scene.begin(), scene.end());
    EXPECT_EQ(scene, (std::vector<int>{0, 2}));
}

// ---- tint ----

TEST_F(RendererFixture, WhiteTintIsUploadedOnceAndAResetAfterAColourIsUploaded) {
    CEffect& effect = *effect_.getEffect();
    auto tinte = [&] {
        std::vector<float> v = effect.getFloats("tinte");
        v.resize(3);
        return v;
    };
    renderer_.setTint(255, 0, 0);
    renderer_.renderFinal(TextureHandle{});
    EXPECT_EQ(tinte(), (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(renderer_.isTintPending());

    renderer_.resetTint();
    EXPECT_TRUE(renderer_.isTintPending());
    renderer_.renderFinal(TextureHandle{});
    EXPECT_EQ(tinte(), (std::vector<float>{1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(renderer_.isTintPending());

    renderer_.setTint(255, 255, 255);
    renderer_.renderFinal(TextureHandle{});
    EXPECT_FALSE(renderer_.isTintPending());
    // Uploaded once: a value put there since is left alone.
    const float grey[3] = {0.5f, 0.5f, 0.5f};
    effect.setFloatArray("tinte", grey, 3);
    renderer_.renderFinal(TextureHandle{});
    EXPECT_EQ(tinte(), (std::vector<float>{0.5f, 0.5f, 0.5f}));
}

// ---- the item list through proxies ----

TEST_F(RendererFixture, ProxiesRegisterUnderFreshIdsAndLeaveOnUnregister) {
    TestOwner owner;
    TRenderProxy empty;
    TRenderProxy a;
    TRenderProxy b;
    a.setItems({item(kMaterialObjeto, &owner, 0), item(kMaterialObjeto, &owner, 1)});
    b.setItems({item(kMaterialPersonaje, &owner, 2)});

    EXPECT_EQ(empty.registerItems(renderer_), 0u) << "an empty proxy still takes an id";
    EXPECT_EQ(a.registerItems(renderer_), 1u);
    EXPECT_EQ(b.registerItems(renderer_), 2u);
    EXPECT_EQ(renderer_.getItemList().size(), 3u);
    for (const TRenderItem& it : a.items) {
        EXPECT_EQ(it.renderId, 1u);
    }

    a.unregister(renderer_);
    EXPECT_EQ(a.renderId, 0u);
    ASSERT_EQ(renderer_.getItemList().size(), 1u);
    EXPECT_EQ(renderer_.getItemList()[0].renderId, 2u);

    // Removing an id that has no items removes nothing.
    renderer_.removeRenderItems(77, 5);
    EXPECT_EQ(renderer_.getItemList().size(), 1u);

    // Two registrations without unregistering leave two copies.
    b.registerItems(renderer_);
    EXPECT_EQ(b.renderId, 3u);
    EXPECT_EQ(renderer_.getItemList().size(), 2u);
}

TEST_F(RendererFixture, AddedShaderParamReachesTheCopiesAfterRefresh) {
    TestOwner owner;
    TRenderProxy proxy;
    proxy.setItems({item(kMaterialObjeto, &owner, 0), item(kMaterialObjeto, &owner, 1)});
    proxy.registerItems(renderer_);
    TShaderParamFLOAT rim("rim_multiplier", 0.7f);
    proxy.addShaderParam(&rim);
    std::vector<TRenderItem*> copies;
    proxy.getItems(renderer_, copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[0]->params.empty()) << "copies changed before the refresh";

    const std::uint32_t oldId = proxy.renderId;
    proxy.refresh(renderer_);
    EXPECT_GT(proxy.renderId, oldId);
    copies.clear();
    proxy.getItems(renderer_, copies);
    ASSERT_EQ(copies.size(), 2u);
    for (TRenderItem* copy : copies) {
        EXPECT_EQ(copy->paramCount, 1);
        ASSERT_EQ(copy->params.size(), 1u);
        EXPECT_EQ(copy->params[0], &rim);
    }
    EXPECT_EQ(renderer_.getItemList().size(), 2u) << "old copies left behind";

    proxy.clearShaderParams(renderer_);
    copies.clear();
    proxy.getItems(renderer_, copies);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(copies[0]->params.empty());
}

// ---- particles ----

class CountdownEntity : public IParticleEntity {
public:
    explicit CountdownEntity(int frames) : frames_(frames) {}
    bool update(float) override { return --frames_ > 0; }

private:
    int frames_;
};

TEST_F(RendererFixture, DyingParticleEntitiesAreRemovedInOneSweep) {
    // The first and the last die in the same frame.
    renderer_.addParticleEntity(std::make_unique<CountdownEntity>(1));
    renderer_.addParticleEntity(std::make_unique<CountdownEntity>(3));
    renderer_.addParticleEntity(std::make_unique<CountdownEntity>(1));
    renderer_.updateParticleSystems(0.1f, 0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 1u);
    renderer_.updateParticleSystems(0.1f, 0.1f);
    renderer_.updateParticleSystems(0.1f, 0.1f);
    EXPECT_EQ(renderer_.particleEntityCount(), 0u);
}

class FixedPool : public IParticlePool {
public:
    explicit FixedPool(int live) : live_(live) {}
    int update(float) override { return live_; }
    void reset() override { ++resets; }
    void render(CShader&, TParticlesVB&) override {}
    int resets = 0;

private:
    int live_;
};

TEST_F(RendererFixture, ParticleUpdateReportsTheLiveCountOfEveryPool) {
    CDebugText text;
    CRenderer::FrameSources sources;
    sources.camera = &camera_;
    sources.debugText = &text;
    renderer_.setFrameSources(sources);
    FixedPool a(5);
    FixedPool b(7);
    renderer_.addParticlePool(&a);
    renderer_.addParticlePool(&b);
    renderer_.updateParticleSystems(0.1f, 0.1f);
    ASSERT_EQ(text.getTopCount(), 1);
    EXPECT_EQ(text.getTopLine(0).text.rfind("---- Particulas: N:12 T:", 0), 0u);
    renderer_.clearParticleSystems();
    EXPECT_EQ(a.resets + b.resets, 2);
    // The pools are not owned and go before the fixture's renderer.
    renderer_.release();
}

}  // namespace
