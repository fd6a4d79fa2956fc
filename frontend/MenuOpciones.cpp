#include "frontend/MenuOpciones.h"

#include "base/Config.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRowX = 0.35f;
constexpr float kRowY[CMenuOpciones::kRowCount] = {0.4f, 0.515f, 0.63f, 0.745f};
// Half the gap between a value label and its arrows, per value row.
constexpr float kArrowGap[CMenuOpciones::kValueRows] = {0.065f, 0.11f, 0.085f};
// A failed save's reason: warm yellow lines under the confirm hint, from the
// marker's centre on the panel, so a long reason runs along under the hint,
// not into it.
constexpr std::uint32_t kFailureColour = 0xFFFFD040u;
// Pixels between the hint's foot and the first line, and from line to line
// (the debug text's letters are 15 pixels).
constexpr float kFailureGap = 6.0f;
constexpr float kFailureLineStep = 18.0f;
const char* const kFailureNextExit = "Exit again to go on; the tutorial choice holds until you quit.";

// The label of an index, or none when the index lies outside the table (a
// value read from a hand-edited file).
const TTexture* labelAt(const TTexture* const* labels, int count, int index) {
    return index >= 0 && index < count ? labels[index] : nullptr;
}

}  // namespace

void CMenuOpciones::init(const TFrontendContext& context) {
    context_ = &context;
    const std::string folder = "menu/optionsmenu/";
    const std::string utilities = "menu/utilities/";
    marker = loadTexture(utilities + "menu_sword_001.dds", true);
    markerLit = loadTexture(utilities + "menu_sword_002.dds", true);
    backgroundLeft = loadTexture(folder + "optionsmenu_bg_001.dds", true);
    backgroundRight = loadTexture(folder + "optionsmenu_bg_002.dds", true);
    logo = loadTexture(folder + "optionsmenu_logo.dds", true);
    const char* rows[kRowCount] = {"optionsmenu_tutorial_txt.dds", "optionsmenu_resolution_txt.dds",
                                   "optionsmenu_antialiasing_txt.dds", "optionsmenu_exit_txt.dds"};
    for (int i = 0; i < kRowCount; ++i) {
        rowLabels[i] = loadTexture(folder + rows[i], true);
    }
    arrowRight = loadTexture(utilities + "menu_cownavigate_right_001.dds", true);
    arrowRightLit = loadTexture(utilities + "menu_cownavigate_right_002.dds", true);
    arrowLeft = loadTexture(utilities + "menu_cownavigate_left_001.dds", true);
    arrowLeftLit = loadTexture(utilities + "menu_cownavigate_left_002.dds", true);
    tutorialLabels[0] = loadTexture(folder + "optionsmenu_tut_yes.dds", true);
    tutorialLabels[1] = loadTexture(folder + "optionsmenu_tut_no.dds", true);
    const char* resolutions[kResolutionLabels] = {"1024x768",  "1280x720",  "1366x768", "1400x1050",
                                                  "1600x1200", "1920x1080", "1920x1200"};
    for (int i = 0; i < kResolutionLabels; ++i) {
        resolutionLabels[i] = loadTexture(folder + "optionsmenu_" + resolutions[i] + ".dds", true);
    }
    const char* levels[kAntialiasLabels] = {"none", "2x", "4x", "8x", "16x"};
    for (int i = 0; i < kAntialiasLabels; ++i) {
        antialiasLabels[i] =
            loadTexture(folder + "optionsmenu_antialiasing_" + levels[i] + ".dds", true);
    }
    confirmHint = loadTexture("menu/utilities/menu_confrim_txt.dds", false);
    rowIndent = 0.75f * sizeOf(marker).w;
    layout();
    clearArrows();
    readConfig();
    fadeFactor = 0.87f;
    if (context.config != nullptr) {
        resolutionCount = std::clamp(context.config->getModeCount(), 1, kResolutionLabels);
        antialiasCount = std::clamp(context.config->getMaxAntialias() + 1, 1, kAntialiasLabels);
    }
    restart.init(context);
}

void CMenuOpciones::readConfig() {
    if (context_ == nullptr || context_->config == nullptr) {
        return;
    }
    const CConfig& config = *context_->config;
    // A display choice saved for the next start stays the page's until the
    // game restarts with it: shown, and saved again with any other change.
    resolutionIndex = config.getNextResolutionIndex();
    antialiasIndex = config.getNextAntialias();
    tutorialOff = config.getTutorial() ? 0 : 1;
    pendingTutorialOff = tutorialOff;
}

