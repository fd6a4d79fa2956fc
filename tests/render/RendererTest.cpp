#include "base/DebugText.h"
#include "base/Log.h"
#include "platform/Effect.h"
#include "render/GrassManager.h"
#include "render/MeshManager.h"
#include "render/RenderProxy.h"
#include "render/Renderer.h"
#include "render/ShaderParam.h"
#include "tests/TempDir.h"
#include "tests/render/RenderFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace {

using renderfixtures::RendererFixture;
using renderfixtures::TestOwner;

// ---- sort keys ----

TEST(RenderItemTest, SortKeysOrderByTechniqueThenState) {
    // Texture 1 was made before texture 0 but lies above it in memory: the
    // order is the device's, the same on every run.
    TTexture textures[2];
    textures[0].handle.index = 7;
    textures[0].handle.generation = 1;
    textures[1].handle.index = 3;
    textures[1].handle.generation = 1;
    struct Row {
        const char* fault;
        unsigned techniqueA, techniqueB;
        int diffuseA, diffuseB;  // index into textures
        std::uint32_t renderIdA, renderIdB;
        int subMeshA, subMeshB;
        float distanceA, distanceB;
        bool stateLess, transparentLessResult;
    };
    const Row kRows[] = {
        {"technique does not decide first", 0, 1, 0, 1, 2, 1, 0, 0, 0, 0, true, true},
        {"textures of one technique not grouped", 3, 3, 1, 0, 1, 1, 0, 0, 0, 0, true, false},
        {"textures ordered by where they lie in memory", 3, 3, 0, 1, 1, 1, 0, 0, 0, 0, false,
         false},
        {"registration ignored after equal textures", 3, 3, 0, 0, 1, 2, 0, 0, 0, 0, true, true},
        {"sub-mesh ignored within one registration", 3, 3, 0, 0, 1, 1, 0, 1, 0, 0, true, true},
        {"equal state reported as less", 2, 2, 0, 0, 1, 1, 0, 0, 0, 0, false, false},
        {"near transparent item drawn before far one", 6, 6, 0, 0, 1, 1, 0, 0, 9.0f, 2.0f, false,
         true},
        {"transparent order ignores technique", 7, 6, 0, 0, 1, 1, 0, 0, 9.0f, 2.0f, false, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TRenderItem a, b;
        a.techniqueIndex = row.techniqueA;
        b.techniqueIndex = row.techniqueB;
        a.diffuse = &textures[row.diffuseA];
        b.diffuse = &textures[row.diffuseB];
        a.renderId = row.renderIdA;
        b.renderId = row.renderIdB;
        a.subMesh = row.subMeshA;
        b.subMesh = row.subMeshB;
        a.distance = row.distanceA;
        b.distance = row.distanceB;
        EXPECT_EQ(renderStateLess(a, b), row.stateLess);
        EXPECT_EQ(transparentLess(a, b), row.transparentLessResult);
        EXPECT_FALSE(renderStateLess(a, b) && renderStateLess(b, a));
        EXPECT_FALSE(transparentLess(a, b) && transparentLess(b, a));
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
    const std::vector<int> accumulation = drawnSubMeshes(calls[compositionName()]);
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
    const auto& accumulation = calls[compositionName()];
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
    // The back buffer gets one full-screen quad (the final pass's, or the
    // composition's when nothing comes between it and the screen) and the
    // sprite.
    const auto& back = calls["none"];
    EXPECT_EQ(std::count_if(back.begin(), back.end(),
                            [](const RecordedDeviceCall& c) {
                                return c.name == "draw" && c.args == "strip 0 4";
                            }),
              2);
    // With no opaque item no material pass begins: the shadow textures reach
    // no program in the scene pass.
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
    EXPECT_EQ(drawnSubMeshes(calls[compositionName()]), std::vector<int>{2});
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
    EXPECT_EQ(drawnSubMeshes(callsByTarget()[compositionName()]), (std::vector<int>{2, 1}));
}

// Transparent things as far away blend in the order they were registered
// (a proxy's parts by sub-mesh), not in the order their textures lie in
// memory, which changes from run to run: the first one here has the texture
// that lies higher.
TEST_F(RendererFixture, TransparentThingsAsFarAwayBlendInTheOrderTheyCameIn) {
    ASSERT_LT(&diffuseA_, &diffuseB_);
    TestOwner owner(Vec3(0.0f, 1.0f, 4.0f));
    TRenderProxy first;
    first.setItems({item(kMaterialObjetoTransparente, &owner, 4, &diffuseB_),
                    item(kMaterialObjetoTransparente, &owner, 3, &diffuseA_)});
    first.registerItems(renderer_);
    TRenderProxy second;
    second.setItems({item(kMaterialObjetoTransparente, &owner, 1, &diffuseA_)});
    second.registerItems(renderer_);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame, list already sorted");
        device_.clearCalls();
        renderer_.renderFrame();
        EXPECT_EQ(drawnSubMeshes(callsByTarget()[compositionName()]), (std::vector<int>{3, 4, 1}));
    }
}

// Within the transparent pass techniques keep their order and each one's
// items go from far to near, whatever order they were registered in.
TEST_F(RendererFixture, TransparentPassDrawsEachTechniqueFarToNear) {
    struct Row {
        int kind;
        float z;  // distance from the camera at z = -6
        int subMesh;
    };
    const Row kRows[] = {
        {kMaterialWater, 1.0f, 0},
        {kMaterialObjetoTransparente, 8.0f, 1},
        {kMaterialEscenarioTransparente, 0.0f, 2},
        {kMaterialWater, 9.0f, 3},
        {kMaterialObjetoTransparente, -3.0f, 4},
        {kMaterialEscenarioTransparente, 6.0f, 5},
    };
    std::vector<std::unique_ptr<TestOwner>> owners;
    std::vector<TRenderItem> items;
    for (const Row& row : kRows) {
        owners.push_back(std::make_unique<TestOwner>(Vec3(0.0f, 1.0f, row.z)));
        items.push_back(item(row.kind, owners.back().get(), row.subMesh));
    }
    TRenderProxy proxy;
    proxy.setItems(items);
    proxy.registerItems(renderer_);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "first frame" : "second frame, list already sorted");
        device_.clearCalls();
        renderer_.renderFrame();
        EXPECT_EQ(drawnSubMeshes(callsByTarget()[compositionName()]),
                  (std::vector<int>{5, 2, 1, 4, 3, 0}));
    }
}

