/*
 * Shared base code for 2D elements. updateFade() moves alpha by a fixed factor per call and writes
 * it into the colour's alpha byte. Small static helpers reorder, rescale or re-alpha packed ARGB
 * colours. The protected helpers reach the texture manager, configuration, sprite renderer and
 * services through the context, and do nothing, or return null or a zero size, while it is
 * missing.
 */
#include "frontend/GuiElement.h"

#include "base/Config.h"
#include "render/SpriteRenderer.h"

CGuiElement::~CGuiElement() {}

// Each call moves alpha a fraction (1 - fadeFactor) of the way to its target. With 0.875, a
// fade-in from 0 gives 0.125, 0.234 and so on, and passes 0.99 on the 35th call. A fade-out from 1
// reaches 0.01 after the same 35 calls.
bool CGuiElement::updateFade(float) {
    if (fadeState == kFadingOut) {
        alpha = alpha * fadeFactor;
        if (alpha <= 0.01f) {
            fadeState = kHidden;
            alpha = 0.0f;
        }
        // The byte is truncated, so an alpha of 0.5 gives 127.
        colour = withAlpha(colour, static_cast<int>(alpha * 255.0f));
    } else if (fadeState == kFadingIn) {
        alpha = fadeFactor * alpha + (1.0f - fadeFactor);
        if (alpha >= 0.99f) {
            fadeState = kShown;
            alpha = 1.0f;
        }
        colour = withAlpha(colour, static_cast<int>(alpha * 255.0f));
    }
    // The element stays visible while fading out and becomes invisible only in kHidden.
    visible = fadeState != kHidden;
    return visible;
}

void CGuiElement::toBytes(std::uint32_t argb, std::uint8_t out[4]) {
    // ARGB becomes r, g, b, a. For example, 0x80FF0000 gives 255, 0, 0, 128.
    out[0] = static_cast<std::uint8_t>((argb >> 16) & 0xFFu);
    out[1] = static_cast<std::uint8_t>((argb >> 8) & 0xFFu);
    out[2] = static_cast<std::uint8_t>(argb & 0xFFu);
    out[3] = static_cast<std::uint8_t>((argb >> 24) & 0xFFu);
}

std::uint32_t CGuiElement::shaded(std::uint32_t argb, std::uint32_t percent) {
    std::uint32_t out = argb & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (argb >> shift) & 0xFFu;
        // Each of r, g and b is scaled separately with integer division. For example, 0xFF804020
        // at 50 gives 0xFF402010.
        out |= (channel * percent / 100u) << shift;
    }
    return out;
}

std::uint32_t CGuiElement::withAlpha(std::uint32_t argb, int alphaByte) {
    // Out-of-range bytes are clamped, so -5 gives 0 and 300 gives 255.
    const int a = alphaByte < 0 ? 0 : (alphaByte > 255 ? 255 : alphaByte);
    return (argb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(a) << 24);
}

const TTexture* CGuiElement::loadTexture(const std::string& name, bool releaseAtGameStart) {
    if (context_ == nullptr || context_->textures == nullptr) {
        return nullptr;
    }
    CTextureManager& textures = *context_->textures;
    // The name is prefixed with the texture manager's resolution folder.
    return textures.requestTexture(textures.getResolutionFolder() + name, releaseAtGameStart);
}

TTextureSize CGuiElement::sizeOf(const TTexture* texture) const {
    if (context_ == nullptr || context_->config == nullptr) {
        // Without a configuration the size is zero, which places layouts as if every texture were
        // 0 x 0.
        return TTextureSize{};
    }
    const ScreenMode& screen = context_->config->getScreen();
    return getTextureSize(texture, screen.width, screen.height);
}

void CGuiElement::drawSprite(const TTexture* texture, std::uint32_t argb, float px, float py,
                             bool centred) const {
    if (context_ == nullptr || context_->sprites == nullptr) {
        return;
    }
    std::uint8_t rgba[4];
    toBytes(argb, rgba);
    context_->sprites->addTintedSprite(texture, rgba, px, py, centred);
}

void CGuiElement::drawText(const std::string& text, std::uint32_t argb, float px,
                           float py) const {
    if (context_ != nullptr && context_->sprites != nullptr) {
        context_->sprites->addText(text, argb, px, py);
    }
}

bool CGuiElement::isPressed(int action) const {
    return context_ != nullptr && context_->services != nullptr &&
           context_->services->isPressed(action);
}

void CGuiElement::playSound(const std::string& name) const {
    if (context_ != nullptr && context_->services != nullptr) {
        context_->services->playSound(name, true);
    }
}
