#include "frontend/MenuYesNo.h"

#include "frontend/MenuPause.h"
#include "frontend/MenuRestart.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kRestartFolder = "menu/restart/";
constexpr const char* kConfirmHint = "menu/utilities/menu_confrim_txt.dds";

}  // namespace

void CMenuYesNo::loadDialogTextures(const std::string& background, const std::string& question,
                                    bool releaseQuestion) {
    const std::string folder = kRestartFolder;
    tex.background = loadTexture(background, false);
    tex.question = loadTexture(question, releaseQuestion);
    tex.confirm = loadTexture(kConfirmHint, false);
    tex.no = loadTexture(folder + "restart_no_001.dds", false);
    tex.noLit = loadTexture(folder + "restart_no_002.dds", false);
    tex.yes = loadTexture(folder + "restart_yes_001.dds", false);
    tex.yesLit = loadTexture(folder + "restart_yes_002.dds", false);
}

void CMenuYesNo::place(float backgroundDy, float confirmDx, float confirmDy, float itemDx,
                       float itemDy, float questionDy) {
    const TTextureSize bg = sizeOf(tex.background);
    backgroundPos = {0.5f, 0.5f + backgroundDy * bg.h};
    confirmPos = {0.5f + confirmDx * bg.w, 0.5f + confirmDy * bg.h};
    noPos = {0.5f + itemDx * bg.w, 0.5f + itemDy * bg.h};
    yesPos = {0.5f - itemDx * bg.w, 0.5f + itemDy * bg.h};
    questionPos = {0.5f, 0.5f + questionDy * bg.h};
}

bool CMenuYesNo::updateCommon(float dt) {
    using namespace menu_action;
    updateFade(dt);
    yesLitColour = withAlpha(yesLitColour, 0);
    noLitColour = withAlpha(noLitColour, 0);
    if (fadeState != kShown) {
        return false;
    }
    timer += dt;
    if (timer >= kGlowCycle) {
        timer = 0.0f;
    }
    const float glow = std::min(std::max(std::sin(kPi * timer / kGlowCycle), kGlowFloor), 1.0f);
    std::uint32_t& lit = selection == kYes ? yesLitColour : noLitColour;
    lit = withAlpha(lit, static_cast<int>(glow * 255.0f));
    if (isPressed(kRight) || isPressed(kRightPad)) {
        if (selection + 1 < 2) {
            timer = 0.0f;
            ++selection;
            playSound("menu_opcion");
        } else {
            selection = kNo;
        }
        return false;
    }
    if (isPressed(kLeft) || isPressed(kLeftPad)) {
        if (selection - 1 >= 0) {
            timer = 0.0f;
            --selection;
            playSound("menu_opcion");
        } else {
            selection = kYes;
        }
        return false;
    }
    return true;
}

void CMenuYesNo::render() {
    if (!visible) {
        return;
    }
    // The answer not selected is drawn dimmed, so the selected one, at full
    // colour and framed by its glow, stands out on every frame of the glow's
    // pulse, its floor too.
    const auto dimmed = [](std::uint32_t argb) { return shaded(argb, kUnselectedShade); };
    drawSprite(tex.background, colour, backgroundPos.x, backgroundPos.y, true);
    drawSprite(tex.question, colour, questionPos.x, questionPos.y, true);
    drawSprite(tex.confirm, colour, confirmPos.x, confirmPos.y, true);
    drawSprite(tex.no, selection == kNo ? colour : dimmed(colour), noPos.x, noPos.y, true);
    drawSprite(tex.noLit, noLitColour, noPos.x, noPos.y, true);
    drawSprite(tex.yes, selection == kYes ? colour : dimmed(colour), yesPos.x, yesPos.y, true);
    drawSprite(tex.yesLit, yesLitColour, yesPos.x, yesPos.y, true);
}

// ---- Exit confirmation -------------------------------------------------------

void CMenuExit::init(const TFrontendContext& context) {
    context_ = &context;
    loadDialogTextures("menu/restart/restart_bg.dds", "menu/restart/restart_quitgame_txt.dds",
                       false);
    layout();
    yesLitColour = withAlpha(yesLitColour, 0);
    noLitColour = withAlpha(noLitColour, 0);
    fadeFactor = 0.75f;
}

void CMenuExit::update(float dt) {
    using namespace menu_action;
    if (updateCommon(dt) && (isPressed(kReturn) || isPressed(kAcceptPad))) {
        done = true;
        answer = selection == kYes;
        playSound("menu_seleccion");
    }
}

// The confirm hint, which names the keys of both devices, stands centred
// under the answers: the panel stays narrow enough to leave the options'
// values beside the restart notice in sight, and the hint is too wide to
// stand right of the centre on it.
void CMenuExit::layoutLowRes() {
    place(0.0f, 0.0f, 0.225f, 0.15f, 0.1f, -0.2f);
}

// The high class's hint, whose letters are as large for the screen as the
// low class's, a little higher, so its foot keeps off the panel's rim.
void CMenuExit::layoutHighRes() {
    place(0.0f, 0.0f, 0.27f, 0.2f, 0.1f, -0.2f);
}

void CMenuExit::reset() {
    answer = false;
    done = false;
    selection = kNo;
}

// ---- Restart notice ----------------------------------------------------------

void CMenuRestart::init(const TFrontendContext& context) {
    context_ = &context;
    loadDialogTextures("menu/restart/restart_bg.dds", "menu/restart/restart_txt.dds", true);
    layout();
}

void CMenuRestart::update(float dt) {
    using namespace menu_action;
    if (updateCommon(dt) && (isPressed(kReturn) || isPressed(kAcceptPad))) {
        done = true;
        answer = selection == kYes;
        playSound("menu_seleccion");
    }
}

// The exit confirmation's layout, for the same reasons.
void CMenuRestart::layoutLowRes() {
    place(0.0f, 0.0f, 0.225f, 0.15f, 0.1f, -0.2f);
}

void CMenuRestart::layoutHighRes() {
    place(0.0f, 0.0f, 0.27f, 0.2f, 0.1f, -0.2f);
}

void CMenuRestart::reset() {
    answer = false;
    done = false;
    selection = kYes;
}

// ---- Pause menu --------------------------------------------------------------

void CMenuPause::init(const TFrontendContext& context) {
    context_ = &context;
    loadDialogTextures("menu/otros/pause.dds", "menu/otros/continue_txt.dds", false);
    layout();
    yesLitColour = withAlpha(yesLitColour, 0);
    noLitColour = withAlpha(noLitColour, 0);
    fadeFactor = 0.75f;
}

void CMenuPause::update(float dt) {
    using namespace menu_action;
    if (!updateCommon(dt)) {
        return;
    }
    if (isPressed(kReturn) || isPressed(kAcceptPad)) {
        done = true;
        answer = selection == kNo;
        playSound("menu_seleccion");
    } else if (isPressed(kStart)) {
        done = true;
        answer = false;
        playSound("menu_atras");
    } else if (isPressed(kEscape)) {
        answer = true;
        done = true;
    }
}

void CMenuPause::layoutLowRes() {
    // The panel sits above the centre; the items hang below it, and the
    // confirm hint under them, on the panel, not beside it over the scene.
    place(-0.5f, 0.0f, 0.34f, 0.25f, 0.15f, -0.075f);
}

void CMenuPause::layoutHighRes() {
    layoutLowRes();
}

void CMenuPause::reset() {
    answer = false;
    done = false;
    selection = kYes;
}