// A frame is composed straight in the back buffer when the final pass would
// only copy it there; anything that reads the composed frame, or changes it
// on its way to the screen, keeps the accumulation target. Either way the
// transparent items land in the composition, and what blends over a frame
// that reaches the back buffer unchanged leaves its alpha opaque, as the
// final pass left it. Multisampled, such a frame is composed with the
// scene's samples and resolved into the back buffer, with no final pass.
class CompositionFixture : public RendererFixture {
protected:
    void checkComposition(bool multisampled) {
        struct Row {
            const char* fault;
            void (*set)(CRenderer&);
            bool plain;
        };
        const Row kRows[] = {
            {"a plain frame paid for a copy", [](CRenderer&) {}, true},
            {"the tint was lost", [](CRenderer& r) { r.setTint(255, 128, 0); }, false},
            {"the menu's blur read the back buffer",
             [](CRenderer& r) { r.postEffects.blur.enabled = true; }, false},
            {"the god rays were lost", [](CRenderer& r) { r.postEffects.godRays.enabled = true; },
             false},
            {"the radial blur was lost",
             [](CRenderer& r) { r.postEffects.radialBlur.enabled = true; }, false},
            {"the film was lost", [](CRenderer& r) { r.postEffects.scratch.enabled = true; },
             false},
            {"the timed screenshot saved an old frame",
             [](CRenderer& r) { r.setKeepAccumulation(true); }, false},
        };
        TestOwner owner;
        TRenderProxy proxy;
        proxy.setItems(
            {item(kMaterialEscenario, &owner, 0), item(kMaterialObjetoTransparente, &owner, 1)});
        proxy.registerItems(renderer_);
        const std::string colourWrites =
            std::to_string(static_cast<int>(RenderState::ColorWriteEnable));
        const std::string accumulation = targetName(renderer_.getAccumulationTarget());
        for (const Row& row : kRows) {
            SCOPED_TRACE(row.fault);
            row.set(renderer_);
            device_.clearCalls();
            renderer_.renderFrame();
            const bool straight = row.plain && !multisampled;
            EXPECT_EQ(renderer_.getCompositionTarget(),
                      straight ? nullptr : &renderer_.getAccumulationTarget());
            auto calls = callsByTarget();
            EXPECT_EQ(drawnSubMeshes(calls[compositionName()]), std::vector<int>{1});
            // The alpha channel's writes, off and back on around the blends.
            std::vector<std::string> masks;
            for (const RecordedDeviceCall& call : calls[compositionName()]) {
                if (call.name == "setRenderState" && call.args.rfind(colourWrites + " ", 0) == 0) {
                    masks.push_back(call.args.substr(colourWrites.size() + 1));
                }
            }
            EXPECT_EQ(masks, row.plain ? (std::vector<std::string>{"7", "15"})
                                       : std::vector<std::string>{});
            int resolves = 0;
            for (const RecordedDeviceCall& call : device_.calls()) {
                if (call.name == "resolveIntoBackBuffer") {
                    EXPECT_EQ(call.args, accumulation);
                    ++resolves;
                }
            }
            EXPECT_EQ(resolves, row.plain && multisampled ? 1 : 0);
            if (multisampled) {
                // The final pass's quad is the back buffer's only draw here.
                int backBufferDraws = 0;
                for (const RecordedDeviceCall& call : calls["none"]) {
                    backBufferDraws += call.name.rfind("draw", 0) == 0 ? 1 : 0;
                }
                EXPECT_EQ(backBufferDraws, row.plain ? 0 : 1);
            }
            renderer_.resetTint();
            renderer_.postEffects.disableAll();
            renderer_.setKeepAccumulation(false);
        }
    }
};

class MultisampledCompositionFixture : public CompositionFixture {
protected:
    DeviceDesc deviceDesc() const override {
        DeviceDesc desc;
        desc.multisampleLevel = 2;
        return desc;
    }
};

TEST_F(CompositionFixture, FrameIsComposedInTheBackBufferWhenNothingFollowsIt) {
    checkComposition(false);
}

TEST_F(MultisampledCompositionFixture, FrameIsResolvedIntoTheBackBufferWhenNothingFollowsIt) {
    ASSERT_EQ(renderer_.getAccumulationTarget().getWidth(), device_.backBufferWidth());
    checkComposition(true);
}

