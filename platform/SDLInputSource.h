#pragma once

#include "platform/IInputSource.h"

#include <vector>

union SDL_Event;
struct _SDL_GameController;

// Keyboard and first game controller over SDL. The key state is a table of
// our own fed from the window's key events (so pushed events count too); the
// pad is SDL's game controller, opened and dropped as it is plugged in and out.
// Besides the state, every key and pad button that went down since the last
// poll is remembered, and so is every pull of a trigger and push of the stick
// (from the pad's axis events), so a tap shorter than a frame is not lost.
class CSDLInputSource : public IInputSource {
public:
    CSDLInputSource();
    ~CSDLInputSource() override;
    CSDLInputSource(const CSDLInputSource&) = delete;
    CSDLInputSource& operator=(const CSDLInputSource&) = delete;

    bool init();
    void shutdown();
    void handleEvent(const SDL_Event& event);
    // The window's event pump has handled every event it had.
    void endEvents() { settleStick(); }
    // Queues a key event as if the key were pressed or released (or, with
    // repeat, the system's key repeat of a held key); it reaches the key table
    // at the next event pump. Keys without a mapping are ignored.
    void injectKey(int virtualKey, bool down, bool repeat = false);
    // Queues the window losing the keyboard focus (every key then reads up).
    void injectFocusLoss();

    bool isKeyDown(int virtualKey) const override;
    bool wasKeyPressed(int virtualKey) const override;
    void endPoll() override;
    bool getPadState(PadState& out) override;
    void setRumble(std::uint16_t low, std::uint16_t high) override;

private:
    void openFirstPad();

    std::vector<bool> keys_;         // by SDL scancode
    std::vector<bool> keyPresses_;   // by SDL scancode, since the last poll
    std::uint16_t padPresses_ = 0;   // pad button bits, since the last poll
    // The analog inputs as their events left them, and their pulls and
    // pushes since the last poll (PadState says what each means).
    struct Analog {
        std::uint8_t trigger[2] = {0, 0};  // left, right
        bool pulling[2] = {false, false};  // a pull from rest, begun since the poll, goes on
        std::uint8_t pull[2] = {0, 0};
        std::int16_t x = 0;
        std::int16_t y = 0;
        bool out = false;  // outside the dead zone
        // The stick's two axes come as events of their own, so a turn from
        // right to up passes the centre between them. An event that brings
        // the stick inside is taken as a return to the centre only when no
        // event of the same moment takes it out again, or the events of the
        // pump end: until then `inside` holds that moment.
        bool inside = false;
        std::uint32_t insideStamp = 0;
        bool pushing = false;  // a push out of the dead zone, begun since the poll, goes on
        bool pushed = false;
        std::int16_t pushedX = 0;
        std::int16_t pushedY = 0;
    };
    void onAxis(int axis, int value, std::uint32_t stamp);
    // Ends the stick's stay inside the dead zone that its last event began
    // (see Analog::inside).
    void settleStick();
    Analog analog_;
    _SDL_GameController* pad_ = nullptr;
    int padInstance_ = -1;
    bool initialised_ = false;
};
