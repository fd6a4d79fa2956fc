#pragma once

#include "frontend/MenuRestart.h"

#include <string>

// The options page: whether the tutorial signs show, the screen resolution
// (one of seven modes) and the antialiasing level. Leaving it writes the
// configuration file; a changed resolution or antialiasing only takes
// effect after a restart, which the embedded notice offers (yes ends the
// program through the quit flag).
class CMenuOpciones : public IMenuAbstract {
public:
    enum Row { kRowTutorial = 0, kRowResolution = 1, kRowAntialias = 2, kRowExit = 3 };
    enum SubState { kInput = 0, kMoving = 1, kValueBlink = 2, kRestartNotice = 3 };
    static constexpr int kRowCount = 4;
    static constexpr int kValueRows = 3;
    static constexpr int kResolutionLabels = 7;
    static constexpr int kAntialiasLabels = 5;
    static constexpr float kStepTime = 0.15f;
    // Percent of its colour the page keeps behind the restart notice.
    static constexpr std::uint32_t kBehindNoticeShade = 45;

    void init(const TFrontendContext& context) override;
    void update(float dt) override;
    void render() override;
    void layoutLowRes() override;
    void layoutHighRes() override;
    void reset() override;

    CMenuRestart restart;
    const TTexture* marker = nullptr;
    const TTexture* markerLit = nullptr;
    const TTexture* backgroundLeft = nullptr;
    const TTexture* backgroundRight = nullptr;
    const TTexture* logo = nullptr;
    const TTexture* rowLabels[kRowCount] = {};
    const TTexture* arrowRight = nullptr;
    const TTexture* arrowRightLit = nullptr;
    const TTexture* arrowLeft = nullptr;
    const TTexture* arrowLeftLit = nullptr;
    const TTexture* tutorialLabels[2] = {};  // yes, no
    const TTexture* resolutionLabels[kResolutionLabels] = {};
    const TTexture* antialiasLabels[kAntialiasLabels] = {};
    const TTexture* confirmHint = nullptr;
    float rowIndent = 0.0f;
    int resolutionCount = 0;
    int antialiasCount = kAntialiasLabels;
    int resolutionIndex = 0;
    int antialiasIndex = 0;
    int tutorialOff = 0;
    int pendingTutorialOff = 0;
    int currentRow = kRowTutorial;
    int targetRow = kRowTutorial;
    int subState = kInput;
    bool arrowSide = false;  // true after a right press
    // Per value row: [0] the lit right arrow, [1] the lit left arrow.
    std::uint32_t arrowLitColours[kValueRows][2] = {};
    std::uint32_t markerLitColour = 0xFFFFFFFFu;
    TScreenPos leftPos;
    TScreenPos rightPos;
    TScreenPos logoPos;
    TScreenPos confirmPos;
    TScreenPos rowPos[kRowCount];
    TScreenPos rowTarget[kRowCount];
    TScreenPos valuePos[kValueRows];
    TScreenPos arrowRightPos[kValueRows];
    TScreenPos arrowLeftPos[kValueRows];
    TScreenPos markerPos;
    TScreenPos markerTarget;
    // Why the last save failed, shown on the page until the player leaves
    // it; "" when there is nothing to say. While it is shown, the next way
    // out leaves the page without writing again.
    std::string saveFailure;

private:
    void readConfig();
    void startRowMove();
    void increase();
    void decrease();
    void apply();
    // False when the file could not be written; the reason is then in
    // saveFailure.
    bool save();
    // After a failed save: the tutorial choice holds in memory for this run,
    // the display rows go back to what the file holds for the next start.
    void keepForThisRun();
    void clearArrows();
    void place(float logoDy, float confirmShare, float confirmDy, float valueDx);
    void drawValueRow(int row, const TTexture* value, std::uint32_t shade);
};
