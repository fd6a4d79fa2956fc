/*
 * Draws the loading screen during long loads. load fetches four looping frame animations and the
 * caption texture, places them using the texture sizes, and starts the clock. refresh advances
 * every animation by the time since its last call and calls draw only when a frame changed, or on
 * the first refresh after load. draw records the sprites, clears, renders, runs the before-present
 * hook, presents and then clears the sprite list.
 */
#include "game/LoadingScreen.h"

#include "base/Stringify.h"
#include "platform/IRenderDevice.h"
#include "render/SpriteRenderer.h"
#include "render/TextureManager.h"

#include <chrono>
#include <string>

namespace {

constexpr const char* kFolder = "loading/";

}  // namespace

double CLoadingScreen::now() const {
    if (clock_) {
        // An injected clock replaces the steady clock, so a fixed sequence of times can drive the
        // refresh timing.
        return clock_();
    }
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void CLoadingScreen::load(const Services& services) {
    services_ = services;
    CTextureManager& textures = *services.textures;
    // Index 0 is the figure with kFigureFrames frames; indices 1 to 3 are the aliens with
    // kAlienFrames frames each.
    const char* prefixes[kAnimations] = {"load_feng_00", "load_alien_a_00", "load_alien_b_00",
                                         "load_alien_c_00"};
    for (int i = 0; i < kAnimations; ++i) {
        CFrameAnimation& animation = animations_[i];
        // Resetting first means a second load replaces the frames instead of appending to them.
        animation = CFrameAnimation();
        const int count = i == 0 ? kFigureFrames : kAlienFrames;
        for (int n = 1; n <= count; ++n) {
            animation.frames.push_back(
                textures.getTexture(kFolder + std::string(prefixes[i]) + stringify(n) + ".dds"));
        }
        animation.mode = CFrameAnimation::kLoop;
        animation.finished = false;
        animation.frameDuration = kFrameDuration;
    }
    caption_ = textures.getTexture(std::string(kFolder) + "load_txt.dds");

    // The positions below are offsets from 0.5 scaled by these sizes; for example, a caption 0.4
    // wide puts the figure at x = 0.5 + 0.65 * 0.4 = 0.76.
    const TTextureSize text = getTextureSize(caption_, services.screenWidth, services.screenHeight);
    const TTextureSize alien =
        getTextureSize(animations_[1].frames.front(), services.screenWidth, services.screenHeight);
    const float tw = text.w;
    const float th = text.h;
    const float aw = alien.w;
    const float positions[kAnimations + 1][2] = {
        {0.5f + 0.65f * tw, 0.5f + 0.5f * th},   // the figure
        {0.5f - 0.7f * aw, 0.5f + 0.42f * th},   // alien a
        {0.5f - 0.375f * aw, 0.5f + 0.7f * th},  // alien b
        {0.5f - 0.1f * aw, 0.5f + 0.5f * th},    // alien c
        {0.5f * tw, th},                         // the caption
    };
    // Copies kAnimations + 1 rows, the last one being the caption's.
    for (int i = 0; i <= kAnimations; ++i) {
        positions_[i][0] = positions[i][0];
        positions_[i][1] = positions[i][1];
    }
    start_ = now();
    // last_ starts at 0, so the first refresh's step is the whole time since load.
    last_ = 0.0f;
    firstFrame_ = true;
    loaded_ = true;
}

void CLoadingScreen::refresh() {
    if (!loaded_) {
        return;
    }
    // t is seconds since load; refreshes at 0.25 s and then 0.32 s give a step of 0.07 s.
    const float t = static_cast<float>(now() - start_);
    step_ = t - last_;
    last_ = t;
    bool moved = false;
    for (CFrameAnimation& animation : animations_) {
        // update is called before the ||, so every animation advances even after an earlier one
        // has moved.
        moved = animation.update(step_) || moved;
    }
    if (moved) {
        draw();
    } else if (firstFrame_) {
        draw();
        firstFrame_ = false;
    }
}

void CLoadingScreen::draw() {
    ++drawCount_;
    CSpriteRenderer& sprites = *services_.sprites;
    sprites.beginRecording();
    for (int i = 0; i < kAnimations; ++i) {
        sprites.addPlainSprite(animations_[i].currentTexture(), positions_[i][0], positions_[i][1],
                               false);
    }
    sprites.addPlainSprite(caption_, positions_[kAnimations][0], positions_[kAnimations][1], false);
    sprites.endRecording();
    // Without a device the sprites are still recorded and rendered, but nothing is cleared or
    // presented.
    if (services_.device != nullptr) {
        services_.device->clear(kClearTarget | kClearDepth, 0xFF000000, 1.0f, 0);
    }
    if (services_.renderSpritesOnly) {
        services_.renderSpritesOnly();
    }
    if (beforePresent_) {
        beforePresent_();
    }
    if (services_.device != nullptr) {
        services_.device->present();
    }
    sprites.reset();
}
