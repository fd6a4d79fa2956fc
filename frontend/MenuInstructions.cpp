/*
 * Runs the how-to-play page: init loads its pictures and places them for the display class, update
 * eases the row labels and marker toward their targets and then reads input in one of three
 * sub-states, and render draws the page with the current device's map and chart. A row move sets
 * the targets at once and holds input for kStepTime before the new row counts; left or right flips
 * the device page and blinks an arrow overlay for the same time. done rises on exit or back for
 * the owner to act on.
 */
#include "frontend/MenuInstructions.h"

#include <algorithm>
#include <cmath>

namespace {}  // namespace

void CMenuInstructions::init(const TFrontendContext& context) {
    context_ = &context;
    const std::string folder = "menu/instructionsmenu/";
    const std::string utilities = "menu/utilities/";
    auto page = [&](const char* name) { return loadTexture(folder + name, true); };
    backgroundLeft = page("instmenu_bg_001.dds");
    backgroundRight = page("instmenu_bg_002.dds");
    logo = page("instmenu_logo.dds");
    heading = page("instmenu_howtoplay_txt.dds");
    deviceLabels[0] = page("instmenu_controls_oppc.dds");
    deviceLabels[1] = page("instmenu_controls_opxbox.dds");
    rowLabels[0] = page("instmenu_controls_txt.dds");
    rowLabels[1] = page("instmenu_exit_txt.dds");
    maps[0] = page("instmenu_pcmap.dds");
    maps[1] = page("instmenu_xboxmap.dds");
    charts[0] = page("instmenu_pccombos.dds");
    charts[1] = page("instmenu_xboxcombos.dds");
    hudHeading = page("instmenu_gui_txt.dds");
    hudPicture = page("instmenu_gui_elements.dds");
    arrowRight = loadTexture(utilities + "menu_cownavigate_right_001.dds", true);
    arrowRightLit = loadTexture(utilities + "menu_cownavigate_right_002.dds", true);
    arrowLeft = loadTexture(utilities + "menu_cownavigate_left_001.dds", true);
    arrowLeftLit = loadTexture(utilities + "menu_cownavigate_left_002.dds", true);
    marker = loadTexture(utilities + "menu_sword_001.dds", true);
    markerLit = loadTexture(utilities + "menu_sword_002.dds", true);
    confirmHint = loadTexture(utilities + "menu_confrim_txt.dds", false);
    // Layout reads the textures' sizes, so it follows every load.
    layout();
    fadeFactor = 0.87f;
}

void CMenuInstructions::reset() {
    targetRow = kRowDevice;
    // Run before currentRow is reset: from the exit row it moves the indent back to the device
    // row, and from the device row its add and subtract cancel.
    startRowMove();
    currentRow = kRowDevice;
    done = false;
    subState = kInput;
}

// Row targets change only by adding and subtracting rowIndent, so the current row must hold the
// indent; with targetRow equal to currentRow the row targets stay put.
void CMenuInstructions::startRowMove() {
    markerTarget.y = rowPos[targetRow].y;
    rowTarget[targetRow].x += rowIndent;
    rowTarget[currentRow].x -= rowIndent;
}

