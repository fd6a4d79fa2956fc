#pragma once

#include "frontend/FrameAnimation.h"

#include <functional>

class CSpriteRenderer;
class CTextureManager;
class IRenderDevice;
struct TTexture;

// Keeps the screen alive during the long load: the figure and three aliens
// animate in a loop beside the "loading" caption. Loaders call refresh
// between their steps; it draws and presents a frame only when an animation
// moved to another frame (and once after load), so calling it often costs
// nothing. It keeps its own clock because the main loop does not run during
// the load.
class CLoadingScreen {
public:
    static constexpr float kFrameDuration = 0.1f;
    static constexpr int kFigureFrames = 7;
    static constexpr int kAlienFrames = 6;

    struct Services {
        CTextureManager* textures = nullptr;
        CSpriteRenderer* sprites = nullptr;
        IRenderDevice* device = nullptr;  // cleared and presented; may be null
        std::function<void()> renderSpritesOnly;
        int screenWidth = 1024;
        int screenHeight = 768;
    };

    // Seconds from any fixed origin; the steady clock unless replaced.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    // Runs just before each present, while the back buffer holds the frame.
    void setBeforePresent(std::function<void()> hook) { beforePresent_ = std::move(hook); }

    // Textures, positions and the clock; the next refresh draws.
    void load(const Services& services);
    void refresh();

    int getDrawCount() const { return drawCount_; }
    const CFrameAnimation& getAnimation(int i) const { return animations_[i]; }

private:
    static constexpr int kAnimations = 4;  // the figure, aliens a, b and c

    void draw();
    double now() const;

    Services services_;
    std::function<double()> clock_;
    std::function<void()> beforePresent_;
    float step_ = 0.0f;
    float last_ = 0.0f;
    CFrameAnimation animations_[kAnimations];
    const TTexture* caption_ = nullptr;
    float positions_[kAnimations + 1][2] = {};
    bool firstFrame_ = true;
    bool loaded_ = false;
    double start_ = 0.0;
    int drawCount_ = 0;
};
