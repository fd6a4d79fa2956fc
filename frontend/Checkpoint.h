#pragma once

#include "frontend/FrameAnimation.h"
#include "frontend/GuiElement.h"

// The notice in the lower left when a checkpoint is reached: a short
// animation, then its label revealed through a mask, then it fades out.
class CCheckpoint : public CGuiElement {
public:
    static constexpr float kLabelDelay = 0.45f;
    static constexpr float kLabelReveal = 0.15f;
    static constexpr float kLabelStay = 1.5f;

    void update(float dt) override;
    void render() override;
    // Loads the pictures and lays the notice out by the first frame's size.
    void init(const TFrontendContext& context) override;
    // Starts the notice over and fades it in.
    void show();

    CFrameAnimation frames;
    const TTexture* label = nullptr;
    const TTexture* labelMask = nullptr;
    float labelAlpha = 0.0f;
    float labelTime = 0.0f;
    float noticeTime = 0.0f;
    float labelX = 0.0f;
    float labelY = 0.0f;
    int phase = 0;
};
