#pragma once

#include "frontend/IMenuAbstract.h"

// The how-to-play page: the controls map and combo chart of one input
// device (keyboard page 0, pad page 1), a picture of the HUD, and two rows:
// the device row, whose left and right switch the device page, and the exit
// row. The device page shown last is kept for the next visit.
class CMenuInstructions : public IMenuAbstract {
public:
    enum Row { kRowDevice = 0, kRowExit = 1 };
    enum SubState { kInput = 0, kMoving = 1, kBlink = 2 };
    static constexpr float kStepTime = 0.15f;

    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void render() override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override;

    int subState = kInput;
    int currentRow = kRowDevice;
    int targetRow = kRowDevice;
    int page = 0;
    float rowIndent = 0.0f;
    bool litSide = false;  // true drives the right arrow's overlay
    const TTexture* backgroundLeft = nullptr;
    const TTexture* backgroundRight = nullptr;
    const TTexture* logo = nullptr;
    const TTexture* heading = nullptr;
    const TTexture* deviceLabels[2] = {};
    const TTexture* rowLabels[2] = {};
    const TTexture* maps[2] = {};
    const TTexture* charts[2] = {};
    const TTexture* hudHeading = nullptr;
    const TTexture* hudPicture = nullptr;
    const TTexture* arrowRight = nullptr;
    const TTexture* arrowRightLit = nullptr;
    const TTexture* arrowLeft = nullptr;
    const TTexture* arrowLeftLit = nullptr;
    const TTexture* marker = nullptr;
    const TTexture* markerLit = nullptr;
    const TTexture* confirmHint = nullptr;
    // Centres of the background halves; top-left corners of the rest.
    TScreenPos leftPos;
    TScreenPos rightPos;
    TScreenPos logoPos;
    TScreenPos headingPos;
    TScreenPos devicePos;
    TScreenPos rowPos[2];
    TScreenPos rowTarget[2];
    TScreenPos mapPos[2];
    TScreenPos chartPos[2];
    TScreenPos hudHeadingPos;
    TScreenPos hudPicturePos;
    TScreenPos arrowRightPos;
    TScreenPos arrowLeftPos;
    TScreenPos markerPos;
    TScreenPos markerTarget;
    TScreenPos confirmPos;
    std::uint32_t rightLitColour = 0x00FFFFFFu;
    std::uint32_t leftLitColour = 0x00FFFFFFu;
    std::uint32_t markerLitColour = 0x00FFFFFFu;

private:
    void startRowMove();
};
