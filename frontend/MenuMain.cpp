#include "frontend/MenuMain.h"

namespace {

constexpr const char* kLogo = "menu/mainmenu/mainmenu_logo.dds";
constexpr const char* kConfirmHint = "menu/utilities/menu_confrim_txt.dds";

}  // namespace

// ---- Main menu ---------------------------------------------------------------

void CMenuMain::init(const TFrontendContext& context) {
    context_ = &context;
    logo = loadTexture(kLogo, false);
    navigationHint = loadTexture("menu/mainmenu/mainmenu_navegate_txt.dds", true);
    confirmHint = loadTexture(kConfirmHint, false);
    layout();
    fadeFactor = kIntroFadeFactor;
}

void CMenuMain::update(float dt) {
    updateFade(dt);
}

void CMenuMain::render() {
    if (!visible) {
        return;
    }
    drawSprite(logo, colour, logoPos.x, logoPos.y, false);
    drawSprite(navigationHint, colour, hintPos.x, hintPos.y, false);
    drawSprite(confirmHint, colour, confirmPos.x, confirmPos.y, false);
}

void CMenuMain::layoutLowRes() {
    const TTextureSize hint = sizeOf(navigationHint);
    const TTextureSize confirm = sizeOf(confirmHint);
    logoPos = {0.0f, 0.0f};
    // The hint's x is a multiple of its own height, as the art was framed.
    hintPos = {-0.5f * hint.h, 1.0f - hint.h};
    // Its plate keeps off the screen's foot as far as the hint's beside it.
    confirmPos = {1.0f - confirm.w, 1.0f - 1.5f * confirm.h};
}

void CMenuMain::layoutHighRes() {
    const TTextureSize l = sizeOf(logo);
    const TTextureSize hint = sizeOf(navigationHint);
    const TTextureSize confirm = sizeOf(confirmHint);
    // High enough that the subtitle clears the boards on the 4:3 screens too,
    // where the logo is tallest against the screen.
    logoPos = {-0.1f * l.w, -0.18f * l.h};
    hintPos = {0.0f, 1.0f - 1.15f * hint.h};
    confirmPos = {1.0f - 1.1f * confirm.w, 1.0f - 1.25f * confirm.h};
}

// ---- New game ----------------------------------------------------------------

void CMenuNewgame::init(const TFrontendContext& context) {
    context_ = &context;
    logo = loadTexture(kLogo, false);
}

void CMenuNewgame::update(float dt) {
    updateFade(dt);
    if (!visible || context_ == nullptr || context_->services == nullptr) {
        return;
    }
    IFrontendServices& s = *context_->services;
    timer += dt;
    switch (step) {
        case kCameraMove:
            timer = 0.0f;
            s.callScriptFunction("camara_del_inicio_1");
            // The boards name the main menu's entries: they go with its
            // page, in the cut to the new game's view, not over the plaza
            // the new game fades on.
            s.hideMenuBoards();
            s.activatePlayer();
            step = kFadeToBlack;
            break;
        case kFadeToBlack:
            if (timer >= 1.0f) {
                s.showCartelInHoldOut("fundido_negro", 0.1f, 1.25f);
                timer = 0.0f;
                step = kMusicOut;
            }
            break;
        case kMusicOut:
            if (timer >= 1.25f) {
                s.fadeMusicVolume(0.0f, 1.25f);
                timer = 0.0f;
                step = kShowLogo;
            }
            break;
        case kShowLogo: {
            const float t = timer / 1.25f;
            setLogoAlpha(static_cast<int>((t < 1.0f ? t : 1.0f) * 255.0f));
            if (timer >= 1.25f) {
                playSound("aaaa");
                s.releaseLevelTextures();
                // The menu's actors leave behind the black: the level script
                // sends the cows away, and the barrel, which stands where
                // the play camera starts behind the player, goes with them.
                s.removeMenuBarrel();
                s.callScriptFunction("TAREAS_INICIO_JUEGO");
                timer = 0.0f;
                step = kHoldLogo;
            }
            break;
        }
        case kHoldLogo:
            setLogoAlpha(255);
            if (timer >= 1.25f) {
                s.clearCarteles();
                s.showCartelInHoldOut("quitar_tinte", 0.1f, 0.5f);
                s.setMusicVolume(0.5f);
                s.playSongNow("banjo");
                timer = 0.0f;
                step = kHideLogo;
            }
            break;
        case kHideLogo:
            if (timer < 0.5f) {
                setLogoAlpha(static_cast<int>((1.0f - 2.0f * timer) * 255.0f));
            } else {
                // A long frame past the end lands here at once: never a
                // negative alpha wrapped into a bright byte.
                start = true;
                fadeFactor = 0.0f;
                fadeState = kFadingOut;
                setLogoAlpha(0);
                step = kEnded;
            }
            break;
        default:
            break;
    }
}

