#pragma once

#include "frontend/FrontendServices.h"
#include "render/TextureManager.h"

#include <cstdint>
#include <string>

// Base of every 2D screen element: a fade that advances one step per update
// (a fade lasts a number of frames, not of seconds), the alpha it gives, the
// colour the element's own sprites are drawn with (its alpha byte follows
// the alpha) and a screen position in fractions of the screen. Elements own
// no textures: the texture manager does, an element keeps handles only.
class CGuiElement {
public:
    enum FadeState { kHidden = 0, kFadingOut = 1, kFadingIn = 2, kShown = 3 };
    static constexpr float kDefaultFadeFactor = 0.875f;

    virtual ~CGuiElement() = 0;

    // Once per frame; every implementation runs updateFade first.
    virtual void update(float dt) = 0;
    // Queues the element's sprites while it is visible.
    virtual void render() = 0;
    // Loads the textures and lays the element out; once, after the device
    // exists. The context must outlive the element's use of it.
    virtual void init(const TFrontendContext& context) = 0;

    // One fade step whatever dt is; the result is the visible flag.
    bool updateFade(float dt);

    // The colour as the sprite renderer takes it: r, g, b, a bytes.
    static void toBytes(std::uint32_t argb, std::uint8_t out[4]);
    static std::uint32_t withAlpha(std::uint32_t argb, int alphaByte);
    // The colour's r, g and b at that percent, its alpha kept.
    static std::uint32_t shaded(std::uint32_t argb, std::uint32_t percent);

    // Owners start a fade by writing kFadingIn or kFadingOut here; the fade
    // goes on from the current alpha.
    int fadeState = kHidden;
    bool visible = false;
    float alpha = 0.0f;
    float fadeFactor = kDefaultFadeFactor;
    std::uint32_t colour = 0xFFFFFFFFu;
    float x = 0.0f;
    float y = 0.0f;

protected:
    // The texture below the display class's folder; null (drawn as nothing,
    // sized 0 x 0) when it cannot be loaded or there is no context yet.
    const TTexture* loadTexture(const std::string& name, bool releaseAtGameStart);
    // Size as fractions of the configured screen.
    TTextureSize sizeOf(const TTexture* texture) const;
    void drawSprite(const TTexture* texture, std::uint32_t argb, float px, float py,
                    bool centred) const;
    // A line of text over the sprites, its top left at the position.
    void drawText(const std::string& text, std::uint32_t argb, float px, float py) const;
    bool isPressed(int action) const;
    void playSound(const std::string& name) const;

    const TFrontendContext* context_ = nullptr;
};

// A screen position in fractions of the screen.
struct TScreenPos {
    float x = 0.0f;
    float y = 0.0f;
};
