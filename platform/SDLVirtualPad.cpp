/*
 * Drives an SDL virtual joystick of controller type. attach starts the controller subsystem and
 * opens the device, and detach undoes whichever of those steps happened. Each setter returns early
 * until attach has succeeded.
 */
#include "platform/SDLVirtualPad.h"

#include "base/Log.h"
#include "platform/SDLPadButtons.h"

#include <SDL.h>

CSDLVirtualPad::~CSDLVirtualPad() {
    detach();
}

// Already attached counts as success, so a second call opens no second device.
bool CSDLVirtualPad::attach() {
    if (joystick_ != nullptr) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LOG_ERROR("input", "virtual pad: %s", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    // A virtual controller's axes and buttons follow SDL's controller order.
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    joystick_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    if (joystick_ == nullptr) {
        LOG_ERROR("input", "virtual pad: %s", SDL_GetError());
        // Undoes the subsystem start and any attached index, so a failed attach leaves nothing
        // open.
        detach();
        return false;
    }
    // Puts both trigger axes at rest (-32768 on SDL's whole range), so the pad starts with no
    // pull.
    setTriggers(0, 0);
    return true;
}

// Each step is guarded and then reset, so a second call does nothing. The device is closed before
// it is detached.
void CSDLVirtualPad::detach() {
    if (joystick_ != nullptr) {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }
    if (index_ >= 0) {
        SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        subsystem_ = false;
    }
}

void CSDLVirtualPad::setButtons(std::uint16_t buttons) {
    if (joystick_ == nullptr) {
        return;
    }
    // Every listed button is written, so one whose bit is clear is released.
    for (const SDLPadButtonBit& b : kSDLPadButtons) {
        SDL_JoystickSetVirtualButton(joystick_, b.button, (buttons & b.bit) != 0 ? 1 : 0);
    }
}

void CSDLVirtualPad::setLeftStick(std::int16_t x, std::int16_t y) {
    if (joystick_ == nullptr) {
        return;
    }
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    // SDL's Y axis grows downward, so Y is negated. -32768 has no positive in Sint16 and becomes
    // 32767.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(y == -32768 ? 32767 : -y));
}

void CSDLVirtualPad::setTriggers(std::uint8_t left, std::uint8_t right) {
    if (joystick_ == nullptr) {
        return;
    }
    // SDL reads a virtual pad's trigger axes over their whole range.
    auto axis = [](std::uint8_t v) { return static_cast<Sint16>(v * 65535 / 255 - 32768); };
    // Maps 0..255 onto -32768..32767: 0 gives -32768, 128 gives 128*257-32768 = 128, and 255 gives
    // 32767.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, axis(left));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axis(right));
}
