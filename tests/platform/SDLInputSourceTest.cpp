#include "platform/Input.h"
#include "platform/SDLInputSource.h"
#include "platform/SDLVirtualPad.h"
#include "platform/SDLWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A small window whose event pump feeds the source.
testing::AssertionResult openPumpingInto(CSDLWindow& window, CSDLInputSource& source) {
    window.setInputSink(&source);
    WindowDesc desc;
    desc.width = 32;
    desc.height = 32;
    if (!window.open(desc)) {
        return testing::AssertionFailure() << window.lastError();
    }
    return testing::AssertionSuccess();
}

}  // namespace

// Key events reach our own key table through the window's event pump, also
// when they were pushed rather than typed.
TEST(SDLInputSourceTest, InjectedKeysGoThroughTheEventPump) {
    CSDLWindow window;
    CSDLInputSource input;
    ASSERT_TRUE(openPumpingInto(window, input));
    input.init();
    PadState pad;
    EXPECT_FALSE(input.getPadState(pad)) << "no pad is connected in the test";
    input.setRumble(65535, 65535);

    struct Row {
        const char* fault;
        int key;
    };
    const Row kRows[] = {
        {"letters map to their scancodes", 'P'},
        {"return", kVkReturn},
        {"arrow keys", kVkLeft},
        {"space", kVkSpace},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        input.injectKey(row.key, true);
        EXPECT_FALSE(input.isKeyDown(row.key)) << "the table changes at the pump";
        EXPECT_TRUE(window.pumpEvents());
        EXPECT_TRUE(input.isKeyDown(row.key));
        EXPECT_FALSE(input.isKeyDown('Q'));
        input.injectKey(row.key, false);
        window.pumpEvents();
        EXPECT_FALSE(input.isKeyDown(row.key));
    }
    input.shutdown();
    window.close();
}

// A window that loses the focus never hears of the keys released meanwhile:
// a key held at that moment must not stay down for ever.
TEST(SDLInputSourceTest, LosingTheFocusReleasesHeldKeys) {
    CSDLWindow window;
    CSDLInputSource input;
    ASSERT_TRUE(openPumpingInto(window, input));
    input.injectKey('W', true);
    window.pumpEvents();
    ASSERT_TRUE(input.isKeyDown('W'));
    input.injectFocusLoss();
    EXPECT_TRUE(window.pumpEvents()) << "losing the focus does not end the game";
    EXPECT_FALSE(input.isKeyDown('W'));
    window.close();
}

TEST(SDLInputSourceTest, PadIsPluggedInReadAndUnplugged) {
    CSDLWindow window;
    CSDLInputSource input;
    ASSERT_TRUE(openPumpingInto(window, input));
    input.init();
    PadState pad;
    ASSERT_FALSE(input.getPadState(pad));

    CSDLVirtualPad virtualPad;
    ASSERT_TRUE(virtualPad.attach());
    window.pumpEvents();
    ASSERT_TRUE(input.getPadState(pad)) << "a pad plugged in while running is opened";

    struct Row {
        const char* fault;
        std::uint16_t buttons;
        std::int16_t x;
        std::int16_t y;
        std::uint8_t rightTrigger;
    };
    const Row kRows[] = {
        {"buttons map to their bits", kPadB | kPadStart | kPadDpadLeft, 0, 0, 0},
        {"stick up is positive", 0, 0, 20000, 0},
        {"stick down and left", kPadA, -20000, -20000, 0},
        {"trigger scale", 0, 0, 0, 255},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        virtualPad.setButtons(row.buttons);
        virtualPad.setLeftStick(row.x, row.y);
        virtualPad.setTriggers(0, row.rightTrigger);
        window.pumpEvents();
        ASSERT_TRUE(input.getPadState(pad));
        EXPECT_EQ(pad.buttons, row.buttons);
        EXPECT_EQ(pad.leftX, row.x);
        EXPECT_EQ(pad.leftY, row.y);
        EXPECT_EQ(pad.rightTrigger, row.rightTrigger);
    }
    input.setRumble(65535, 65535);  // a virtual pad cannot rumble; must not fail

    virtualPad.detach();
    window.pumpEvents();
    EXPECT_FALSE(input.getPadState(pad)) << "an unplugged pad is dropped";
    input.shutdown();
}

namespace {

// A window whose event pump feeds the source, a virtual pad plugged in and
// seen by the source, and the game's input polling it: what the scripts of
// presses between polls play on.
struct PolledPad {
    CSDLWindow window;
    CSDLInputSource source;
    CSDLVirtualPad virtualPad;
    CInput input;

