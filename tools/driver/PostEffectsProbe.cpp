/*
 * Measures what the one-frame god rays and radial blur do to the picture. The driver calls
 * updateDrawingPostEffects, which draws a frame only when the update switched one of them on.
 * drawKeepingComposition makes the renderer compose that frame in the accumulation target.
 * printPostEffects then reads that target as the frame before the effects and the chain's output
 * as the frame after. It compares their edge contrast inside the hero's projected box and over the
 * whole frame, so it must run after a drawn frame and before anything draws again.
 */
#include "tools/driver/PostEffectsProbe.h"

#include "characters/EntityPlayer.h"
#include "game/App.h"
#include "game/Globals.h"
#include "platform/IRenderDevice.h"
#include "render/CameraManager.h"
#include "render/Renderer.h"
#include "world/EntityManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The box is clipped to the image first. Neighbours just outside the box but inside the image
// still count. Example: a 2×1 image with luminances 0 and 255 and a box over both pixels gives 255
// from the first pixel's right step and nothing from the second, so 255 / 2 = 127.5.
double edgeContrast(const std::vector<std::uint8_t>& rgba, int width, int height, PixelBox box) {
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, width);
    box.y1 = std::min(box.y1, height);
    // A buffer shorter than width × height × 4 bytes would be read past its end, so it yields 0
    // like an empty box.
    if (box.area() == 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        return 0.0;
    }
    auto luminance = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    };
    double sum = 0.0;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const double here = luminance(x, y);
            if (x + 1 < width) {
                sum += std::fabs(luminance(x + 1, y) - here);
            }
            if (y + 1 < height) {
                sum += std::fabs(luminance(x, y + 1) - here);
            }
        }
    }
    return sum / box.area();
}

// Projects the eight corners of a box whose base sits at the player's position. If any corner is
// nearer than the near plane along the forward axis, it returns false at once, leaving low and
// high only partly set.
bool projectHeroBox(Vec2& low, Vec2& high) {
    const CCamera& camera = g_cameraManager.getCamera();
    // These sentinels let the first projected corner replace both bounds.
    low = Vec2(1e9f);
    high = Vec2(-1e9f);
    for (float dx : {-0.3f, 0.3f}) {
        for (float dz : {-0.3f, 0.3f}) {
            for (float dy : {0.0f, 1.8f}) {
                const Vec3 corner = g_player.position + Vec3(dx, dy, dz);
                if (vec3Dot(corner - camera.getEye(), camera.getForward()) < camera.getNear()) {
                    return false;
                }
                const Vec2 at = camera.project(corner);
                low = glm::min(low, at);
                high = glm::max(high, at);
            }
        }
    }
    return true;
}

bool postEffectsPending() {
    return g_renderer.postEffects.godRays.enabled || g_renderer.postEffects.radialBlur.enabled;
}

void dropPendingPostEffects() {
    g_renderer.postEffects.godRays.enabled = false;
    g_renderer.postEffects.radialBlur.enabled = false;
}

void drawKeepingComposition(const std::function<void()>& draw) {
    const bool kept = g_renderer.keepsAccumulation();
    g_renderer.setKeepAccumulation(true);
    draw();
    g_renderer.setKeepAccumulation(kept);
}

// The update always runs. With no effect pending, the sprites the update queued are reset and the
// timer cleared without any render.
bool updateDrawingPostEffects(CApp& app, float step, const std::function<void()>& beforePresent) {
    g_game.frameUpdate(step);
    if (!postEffectsPending()) {
        g_renderer.sprites.reset();
        g_timer.clear();
        return false;
    }
    drawKeepingComposition([&] { app.renderFrame(beforePresent); });
    g_timer.clear();
    return true;
}

namespace {

// The centre is projected whether or not it lies in front of the eye. FRONT uses a strict
// comparison with the near plane.
void printBlast(int frame, const TExplosion& blast) {
    const CCamera& camera = g_cameraManager.getCamera();
    const bool front =
        vec3Dot(blast.position - camera.getEye(), camera.getForward()) > camera.getNear();
    const Vec2 at = camera.project(blast.position);
    std::printf("frame %d blast %.4f %.4f %d\n", frame, static_cast<double>(at.x),
                static_cast<double>(at.y), front ? 1 : 0);
}

}  // namespace

void printPostEffects(int frame) {
    // Returns without printing unless god rays or the radial blur ran, the chain produced an
    // output, and a device exists to read it.
    const CPostEfectoChain::Applied& applied = g_renderer.postEffects.lastApplied();
    if ((!applied.godRays && !applied.radialBlur) || applied.output == nullptr ||
        g_device == nullptr) {
        return;
    }
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
    int w = 0, h = 0, w2 = 0, h2 = 0;
    if (!g_device->readPixels(g_renderer.getAccumulationTarget().getHandle(), before, w, h) ||
        !g_device->readPixels(applied.output->getHandle(), after, w2, h2) || w != w2 || h != h2) {
        std::fprintf(stderr, "drovanta_driver: cannot read the post effects of frame %d\n", frame);
        return;
    }
    // The after-contrast as a share of the before-contrast, for example 10 / 20 = 0.5. A box with
    // no contrast before the effects yields 1.0 rather than dividing by zero.
    auto kept = [&](PixelBox box) {
        const double usual = edgeContrast(before, w, h, box);
        return usual > 0.0 ? edgeContrast(after, w, h, box) / usual : 1.0;
    };
    double hero = -1.0;
    Vec2 low, high;
    if (projectHeroBox(low, high)) {
        // Floor and ceil make the box include every pixel the projection partly covers.
        const PixelBox whole{
            static_cast<int>(std::floor(low.x * w)), static_cast<int>(std::floor(low.y * h)),
            static_cast<int>(std::ceil(high.x * w)), static_cast<int>(std::ceil(high.y * h))};
        const PixelBox seen{std::max(whole.x0, 0), std::max(whole.y0, 0), std::min(whole.x1, w),
                            std::min(whole.y1, h)};
        // Requires at least a quarter of the box on screen. For example, a 100×200 box with 50×100
        // pixels visible gives 5000 × 4 = 20000 ≥ 20000, which passes.
        if (whole.area() > 0 && seen.area() * 4 >= whole.area()) {
            hero = kept(seen);
        }
    }
    std::printf("frame %d post-effects %d %d %.3f %.3f\n", frame, applied.godRays ? 1 : 0,
                applied.radialBlur ? 1 : 0, hero, kept(PixelBox{0, 0, w, h}));
    for (const TExplosion& blast : g_entityManager.explosiones.getLive()) {
        if (blast.drivesPostEffects) {
            printBlast(frame, blast);
        }
    }
    // The stampede's blast is printed whenever its live flag is set, regardless of
    // drivesPostEffects.
    if (g_player.stampedeExplosionLive) {
        printBlast(frame, g_player.stampedeExplosion);
    }
}
