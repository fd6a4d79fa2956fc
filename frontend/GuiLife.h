#pragma once

#include "frontend/FrameAnimation.h"
#include "frontend/GuiElement.h"

#include <deque>
#include <vector>

// The life indicator in the upper left: a bar that follows the player's life
// smoothly, a gauge that flashes when the player is hit, and a guard meter of
// up to four blocks that opens while the player guards.
class CGuiLife : public CGuiElement {
public:
    enum Display {
        kPlain = 0,
        kMeterOpen = 1,
        kHitFlash = 2,
        kGuardHitFlash = 3,
        kMeterClosing = 4
    };
    static constexpr int kBlockOverlays = 5;

    CGuiLife() {
        x = 0.075f;
        y = 0.096f;
    }

    void update(float dt) override;
    void render() override;
    void init(const TFrontendContext& context) override;

    // A real or guarded hit: a guard-hit flash while the player guards, else
    // a hit flash. Hits queue, one taken per frame.
    void onPlayerHit();
    void openMeter();
    void closeMeter();

    // Blocks shown for a guard strength.
    static int blocksFor(float guard);

    const TTexture* background = nullptr;
    const TTexture* counter = nullptr;
    const TTexture* counterMask = nullptr;
    const TTexture* gauge = nullptr;
    CFrameAnimation hitFlash;
    CFrameAnimation guardHitFlash;
    CFrameAnimation meterOpening;
    CFrameAnimation meterClosing;
    std::vector<const TTexture*> blockOverlays;
    std::deque<int> events;
    float displayedFraction = 1.0f;
    float rawLife = 100.0f;
    float smoothedLife = 100.0f;
    int display = kPlain;
    int blocks = 0;
};
