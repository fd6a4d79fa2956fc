#pragma once

#include <cstdint>

// Virtual key codes of the keys the game maps to actions (the Windows
// numbering the key map is written in).
enum VirtualKey : int {
    kVkReturn = 0x0D,
    kVkEscape = 0x1B,
    kVkSpace = 0x20,
    kVkLeft = 0x25,
    kVkUp = 0x26,
    kVkRight = 0x27,
    kVkDown = 0x28,
    // '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as their characters.
};

// Pad buttons as a bit mask, in the numbering the button map is written in.
enum PadButton : std::uint16_t {
    kPadDpadUp = 0x0001,
    kPadDpadDown = 0x0002,
    kPadDpadLeft = 0x0004,
    kPadDpadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadLeftThumb = 0x0040,
    kPadRightThumb = 0x0080,
    kPadLeftShoulder = 0x0100,
    kPadRightShoulder = 0x0200,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

// Both left-stick axes inside +-this read as centred (a square dead zone).
inline constexpr int kPadStickDeadZone = 7848;

// One snapshot of the first pad. Sticks run -32768..32767 with +Y up;
// triggers 0..255.
struct PadState {
    std::uint16_t buttons = 0;
    // Buttons that went down since the last endPoll, whether or not they are
    // still down: a tap between two polls shows here alone.
    std::uint16_t pressedButtons = 0;
    std::uint8_t leftTrigger = 0;
    std::uint8_t rightTrigger = 0;
    std::int16_t leftX = 0;
    std::int16_t leftY = 0;
    std::int16_t rightX = 0;
    std::int16_t rightY = 0;
    // The same for the analog inputs: the furthest a trigger was pulled by a
    // pull that began at rest since the last endPoll (0 when none began),
    // and the point furthest out of the dead zone of a push of the left
    // stick that began inside it since then, whether or not they still are.
    std::uint8_t leftTriggerPull = 0;
    std::uint8_t rightTriggerPull = 0;
    bool leftStickPushed = false;
    std::int16_t pushedX = 0;
    std::int16_t pushedY = 0;
};

// The keyboard and the first game pad, as the input actions read them.
class IInputSource {
public:
    virtual ~IInputSource() = default;

    virtual bool isKeyDown(int virtualKey) const = 0;
    // The key went down since the last endPoll, whether or not it is still
    // down (a key held since before then, or repeating, does not count).
    virtual bool wasKeyPressed(int virtualKey) const = 0;
    // The input actions have read this poll's state: the presses seen so far
    // are forgotten.
    virtual void endPoll() = 0;
    // False (and the state untouched) when no pad is connected.
    virtual bool getPadState(PadState& out) = 0;
    // Motor speeds 0..65535; ignored without a pad.
    virtual void setRumble(std::uint16_t low, std::uint16_t high) = 0;
};
