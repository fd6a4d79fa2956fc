/*
 * Shows the checkpoint notice. show() rewinds the timers, plays the fifteen frames once and starts
 * the fade-in. update() runs the fade and the animation, and after kLabelDelay it enters phase 1.
 * In phase 1 the label's alpha rises and the fade-out begins after kLabelStay. init() must run
 * first, because the layout comes from the first frame's size.
 */
#include "frontend/Checkpoint.h"

#include "render/SpriteRenderer.h"

#include <algorithm>
#include <cstdio>

void CCheckpoint::init(const TFrontendContext& context) {
    context_ = &context;
    frames.frames.clear();
    for (int i = 1; i <= 15; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "carteles/feng_check_%03d.dds", i);
        frames.frames.push_back(loadTexture(name, false));
    }
    frames.mode = CFrameAnimation::kStopped;
    label = loadTexture("carteles/checkpoint.dds", false);
    labelMask = loadTexture("carteles/checkpoint_mask.dds", false);
    // The list always holds fifteen entries at this point. A frame that failed to load measures 0
    // x 0, which puts the notice at x 0, y 1.
    const TTextureSize size = sizeOf(frames.frames.front());
    x = size.w / 2.0f;
    y = 1.0f - 0.75f * size.h;
    labelX = size.w;
    labelY = (1.0f - 0.75f * size.h) + 0.15f * size.h;
    fadeFactor = 0.85f;
}

void CCheckpoint::show() {
    labelAlpha = 0.0f;
    labelTime = 0.0f;
    noticeTime = 0.0f;
    phase = 0;
    frames.mode = CFrameAnimation::kOnce;
    frames.finished = false;
    frames.current = 0;
    frames.elapsed = 0.0f;
    fadeState = kFadingIn;
}

void CCheckpoint::update(float dt) {
    updateFade(dt);
    if (fadeState == kHidden) {
        return;
    }
    // This is reset on entering phase 1, so kLabelStay counts from the label's start, about 1.95 s
    // after show() in all.
    noticeTime += dt;
    frames.update(dt);
    if (phase == 0) {
        if (noticeTime >= kLabelDelay) {
            phase = 1;
            noticeTime = 0.0f;
        }
        return;
    }
    labelTime += dt;
    // With dt 1/60 the alpha reaches 1 after 9 updates (9/60 = 0.15).
    labelAlpha = std::clamp(labelTime / kLabelReveal, 0.0f, 1.0f);
    if (noticeTime >= kLabelStay) {
        fadeState = kFadingOut;
    }
}

void CCheckpoint::render() {
    if (fadeState == kHidden) {
        return;
    }
    drawSprite(frames.currentTexture(), colour, x, y, true);
    if (phase == 1 && context_ != nullptr && context_->sprites != nullptr) {
        std::uint8_t rgba[4];
        toBytes(colour, rgba);
        context_->sprites->addTextureSprite(label, labelMask, rgba, labelX, labelY, 0.0f,
                                            labelAlpha, true);
    }
}