// The sky, grass, particles and the film read the frame-wide values too: a
// frame without opaque items must still set them, or the grass draws with
// the light's matrix left by the depth pass and the film's time stands.
TEST_F(RendererFixture, FrameWideValuesAreSetWithoutOpaqueItems) {
    struct Row {
        const char* fault;
        int kind;  // 0: no item
    };
    const Row kRows[] = {
        {"empty list kept an old view and time", 0},
        {"a shadow caster left the light's view", kMaterialObjetoTransparente},
    };
    CEffect& effect = *effect_.getEffect();
    float time = 1.0f;
    CRenderer::FrameSources sources;
    sources.camera = &camera_;
    sources.light = &light_;
    sources.gameTime = [&time] { return time; };
    renderer_.setFrameSources(sources);
    const Matrix& viewProj = camera_.getViewProjection();
    const std::vector<float> expectedView(&viewProj[0][0], &viewProj[0][0] + 16);
    TestOwner owner;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TRenderProxy proxy;
        if (row.kind != 0) {
            proxy.setItems({item(row.kind, &owner, 0)});
        }
        proxy.registerItems(renderer_);
        const float zeros[16] = {};
        effect.setMatrix("view_proj", zeros);
        time += 2.5f;
        renderer_.renderFrame();
        EXPECT_EQ(effect.getFloats("view_proj"), expectedView);
        ASSERT_FALSE(effect.getFloats("current_time").empty());
        EXPECT_FLOAT_EQ(effect.getFloats("current_time")[0], time);
        proxy.unregister(renderer_);
    }
}

// The value of a float parameter the device held at each drawn sub-mesh of
// the calls (the last upload before the draw); NaN when none came before.
std::vector<float> floatAtDraws(const std::vector<RecordedDeviceCall>& calls,
                                const std::string& name) {
    std::vector<float> out;
    float value = std::numeric_limits<float>::quiet_NaN();
    for (const RecordedDeviceCall& call : calls) {
        if (call.name == "setUniformFloats" && call.args.rfind(name + " ", 0) == 0) {
            value = std::stof(call.args.substr(name.size() + 1));
        } else if (call.name == "drawIndexed") {
            out.push_back(value);
        }
    }
    return out;
}

// An item without overrides sees the render.xml defaults again, also when
// the override came from the last item of another pass or of the last
// frame; equal values are not uploaded twice.
TEST_F(RendererFixture, PerObjectParametersFallBackToTheDefaults) {
    TShaderParamFLOAT rim("rim_multiplier", 0.7f);
    TestOwner owner;
    // Scenery (kind 4) is drawn before transparent scenery (kind 6) and
    // neither enters the depth map, so no pass between them re-applies the
    // defaults.
    // The plain item sorts first (its diffuse lies lower in memory).
    TRenderItem plain = item(kMaterialEscenario, &owner, 0, &diffuseA_);
    TRenderItem bright = item(kMaterialEscenario, &owner, 1, &diffuseB_);
    bright.params = {&rim};
    TRenderItem glass = item(kMaterialEscenarioTransparente, &owner, 2);
    glass.params = {&rim};
    TRenderProxy proxy;
    proxy.setItems({bright, glass, plain});
    proxy.registerItems(renderer_);

    renderer_.renderFrame();  // leaves the glass's override in the effect
    device_.clearCalls();
    renderer_.renderFrame();
    auto calls = callsByTarget();
    const auto& scene = calls[targetName(renderer_.getSceneTarget())];
    ASSERT_EQ(drawnSubMeshes(scene), (std::vector<int>{0, 1}));
    EXPECT_EQ(floatAtDraws(scene, "rim_multiplier"), (std::vector<float>{0.0f, 0.7f}))
        << "the first item of the frame kept the last frame's override";
    EXPECT_EQ(floatAtDraws(calls[compositionName()], "rim_multiplier"), std::vector<float>{0.7f});

    // A second item without overrides right after the first changes
    // nothing and uploads nothing.
    proxy.unregister(renderer_);
    TRenderItem plain2 = item(kMaterialEscenario, &owner, 3, &diffuseA_);
    proxy.setItems({bright, plain, plain2});
    proxy.registerItems(renderer_);
    renderer_.renderFrame();
    device_.clearCalls();
    renderer_.renderFrame();
    const auto scene2 = callsByTarget()[targetName(renderer_.getSceneTarget())];
    EXPECT_EQ(floatAtDraws(scene2, "rim_multiplier"), (std::vector<float>{0.0f, 0.0f, 0.7f}));
    // The depth pass has put the last frame's override back to the default
    // (its casters cast without overrides): the technique's first upload,
    // then the override.
    EXPECT_EQ(countUniform(scene2, "rim_multiplier"), 2);
}

// Every kind whose technique multiplies by a lightmap gets its own one bound
// before it draws, water included.
TEST_F(RendererFixture, LightmappedKindsBindTheirLightmap) {
    struct Row {
        int kind;
        bool opaque;
    };
    const Row kRows[] = {
        {kMaterialEscenario, true},
        {kMaterialTerreno, true},
        {kMaterialEscenarioTransparente, false},
        {kMaterialWater, false},
    };
    const std::string bound = "LightmapTexture";
    TestOwner owner;
    for (const Row& row : kRows) {
        SCOPED_TRACE(techniqueOfMaterial(row.kind));
        // A new one each time: the effect still holds the last row's.
        TTexture lightmap;
        lightmap.handle = device_.createTexture(TextureDesc{});
        const std::string handle = "#" + std::to_string(lightmap.handle.index) + "." +
                                   std::to_string(lightmap.handle.generation);
        TRenderItem it = item(row.kind, &owner, 0);
        it.lightmap = &lightmap;
        TRenderProxy proxy;
        proxy.setItems({it});
        proxy.registerItems(renderer_);
        device_.clearCalls();
        renderer_.renderFrame();
        proxy.unregister(renderer_);
        const auto calls = callsByTarget()[row.opaque ? targetName(renderer_.getSceneTarget())
                                                      : compositionName()];
        std::string last;  // the lightmap bound when the item draws
        for (const RecordedDeviceCall& call : calls) {
            if (call.name == "setUniformTexture" && call.args.rfind(bound + " ", 0) == 0) {
                last = call.args.substr(call.args.rfind(' ') + 1);
            } else if (call.name == "drawIndexed") {
                break;
            }
        }
        EXPECT_EQ(last, handle);
    }
}

