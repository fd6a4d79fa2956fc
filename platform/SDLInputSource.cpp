/*
 * Turns SDL keyboard, game-controller and window events into state that is read once per poll.
 * handleEvent updates held keys, the key and button presses seen since the last poll, and the
 * first pad's trigger and left-stick history; getPadState combines that history with pad readings
 * taken live from SDL. Every event must go through handleEvent between polls, and endPoll must run
 * after each read: it clears the presses and the trigger-pull and stick-push records, so the next
 * poll sees only new ones. Only one pad is open at a time, and when it is removed the next game
 * controller found is opened. injectKey and injectFocusLoss push synthetic events onto SDL's event
 * queue.
 */
#include "platform/SDLInputSource.h"

#include "base/Log.h"
#include "platform/SDLPadButtons.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The scancodes a virtual key stands for (0 ends the list).
struct KeyScancodes {
    int virtualKey;
    // The second code is SDL_SCANCODE_UNKNOWN when a key has only one scancode.
    SDL_Scancode codes[2];
};

const KeyScancodes kKeys[] = {
    {kVkReturn, {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}},
    {kVkEscape, {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_UNKNOWN}},
    {kVkSpace, {SDL_SCANCODE_SPACE, SDL_SCANCODE_UNKNOWN}},
    {kVkLeft, {SDL_SCANCODE_LEFT, SDL_SCANCODE_UNKNOWN}},
    {kVkUp, {SDL_SCANCODE_UP, SDL_SCANCODE_UNKNOWN}},
    {kVkRight, {SDL_SCANCODE_RIGHT, SDL_SCANCODE_UNKNOWN}},
    {kVkDown, {SDL_SCANCODE_DOWN, SDL_SCANCODE_UNKNOWN}},
};

