#include "frontend/MenuPause.h"
#include "frontend/MenuRestart.h"
#include "frontend/MenuYesNo.h"
#include "tests/frontend/ArtPixels.h"
#include "tests/frontend/FrontendFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

constexpr float kDt = 1.0f / 60.0f;

void showDialog(CMenuYesNo& dialog) {
    dialog.fadeState = CGuiElement::kFadingIn;
    for (int i = 0; i < 400 && dialog.fadeState != CGuiElement::kShown; ++i) {
        dialog.update(kDt);
    }
}

// One frame with these actions newly pressed.
void press(CFrontendFixture& f, CMenuYesNo& dialog, std::initializer_list<int> actions) {
    f.services.pressed = actions;
    dialog.update(kDt);
    f.services.pressed.clear();
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<CMenuYesNo>()> make;
    std::vector<std::vector<int>> frames;  // actions pressed, one frame each
    bool done;
    bool answer;
    int selection;
    std::vector<std::string> sounds;
};

std::unique_ptr<CMenuYesNo> exitDialog() {
    return std::make_unique<CMenuExit>();
}
std::unique_ptr<CMenuYesNo> restartDialog() {
    return std::make_unique<CMenuRestart>();
}
std::unique_ptr<CMenuYesNo> pauseDialog() {
    return std::make_unique<CMenuPause>();
}

const DialogCase kCases[] = {
    {"exit: accept at once answers no", exitDialog, {{16}}, true, false, 1, {"menu_seleccion"}},
    {"exit: left then J answers yes",
     exitDialog,
     {{12}, {7}},
     true,
     true,
     0,
     {"menu_opcion", "menu_seleccion"}},
    {"exit: next on no keeps no silently", exitDialog, {{13}}, false, false, 1, {}},
    {"exit: pad left then pad right returns to no",
     exitDialog,
     {{0}, {1}},
     false,
     false,
     1,
     {"menu_opcion", "menu_opcion"}},
    {"restart: accept at once answers yes",
     restartDialog,
     {{16}},
     true,
     true,
     0,
     {"menu_seleccion"}},
    {"restart: previous on yes keeps yes silently", restartDialog, {{12}}, false, false, 0, {}},
    {"pause: accept on yes continues", pauseDialog, {{16}}, true, false, 0, {"menu_seleccion"}},
    {"pause: accept on no quits",
     pauseDialog,
     {{13}, {7}},
     true,
     true,
     1,
     {"menu_opcion", "menu_seleccion"}},
    {"pause: P continues from no",
     pauseDialog,
     {{13}, {10}},
     true,
     false,
     1,
     {"menu_opcion", "menu_atras"}},
    {"pause: ESC quits from yes, silently", pauseDialog, {{11}}, true, true, 0, {}},
};

TEST(MenuYesNoTest, AnswersFollowTheKeysPressedWhileShown) {
    for (const DialogCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CFrontendFixture f;
        std::unique_ptr<CMenuYesNo> dialog = c.make();
        dialog->init(f.context);
        showDialog(*dialog);
        for (const std::vector<int>& frame : c.frames) {
            f.services.pressed = std::set<int>(frame.begin(), frame.end());
            dialog->update(kDt);
            // A move's delay never swallows the next frame's keys here.
            f.services.pressed.clear();
        }
        EXPECT_EQ(dialog->done, c.done);
        EXPECT_EQ(dialog->answer, c.answer);
        EXPECT_EQ(dialog->selection, c.selection);
        EXPECT_EQ(f.services.sounds, c.sounds);
    }
}

// A press that arrives while the dialog appears or leaves does nothing, and
// neither highlight shows then.
TEST(MenuYesNoTest, IgnoresInputWhileFading) {
    CFrontendFixture f;
    CMenuPause pause;
    pause.init(f.context);
    pause.fadeState = CGuiElement::kFadingIn;
    for (int i = 0; i < 16; ++i) {
        press(f, pause, {16, 10, 11, 13});
        ASSERT_NE(pause.fadeState, CGuiElement::kShown);
        EXPECT_FALSE(pause.done);
        EXPECT_EQ(pause.yesLitColour >> 24, 0u);
        EXPECT_EQ(pause.noLitColour >> 24, 0u);
    }
    EXPECT_EQ(pause.selection, 0);
    EXPECT_TRUE(f.services.sounds.empty());
}