// No draw may sample the target it draws into (the result is undefined on
// every device): checked over whole frames with the post effects on.
TEST_F(RendererFixture, NoPassSamplesTheTargetItDrawsInto) {
    struct Row {
        const char* fault;
        bool blur, godRays, scratch;
    };
    const Row kRows[] = {
        {"plain frame", false, false, false},
        {"scratched film read the accumulation it was composed into", false, false, true},
        {"blur, god rays and film", true, true, true},
    };
    TestOwner owner;
    TRenderProxy proxy;
    proxy.setItems(
        {item(kMaterialObjeto, &owner, 0), item(kMaterialObjetoTransparente, &owner, 1)});
    proxy.registerItems(renderer_);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        renderer_.postEffects.blur.enabled = row.blur;
        renderer_.postEffects.godRays.enabled = row.godRays;
        renderer_.postEffects.scratch.enabled = row.scratch;
        device_.clearCalls();
        renderer_.renderFrame();
        std::string ownTexture;                    // the texture of the target drawn into
        std::map<std::string, std::string> bound;  // sampler -> texture
        int draws = 0;
        for (const RecordedDeviceCall& call : device_.calls()) {
            if (call.name == "setRenderTarget") {
                RenderTargetHandle target;
                std::sscanf(call.args.c_str(), "#%u.%u", &target.index, &target.generation);
                const TextureHandle texture = device_.getRenderTargetTexture(target);
                ownTexture = texture.valid() ? "#" + std::to_string(texture.index) + "." +
                                                   std::to_string(texture.generation)
                                             : "";
            } else if (call.name == "useProgram") {
                bound.clear();  // a pass begins by binding all it reads
            } else if (call.name == "setUniformTexture") {
                char sampler[64] = {};
                char texture[32] = {};
                int unit = 0;
                std::sscanf(call.args.c_str(), "%63s %d %31s", sampler, &unit, texture);
                bound[sampler] = texture;
            } else if (call.name.rfind("draw", 0) == 0 && !ownTexture.empty()) {
                ++draws;
                for (const auto& [sampler, texture] : bound) {
                    EXPECT_NE(texture, ownTexture) << sampler << " at draw " << draws;
                }
            }
        }
        EXPECT_GT(draws, 5);
    }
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

// The pass begins the technique of its first item; when that item has no mesh
// and the next one another technique, the next one must still be drawn with
// its own program, in the opaque and in the transparent pass.
TEST_F(RendererFixture, MeshlessFirstItemOfAnotherTechniqueDoesNotLendItsProgram) {
    struct Row {
        const char* fault;
        int meshlessKind, drawnKind;
        bool transparent;
    };
    const Row kRows[] = {
        {"opaque item drawn with the meshless object's program", kMaterialObjeto,
         kMaterialPersonaje, false},
        {"transparent item drawn with the meshless scenery's program",
         kMaterialEscenarioTransparente, kMaterialObjetoTransparente, true},
    };
    // The program bound when the one sub-mesh was drawn.
    auto programAtDraw = [&](std::vector<TRenderItem> items, bool transparent) {
        TRenderProxy proxy;
        proxy.setItems(std::move(items));
        proxy.registerItems(renderer_);
        device_.clearCalls();
        renderer_.renderFrame();
        proxy.unregister(renderer_);
        const auto calls = callsByTarget()[transparent ? compositionName()
                                                       : targetName(renderer_.getSceneTarget())];
        std::string program;
        std::vector<std::string> atDraws;
        for (const RecordedDeviceCall& call : calls) {
            if (call.name == "useProgram") {
                program = call.args;
            }
            if (!drawnSubMeshes({call}).empty()) {
                atDraws.push_back(program);
            }
        }
        return atDraws;
    };
    TestOwner owner;
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        const auto single = programAtDraw({item(row.drawnKind, &owner, 1)}, row.transparent);
        ASSERT_EQ(single.size(), 1u);
        TRenderItem meshless = item(row.meshlessKind, &owner, 0);
        meshless.vertexBuffer = nullptr;
        const auto pair =
            programAtDraw({meshless, item(row.drawnKind, &owner, 1)}, row.transparent);
        EXPECT_EQ(pair, single);
    }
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

    // 0 names no registration, so the first id is 1.
    EXPECT_EQ(empty.registerItems(renderer_), 1u) << "an empty proxy still takes an id";
    EXPECT_EQ(a.registerItems(renderer_), 2u);
    EXPECT_EQ(b.registerItems(renderer_), 3u);
    EXPECT_EQ(renderer_.getItemList().size(), 3u);
    for (const TRenderItem& it : a.items) {
        EXPECT_EQ(it.renderId, 2u);
    }

    a.unregister(renderer_);
    EXPECT_EQ(a.renderId, 0u);
    ASSERT_EQ(renderer_.getItemList().size(), 1u);
    EXPECT_EQ(renderer_.getItemList()[0].renderId, 3u);

    // Removing an id that has no items removes nothing.
    renderer_.removeRenderItems(77, 5);
    EXPECT_EQ(renderer_.getItemList().size(), 1u);

    // Two registrations without unregistering leave two copies.
    b.registerItems(renderer_);
    EXPECT_EQ(b.renderId, 4u);
    EXPECT_EQ(renderer_.getItemList().size(), 2u);
}