void CMenuOpciones::clearArrows() {
    for (auto& row : arrowLitColours) {
        row[0] = withAlpha(0xFFFFFFFFu, 0);
        row[1] = withAlpha(0xFFFFFFFFu, 0);
    }
}

void CMenuOpciones::reset() {
    targetRow = kRowTutorial;
    startRowMove();
    currentRow = kRowTutorial;
    readConfig();
    done = false;
    subState = kInput;
    saveFailure.clear();
    restart.reset();
}

void CMenuOpciones::startRowMove() {
    markerTarget.y = rowTarget[targetRow].y;
    rowTarget[targetRow].x += rowIndent;
    rowTarget[currentRow].x -= rowIndent;
}

void CMenuOpciones::update(float dt) {
    using namespace menu_action;
    updateFade(dt);
    restart.update(dt);
    const float pulse = std::clamp(std::sin(kPi * timer), 0.0f, 1.0f);
    markerLitColour =
        withAlpha(markerLitColour, fadeState == kShown ? static_cast<int>(pulse * 255.0f) : 0);
    if (fadeState != kShown && fadeState != kFadingIn) {
        return;
    }
    timer += dt;
    auto follow = [](TScreenPos& p, const TScreenPos& target) {
        p.x = 0.875f * p.x + 0.125f * target.x;
        p.y = 0.875f * p.y + 0.125f * target.y;
    };
    for (int i = 0; i < kRowCount; ++i) {
        follow(rowPos[i], rowTarget[i]);
    }
    follow(markerPos, markerTarget);

    switch (subState) {
        case kInput:
            if (isPressed(kUp) || isPressed(kUpPad)) {
                if (currentRow - 1 >= 0) {
                    timer = 0.0f;
                    targetRow = currentRow - 1;
                    subState = kMoving;
                    playSound("menu_opcion");
                    startRowMove();
                }
            } else if (isPressed(kDown) || isPressed(kDownPad)) {
                if (currentRow + 1 < kRowCount) {
                    timer = 0.0f;
                    targetRow = currentRow + 1;
                    subState = kMoving;
                    playSound("menu_opcion");
                    startRowMove();
                }
            } else if (isPressed(kRight) || isPressed(kRightPad)) {
                increase();
            } else if (isPressed(kLeft) || isPressed(kLeftPad)) {
                decrease();
            } else if (isPressed(kReturn) || isPressed(kAcceptPad)) {
                if (currentRow == kRowExit) {
                    playSound("menu_seleccion");
                    apply();
                }
            } else if (isPressed(kBack)) {
                playSound("menu_atras");
                apply();
            }
            break;
        case kMoving:
            if (timer >= kStepTime) {
                timer = 0.0f;
                subState = kInput;
                currentRow = targetRow;
            }
            break;
        case kValueBlink:
            if (currentRow < kValueRows && timer < kStepTime) {
                std::uint32_t& lit = arrowLitColours[currentRow][arrowSide ? 0 : 1];
                lit = withAlpha(lit, static_cast<int>(std::sin(kPi * timer / kStepTime) * 255.0f));
            }
            if (timer >= kStepTime) {
                subState = kInput;
                timer = 0.0f;
                clearArrows();
                if (currentRow == kRowTutorial) {
                    tutorialOff = pendingTutorialOff;
                }
            }
            break;
        case kRestartNotice:
            if (restart.done) {
                restart.fadeState = kFadingOut;
                if (!save()) {
                    // Nothing was written, so a restart would come back with
                    // the old settings: no quit. The page stays to show why;
                    // the next way out leaves it.
                    restart.reset();
                    keepForThisRun();
                    timer = 0.0f;
                    subState = kInput;
                    break;
                }
                if (restart.answer) {
                    if (context_ != nullptr && context_->services != nullptr) {
                        context_->services->requestQuit();
                    }
                    // Gone at once, and it stays gone while the owner fades it.
                    visible = false;
                    alpha = 0.0f;
                    fadeState = kHidden;
                } else {
                    // The display settings wait for the next start, and the
                    // page shows them as saved; the tutorial choice was saved
                    // with them and holds now.
                    const int chosenTutorialOff = tutorialOff;
                    reset();
                    tutorialOff = chosenTutorialOff;
                    pendingTutorialOff = chosenTutorialOff;
                }
                done = true;
                if (context_ != nullptr && context_->config != nullptr) {
                    context_->config->setTutorial(tutorialOff == 0);
                }
            }
            break;
        default:
            break;
    }
}

