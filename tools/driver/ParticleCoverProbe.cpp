#include "tools/driver/ParticleCoverProbe.h"

#include "characters/EntityPlayer.h"
#include "game/Game.h"
#include "game/Globals.h"
#include "platform/IRenderDevice.h"
#include "render/CameraManager.h"
#include "render/Renderer.h"
#include "tools/driver/PostEffectsProbe.h"
#include "world/EntityManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct CoverBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, ends excluded
};

// Over the box's pixels of two RGBA images, rows top-down.
float meanParticleCover(const std::vector<std::uint8_t>& black,
                        const std::vector<std::uint8_t>& without, int width, int height,
                        CoverBox box) {
    const std::size_t needed = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (black.size() < needed || without.size() < needed) {
        return 0.0f;
    }
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, width);
    box.y1 = std::min(box.y1, height);
    auto luminance = [](const std::uint8_t* p) {
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    };
    double sum = 0.0;
    int counted = 0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            const float lit = luminance(&without[i]);
            if (lit >= 40.0f) {
                sum += std::clamp(1.0f - luminance(&black[i]) / lit, 0.0f, 1.0f);
                ++counted;
            }
        }
    }
    return counted > 0 ? static_cast<float>(sum / counted) : 0.0f;
}

bool drawAndRead(CRenderer::ParticleDrawing drawing, std::vector<std::uint8_t>& rgba, int& w,
                 int& h) {
    g_renderer.setParticleDrawing(drawing);
    // The composed frame is read before its sprites and post effects, so it
    // is composed in the accumulation target even where the game would
    // compose it straight in the back buffer.
    drawKeepingComposition([] { g_renderer.renderFrame(); });
    return g_device->readPixels(g_renderer.getAccumulationTarget().getHandle(), rgba, w, h);
}

// A blast near the hero or the eye, where what it throws up may come
// between the two (they stand some ten units apart at most).
bool blastNearTheView() {
    constexpr float kNear = 8.0f;
    const Vec3 eye = g_cameraManager.getCamera().getEye();
    for (const TExplosion& blast : g_entityManager.explosiones.getLive()) {
        if (glm::distance(blast.position, g_player.position) < kNear ||
            glm::distance(blast.position, eye) < kNear) {
            return true;
        }
    }
    return g_player.stampedeExplosionLive;
}

}  // namespace

void printParticleCover(int frame, float step) {
    // The puffs of a blast's last bursts live on for a second or so after it.
    constexpr float kAfterBlast = 2.0f;
    static float sinceBlast = kAfterBlast + 1.0f;
    sinceBlast = blastNearTheView() ? 0.0f : sinceBlast + step;
    if (g_device == nullptr || g_game.state != kStatePlaying || sinceBlast > kAfterBlast) {
        return;
    }
    Vec2 low, high;
    if (!projectHeroBox(low, high) || high.x <= 0.0f || high.y <= 0.0f || low.x >= 1.0f ||
        low.y >= 1.0f) {
        return;
    }
    if (!g_renderer.particlesMayCover(g_cameraManager.getCamera(),
                                      TScreenBounds{low.x, low.y, high.x, high.y})) {
        std::printf("frame %d particle-cover 0.000\n", frame);
        return;
    }
    std::vector<std::uint8_t> black;
    std::vector<std::uint8_t> without;
    int w = 0, h = 0, w2 = 0, h2 = 0;
    const bool read = drawAndRead(CRenderer::ParticleDrawing::kBlack, black, w, h) &&
                      drawAndRead(CRenderer::ParticleDrawing::kHidden, without, w2, h2) &&
                      w == w2 && h == h2;
    g_renderer.setParticleDrawing(CRenderer::ParticleDrawing::kNormal);
    if (!read) {
        std::fprintf(stderr, "drovanta_driver: cannot read the particles' cover of frame %d\n",
                     frame);
        return;
    }
    const CoverBox box{static_cast<int>(std::floor(low.x * static_cast<float>(w))),
                       static_cast<int>(std::floor(low.y * static_cast<float>(h))),
                       static_cast<int>(std::ceil(high.x * static_cast<float>(w))),
                       static_cast<int>(std::ceil(high.y * static_cast<float>(h)))};
    std::printf("frame %d particle-cover %.3f\n", frame,
                static_cast<double>(meanParticleCover(black, without, w, h, box)));
}
