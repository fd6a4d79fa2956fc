/*
 * Drives the life indicator each frame: onPlayerHit queues flash events, update takes at most one
 * per frame, ends a finished flash, eases the bar toward the player's life and advances only the
 * animation the display state names, and render draws the background, the masked bar and that
 * state's picture. openMeter and closeMeter switch the guard meter on and off; a guard-hit flash
 * ends on the open meter, a hit flash on the plain gauge.
 */
#include "frontend/GuiLife.h"

#include "characters/EntityPlayer.h"
#include "render/SpriteRenderer.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kFolder = "gui/life/";

// Zero-padded to three digits: 7 gives gui_life_007.dds.
std::string frameName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "gui_life_%03d.dds", number);
    return name;
}

void rewind(CFrameAnimation& animation) {
    animation.mode = CFrameAnimation::kStopped;
    animation.current = 0;
    animation.elapsed = 0.0f;
}

// Plays from wherever current stands; only rewind returns to the first picture, and only this
// clears finished.
void playOnce(CFrameAnimation& animation) {
    animation.mode = CFrameAnimation::kOnce;
    animation.finished = false;
}

}  // namespace

void CGuiLife::init(const TFrontendContext& context) {
    context_ = &context;
    const std::string folder = kFolder;
    background = loadTexture(folder + "gui_life_background.dds", false);
    counter = loadTexture(folder + "gui_life_counter.dds", false);
    counterMask = loadTexture(folder + "gui_life_countermask.tga", false);
    gauge = loadTexture(folder + frameName(1), false);
    // Inclusive, and counting down when first exceeds last: frames(18, 15) loads 18, 17, 16, 15,
    // the opening played backwards.
    const auto frames = [&](int first, int last) {
        std::vector<const TTexture*> list;
        for (int i = first; first <= last ? i <= last : i >= last; i += first <= last ? 1 : -1) {
            list.push_back(loadTexture(folder + frameName(i), false));
        }
        return list;
    };
    hitFlash.frames = frames(2, 14);
    meterOpening.frames = frames(15, 18);
    guardHitFlash.frames = frames(19, 22);
    meterClosing.frames = frames(18, 15);
    for (CFrameAnimation* animation : {&hitFlash, &guardHitFlash, &meterOpening, &meterClosing}) {
        rewind(*animation);
    }
    blockOverlays.clear();
    for (int i = 0; i < kBlockOverlays; ++i) {
        blockOverlays.push_back(
            loadTexture(folder + "gui_life_" + std::to_string(i) + "block.dds", false));
    }
}

// Thresholds are exclusive: 30 gives 3, 30.5 gives 4, 5 gives 1, and 0 or less gives none.
int CGuiLife::blocksFor(float guard) {
    if (guard > 30.0f) {
        return 4;
    }
    if (guard > 20.0f) {
        return 3;
    }
    if (guard > 10.0f) {
        return 2;
    }
    return guard > 0.0f ? 1 : 0;
}

void CGuiLife::onPlayerHit() {
    const TEntityPlayer* player = context_ != nullptr ? context_->player : nullptr;
    // Whether the player guards is read when the hit is reported, not when its flash later plays.
    events.push_back(player != nullptr && player->isBlocking() ? kGuardHitFlash : kHitFlash);
}

void CGuiLife::openMeter() {
    display = kMeterOpen;
    playOnce(meterOpening);
}

void CGuiLife::closeMeter() {
    display = kMeterClosing;
    // Both are rewound so the closing starts on its first picture and the next opening does too.
    rewind(meterOpening);
    rewind(meterClosing);
    playOnce(meterClosing);
}

void CGuiLife::update(float dt) {
    updateFade(dt);
    if (!events.empty()) {
        display = events.front();
        events.pop_front();
        // A second flash restarts the play without going back to the first
        // picture.
        playOnce(display == kHitFlash ? hitFlash : guardHitFlash);
    } else if (display == kHitFlash && hitFlash.finished) {
        display = kPlain;
        rewind(hitFlash);
    } else if (display == kGuardHitFlash && guardHitFlash.finished) {
        display = kMeterOpen;
        rewind(guardHitFlash);
    }

    const TEntityPlayer* player = context_ != nullptr ? context_->player : nullptr;
    if (player != nullptr) {
        rawLife = static_cast<float>(player->life);
        // Once per frame, like the fades: the bar eases by frames, not time.
        smoothedLife = 0.875f * smoothedLife + 0.125f * rawLife;
        const float maxLife = static_cast<float>(player->maxLife);
        // Example: smoothed 100, life fallen to 50, maximum 100: one frame gives 87.5 + 6.25 =
        // 93.75, a fraction of 0.9375. A maximum of zero shows an empty bar rather than dividing
        // by zero.
        displayedFraction = maxLife > 0.0f ? smoothedLife / maxLife : 0.0f;
    }
    // Without a player the guard reads 0, so the meter shows no blocks.
    const float guard = player != nullptr ? static_cast<float>(player->block) : 0.0f;
    switch (display) {
        case kMeterOpen:
            blocks = blocksFor(guard);
            meterOpening.update(dt);
            break;
        case kHitFlash:
            hitFlash.update(dt);
            break;
        case kGuardHitFlash:
            blocks = blocksFor(guard);
            guardHitFlash.update(dt);
            break;
        case kMeterClosing:
            blocks = blocksFor(guard);
            meterClosing.update(dt);
            // Closing is the only state that ends itself here; flashes end at the top of the next
            // update.
            if (meterClosing.finished) {
                rewind(meterClosing);
                display = kPlain;
            }
            break;
        default:
            break;
    }
}

void CGuiLife::render() {
    if (!visible) {
        return;
    }
    drawSprite(background, colour, x, y, true);
    if (context_ != nullptr && context_->sprites != nullptr) {
        // The mask hides the bar beyond the life left.
        std::uint8_t rgba[4];
        toBytes(colour, rgba);
        context_->sprites->addTextureSprite(counter, counterMask, rgba, x, y, 0.0f,
                                            displayedFraction, true);
    }
    // A count outside the loaded overlays gives no texture instead of reading past the list.
    const TTexture* blockOverlay = blocks >= 0 && blocks < static_cast<int>(blockOverlays.size())
                                       ? blockOverlays[blocks]
                                       : nullptr;
    switch (display) {
        case kPlain:
            drawSprite(gauge, colour, x, y, true);
            break;
        case kMeterOpen:
            drawSprite(meterOpening.currentTexture(), colour, x, y, true);
            drawSprite(blockOverlay, colour, x, y, true);
            break;
        case kHitFlash:
            drawSprite(hitFlash.currentTexture(), colour, x, y, true);
            break;
        case kGuardHitFlash:
            drawSprite(guardHitFlash.currentTexture(), colour, x, y, true);
            break;
        case kMeterClosing:
            drawSprite(meterClosing.currentTexture(), colour, x, y, true);
            drawSprite(blockOverlay, colour, x, y, true);
            break;
        default:
            break;
    }
}
