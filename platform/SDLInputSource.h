#pragma once

#include "platform/IInputSource.h"

#include <vector>

union SDL_Event;
struct _SDL_GameController;

// Keyboard and first game controller over SDL. The key state is a table of
// our own fed from the window's key events (so pushed events count too); the
// pad is SDL's game controller, opened and dropped as it is plugged in and out.
// Besides the state, every key and pad button that went down since the last
// poll is remembered, so a tap shorter than a frame is not lost.
class CSDLInputSource : public IInputSource {
public:
    CSDLInputSource();
    ~CSDLInputSource() override;
    CSDLInputSource(const CSDLInputSource&) = delete;
    CSDLInputSource& operator=(const CSDLInputSource&) = delete;

    bool init();
    void shutdown();
    void handleEvent(const SDL_Event& event);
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
    _SDL_GameController* pad_ = nullptr;
    int padInstance_ = -1;
    bool initialised_ = false;
};
