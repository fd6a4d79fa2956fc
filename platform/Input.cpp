/*
 * Turns keys, pad buttons and pad analog inputs read from an IInputSource into the numbered
 * actions, rebuilt from nothing on each poll. The constructor fills three maps from the binding
 * tables. Each poll clears every action, raises actions from keys, then buttons, then triggers and
 * stick axes, and derives the four direction actions from the stick's angle. It then ages held
 * times and ends the source's poll. The query methods only read what the last poll left. Rumble
 * runs until the dt summed by polls passes its duration.
 */
#include "platform/Input.h"

#include "platform/IInputSource.h"
#include "platform/InputBindings.h"

#include <cmath>

namespace {

// Bounds of |angle| between the stick's eight directions.
constexpr float kOctant1 = 0.3926991f;  // pi/8
// The direction tests below compare |angle| with these: up up to 3 pi/8, a side from pi/8 to 7
// pi/8, down past 5 pi/8, so diagonals raise two actions.
constexpr float kOctant3 = 1.1780972f;  // 3 pi/8
constexpr float kOctant5 = 1.9634954f;  // 5 pi/8
constexpr float kOctant7 = 2.7488935f;  // 7 pi/8

using input_bindings::kDown;
using input_bindings::kLeft;
using input_bindings::kRight;
using input_bindings::kStickX;
using input_bindings::kStickY;
using input_bindings::kUp;

}  // namespace

// A map keeps one action per input, so a later table row for the same key, mask or analog index
// replaces an earlier one; several inputs may still raise one action.
CInput::CInput() {
    for (const input_bindings::Binding& b : input_bindings::kKeys) {
        keyMap_[b.input] = b.action;
    }
    for (const input_bindings::Binding& b : input_bindings::kButtons) {
        buttonMap_[b.input] = b.action;
    }
    for (const input_bindings::Binding& b : input_bindings::kAnalogs) {
        analogMap_[b.input] = b.action;
    }
}

bool CInput::isDown(int action) const {
    // Action numbers outside 0..kActionCount-1 read as up instead of indexing past actions_.
    return action >= 0 && action < kActionCount && actions_[action].down;
}

bool CInput::isPressed(int action) const {
    // wasDown with freshPress covers an input let go and pressed again between polls. A tap that
    // began and ended between polls leaves down true through pressFresh and wasDown false, so it
    // counts.
    return action >= 0 && action < kActionCount && actions_[action].down &&
           (!actions_[action].wasDown || actions_[action].freshPress);
}

float CInput::getValue(int action) const {
    return action >= 0 && action < kActionCount ? actions_[action].value : 0.0f;
}

float CInput::getHeldTime(int action) const {
    return action >= 0 && action < kActionCount ? actions_[action].heldTime : 0.0f;
}

void CInput::startRumble(float seconds, float strength) {
    // Strength 0.5 gives 32767.5, truncated to 32767 below. Negative strength and NaN fail the
    // test and become 0, and anything above 1 clamps to 65535.
    float speed = strength * 65535.0f;
    if (!(speed > 0.0f)) {
        speed = 0.0f;  // also NaN
    } else if (speed > 65535.0f) {
        speed = 65535.0f;
    }
    const auto motor = static_cast<std::uint16_t>(speed);
    if (source_ != nullptr) {
        source_->setRumble(motor, motor);
    }
    // The timer runs even without a source, so poll still ends the rumble after its duration.
    rumbleElapsed_ = 0.0f;
    rumbleDuration_ = seconds;
    rumbleActive_ = true;
}

void CInput::stopRumble() {
    if (source_ != nullptr) {
        source_->setRumble(0, 0);
    }
    rumbleElapsed_ = 0.0f;
    rumbleDuration_ = 0.0f;
    rumbleActive_ = false;
}

// Takes an action number from the binding maps. A later press of the same action in one poll
// overwrites the value.
void CInput::press(int action, float value) {
    actions_[action].down = true;
    actions_[action].value = value;
}

void CInput::pressFresh(int action, float value) {
    press(action, value);
    actions_[action].freshPress = true;
}

