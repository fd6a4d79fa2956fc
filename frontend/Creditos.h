#pragma once

#include "frontend/IMenuAbstract.h"
#include "frontend/ImageElement.h"

#include <array>

// The end credits after the boss: five timed pages of pictures over black
// with the credits song, a short cow animation on the fourth page, and on
// the last an exit prompt after which the accept action ends the game.
// Nothing goes back a page; the object is used once.
class CCreditos : public IMenuAbstract {
public:
    static constexpr int kImages = 27;
    static constexpr int kAnimFrames = 18;
    static constexpr int kAnimImage = 23;
    static constexpr int kExitImage = 26;
    static constexpr int kAccept = 10;
    static constexpr float kStartDelay = 0.5f;
    static constexpr float kAnimFrameTime = 0.033333335f;
    static constexpr float kPageZeroShare = 0.33f;

    // The context is kept for the textures, which load only when the credits
    // begin; it must outlive the credits.
    void setContext(const TFrontendContext* context) { context_ = context; }

    void update(float dt) override;
    void render() override;
    // Loads the pictures (the context is given again) and lays them out.
    void init(const TFrontendContext& context) override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override {}

    // The picture's file in the credits' folder, by image number; null for
    // the cow's animation, whose frames have files of their own.
    static const char* imageFile(int image);

    std::array<CImageElement, kImages> images;
    std::array<const TTexture*, kAnimFrames> animFrames{};
    int animFrame = 0;
    bool animStarted = false;
    bool exitShown = false;
    int page = 0;
    int step = 0;
    float lastDt = 0.0f;
    float animClock = 0.0f;
    float pageZeroClock = 0.0f;
    int pageZeroCount = 0;
    std::array<float, 5> pageDurations{30.0f, 18.75f, 18.75f, 6.375f, 15.0f};

private:
    void begin();
    void runSequence();
    void pageEffects();
    void turnPage();
    void fade(int first, int last, int state);
    void place(bool high);
};