void CMenuNewgame::render() {
    if (visible) {
        drawSprite(logo, logoColour, 0.5f, 0.5f, true);
    }
}

// ---- Credits page ------------------------------------------------------------

void CMenuCreditos::init(const TFrontendContext& context) {
    context_ = &context;
    backgroundLeft = loadTexture("menu/instructionsmenu/instmenu_bg_001.dds", true);
    backgroundRight = loadTexture("menu/instructionsmenu/instmenu_bg_002.dds", true);
    const char* names[kItemCount] = {
        nullptr,
        "credmenu_art_txt.dds",
        "credmenu_art.dds",
        "credmenu_logo.dds",
        "credmenu_media_txt.dds",
        "credmenu_media.dds",
        "credmenu_music_txt.dds",
        "credmenu_music.dds",
        "credmenu_programmers_txt.dds",
        "credmenu_programmers.dds",
        "credmenu_qel.dds",
    };
    items[kConfirm] = loadTexture(kConfirmHint, false);
    for (int i = kArtHeading; i < kItemCount; ++i) {
        items[i] = loadTexture(std::string("menu/creditsmenu/") + names[i], true);
    }
    layout();
}

void CMenuCreditos::update(float dt) {
    using namespace menu_action;
    updateFade(dt);
    if (fadeState != kShown) {
        return;
    }
    if (isPressed(kReturn) || isPressed(kAcceptPad)) {
        playSound("menu_seleccion");
        done = true;
    } else if (isPressed(kBack)) {
        playSound("menu_atras");
        done = true;
    }
}

void CMenuCreditos::render() {
    if (!visible) {
        return;
    }
    drawSprite(backgroundLeft, colour, leftPos.x, leftPos.y, true);
    drawSprite(backgroundRight, colour, rightPos.x, rightPos.y, true);
    for (int i = 0; i < kItemCount; ++i) {
        drawSprite(items[i], colour, itemPos[i].x, itemPos[i].y, false);
    }
}

void CMenuCreditos::place(const Factors& f) {
    const TTextureSize l = sizeOf(backgroundLeft);
    const TTextureSize r = sizeOf(backgroundRight);
    leftPos = {0.5f - f.leftShift * r.w, 0.5f};
    rightPos = {leftPos.x + 0.5f * l.w + 0.5f * r.w, 0.5f};
    itemPos[kConfirm] = {0.5f + f.confirmX * l.w,
                         0.5f + f.confirmY * l.h - f.confirmUp * sizeOf(items[kConfirm]).h};
    const float x0 = 0.5f - f.columnX * l.w;
    float y = 0.5f - f.columnY * l.h;
    const TTextureSize logo = sizeOf(items[kLogo]);
    itemPos[kLogo] = {x0 - f.logoX * logo.w, y};
    y += f.step * logo.h;
    itemPos[kSchoolLogo] = {x0, y};
    y += sizeOf(items[kSchoolLogo]).h;
    const struct {
        Item item;
        float advance;
    } column[] = {
        {kProgrammersHeading, f.step}, {kProgrammersNames, f.step},  {kArtHeading, f.step},
        {kArtNames, f.step},           {kMusicHeading, f.musicStep}, {kMusicNames, f.musicStep},
        {kMediaHeading, f.step},       {kMediaNames, 0.0f},
    };
    for (const auto& c : column) {
        itemPos[c.item] = {x0, y};
        y += c.advance * sizeOf(items[c.item]).h;
    }
}

// The confirm hint at the panel's foot, right of the names, where the
// instructions page (on the same panel) has its own: not a quarter of the
// way up, adrift beside the column. The low class's column starts a little
// higher than its title's share, so its last board keeps a margin inside the
// panel's rim on the shortest screen.
void CMenuCreditos::layoutLowRes() {
    place({0.5f, 0.23f, 0.5f, 1.25f, 0.44f, 0.352f, 0.2f, 0.75f, 0.55f});
}

void CMenuCreditos::layoutHighRes() {
    place({0.35f, 0.3f, 0.3f, 0.5f, 0.58f, 0.42f, 0.15f, 0.85f, 0.65f});
}
