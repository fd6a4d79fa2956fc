#include "platform/SDLInputSource.h"
#include "platform/SDLWindow.h"

#include <gtest/gtest.h>

// Key events reach our own key table through the window's event pump, also
// when they were pushed rather than typed.
TEST(SDLInputSourceTest, InjectedKeysGoThroughTheEventPump) {
    CSDLWindow window;
    CSDLInputSource input;
    window.setInputSink(&input);
    WindowDesc desc;
    desc.width = 32;
    desc.height = 32;
    ASSERT_TRUE(window.open(desc)) << window.lastError();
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