// A proxy that was never registered, or was unregistered already, holds id
// 0; unregistering it must leave every other entity's items in place.
TEST_F(RendererFixture, StrayUnregisterRemovesNobodysItems) {
    TestOwner owner;
    TRenderProxy first;
    first.setItems({item(kMaterialObjeto, &owner, 0), item(kMaterialObjeto, &owner, 1)});
    first.registerItems(renderer_);
    struct Row {
        const char* fault;
        bool registerFirst;
    };
    const Row kRows[] = {
        {"never registered proxy removed the first registration", false},
        {"second unregister removed the first registration", true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        TRenderProxy stray;
        stray.setItems({item(kMaterialObjeto, &owner, 2), item(kMaterialObjeto, &owner, 3)});
        if (row.registerFirst) {
            stray.registerItems(renderer_);
            stray.unregister(renderer_);
        }
        stray.unregister(renderer_);
        EXPECT_EQ(stray.renderId, 0u);
        std::vector<TRenderItem*> kept;
        first.getItems(renderer_, kept);
        EXPECT_EQ(kept.size(), 2u);
        EXPECT_EQ(renderer_.getItemList().size(), 2u);
    }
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

// A model particle's model leaves the frame before the particle goes, both
// when its life ends and when the particles are cleared.
class ModelParticle : public IParticleEntity {
public:
    ModelParticle(int frames, std::vector<std::string>& log) : frames_(frames), log_(log) {}
    ~ModelParticle() override { log_.push_back("deleted"); }
    bool update(float) override { return --frames_ > 0; }
    void releaseModel() override { log_.push_back("model released"); }

private:
    int frames_;
    std::vector<std::string>& log_;
};

TEST_F(RendererFixture, DyingModelParticleReleasesItsModelBeforeItIsDeleted) {
    struct Row {
        const char* fault;
        bool clear;
    };
    const Row kRows[] = {
        {"life ended without releasing the model", false},
        {"clear dropped the model unreleased", true},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        std::vector<std::string> log;
        renderer_.addParticleEntity(std::make_unique<ModelParticle>(row.clear ? 5 : 1, log));
        if (row.clear) {
            renderer_.clearParticleSystems();
        } else {
            renderer_.updateParticleSystems(0.1f, 0.1f);
        }
        EXPECT_EQ(renderer_.particleEntityCount(), 0u);
        EXPECT_EQ(log, (std::vector<std::string>{"model released", "deleted"}));
    }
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


// A pool whose live count the test sets; it draws nothing itself.
class SettablePool : public IParticlePool {
public:
    int update(float) override { return live; }
    void reset() override {}
    void render(CShader&, TParticlesVB&) override {}
    void growScreenBounds(const ICamera&, TScreenBounds& grown) const override {
        if (!bounds.empty()) {
            grown.grow(bounds.left, bounds.top);
            grown.grow(bounds.right, bounds.bottom);
        }
    }
    int live = 0;
    TScreenBounds bounds{0.0f, 0.0f, 1.0f, 1.0f};
};

// The particles fade against the opaque scene's depth: a frame with live
// particles copies the scene target's depth once the opaque scene and the
// sky are drawn, before the accumulation pass, and its particle pass reads
// that copy; a frame without any pays for no copy, and the copy covers the
// part of the screen the particles may cover, a pixel more round it, and
// no more, as it costs by its size. Drawn black (the
// developer's cover measure) the pass keeps the frame's light times one
// less the particle's alpha, and hidden it is not run.
TEST_F(RendererFixture, ParticlePassFadesAgainstACopyOfTheOpaqueScenesDepth) {
    using Drawing = CRenderer::ParticleDrawing;
    struct Row {
        const char* fault;
        int live;
        Drawing drawing;
        TScreenBounds bounds;
        bool copied;
        bool blackened;
    };
    const TScreenBounds kWhole{0.0f, 0.0f, 1.0f, 1.0f};
    const Row kRows[] = {
        {"a frame without particles pays for a depth copy", 0, Drawing::kNormal, kWhole, false,
         false},
        {"the particles have no depth to fade against", 3, Drawing::kNormal, kWhole, true, false},
        {"the copy misses where the particles are", 3, Drawing::kNormal, {0.25f, 0.5f, 0.5f, 0.6f},
         true, false},
        {"particles out of view pay for a copy", 3, Drawing::kNormal, TScreenBounds{}, false,
         false},
        {"black particles add their own colour", 3, Drawing::kBlack, kWhole, true, true},
        {"hidden particles are drawn", 3, Drawing::kHidden, kWhole, false, false},
    };
    const int width = renderer_.getSceneTarget().getWidth();
    const int height = renderer_.getSceneTarget().getHeight();
    SettablePool pool;
    renderer_.addParticlePool(&pool);
    const std::string scene = targetName(renderer_.getSceneTarget());
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        pool.live = row.live;
        pool.bounds = row.bounds;
        renderer_.setParticleDrawing(row.drawing);
        renderer_.updateParticleSystems(0.1f);
        device_.clearCalls();
        renderer_.renderFrame();
        const std::vector<RecordedDeviceCall>& calls = device_.calls();
        std::size_t copy = calls.size();
        std::size_t sceneEntered = calls.size();
        std::size_t sceneLeft = calls.size();  // the opaque scene and the sky drawn
        std::size_t accumulationSet = calls.size();  // the composition reads the glow
        std::string depthRead;
        bool zeroSource = false;
        const std::string zeroSourceArgs = std::to_string(static_cast<int>(RenderState::SrcBlend)) +
                                           " " + std::to_string(kBlendZero);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const RecordedDeviceCall& call = calls[i];
            if (call.name == "copyDepth") {
                EXPECT_EQ(copy, calls.size()) << "copied twice";
                const auto px = [](float share, int size) {
                    return static_cast<int>(std::lround(share * static_cast<float>(size)));
                };
                const int left = px(row.bounds.left, width) - 1;
                const int top = px(row.bounds.top, height) - 1;
                EXPECT_EQ(call.args,
                          scene + " " + std::to_string(left) + " " + std::to_string(top) + " " +
                              std::to_string(px(row.bounds.right, width) + 1 - left) + " " +
                              std::to_string(px(row.bounds.bottom, height) + 1 - top));
                copy = i;
            } else if (call.name == "setRenderTarget") {
                if (sceneEntered < calls.size() && sceneLeft == calls.size()) {
                    sceneLeft = i;
                }
                if (call.args == scene && sceneEntered == calls.size()) {
                    sceneEntered = i;
                }
            } else if (call.name == "setUniformTexture" &&
                       call.args.rfind("RT2AddTexture ", 0) == 0 &&
                       accumulationSet == calls.size()) {
                accumulationSet = i;
            } else if (call.name == "setUniformTexture" &&
                       call.args.rfind("SceneDepthTexture ", 0) == 0) {
                depthRead = call.args.substr(call.args.rfind(' ') + 1);
            } else if (call.name == "setRenderState" && i > accumulationSet &&
                       call.args == zeroSourceArgs) {
                zeroSource = true;
            }
        }
        EXPECT_EQ(copy < calls.size(), row.copied);
        if (row.copied) {
            EXPECT_GT(copy, sceneLeft) << "copied before the opaque scene and the sky were drawn";
            EXPECT_LT(copy, accumulationSet) << "copied after the accumulation began";
            const TextureHandle depth =
                device_.copyDepth(renderer_.getSceneTarget().getHandle(), 0, 0, width, height);
            EXPECT_EQ(depthRead,
                      "#" + std::to_string(depth.index) + "." + std::to_string(depth.generation))
                << "the particle pass does not read the copy";
        }
        EXPECT_EQ(zeroSource, row.blackened);
    }
    // The pool is not owned and goes before the fixture's renderer.
    renderer_.release();
}

// A grass group whose texture failed to load draws nothing; left in, it
// would draw with the diffuse texture of whatever was drawn before it.
TEST_F(RendererFixture, GrassWithAMissingTextureDrawsNothing) {
    const struct {
        const char* fault;
        std::vector<int> groups;
        int draws;
    } rows[] = {
        {"a textured group did not draw", {1}, 1},
        {"an untextured group drew with a stale texture", {2}, 0},
        {"an untextured group drew after a textured one", {1, 2}, 1},
        {"two textured groups", {1, 3}, 2},
    };
    CMeshManager meshes(&device_);
    meshes.setFolder(renderfixtures::kData + "meshes/");
    std::vector<TGrassPatchData> patches(3);
    for (int i = 0; i < 3; ++i) {
        patches[static_cast<std::size_t>(i)].idGrupo = i + 1;
        patches[static_cast<std::size_t>(i)].mesh = "nivel_0/hierba_0" + std::to_string(i + 1);
    }
    patches[0].textura = "tile_fake_mask.tga";
    patches[1].textura = "no_such_grass.dds";
    patches[2].textura = "nivel_0/hierbajo.dds";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fault);
        CGrassManager grass;
        grass.build(patches, "", effect_, textures_, meshes);
        for (int id : row.groups) {
            grass.enableGroup(id);
        }
        device_.clearCalls();
        grass.render(effect_);
        EXPECT_EQ(std::count_if(device_.calls().begin(), device_.calls().end(),
                                [](const RecordedDeviceCall& c) { return c.name == "drawIndexed"; }),
                  row.draws);
        effect_.endTechnique();
    }
}

