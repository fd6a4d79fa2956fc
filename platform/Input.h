#pragma once

#include "platform/IInputSource.h"

#include <map>

// The keyboard and the first pad mapped to 18 numbered actions. Polled once
// per frame after the game state's update, so every reader sees the previous
// poll. Also drives the pad's rumble.
class CInput {
public:
    static constexpr int kActionCount = 18;
    // Both stick axes inside +-this are read as centred (a square dead zone).
    static constexpr int kStickDeadZone = kPadStickDeadZone;

    CInput();

    // The source keys and pad are read from; null reads nothing.
    void setSource(IInputSource* source) { source_ = source; }

    // Also true for one poll after a tap that began and ended between polls.
    bool isDown(int action) const;
    // Down now and not at the previous poll, or one of its inputs went down
    // again since then: a tap between two polls is never lost, however slow
    // the frames, and counts once. So does a pull of a trigger from rest and
    // a push of the stick out of its dead zone.
    bool isPressed(int action) const;
    float getValue(int action) const;
    // Seconds the action has been down.
    float getHeldTime(int action) const;

    // Both motors at strength (clamped to 0..1) for that many seconds.
    void startRumble(float seconds, float strength);
    void stopRumble();
    void enable() { enabled_ = true; }
    void disable() { enabled_ = false; }
    bool isEnabled() const { return enabled_; }

    void poll(float dt);

    // A virtual key mapped to the action, or 0 when only the pad has it.
    int keyForAction(int action) const;
    // A pad button mask mapped to the action, or 0.
    int buttonForAction(int action) const;

private:
    struct Action {
        bool down = false;
        bool wasDown = false;
        bool freshPress = false;  // an input went down since the previous poll
        float value = 0.0f;
        float heldTime = 0.0f;
    };
    void press(int action, float value);
    void pressFresh(int action, float value);

    Action actions_[kActionCount];
    std::map<int, int> keyMap_;     // virtual key -> action
    std::map<int, int> buttonMap_;  // pad button mask -> action
    std::map<int, int> analogMap_;  // 0 right trigger, 1 left trigger, 2 stick X, 3 stick Y
    float rumbleElapsed_ = 0.0f;
    float rumbleDuration_ = 0.0f;
    bool rumbleActive_ = false;
    bool enabled_ = true;
    IInputSource* source_ = nullptr;
};