// The selected item glows between 0.3 and 1.0; a move restarts the glow at
// its floor.
TEST(MenuYesNoTest, GlowStaysInItsRangeAndRestartsOnAMove) {
    CFrontendFixture f;
    CMenuExit exit;
    exit.init(f.context);
    showDialog(exit);
    for (int i = 0; i < 200; ++i) {
        exit.update(kDt);
        const unsigned lit = exit.noLitColour >> 24;
        EXPECT_GE(lit, 76u);
        EXPECT_LE(lit, 255u);
        EXPECT_EQ(exit.yesLitColour >> 24, 0u);
    }
    press(f, exit, {12});
    exit.update(0.0f);
    EXPECT_EQ(exit.yesLitColour >> 24, 76u);
    EXPECT_EQ(exit.noLitColour >> 24, 0u);
}

TEST(MenuYesNoTest, ResetRestoresEachDialogsPreselection) {
    CFrontendFixture f;
    CMenuExit exit;
    CMenuPause pause;
    exit.init(f.context);
    pause.init(f.context);
    exit.selection = 0;
    exit.done = exit.answer = true;
    pause.selection = 1;
    pause.done = pause.answer = true;
    exit.reset();
    pause.reset();
    EXPECT_EQ(exit.selection, 1);
    EXPECT_EQ(pause.selection, 0);
    EXPECT_FALSE(exit.done || exit.answer || pause.done || pause.answer);
}

// The pause panel sits above the screen centre with its items below it, in
// both display classes alike; the exit dialog is centred with yes on the
// left.
TEST(MenuYesNoTest, LayoutsPlaceYesLeftAndPauseAboveTheCentre) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        CFrontendFixture f(size.first, size.second);
        CMenuExit exit;
        CMenuPause pause;
        exit.init(f.context);
        pause.init(f.context);
        ASSERT_NE(exit.tex.background, nullptr);
        EXPECT_FLOAT_EQ(exit.backgroundPos.y, 0.5f);
        EXPECT_LT(exit.yesPos.x, 0.5f);
        EXPECT_GT(exit.noPos.x, 0.5f);
        EXPECT_FLOAT_EQ(exit.yesPos.x + exit.noPos.x, 1.0f);
        EXPECT_LT(exit.questionPos.y, exit.yesPos.y);
        EXPECT_LT(pause.backgroundPos.y, 0.5f);
        EXPECT_GT(pause.yesPos.y, 0.5f);
        CMenuPause low = pause;
        pause.layoutHighRes();
        EXPECT_EQ(pause.noPos.x, low.noPos.x);
        EXPECT_EQ(pause.confirmPos.y, low.confirmPos.y);
    }
}

float luminance(const float rgb[3]) {
    return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
}

// The answer as drawn on its panel: the plain item, then its lit twin with
// the glow's alpha, each blended over what lies below. Means of the letters'
// fill (where the plain item shows its gold) and of the rest of its plate.
struct Brightness {
    float letters = 0.0f;
    float ground = 0.0f;
};

Brightness drawnAnswer(const art_pixels::Rgba& plain, const art_pixels::Rgba& lit,
                       const std::uint8_t panel[4], float glow, const float shade[3]) {
    Brightness b;
    int letters = 0;
    int ground = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            const std::uint8_t* p = plain.at(x, y);
            if (p[3] < 128) {
                continue;
            }
            const std::uint8_t* l = lit.at(x, y);
            float rgb[3];
            for (int c = 0; c < 3; ++c) {
                const float pa = p[3] / 255.0f;
                const float under =
                    panel[c] / 255.0f * (1.0f - pa) + shade[c] * p[c] / 255.0f * pa;
                const float la = glow * l[3] / 255.0f;
                rgb[c] = under * (1.0f - la) + l[c] / 255.0f * la;
            }
            const bool gold = p[3] > 230 && p[0] > 200 && p[1] > 150 && p[2] < 120;
            (gold ? b.letters : b.ground) += luminance(rgb);
            ++(gold ? letters : ground);
        }
    }
    b.letters /= std::max(1, letters);
    b.ground /= std::max(1, ground);
    return b;
}