// The start-up check stops the game when the effect lacks one of the
// techniques the renderer says it draws with. A frame with every kind of
// item, the grass, live particles, a sprite and every post effect on begins
// exactly those techniques: one left out of the list could be lost without
// a word, one too many would stop a game that draws whole.
TEST_F(RendererFixture, AFrameWithEverythingBeginsExactlyTheTechniquesTheStartRequires) {
    // The programs the effect built in the fixture, by handle.
    std::map<std::string, std::string> techniqueOfProgram;
    renderfixtures::readProgramTechniques(device_.calls(), techniqueOfProgram);
    ASSERT_FALSE(techniqueOfProgram.empty());

    CMeshManager meshes(&device_);
    meshes.setFolder(renderfixtures::kData + "meshes/");
    TGrassPatchData patch;
    patch.idGrupo = 1;
    patch.mesh = "nivel_0/hierba_01";
    patch.textura = "tile_fake_mask.tga";
    CGrassManager grass;
    grass.build({patch}, "", effect_, textures_, meshes);
    grass.enableGroup(1);
    // Grass out of view is not drawn: the view, its light and the items go
    // to the patch where the level lays it.
    const IVertexBuffer* patchMesh = meshes.getMesh(patch.mesh);
    ASSERT_NE(patchMesh, nullptr);
    ASSERT_TRUE(patchMesh->rangeBounds(0).known());
    const Vec3 at = patchMesh->rangeBounds(0).centre;
    camera_.lookAt(at + Vec3(0.0f, 1.0f, -6.0f), at + Vec3(0.0f, 1.0f, 0.0f));
    light_.update(0.0f, camera_, 1.0f, nullptr);

    TestOwner owner(at);
    TRenderProxy proxy;
    std::vector<TRenderItem> items;
    for (int kind = kMaterialObjeto; kind <= kMaterialWater; ++kind) {
        items.push_back(item(kind, &owner, kind - 1));
    }
    // The ground has level triangles, as the level's has: its one triangle
    // is its level part.
    TRenderItem& ground = items[kMaterialTerreno - 1];
    ground.levelPart = TSubmeshRange{std::uint32_t(ground.subMesh), 1};
    // One ground whose specular maps are each one colour (none: black), as
    // the level's are, and one whose earth shines in many.
    TTexture speckled;
    speckled.handle = device_.createTexture(TextureDesc{});
    TRenderItem shiny = ground;
    shiny.specular2 = &speckled;
    items.push_back(shiny);
    // Scenery without maps draws with its cleanest variant; with a lightmap
    // of many colours, a shine or dirt, with the others.
    const TRenderItem bare = items[kMaterialEscenario - 1];
    for (const int reads : {1, 2, 3}) {
        TRenderItem scenery = bare;
        (reads == 1 ? scenery.lightmap : reads == 2 ? scenery.specular : scenery.dirt) = &speckled;
        items.push_back(scenery);
    }
    proxy.setItems(items);
    proxy.registerItems(renderer_);
    CRenderer::FrameSources sources;
    sources.camera = &camera_;
    sources.light = &light_;
    sources.grass = &grass;
    renderer_.setFrameSources(sources);
    SettablePool pool;
    pool.live = 3;
    renderer_.addParticlePool(&pool);
    renderer_.updateParticleSystems(0.1f);
    TTexture sprite;
    sprite.handle = device_.createTexture(TextureDesc{});
    sprite.width = sprite.height = 64;
    renderer_.sprites.beginRecording();
    renderer_.sprites.addPlainSprite(&sprite, 0.1f, 0.1f, false);
    renderer_.sprites.endRecording();
    renderer_.postEffects.blur.enabled = true;
    renderer_.postEffects.godRays.enabled = true;
    renderer_.postEffects.radialBlur.enabled = true;
    renderer_.postEffects.scratch.enabled = true;
    device_.clearCalls();

    renderer_.renderFrame();

    std::set<std::string> begun;
    for (const RecordedDeviceCall& call : device_.calls()) {
        if (call.name == "useProgram" && techniqueOfProgram.count(call.args) != 0) {
            begun.insert(techniqueOfProgram[call.args]);
        }
    }
    const std::vector<std::string> required = renderer_.techniquesDrawnWith();
    EXPECT_EQ(begun, std::set<std::string>(required.begin(), required.end()));
    EXPECT_EQ(required.size(), std::set<std::string>(required.begin(), required.end()).size())
        << "a technique is required twice";
    // The pool is not owned and goes before the fixture's renderer.
    renderer_.release();
}

