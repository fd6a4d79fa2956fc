// The renderer's whole frame at 1024 x 768 on the GL device, headless, with
// the developer scene (prop and skinned character) and the day sky. Each
// iteration reads one pixel back so the GPU work is inside the timing.

#include "platform/GLRenderDevice.h"
#include "platform/SDLWindow.h"
#include "render/Camera.h"
#include "render/Light.h"
#include "render/MeshManager.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "world/DebugScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(DROVANTA_SOURCE_DIR) + "/data/";

// The last argument of setenv, 0, keeps any SDL_VIDEODRIVER already set. Otherwise the offscreen
// driver is used, so no display is needed.
void BM_RenderFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    CSDLWindow window;
    WindowDesc wd;
    if (!window.open(wd)) {
        // SkipWithError reports the run as failed, and the return leaves before the timing loop
        // starts.
        state.SkipWithError("no window");
        return;
    }
    CGLRenderDevice device(window);
    if (!device.create(DeviceDesc{})) {
        state.SkipWithError("no device");
        return;
    }
    {
        CTextureManager textures;
        textures.setDevice(&device);
        textures.setFolder(kData + "textures/");
        CMeshManager meshes(&device);
        meshes.setFolder(kData + "meshes/");
        CShader effect("render_cartoon", kData + "shaders/");
        effect.load(device, kData + "nivel_0/");
        CCamera camera;
        camera.setProjection(kPi / 4.0f, 1024.0f / 768.0f, 0.1f, 200.0f);
        camera.lookAt(Vec3(1.0f, 1.8f, -4.5f), Vec3(0.5f, 0.9f, 0.0f));
        TLight light;
        CRenderer renderer;
        CRenderer::FrameSources sources;
        sources.camera = &camera;
        sources.light = &light;
        renderer.setFrameSources(sources);
        renderer.setLevelFolder(kData + "nivel_0/");
        renderer.init(device, textures, &effect);
        light.update(0.0f, camera, 1.0f, nullptr);
        renderer.setSkyTexture("sky/cielo_dia.dds");
        CDebugScene scene;
        CDebugScene::Desc desc;
        desc.dataFolder = kData;
        // Arg(0) renders without terrain, using an empty name, and Arg(1) with the level's terrain
        // mesh. Comparing the two runs gives the terrain's cost.
        desc.terrain = state.range(0) != 0 ? "nivel_0/terreno.mesh" : "";
        scene.loadItems(TRenderItemSources{&effect, &textures, &meshes}, desc);
        scene.registerItems(renderer);
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        for (auto _ : state) {
            scene.update(1.0f / 60.0f);
            device.clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
            renderer.renderFrame();
            device.readPixels(RenderTargetHandle{}, pixels, w, h);
        }
        // Teardown reverses setup: the items leave the renderer before it releases, and the
        // textures and meshes are freed last.
        scene.unregisterItems(renderer);
        renderer.release();
        textures.releaseAll();
        meshes.clear();
    }
    device.release();
}
// The results are reported in milliseconds per frame.
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