void CMenuOpciones::increase() {
    switch (currentRow) {
        case kRowTutorial:
            pendingTutorialOff = tutorialOff + 1 > 1 ? 0 : tutorialOff + 1;
            break;
        case kRowResolution:
            resolutionIndex = resolutionIndex + 1 >= resolutionCount ? 0 : resolutionIndex + 1;
            break;
        case kRowAntialias:
            antialiasIndex = antialiasIndex + 1 >= antialiasCount ? 0 : antialiasIndex + 1;
            break;
        default:
            break;
    }
    if (currentRow < kValueRows) {
        playSound("menu_param");
    }
    timer = 0.0f;
    subState = kValueBlink;
    arrowSide = true;
}

void CMenuOpciones::decrease() {
    // An index at or above the count (the device offers fewer levels than the
    // file names) steps down to the highest the count allows.
    auto down = [](int index, int count) {
        return index - 1 < 0 || index - 1 >= count ? count - 1 : index - 1;
    };
    switch (currentRow) {
        case kRowTutorial:
            pendingTutorialOff = tutorialOff - 1 < 0 ? 1 : tutorialOff - 1;
            break;
        case kRowResolution:
            resolutionIndex = down(resolutionIndex, resolutionCount);
            break;
        case kRowAntialias:
            antialiasIndex = down(antialiasIndex, antialiasCount);
            break;
        default:
            break;
    }
    if (currentRow < kValueRows) {
        playSound("menu_param");
    }
    timer = 0.0f;
    subState = kValueBlink;
    arrowSide = false;
}

void CMenuOpciones::apply() {
    if (context_ == nullptr || context_->config == nullptr) {
        done = true;
        return;
    }
    CConfig& config = *context_->config;
    if (!saveFailure.empty()) {
        // The player has read why the settings were not saved: this way out
        // leaves, without writing again (it would fail the same way) and
        // without the restart notice. The tutorial shown holds for this run.
        config.setTutorial(tutorialOff == 0);
        done = true;
        return;
    }
    // The notice asks for a restart only for a display choice made on this
    // visit: not for one already saved and declined, nor for a return to
    // the mode the game runs with.
    const bool runningMode =
        resolutionIndex == config.getResolutionIndex() && antialiasIndex == config.getAntialias();
    const bool savedMode = resolutionIndex == config.getNextResolutionIndex() &&
                           antialiasIndex == config.getNextAntialias();
    if (!runningMode && !savedMode) {
        subState = kRestartNotice;
        restart.fadeState = kFadingIn;
        return;
    }
    if (!save()) {
        // Re-reading a file that was not written would bring back the old
        // settings, or the safe display mode when there is no file. The page
        // stays this once, showing why.
        keepForThisRun();
        return;
    }
    // The file is not read back: the display mode it holds is the next
    // start's, and the game keeps running with its own.
    config.setTutorial(tutorialOff == 0);
    done = true;
}

void CMenuOpciones::keepForThisRun() {
    if (context_ == nullptr || context_->config == nullptr) {
        return;
    }
    CConfig& config = *context_->config;
    // The tutorial choice takes effect at once, so it holds for this run as
    // chosen; a display mode only takes effect at a start, which reads the
    // file, so the rows show again what the next start takes from it.
    config.setTutorial(tutorialOff == 0);
    resolutionIndex = config.getNextResolutionIndex();
    antialiasIndex = config.getNextAntialias();
}

bool CMenuOpciones::save() {
    if (context_ == nullptr || context_->config == nullptr) {
        return false;
    }
    CConfig& config = *context_->config;
    const bool saved = config.save(resolutionIndex, antialiasIndex, tutorialOff == 0);
    // The writer logged the failure; the page shows it.
    saveFailure = saved ? "" : "The settings were not saved: " + config.getSaveError();
    return saved;
}

void CMenuOpciones::drawValueRow(int row, const TTexture* value, std::uint32_t shade) {
    const std::uint32_t c = shaded(colour, shade);
    drawSprite(rowLabels[row], c, rowPos[row].x, rowPos[row].y, true);
    drawSprite(value, c, valuePos[row].x, valuePos[row].y, true);
    drawSprite(arrowRight, c, arrowRightPos[row].x, arrowRightPos[row].y, true);
    drawSprite(arrowRightLit, shaded(arrowLitColours[row][0], shade), arrowRightPos[row].x,
               arrowRightPos[row].y, true);
    drawSprite(arrowLeft, c, arrowLeftPos[row].x, arrowLeftPos[row].y, true);
    drawSprite(arrowLeftLit, shaded(arrowLitColours[row][1], shade), arrowLeftPos[row].x,
               arrowLeftPos[row].y, true);
}