// Scenery draws with the variant that leaves out the most reads its maps
// allow: a lightmap of one colour handed over as that colour, a black
// specular map and a white dirt map left out (a missing lightmap or dirt map
// reads white, a missing specular map black); with its material's technique
// where the lightmap is of many colours or the effect lacks the variant.
TEST_F(RendererFixture, SceneryDrawsWithTheVariantItsPlainMapsAllow) {
    const std::string shaders = renderfixtures::kData + "shaders/";
    const std::string effect = TempDir::read(shaders + "render_cartoon.fx");
    const std::string list = TempDir::read(shaders + "Params/render_cartoon.xml");
    const std::string render = TempDir::read(renderfixtures::kData + "nivel_0/render.xml");
    const std::string withoutClean =
        renderfixtures::effectWithout(effect, CRenderer::kCleanSceneryTechnique);
    const std::string withoutPlain =
        renderfixtures::effectWithout(effect, CRenderer::kPlainSceneryTechnique);
    auto plain = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        TTexture t;
        t.plain = true;
        t.plainRgba = {r, g, b, 255};
        return t;
    };
    const TTexture grey = plain(135, 135, 135);
    const TTexture white = plain(255, 255, 255);
    const TTexture black = plain(0, 0, 0);
    const TTexture dim = plain(8, 8, 8);
    const TTexture offWhite = plain(255, 255, 254);
    const TTexture speckled;  // of many colours

    const std::string scenery = techniqueOfMaterial(kMaterialEscenario);
    const std::string plainScenery = CRenderer::kPlainSceneryTechnique;
    const std::string matte = CRenderer::kMatteSceneryTechnique;
    const std::string clean = CRenderer::kCleanSceneryTechnique;
    struct Row {
        const char* fault;
        const std::string* text;  // the effect read again; null: as it is
        const TTexture* lightmap;
        const TTexture* specular;
        const TTexture* dirt;
        const std::string& technique;
        float lightmapLevel;  // what plain_lightmap holds; unchecked below 0
    };
    const Row kRows[] = {
        {"a lightmap of many colours taken as one", nullptr, &speckled, &black, &white, scenery,
         -1},
        {"a plain lightmap read at every pixel", nullptr, &grey, &speckled, &speckled, plainScenery,
         135.0f / 255.0f},
        {"a black specular map read", nullptr, &grey, &black, &speckled, matte, 135.0f / 255.0f},
        {"a white dirt map read", nullptr, &white, &black, &white, clean, 1.0f},
        {"missing maps read", nullptr, nullptr, nullptr, nullptr, clean, 1.0f},
        {"a dim specular map taken as black", nullptr, nullptr, &dim, nullptr, plainScenery, 1.0f},
        {"an off-white dirt map taken as white", nullptr, &grey, &black, &offWhite, matte,
         135.0f / 255.0f},
        {"a variant the effect lost was drawn with", &withoutClean, nullptr, nullptr, nullptr,
         matte, 1.0f},
        {"the variants read with the effect were not taken up", &effect, nullptr, nullptr, nullptr,
         clean, 1.0f},
        {"the plain variant the effect lost was drawn with", &withoutPlain, &grey, &speckled,
         nullptr, scenery, -1},
    };
    std::map<std::string, std::string> techniqueOfProgram;
    renderfixtures::readProgramTechniques(device_.calls(), techniqueOfProgram);
    TestOwner owner;
    TRenderProxy proxy;
    proxy.setItems({item(kMaterialEscenario, &owner, 0)});
    proxy.registerItems(renderer_);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        if (row.text != nullptr) {
            CLogCapture log;  // the lost technique is said; that is not this test's matter
            device_.clearCalls();
            effect_.loadFromText(&device_, *row.text, list, render);
            renderfixtures::readProgramTechniques(device_.calls(), techniqueOfProgram);
        }
        std::vector<TRenderItem*> drawn;
        renderer_.getRenderItems(renderer_.getItemList().front().renderId, drawn);
        ASSERT_EQ(drawn.size(), 1u);
        drawn[0]->lightmap = row.lightmap;
        drawn[0]->specular = row.specular;
        drawn[0]->dirt = row.dirt;
        device_.clearCalls();
        renderer_.renderFrame();
        std::set<std::string> begun;
        float level[4] = {-1, -1, -1, -1};
        for (const RecordedDeviceCall& call : device_.calls()) {
            const auto known = techniqueOfProgram.find(call.args);
            if (call.name == "useProgram" && known != techniqueOfProgram.end() &&
                known->second.rfind(scenery, 0) == 0 &&
                known->second.find("Transparente") == std::string::npos) {
                begun.insert(known->second);
            } else if (call.name == "setUniformVec4s" &&
                       call.args.rfind("plain_lightmap ", 0) == 0) {
                std::sscanf(call.args.c_str() + 15, "%f %f %f", &level[0], &level[1], &level[2]);
            }
        }
        EXPECT_EQ(begun, std::set<std::string>{row.technique});
        if (row.lightmapLevel >= 0.0f) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_FLOAT_EQ(level[c], row.lightmapLevel) << "channel " << c;
            }
        }
    }
    proxy.unregister(renderer_);
}

