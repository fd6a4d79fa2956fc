#pragma once

#include "frontend/GuiElement.h"

// One still picture that fades in and out: the end credits' images.
class CImageElement : public CGuiElement {
public:
    void update(float dt) override { updateFade(dt); }
    void render() override { draw(true); }
    // The credits hand their context and textures over themselves.
    void init(const TFrontendContext& context) override { context_ = &context; }
    void draw(bool centred) const {
        if (visible) {
            drawSprite(texture, colour, x, y, centred);
        }
    }

    const TTexture* texture = nullptr;
};