void CMenuInstructions::update(float dt) {
    using namespace menu_action;
    updateFade(dt);
    // The glow follows the positive half of a sine: 0 at timer 0, full at 0.5 s, 0 again at 1 s
    // and clamped to 0 until 2 s, so it pulses once every two seconds while the page is shown.
    const float pulse = std::clamp(std::sin(kPi * timer), 0.0f, 1.0f);
    markerLitColour =
        withAlpha(markerLitColour, fadeState == kShown ? static_cast<int>(pulse * 255.0f) : 0);
    // Fading out or hidden, the page neither eases nor reads input, and timer stops.
    if (fadeState != kShown && fadeState != kFadingIn) {
        return;
    }
    timer += dt;
    // Each frame closes an eighth of the gap: a row 0.04 from its target is 0.035 away after one
    // frame and about 0.0105 after ten.
    auto follow = [](TScreenPos& p, const TScreenPos& target) {
        p.x = 0.875f * p.x + 0.125f * target.x;
        p.y = 0.875f * p.y + 0.125f * target.y;
    };
    follow(rowPos[0], rowTarget[0]);
    follow(rowPos[1], rowTarget[1]);
    follow(markerPos, markerTarget);
    switch (subState) {
        case kInput:
            if (isPressed(kUp) || isPressed(kUpPad)) {
                // Only two rows: up from the device row or down from the exit row does nothing,
                // not even a sound.
                if (currentRow - 1 >= 0) {
                    timer = 0.0f;
                    targetRow = currentRow - 1;
                    subState = kMoving;
                    playSound("menu_opcion");
                    startRowMove();
                }
            } else if (isPressed(kDown) || isPressed(kDownPad)) {
                if (currentRow + 1 < 2) {
                    timer = 0.0f;
                    targetRow = currentRow + 1;
                    subState = kMoving;
                    playSound("menu_opcion");
                    startRowMove();
                }
            } else if (isPressed(kRight) || isPressed(kRightPad)) {
                if (currentRow == kRowDevice) {
                    // Two pages, so right from page 1 wraps to 0 (and left from 0 to 1 below).
                    page = page + 1 > 1 ? 0 : page + 1;
                    playSound("menu_param");
                }
                // Off the device row the press still enters kBlink, which lights nothing there but
                // holds input for kStepTime.
                timer = 0.0f;
                subState = kBlink;
                litSide = false;
            } else if (isPressed(kLeft) || isPressed(kLeftPad)) {
                if (currentRow == kRowDevice) {
                    page = page - 1 < 0 ? 1 : page - 1;
                    playSound("menu_param");
                }
                timer = 0.0f;
                subState = kBlink;
                litSide = true;
            } else if (isPressed(kReturn) || isPressed(kAcceptPad)) {
                // Accept leaves only from the exit row, while back below leaves from either.
                if (currentRow == kRowExit) {
                    playSound("menu_seleccion");
                    done = true;
                }
            } else if (isPressed(kBack)) {
                playSound("menu_atras");
                done = true;
            }
            break;
        case kMoving:
            // currentRow changes only once the step is over, so the next move's startRowMove takes
            // the indent from the row just reached.
            if (timer >= kStepTime) {
                timer = 0.0f;
                subState = kInput;
                currentRow = targetRow;
            }
            break;
        case kBlink:
            if (currentRow == kRowDevice && timer < kStepTime) {
                // A left press lights the right arrow's overlay and a right
                // press the left one's, as the art was drawn.
                std::uint32_t& lit = litSide ? rightLitColour : leftLitColour;
                // Alpha rises and falls across the step: halfway, at 0.075 s, sin(pi/2) gives the
                // full 255.
                lit = withAlpha(lit, static_cast<int>(std::sin(kPi * timer / kStepTime) * 255.0f));
            }
            if (timer >= kStepTime) {
                subState = kInput;
                timer = 0.0f;
                rightLitColour = withAlpha(rightLitColour, 0);
                leftLitColour = withAlpha(leftLitColour, 0);
            }
            break;
        default:
            break;
    }
}