// An item built before any effect existed has no technique: it must not be
// drawn as the effect's first one.
TEST_F(RendererFixture, ItemBuiltWithoutAnEffectIsNeverDrawn) {
    TestOwner owner;
    TRenderItem orphan;
    orphan.init(TRenderItemSources{}, kMaterialObjeto, &owner, "", TTextureSet{}, 4);
    EXPECT_GE(orphan.techniqueIndex,
              static_cast<unsigned>(effect_.getEffect()->getTechniqueCount()));
    orphan.vertexBuffer = mesh_.get();
    orphan.vertexFormat = mesh_->getFVF();
    orphan.diffuse = &diffuseA_;
    TRenderProxy proxy;
    proxy.setItems({item(kMaterialObjeto, &owner, 1), orphan});
    proxy.registerItems(renderer_);
    device_.clearCalls();
    renderer_.renderFrame();
    auto calls = callsByTarget();
    const std::vector<int> scene = drawnSubMeshes(calls[targetName(renderer_.getSceneTarget())]);
    EXPECT_EQ(std::count(scene.begin(), scene.end(), 1), 1) << "the real item is drawn";
    for (const auto& [target, list] : calls) {
        SCOPED_TRACE(target);
        const std::vector<int> drawn = drawnSubMeshes(list);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 4), 0);
    }
}

}  // namespace

// The device's antialiasing level reaches the scene and the accumulation
// targets, which share depth and are read by the glow and the post effects
// only once resolved; every other target stays single-sampled, and at level
// 0 no target asks for samples at all (the frame is drawn as without
// antialiasing).
TEST(RendererAntialiasingTest, SceneTargetsAreMultisampledAtTheDevicesLevel) {
    struct Row {
        const char* fault;
        int level;
        int deviceMax;
        const char* sceneSamples;  // what the recording shows, "" for none
    };
    const Row kRows[] = {
        {"level 0 asks for samples", 0, 4, ""},
        {"level 2 does not reach the scene", 2, 4, " samples=4"},
        {"a level the device lacks is not lowered", 3, 1, " samples=2"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CRecordingRenderDevice device;
        device.setMaxMultisampleLevel(row.deviceMax);
        DeviceDesc desc;
        desc.multisampleLevel = row.level;
        ASSERT_TRUE(device.create(desc));
        CTextureManager textures;
        textures.setDevice(&device);
        textures.setFolder(renderfixtures::kData + "textures/");
        CShader effect{"render_cartoon", renderfixtures::kData + "shaders/"};
        ASSERT_TRUE(effect.load(device, renderfixtures::kData + "nivel_0/"));
        CRenderer renderer;
        ASSERT_TRUE(renderer.init(device, textures, &effect));
        int multisampled = 0;
        for (const RecordedDeviceCall& call : device.calls()) {
            if (call.name != "createRenderTarget") {
                continue;
            }
            const bool scene =
                call.args.rfind("scene ", 0) == 0 || call.args.rfind("accumulation ", 0) == 0;
            const std::size_t at = call.args.find(" samples=");
            const std::string samples = at == std::string::npos ? "" : call.args.substr(at);
            EXPECT_EQ(samples, scene ? row.sceneSamples : "") << call.args;
            multisampled += samples.empty() ? 0 : 1;
            if (scene) {
                EXPECT_NE(call.args.find("shared-depth"), std::string::npos) << call.args;
            }
        }
        EXPECT_EQ(multisampled, *row.sceneSamples != '\0' ? 2 : 0);
        // What blends over a multisampled scene is composed multisampled: the
        // back buffer has one sample per pixel.
        ASSERT_TRUE(device.beginScene());
        renderer.renderFrame();
        EXPECT_EQ(renderer.getCompositionTarget(),
                  *row.sceneSamples != '\0' ? &renderer.getAccumulationTarget() : nullptr);
        renderer.release();
        textures.releaseAll();
    }
}
