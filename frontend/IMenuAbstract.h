#pragma once

#include "frontend/GuiElement.h"

// Base of full-screen menus and screens: a timer each menu uses for its own
// timings, a done flag the menu raises and its owner clears through reset,
// and one layout per display class.
class IMenuAbstract : public CGuiElement {
public:
    // Positions for the low display class (1024x768, 1280x720, 1366x768).
    virtual void layoutLowRes() = 0;
    // Positions for the high display class (1400x1050 and larger).
    virtual void layoutHighRes() = 0;
    // Back to the menu's entry state.
    virtual void reset() = 0;

    // The layout of the configured display class; the texture folder follows
    // the same choice, so each layout works on its own texture set.
    void layout();

    float timer = 0.0f;
    bool done = false;
};

// Input actions the menus read.
namespace menu_action {
constexpr int kLeftPad = 0;    // A, pad left
constexpr int kRightPad = 1;   // D, pad right
constexpr int kUpPad = 2;      // W, pad up
constexpr int kDownPad = 3;    // S, pad down
constexpr int kAcceptPad = 7;  // J, pad A
constexpr int kStart = 10;     // P, pad START
constexpr int kEscape = 11;    // ESC
constexpr int kLeft = 12;      // arrow keys
constexpr int kRight = 13;
constexpr int kUp = 14;
constexpr int kDown = 15;
constexpr int kReturn = 16;
constexpr int kBack = 17;  // pad B
}  // namespace menu_action
