#include "platform/SDLVirtualPad.h"

#include "core/Log.h"

#include <SDL.h>

namespace {

struct ButtonBit {
    SDL_GameControllerButton button;
    std::uint16_t bit;
};

const ButtonBit kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_X, kPadX},
    {SDL_CONTROLLER_BUTTON_Y, kPadY},
};

}  // namespace

CSDLVirtualPad::~CSDLVirtualPad() {
    detach();
}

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
        detach();
        return false;
    }
    setTriggers(0, 0);
    return true;
}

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
    for (const ButtonBit& b : kButtons) {
        SDL_JoystickSetVirtualButton(joystick_, b.button, (buttons & b.bit) != 0 ? 1 : 0);
    }
}

void CSDLVirtualPad::setLeftStick(std::int16_t x, std::int16_t y) {
    if (joystick_ == nullptr) {
        return;
    }
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(y == -32768 ? 32767 : -y));
}

void CSDLVirtualPad::setTriggers(std::uint8_t left, std::uint8_t right) {
    if (joystick_ == nullptr) {
        return;
    }
    // SDL reads a virtual pad's trigger axes over their whole range.
    auto axis = [](std::uint8_t v) { return static_cast<Sint16>(v * 65535 / 255 - 32768); };
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, axis(left));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axis(right));
}