// The selected answer stands out from the other at every alpha its glow
// takes over a whole cycle (the glow pulses from 0.3 to 1.0), in each of the
// three dialogs: drawn as the dialog queues them (the other answer in its
// colour, the selected one in the page's with its lit twin over it), the
// selected answer's letters are far brighter than the other's, and they stand
// out from their plate at least nearly as well, so the glow never washes
// them out.
TEST(MenuYesNoTest, SelectedAnswerStandsOutOnEveryFrameOfTheGlow) {
    for (const auto& size : {std::pair<int, int>{1024, 768}, std::pair<int, int>{1920, 1080}}) {
        SCOPED_TRACE(size.first);
        for (const auto& make : {exitDialog, restartDialog, pauseDialog}) {
            CFrontendFixture f(size.first, size.second);
            std::unique_ptr<CMenuYesNo> dialog = make();
            dialog->init(f.context);
            showDialog(*dialog);
            const bool yesSelected = dialog->selection == CMenuYesNo::kYes;
            SCOPED_TRACE(yesSelected ? "yes selected" : "no selected");
            std::vector<float> glows;
            struct Shade {
                float r, g, b;
            };
            std::vector<Shade> otherColours;
            const TTexture* otherPlain = yesSelected ? dialog->tex.no : dialog->tex.yes;
            for (int i = 0; i < 100; ++i) {
                dialog->update(kDt);
                const std::uint32_t lit = yesSelected ? dialog->yesLitColour : dialog->noLitColour;
                glows.push_back(static_cast<float>(lit >> 24) / 255.0f);
                f.sprites.reset();
                f.sprites.beginRecording();
                dialog->render();
                f.sprites.endRecording();
                for (const TSpriteRecord& sprite : f.sprites.getQueue()) {
                    if (sprite.texture == otherPlain) {
                        otherColours.push_back({sprite.r, sprite.g, sprite.b});
                    }
                }
            }
            ASSERT_EQ(otherColours.size(), glows.size());
            ASSERT_GT(*std::min_element(glows.begin(), glows.end()), 0.25f);
            ASSERT_GT(*std::max_element(glows.begin(), glows.end()), 0.95f);
            const std::string folder = f.config.getTextureFolder();
            const art_pixels::Rgba background =
                art_pixels::load(folder + "menu/restart/restart_bg.dds");
            ASSERT_GT(background.width, 0);
            const std::uint8_t* panel = background.at(background.width / 2, background.height / 2);
            const std::string selected = yesSelected ? "yes" : "no";
            const std::string other = yesSelected ? "no" : "yes";
            const auto load = [&](const std::string& answer, const char* which) {
                return art_pixels::load(folder + "menu/restart/restart_" + answer + which);
            };
            const art_pixels::Rgba selectedPlain = load(selected, "_001.dds");
            const art_pixels::Rgba selectedLit = load(selected, "_002.dds");
            const art_pixels::Rgba otherArt = load(other, "_001.dds");
            const art_pixels::Rgba otherLit = load(other, "_002.dds");
            const float full[3] = {1.0f, 1.0f, 1.0f};
            for (std::size_t i = 0; i < glows.size(); ++i) {
                const float shade[3] = {otherColours[i].r, otherColours[i].g, otherColours[i].b};
                const Brightness o = drawnAnswer(otherArt, otherLit, panel, 0.0f, shade);
                const Brightness s = drawnAnswer(selectedPlain, selectedLit, panel, glows[i], full);
                EXPECT_GT(s.letters, 1.6f * o.letters) << "glow " << glows[i];
                const Brightness plainOther = drawnAnswer(otherArt, otherLit, panel, 0.0f, full);
                EXPECT_GT(s.letters - s.ground, 0.8f * (plainOther.letters - plainOther.ground))
                    << "glow " << glows[i] << ": the halo washes the letters out";
            }
        }
    }
}

// Without its art a dialog still runs and queues only empty sprites.
TEST(MenuYesNoTest, MissingTexturesDrawNothingAndDoNotCrash) {
    CFrontendFixture f(1024, 768, false);
    CMenuExit exit;
    exit.init(f.context);
    showDialog(exit);
    f.sprites.beginRecording();
    exit.render();
    f.sprites.endRecording();
    ASSERT_EQ(f.sprites.getQueue().size(), 7u);
    for (const TSpriteRecord& s : f.sprites.getQueue()) {
        EXPECT_EQ(s.texture, nullptr);
        EXPECT_EQ(s.w, 0.0f);
    }
}

}  // namespace
