#pragma once

// The game's input table: which key, pad button and analog input raise each
// numbered action. CInput builds its maps from it, and the data generator
// writes the controls pages and the tutorial signs from it, so what the
// pages say a key does is what the game does with it.

#include "platform/IInputSource.h"

#include <string>
#include <vector>

namespace input_bindings {

// The actions the game reads by number (CInput keeps 18).
enum Action : int {
    kLeft = 0,
    kRight = 1,
    kUp = 2,
    kDown = 3,
    kStickX = 4,
    kStickY = 5,
    kStrongAttack = 6,
    kWeakAttack = 7,
    kRevolver = 8,
    kGuard = 9,
    kSkip = 10,  // skips cutscenes and accepts screens in play; pauses too
    kPause = 11,
    kMenuLeft = 12,
    kMenuRight = 13,
    kMenuUp = 14,
    kMenuDown = 15,
    kAccept = 16,
    kBack = 17,
};

// Analog inputs of the pad, as CInput reads them.
enum Analog : int {
    kRightTrigger = 0,
    kLeftTrigger = 1,
    kStickXAxis = 2,
    kStickYAxis = 3,
};

struct Binding {
    int input;  // a virtual key, a pad button mask or an Analog
    int action;
    const char* name;  // as the controls pages print it
};

inline constexpr Binding kKeys[] = {
    {'A', kLeft, "A"},
    {'D', kRight, "D"},
    {'W', kUp, "W"},
    {'S', kDown, "S"},
    {'K', kStrongAttack, "K"},
    {'J', kWeakAttack, "J"},
    {'U', kRevolver, "U"},
    {kVkSpace, kGuard, "SPACE"},
    {'P', kSkip, "P"},
    {kVkEscape, kPause, "ESC"},
    {kVkLeft, kMenuLeft, "LEFT"},
    {kVkRight, kMenuRight, "RIGHT"},
    {kVkUp, kMenuUp, "UP"},
    {kVkDown, kMenuDown, "DOWN"},
    {kVkReturn, kAccept, "ENTER"},
};

// No button is named as a key is: a prompt names both devices' inputs side
// by side, so the face buttons are drawn round, "A", and never read as the
// keyboard's A.
inline constexpr Binding kButtons[] = {
    {kPadDpadLeft, kLeft, "PAD LEFT"},
    {kPadDpadRight, kRight, "PAD RIGHT"},
    {kPadDpadUp, kUp, "PAD UP"},
    {kPadDpadDown, kDown, "PAD DOWN"},
    {kPadX, kStrongAttack, "(X)"},
    {kPadA, kWeakAttack, "(A)"},
    {kPadY, kRevolver, "(Y)"},
    {kPadStart, kSkip, "START"},
    {kPadB, kBack, "(B)"},
};

// The stick's axes feed the four move actions through CInput's octants.
inline constexpr Binding kAnalogs[] = {
    {kRightTrigger, kGuard, "RT"},
    {kStickXAxis, kStickX, "STICK"},
    {kStickYAxis, kStickY, "STICK"},
};

enum class Device { kKeyboard, kPad };

// The names of every input of the device that raises the action, in table
// order (keys and buttons first, then analog inputs).
inline std::vector<std::string> namesFor(Device device, int action) {
    std::vector<std::string> names;
    const auto collect = [&](const auto& table) {
        for (const Binding& b : table) {
            if (b.action == action) {
                names.push_back(b.name);
            }
        }
    };
    if (device == Device::kKeyboard) {
        collect(kKeys);
    } else {
        collect(kButtons);
        collect(kAnalogs);
    }
    return names;
}

// "W A S D" or "STICK": how the device moves the hero. The keyboard's four
// move keys in up, left, down, right order; the pad moves with its stick.
inline std::string moveNames(Device device) {
    if (device == Device::kPad) {
        return namesFor(device, kStickX).front();
    }
    std::string text;
    for (int action : {kUp, kLeft, kDown, kRight}) {
        for (const std::string& name : namesFor(device, action)) {
            text += (text.empty() ? "" : " ") + name;
        }
    }
    return text;
}

// "SPACE / RT": every input of the device that raises the action.
inline std::string joinedNames(Device device, int action) {
    std::string text;
    for (const std::string& name : namesFor(device, action)) {
        text += (text.empty() ? "" : " / ") + name;
    }
    return text;
}

struct ControlLine {
    int action;  // kUp stands for the four move actions
    int alsoAction;  // another action the line names the inputs of, or -1
    const char* does;
    int heldAction = -1;  // held while the line's inputs are pressed, or -1
};

// The lines of the controls pages, in their order. P and START skip a
// cutscene and pause play, ESC only pauses. The dash is a direction pressed
// while the guard is held.
inline constexpr ControlLine kControlLines[] = {
    {kUp, -1, "move"},
    {kWeakAttack, -1, "weak attack"},
    {kStrongAttack, -1, "strong attack"},
    {kGuard, -1, "guard"},
    {kUp, -1, "dash", kGuard},
    {kRevolver, -1, "revolver"},
    {kSkip, kPause, "pause"},
};

// "SPACE  guard", "SPACE + W A S D  dash": one line of a device's controls page.
inline std::string controlLine(Device device, const ControlLine& line) {
    std::string keys = line.action == kUp ? moveNames(device) : joinedNames(device, line.action);
    if (line.alsoAction >= 0) {
        const std::string more = joinedNames(device, line.alsoAction);
        if (!more.empty()) {
            keys += " / " + more;
        }
    }
    if (line.heldAction >= 0) {
        keys = joinedNames(device, line.heldAction) + " + " + keys;
    }
    return keys + "  " + line.does;
}

}  // namespace input_bindings