void CInput::poll(float dt) {
    // Clearing first means an action is down only if some input raised it in this poll, while
    // wasDown keeps the previous poll for isPressed and heldTime.
    for (Action& a : actions_) {
        a.wasDown = a.down;
        a.down = false;
        a.freshPress = false;
        a.value = 0.0f;
    }
    if (enabled_ && source_ != nullptr) {
        for (const auto& [key, action] : keyMap_) {
            if (source_->wasKeyPressed(key)) {
                pressFresh(action, 1.0f);
            } else if (source_->isKeyDown(key)) {
                press(action, 1.0f);
            }
        }
        PadState pad;
        if (source_->getPadState(pad)) {
            // A square dead zone: the stick is centred only when both axes lie within plus or
            // minus kStickDeadZone.
            auto centred = [](int x, int y) {
                return x >= -kStickDeadZone && x <= kStickDeadZone && y >= -kStickDeadZone &&
                       y <= kStickDeadZone;
            };
            int x = pad.leftX;
            int y = pad.leftY;
            // A push out of the dead zone and back between two polls counts
            // where it went furthest.
            if (centred(x, y)) {
                x = pad.leftStickPushed ? pad.pushedX : 0;
                y = pad.leftStickPushed ? pad.pushedY : 0;
                if (centred(x, y)) {
                    x = 0;
                    y = 0;
                }
            }
            // Fresh only when the source flagged a push since the last poll and the stick, or its
            // pushed extreme, ended outside the dead zone.
            const bool stickFresh = pad.leftStickPushed && (x != 0 || y != 0);
            for (const auto& [mask, action] : buttonMap_) {
                if ((pad.pressedButtons & mask) != 0) {
                    pressFresh(action, 1.0f);
                } else if ((pad.buttons & mask) != 0) {
                    press(action, 1.0f);
                }
            }
            // A trigger pulled from rest since the last poll counts as a new
            // pull, at what it holds now or, let go since, at its furthest.
            auto trigger = [](std::uint8_t now, std::uint8_t pull) {
                // Full trigger 255 gives 1.0. A trigger let go with a pull of 128 gives 128/255,
                // about 0.502.
                return static_cast<float>(now != 0 ? now : pull) / 255.0f;
            };
            // Indexed by the Analog enum, the indices analogMap_ holds.
            const float analog[4] = {trigger(pad.rightTrigger, pad.rightTriggerPull),
                                     trigger(pad.leftTrigger, pad.leftTriggerPull),
                                     static_cast<float>(x) / 32767.0f,
                                     static_cast<float>(y) / 32767.0f};
            const bool fresh[4] = {pad.rightTriggerPull != 0, pad.leftTriggerPull != 0,
                                   stickFresh, stickFresh};
            for (const auto& [input, action] : analogMap_) {
                // Skipping zero keeps an input at rest from marking its action down, or from
                // overwriting a value a key set. For example, SPACE sets kGuard to 1.0 while RT is
                // at rest.
                if (analog[input] == 0.0f) {
                    continue;
                }
                if (fresh[input]) {
                    pressFresh(action, analog[input]);
                } else {
                    press(action, analog[input]);
                }
            }
            if (actions_[kStickX].down || actions_[kStickY].down) {
                // 0 is up, positive angles turn left.
                const float a = std::atan2(-actions_[kStickX].value, actions_[kStickY].value);
                const int side = a >= 0.0f ? kLeft : kRight;
                const float m = std::fabs(a);
                auto direction = [&](int action) {
                    if (stickFresh) {
                        pressFresh(action, 1.0f);
                    } else {
                        press(action, 1.0f);
                    }
                };
                if (m <= kOctant3) {
                    direction(kUp);
                }
                if (m > kOctant1 && m <= kOctant7) {
                    direction(side);
                }
                if (m > kOctant5) {
                    direction(kDown);
                }
            }
        }
        // An action held across polls without a new press adds dt, and a first or fresh press
        // restarts at 0. Three polls of 0.016 s give 0, 0.016, 0.032. Actions not down keep their
        // last value.
        for (Action& a : actions_) {
            if (a.down) {
                a.heldTime = a.wasDown && !a.freshPress ? a.heldTime + dt : 0.0f;
            }
        }
    }
    // Presses made while the input was disabled are dropped with the rest.
    if (source_ != nullptr) {
        // Runs after every wasKeyPressed read of this poll, since the source clears its record of
        // presses here.
        source_->endPoll();
    }
    if (rumbleActive_) {
        // Stops on the first poll whose summed dt passes the duration. A 0.5 s rumble at dt 0.2
        // stops on the third poll, at 0.6.
        rumbleElapsed_ += dt;
        if (rumbleElapsed_ > rumbleDuration_) {
            stopRumble();
        }
    }
}

int CInput::keyForAction(int action) const {
    // keyMap_ iterates in key order, so with several keys on one action the lowest key code wins.
    for (const auto& [key, mapped] : keyMap_) {
        if (mapped == action) {
            return key;
        }
    }
    return 0;
}

// With several buttons on one action the lowest mask wins, and 0 means the action has no button.
int CInput::buttonForAction(int action) const {
    for (const auto& [mask, mapped] : buttonMap_) {
        if (mapped == action) {
            return mask;
        }
    }
    return 0;
}