// Uppercase letters and the digits 1 to 9 map onto contiguous scancode ranges, for example 'C'
// gives SDL_SCANCODE_A + 2. '0' is handled on its own because its scancode follows 9 rather than
// coming before 1.
SDL_Scancode firstScancode(int virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - 'A'));
    }
    if (virtualKey >= '1' && virtualKey <= '9') {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (virtualKey - '1'));
    }
    if (virtualKey == '0') {
        return SDL_SCANCODE_0;
    }
    for (const KeyScancodes& k : kKeys) {
        if (k.virtualKey == virtualKey) {
            return k.codes[0];
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

// Only keys in the table can have a second scancode, such as keypad Enter for Return.
SDL_Scancode secondScancode(int virtualKey) {
    for (const KeyScancodes& k : kKeys) {
        if (k.virtualKey == virtualKey) {
            return k.codes[1];
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

std::int16_t flipAxis(Sint16 value) {
    // SDL's Y grows downwards; the pad state's grows upwards.
    return static_cast<std::int16_t>(value == -32768 ? 32767 : -value);
}

// Triggers come as 0..32767.
std::uint8_t triggerByte(int value) {
    // Rounds to the nearest value: 32767 gives 255, and 16384 gives 4194303 / 32767 = 128.
    return static_cast<std::uint8_t>(value <= 0 ? 0 : (value * 255 + 16383) / 32767);
}

// The dead zone is a square: the stick is inside only while both axes are within
// kPadStickDeadZone.
bool outsideDeadZone(int x, int y) {
    return x < -kPadStickDeadZone || x > kPadStickDeadZone || y < -kPadStickDeadZone ||
           y > kPadStickDeadZone;
}

// The larger of the two axes, used to compare how far two stick pushes went.
int reach(int x, int y) {
    return std::max(std::abs(x), std::abs(y));
}

}  // namespace

CSDLInputSource::CSDLInputSource()
    : keys_(SDL_NUM_SCANCODES, false), keyPresses_(SDL_NUM_SCANCODES, false) {}

CSDLInputSource::~CSDLInputSource() {
    shutdown();
}

bool CSDLInputSource::init() {
    if (initialised_) {
        return true;
    }
    // The offscreen driver never gives the window focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        LOG_WARNING("input", "no game controller support: %s", SDL_GetError());
        // On failure init returns false and leaves initialised_ unset, so it can be tried again.
        return false;
    }
    initialised_ = true;
    // Picks up a pad already connected at start; pads connected later arrive through
    // SDL_CONTROLLERDEVICEADDED.
    openFirstPad();
    return true;
}

void CSDLInputSource::shutdown() {
    if (pad_ != nullptr) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
        padInstance_ = -1;
    }
    if (initialised_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        initialised_ = false;
    }
}

void CSDLInputSource::openFirstPad() {
    // Only one pad is kept, and none can be opened before init succeeds.
    if (pad_ != nullptr || !initialised_) {
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            pad_ = SDL_GameControllerOpen(i);
            if (pad_ != nullptr) {
                // Events name pads by instance id, not by device index, so the instance id is what
                // filters them.
                padInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
                LOG_INFO("input", "pad: %s", SDL_GameControllerName(pad_));
                return;
            }
        }
    }
}

void CSDLInputSource::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = event.key.keysym.scancode;
            // Code 0, the unknown scancode, is skipped.
            if (code > 0 && code < SDL_NUM_SCANCODES) {
                const auto at = static_cast<std::size_t>(code);
                // The system's key repeat is no new press.
                if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && !keys_[at]) {
                    keyPresses_[at] = true;
                }
                // The held state follows every event, while a press is recorded only on a change
                // from up to down.
                keys_[at] = event.type == SDL_KEYDOWN;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
            if (pad_ != nullptr && event.cbutton.which == padInstance_) {
                for (const SDLPadButtonBit& b : kSDLPadButtons) {
                    if (event.cbutton.button == b.button) {
                        // Presses from the open pad add up until endPoll; releases are not tracked
                        // because getPadState reads held buttons live.
                        padPresses_ = static_cast<std::uint16_t>(padPresses_ | b.bit);
                    }
                }
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (pad_ != nullptr && event.caxis.which == padInstance_) {
                onAxis(event.caxis.axis, event.caxis.value, event.caxis.timestamp);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            openFirstPad();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Removing the open pad clears its presses and analog history, then tries to open
            // another pad.
            if (pad_ != nullptr && event.cdevice.which == padInstance_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                padInstance_ = -1;
                padPresses_ = 0;
                analog_ = Analog{};
                openFirstPad();
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases are not delivered to an unfocused window.
                keys_.assign(keys_.size(), false);
            }
            break;
        default:
            break;
    }
}

void CSDLInputSource::injectKey(int virtualKey, bool down, bool repeat) {
    const SDL_Scancode code = firstScancode(virtualKey);
    // Virtual keys with no scancode are dropped without pushing an event.
    if (code == SDL_SCANCODE_UNKNOWN) {
        return;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
}

void CSDLInputSource::injectFocusLoss() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

bool CSDLInputSource::isKeyDown(int virtualKey) const {
    const SDL_Scancode first = firstScancode(virtualKey);
    const SDL_Scancode second = secondScancode(virtualKey);
    // A virtual key counts as down when either of its scancodes is down.
    return (first != SDL_SCANCODE_UNKNOWN && keys_[first]) ||
           (second != SDL_SCANCODE_UNKNOWN && keys_[second]);
}

bool CSDLInputSource::wasKeyPressed(int virtualKey) const {
    const SDL_Scancode first = firstScancode(virtualKey);
    const SDL_Scancode second = secondScancode(virtualKey);
    return (first != SDL_SCANCODE_UNKNOWN && keyPresses_[first]) ||
           (second != SDL_SCANCODE_UNKNOWN && keyPresses_[second]);
}

// A trigger's pull records the highest value reached since it left zero. It is kept after release
// until endPoll: for example, a trigger going 0, 100, 200, 50, 0 leaves a pull of 200.
void CSDLInputSource::onAxis(int axis, int value, std::uint32_t stamp) {
    Analog& a = analog_;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        const int side = axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? 1 : 0;
        const std::uint8_t now = triggerByte(value);
        if (a.trigger[side] == 0 && now != 0) {
            a.pulling[side] = true;
        }
        if (now == 0) {
            a.pulling[side] = false;
        } else if (a.pulling[side]) {
            a.pull[side] = std::max(a.pull[side], now);
        }
        a.trigger[side] = now;
        return;
    }
    // The right stick has no history; getPadState reads it live.
    if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) {
        return;
    }
    if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
        a.x = static_cast<std::int16_t>(value);
    } else {
        a.y = flipAxis(static_cast<Sint16>(value));
    }
    // Inside the dead zone after being out, only the moment of return is recorded; settling
    // happens later, so that the other axis of the same instant can still carry the stick out
    // again.
    if (!outsideDeadZone(a.x, a.y)) {
        if (a.out && !a.inside) {
            a.inside = true;
            a.insideStamp = stamp;
        }
        return;
    }
    // A later-stamped event after the return means the stick really rested in the dead zone, so
    // the old push ends and a new one begins. An equal stamp means the dead-zone moment came from
    // the other axis updating at the same instant, and the push goes on.
    if (a.inside && stamp != a.insideStamp) {
        settleStick();
    }
    a.inside = false;
    if (!a.out) {
        a.out = true;
        a.pushing = true;
    }
    // pushedX and pushedY keep the point of the push that went furthest by reach; pushed stays set
    // until endPoll.
    if (a.pushing && (!a.pushed || reach(a.x, a.y) > reach(a.pushedX, a.pushedY))) {
        a.pushed = true;
        a.pushedX = a.x;
        a.pushedY = a.y;
    }
}