    void open() {
        ASSERT_TRUE(openPumpingInto(window, source));
        source.init();
        ASSERT_TRUE(virtualPad.attach());
        window.pumpEvents();
        PadState pad;
        ASSERT_TRUE(source.getPadState(pad));
        input.setSource(&source);
    }
    // The pad unplugged while the window still pumps its events.
    void close() {
        virtualPad.detach();
        window.pumpEvents();
        source.shutdown();
    }
};

}  // namespace

// A slow frame must not swallow a tap: a key or pad button that went down and
// up again between two polls is seen pressed by the next poll, once; a held
// one is pressed at its first poll only, whatever the system's key repeat
// sends meanwhile. Script: 'd' down, 'u' up, 'r' a key repeat, '|' the
// frame's event pump and poll; the expectations hold one letter per poll.
TEST(SDLInputSourceTest, TapsBetweenPollsAreSeenOnceAndHeldKeysAreNotRepeated) {
    PolledPad rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());

    struct Row {
        const char* fault;
        const char* script;
        const char* pressed;  // '1' when the action is newly pressed at that poll
        const char* down;
    };
    const Row kRows[] = {
        {"a tap between two polls is lost", "du|||", "100", "100"},
        {"a held input is pressed again", "d|r|r|u|", "1000", "1110"},
        {"a release and press between polls is missed", "d|ud|u|", "110", "110"},
    };
    struct Device {
        const char* name;
        bool pad;
    };
    // The virtual pad only reports its buttons at an event pump, so each of
    // its changes is pumped at once; the poll still comes only at '|'.
    for (const Device device : {Device{"keyboard J", false}, Device{"pad A", true}}) {
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(device.name) + ": " + row.fault);
            std::string pressed;
            std::string down;
            for (const char* c = row.script; *c != '\0'; ++c) {
                if (*c == '|') {
                    rig.window.pumpEvents();
                    rig.input.poll(1.0f / 11.0f);
                    pressed += rig.input.isPressed(7) ? '1' : '0';
                    down += rig.input.isDown(7) ? '1' : '0';
                } else if (device.pad) {
                    if (*c != 'r') {
                        rig.virtualPad.setButtons(*c == 'd' ? kPadA : 0);
                        rig.window.pumpEvents();
                    }
                } else {
                    rig.source.injectKey('J', *c != 'u', *c == 'r');
                }
            }
            EXPECT_EQ(pressed, row.pressed);
            EXPECT_EQ(down, row.down);
        }
    }
    rig.close();
}

// The right trigger and the stick, through SDL's own pad events: a pull or a
// push made and undone between two polls counts once at the next poll, one
// held counts at its first poll only, and the stick's two axes moved in one
// step are one move (a turn from right to up that passes no centre is no new
// push). Script: 'p' pull the trigger, 'r' release it, 'u' stick up (a
// little right), 'x' stick right (a little up), 'c' stick centred, '|' the
// frame's poll.
TEST(SDLInputSourceTest, TriggerPullsAndStickPushesBetweenPollsAreSeenOnce) {
    PolledPad rig;
    ASSERT_NO_FATAL_FAILURE(rig.open());

    struct Row {
        const char* fault;
        const char* script;
        int action;
        const char* pressed;  // '1' when the action is newly pressed at that poll
    };
    const Row kRows[] = {
        {"a pull between two polls was lost", "pr|||", 9, "100"},
        {"a held trigger was pressed again", "p|||r|", 9, "1000"},
        {"a release and pull between polls was missed", "p|rp|r|", 9, "110"},
        {"a flick up between two polls was lost", "uc||", 2, "10"},
        {"a flick showed no stick value", "uc||", 5, "10"},
        {"a held stick was pressed again", "u|||c|", 2, "1000"},
        {"a stick let go and pushed again between polls was missed", "u|cu|c|", 2, "110"},
        // Judged one axis at a time, it passed the centre on its way.
        {"a turn from right to up was a new push", "x|u|c|", 4, "100"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        std::string pressed;
        for (const char* c = row.script; *c != '\0'; ++c) {
            switch (*c) {
                case '|':
                    rig.window.pumpEvents();
                    rig.input.poll(1.0f / 11.0f);
                    pressed += rig.input.isPressed(row.action) ? '1' : '0';
                    break;
                case 'p':
                case 'r':
                    rig.virtualPad.setTriggers(0, *c == 'p' ? 255 : 0);
                    rig.window.pumpEvents();
                    break;
                default:
                    rig.virtualPad.setLeftStick(*c == 'x' ? 30000 : *c == 'u' ? 2000 : 0,
                                                *c == 'u' ? 30000 : *c == 'x' ? 2000 : 0);
                    rig.window.pumpEvents();
                    break;
            }
        }
        EXPECT_EQ(pressed, row.pressed);
    }
    rig.close();
}