void CMenuInstructions::render() {
    if (!visible) {
        return;
    }
    // Any page other than 1 shows the keyboard set, keeping the index inside the two-entry arrays.
    const int p = page == 1 ? 1 : 0;
    drawSprite(backgroundLeft, colour, leftPos.x, leftPos.y, true);
    drawSprite(backgroundRight, colour, rightPos.x, rightPos.y, true);
    drawSprite(logo, colour, logoPos.x, logoPos.y, false);
    drawSprite(heading, colour, headingPos.x, headingPos.y, false);
    drawSprite(rowLabels[0], colour, rowPos[0].x, rowPos[0].y, false);
    drawSprite(rowLabels[1], colour, rowPos[1].x, rowPos[1].y, false);
    drawSprite(maps[p], colour, mapPos[p].x, mapPos[p].y, false);
    drawSprite(charts[p], colour, chartPos[p].x, chartPos[p].y, false);
    drawSprite(deviceLabels[p], colour, devicePos.x, devicePos.y, false);
    drawSprite(arrowRight, colour, arrowRightPos.x, arrowRightPos.y, false);
    drawSprite(arrowRightLit, rightLitColour, arrowRightPos.x, arrowRightPos.y, false);
    drawSprite(arrowLeft, colour, arrowLeftPos.x, arrowLeftPos.y, false);
    drawSprite(arrowLeftLit, leftLitColour, arrowLeftPos.x, arrowLeftPos.y, false);
    drawSprite(hudHeading, colour, hudHeadingPos.x, hudHeadingPos.y, false);
    drawSprite(hudPicture, colour, hudPicturePos.x, hudPicturePos.y, false);
    drawSprite(marker, colour, markerPos.x, markerPos.y, false);
    drawSprite(markerLit, markerLitColour, markerPos.x, markerPos.y, false);
    drawSprite(confirmHint, colour, confirmPos.x, confirmPos.y, false);
}

// Positions are screen fractions built in a chain from the background down: logo from the left
// half, heading from the logo, rows, maps and charts from the heading. The device label and map
// sizes come from the pad's pictures for both pages.
void CMenuInstructions::layoutLowRes() {
    const TTextureSize l = sizeOf(backgroundLeft);
    const TTextureSize r = sizeOf(backgroundRight);
    const TTextureSize lg = sizeOf(logo);
    const TTextureSize hd = sizeOf(heading);
    const TTextureSize row0 = sizeOf(rowLabels[0]);
    const TTextureSize padLabel = sizeOf(deviceLabels[1]);
    const TTextureSize padMap = sizeOf(maps[1]);
    const TTextureSize hudHd = sizeOf(hudHeading);
    const TTextureSize hudPic = sizeOf(hudPicture);
    const TTextureSize arrow = sizeOf(arrowRight);
    rowIndent = sizeOf(marker).w;
    // The left half's centre is half the right half's width left of the screen centre and the
    // right half's is half of each width further, so the halves meet edge to edge: both 0.4 wide
    // put them at 0.3 and 0.7, meeting at 0.5.
    leftPos = {0.5f - 0.5f * r.w, 0.5f};
    rightPos = {leftPos.x + 0.5f * l.w + 0.5f * r.w, 0.5f};
    logoPos = {leftPos.x - 0.51f * l.w, 0.5f - 0.32f * l.h};
    headingPos = {logoPos.x - 0.225f * lg.w, logoPos.y + 0.75f * lg.h};
    const float X = headingPos.x;
    const float y1 = headingPos.y + 0.8f * hd.h;
    rowPos[0] = {X + 0.8f * row0.w, y1};
    const float y2 = y1 + 0.75f * row0.h;
    mapPos[0] = {X, y2};
    mapPos[1] = {X, y2};
    chartPos[0] = {X + 0.69f * sizeOf(maps[0]).w, y2};
    chartPos[1] = {X + 0.69f * padMap.w, y2};
    devicePos = {chartPos[1].x + 0.15f * padLabel.w, y1 + 0.5f * padLabel.h};
    hudHeadingPos = {logoPos.x + 0.3f * hudHd.w, y2 + 0.8f * padMap.h};
    hudPicturePos = {logoPos.x + 0.05f * hudHd.w, hudHeadingPos.y + hudHd.h};
    arrowRightPos = {devicePos.x + 0.9f * padLabel.w, y1 - 0.25f * arrow.h};
    arrowLeftPos = {devicePos.x - 0.43f * padLabel.w, arrowRightPos.y};
    // Half the label's height below the device row left its letters hanging
    // under the arrows; centred on the arrows' height they read as one row.
    devicePos.y = arrowRightPos.y + 0.5f * (arrow.h - padLabel.h);
    // The marker takes the device row's place before the row is indented by the marker's width, so
    // marker and label sit side by side.
    markerPos = rowPos[0];
    markerTarget = rowPos[0];
    // At the panel's foot (the halves' foot), as the other pages' hints, not
    // a quarter of the way up where it floated over the HUD picture's row;
    // left of the combo chart's column, which the revolver's box under the
    // chart takes down to that foot.
    const TTextureSize confirm = sizeOf(confirmHint);
    confirmPos = {chartPos[1].x - 0.6f * confirm.w, 0.5f + 0.5f * l.h - 1.25f * confirm.h};
    rowPos[1] = {rowPos[0].x, hudPicturePos.y + hudPic.h};
    rowPos[0].x += rowIndent;
    // Targets start equal to positions so nothing eases at first.
    rowTarget[0] = rowPos[0];
    rowTarget[1] = rowPos[1];
}

