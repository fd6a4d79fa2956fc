#pragma once

#include "platform/IInputSource.h"

#include <cstdint>

struct _SDL_Joystick;

// A software game pad that SDL sees as a plugged-in controller: the test
// driver and the tests press pad buttons and move the stick with it. The
// input source picks it up (and drops it) through its hot-plug events.
class CSDLVirtualPad {
public:
    CSDLVirtualPad() = default;
    ~CSDLVirtualPad();
    CSDLVirtualPad(const CSDLVirtualPad&) = delete;
    CSDLVirtualPad& operator=(const CSDLVirtualPad&) = delete;

    bool attach();
    void detach();
    bool isAttached() const { return joystick_ != nullptr; }
    // Only the buttons in the mask are down afterwards.
    void setButtons(std::uint16_t buttons);
    // The pad state's ranges: sticks with +Y up, triggers 0..255.
    void setLeftStick(std::int16_t x, std::int16_t y);
    void setTriggers(std::uint8_t left, std::uint8_t right);

private:
    _SDL_Joystick* joystick_ = nullptr;
    int index_ = -1;
    bool subsystem_ = false;
};