// Applies a pending return to the dead zone, so the next move out of it starts a new push.
void CSDLInputSource::settleStick() {
    if (analog_.inside) {
        analog_.inside = false;
        analog_.out = false;
        analog_.pushing = false;
    }
}

void CSDLInputSource::endPoll() {
    // Settling first makes a stick resting in the dead zone count as returned before the records
    // are cleared.
    settleStick();
    keyPresses_.assign(keyPresses_.size(), false);
    padPresses_ = 0;
    // A pull or push still going on at the poll has been seen; only one that
    // begins after it is new.
    analog_.pulling[0] = false;
    analog_.pulling[1] = false;
    analog_.pull[0] = 0;
    analog_.pull[1] = 0;
    analog_.pushing = false;
    analog_.pushed = false;
}

bool CSDLInputSource::getPadState(PadState& out) {
    if (pad_ == nullptr) {
        return false;
    }
    // Settles first so a return to the dead zone takes effect before the push record is read.
    settleStick();
    PadState state;
    for (const SDLPadButtonBit& b : kSDLPadButtons) {
        if (SDL_GameControllerGetButton(pad_, b.button) != 0) {
            state.buttons = static_cast<std::uint16_t>(state.buttons | b.bit);
        }
    }
    // Presses since the last endPoll, while buttons holds what is down right now.
    state.pressedButtons = padPresses_;
    auto trigger = [this](SDL_GameControllerAxis axis) {
        return triggerByte(SDL_GameControllerGetAxis(pad_, axis));
    };
    state.leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state.rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The stick and trigger values are read live from SDL, with Y flipped so that up is positive.
    state.leftX = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX);
    state.leftY = flipAxis(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    state.rightX = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTX);
    state.rightY = flipAxis(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_RIGHTY));
    // The peaks and the push since the last endPoll, gathered from events by onAxis.
    state.leftTriggerPull = analog_.pull[0];
    state.rightTriggerPull = analog_.pull[1];
    state.leftStickPushed = analog_.pushed;
    state.pushedX = analog_.pushedX;
    state.pushedY = analog_.pushedY;
    out = state;
    return true;
}

void CSDLInputSource::setRumble(std::uint16_t low, std::uint16_t high) {
    if (pad_ != nullptr) {
        // Lasts until changed; the input actions time it themselves.
        SDL_GameControllerRumble(pad_, low, high, SDL_HAPTIC_INFINITY);
    }
}