// The same chain with its own factors, but the device label sits at the screen's centre and the
// map and chart are offset by fixed fractions; the indent is three quarters of the marker's width.
void CMenuInstructions::layoutHighRes() {
    const TTextureSize l = sizeOf(backgroundLeft);
    const TTextureSize r = sizeOf(backgroundRight);
    const TTextureSize lg = sizeOf(logo);
    const TTextureSize hd = sizeOf(heading);
    const TTextureSize padLabel = sizeOf(deviceLabels[1]);
    const TTextureSize padMap = sizeOf(maps[1]);
    const TTextureSize hudHd = sizeOf(hudHeading);
    const TTextureSize hudPic = sizeOf(hudPicture);
    const TTextureSize arrow = sizeOf(arrowRight);
    rowIndent = 0.75f * sizeOf(marker).w;
    // Both halves 0.4 wide put their centres at 0.36 and 0.76, so the pair sits right of the
    // screen centre.
    leftPos = {0.5f - 0.35f * r.w, 0.5f};
    rightPos = {leftPos.x + 0.5f * l.w + 0.5f * r.w, 0.5f};
    logoPos = {leftPos.x - 0.425f * l.w, 0.5f - 0.49f * l.h};
    headingPos = {logoPos.x - 0.025f, logoPos.y + 0.75f * lg.h};
    const float y1 = headingPos.y + hd.h;
    rowPos[0] = {logoPos.x, y1};
    devicePos = {0.5f, y1};
    const TScreenPos map = {logoPos.x - 0.05f, y1 - 0.045f};
    mapPos[0] = map;
    mapPos[1] = map;
    chartPos[0] = {map.x + 0.88f * sizeOf(maps[0]).w, map.y};
    chartPos[1] = {map.x + 0.88f * padMap.w, map.y};
    hudHeadingPos = {logoPos.x, map.y + 0.75f * padMap.h};
    hudPicturePos = {logoPos.x, hudHeadingPos.y + hudHd.h};
    arrowRightPos = {0.5f + 0.8f * padLabel.w, y1 - 0.25f * arrow.h};
    arrowLeftPos = {0.5f - 0.02f, arrowRightPos.y};
    markerPos = rowPos[0];
    markerTarget = rowPos[0];
    // The options page's high-class height for its confirm hint, raised by
    // half the hint, whose letters are as large for the screen as the low
    // class's: its foot keeps off the panel's rim, and its right end too.
    const TTextureSize confirm = sizeOf(confirmHint);
    confirmPos = {rightPos.x - confirm.w, 0.5f + 0.3f * l.h - 0.5f * confirm.h};
    rowPos[1] = {logoPos.x, hudPicturePos.y + hudPic.h};
    rowPos[0].x += rowIndent;
    rowTarget[0] = rowPos[0];
    rowTarget[1] = rowPos[1];
}