void CMenuOpciones::render() {
    if (visible) {
        // Behind the restart notice the page stands back, so what its panel
        // leaves uncovered reads as the page under a question, not as rows
        // cut by it.
        const std::uint32_t shade = restart.visible ? kBehindNoticeShade : 100u;
        const std::uint32_t c = shaded(colour, shade);
        drawSprite(backgroundLeft, c, leftPos.x, leftPos.y, true);
        drawSprite(backgroundRight, c, rightPos.x, rightPos.y, true);
        drawSprite(logo, c, logoPos.x, logoPos.y, false);
        drawSprite(marker, c, markerPos.x, markerPos.y, true);
        drawSprite(markerLit, shaded(markerLitColour, shade), markerPos.x, markerPos.y, true);
        // The restart notice brings its own hint.
        if (!restart.visible) {
            drawSprite(confirmHint, colour, confirmPos.x, confirmPos.y, true);
        }
        drawValueRow(kRowTutorial, labelAt(tutorialLabels, 2, tutorialOff), shade);
        drawValueRow(kRowResolution, labelAt(resolutionLabels, kResolutionLabels, resolutionIndex),
                     shade);
        drawValueRow(kRowAntialias, labelAt(antialiasLabels, kAntialiasLabels, antialiasIndex),
                     shade);
        drawSprite(rowLabels[kRowExit], c, rowPos[kRowExit].x, rowPos[kRowExit].y, true);
        if (!saveFailure.empty()) {
            // The heading on one line, the writer's reason on the next, then
            // what leaving does now.
            const std::size_t cut = saveFailure.find(": ");
            const std::string lines[3] = {
                cut == std::string::npos ? saveFailure : saveFailure.substr(0, cut + 1),
                cut == std::string::npos ? std::string() : saveFailure.substr(cut + 2),
                kFailureNextExit};
            const float screenHeight =
                context_ != nullptr && context_->config != nullptr
                    ? static_cast<float>(std::max(1, context_->config->getScreen().height))
                    : 768.0f;
            const float left = markerTarget.x;
            float top = confirmPos.y + 0.5f * sizeOf(confirmHint).h + kFailureGap / screenHeight;
            for (const std::string& line : lines) {
                if (!line.empty()) {
                    drawText(line, withAlpha(kFailureColour, (colour >> 24) & 0xFF), left,
                             top);
                }
                top += kFailureLineStep / screenHeight;
            }
        }
    }
    restart.render();
}

void CMenuOpciones::place(float logoDy, float confirmShare, float confirmDy, float valueDx) {
    const TTextureSize l = sizeOf(backgroundLeft);
    const TTextureSize r = sizeOf(backgroundRight);
    const TTextureSize confirm = sizeOf(confirmHint);
    leftPos = {0.5f - 0.5f * l.w, 0.5f};
    rightPos = {leftPos.x + 0.5f * r.w + 0.5f * l.w, 0.5f};
    logoPos = {leftPos.x - 0.5f * r.w, 0.5f - logoDy * r.h};
    confirmPos = {rightPos.x - confirmShare * confirm.w, 0.5f + confirmDy * l.h};
    for (int i = 0; i < kRowCount; ++i) {
        rowPos[i] = {kRowX, kRowY[i]};
        rowTarget[i] = rowPos[i];
    }
    rowTarget[kRowTutorial].x += rowIndent;
    const float valueX = rightPos.x - valueDx;
    for (int i = 0; i < kValueRows; ++i) {
        valuePos[i] = {valueX, kRowY[i]};
        arrowRightPos[i] = {valueX + kArrowGap[i], kRowY[i]};
        arrowLeftPos[i] = {valueX - kArrowGap[i], kRowY[i]};
    }
    markerPos = {0.25f, kRowY[kRowTutorial]};
    markerTarget = markerPos;
}

void CMenuOpciones::layoutLowRes() {
    place(0.34f, 1.0f, 0.25f, 0.2f);
}

void CMenuOpciones::layoutHighRes() {
    place(0.4f, 0.5f, 0.3f, 0.1f);
}
