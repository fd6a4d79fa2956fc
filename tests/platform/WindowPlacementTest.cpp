/*
 * Checks placeWindow, which takes a requested client rectangle, a window frame and a display's
 * bounds and returns where the client area goes. The returned size always equals the requested
 * one. The position is judged on the outer rectangle, the client area plus its frame. If that
 * rectangle fits, it stays at the requested corner. Otherwise it is pushed just inside the nearer
 * edge, and it goes to the display's own corner when it is larger than the display. A display
 * measured as zero by zero leaves the request unchanged.
 */
#include "platform/IWindow.h"
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every size the options page offers, at the corner the game asks for, on
// the displays players have: it stays at (100, 25) where it fits, and
// otherwise lies wholly on the display, frame and all, as near to that
// corner as it can, against the display's own corner where it is larger.
TEST(WindowPlacementTest, EveryOfferedSizeLiesOnTheDisplay) {
    // The x and y here are 0 because the loop sets them for each display.
    const ScreenRect sizes[] = {{0, 0, 1024, 768},  {0, 0, 1280, 720},  {0, 0, 1366, 768},
                                {0, 0, 1400, 1050}, {0, 0, 1600, 1200}, {0, 0, 1920, 1080},
                                {0, 0, 1920, 1200}};
    struct Display {
        const char* name;
        ScreenRect bounds;
        WindowFrame frame;
    };
    const Display displays[] = {
        {"a 1280x1024 screen", {0, 0, 1280, 1024}, {}},
        {"a laptop with a panel at the top", {0, 27, 1366, 741}, {}},
        {"a full-HD screen with a window frame", {0, 0, 1920, 1080}, {30, 2, 2, 2}},
        {"a second screen right of the first", {1920, 0, 1280, 800}, {24, 1, 1, 1}},
        {"a 4K screen", {0, 0, 3840, 2160}, {30, 2, 2, 2}},
    };
    // The default WindowDesc gives the corner the game asks for. It is added to each display's
    // origin below, so the corner is relative to whichever display is tested.
    const WindowDesc asked;
    for (const Display& d : displays) {
        for (ScreenRect size : sizes) {
            SCOPED_TRACE(std::string(d.name) + ", " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            size.x = d.bounds.x + asked.x;
            size.y = d.bounds.y + asked.y;
            const ScreenRect placed = placeWindow(size, d.frame, d.bounds);
            EXPECT_EQ(placed.width, size.width);
            EXPECT_EQ(placed.height, size.height);
            // placed is the client origin, so the outer rectangle starts the frame's left and top
            // before it and is wider and taller by the frame on both sides.
            const int outerWidth = size.width + d.frame.left + d.frame.right;
            const int outerHeight = size.height + d.frame.top + d.frame.bottom;
            const int left = placed.x - d.frame.left;
            const int top = placed.y - d.frame.top;
            // Both axes follow the same rules: axis 0 is x and axis 1 is y.
            for (int axis = 0; axis < 2; ++axis) {
                const int start = axis == 0 ? left : top;
                const int outer = axis == 0 ? outerWidth : outerHeight;
                const int low = axis == 0 ? d.bounds.x : d.bounds.y;
                const int extent = axis == 0 ? d.bounds.width : d.bounds.height;
                // This is the outer start the request would give with no clamping.
                const int wanted = (axis == 0 ? size.x - d.frame.left : size.y - d.frame.top);
                // Example: a 1280x720 window on the 1280x1024 screen with no frame. On x, 1280 is
                // not larger than 1280, but 100 + 1280 runs past 1280, so the far-edge case
                // requires a start of 0. On y, 25 + 720 fits within 1024, so y stays at 25.
                if (outer > extent) {
                    EXPECT_EQ(start, low) << "axis " << axis << ": larger than the display";
                } else if (wanted >= low && wanted + outer <= low + extent) {
                    EXPECT_EQ(start, wanted) << "axis " << axis << ": moved though it fitted";
                } else if (wanted < low) {
                    EXPECT_EQ(start, low) << "axis " << axis << ": not just inside the near edge";
                } else {
                    EXPECT_EQ(start + outer, low + extent)
                        << "axis " << axis << ": not just inside the far edge";
                }
                // Even when the outer rectangle is larger than the display, it must not start
                // before the display's near edge.
                EXPECT_GE(start, low) << "axis " << axis << ": off the near edge";
            }
        }
    }
}

// The cases a table of sizes does not show by itself.
TEST(WindowPlacementTest, KnownCornersAndAnUnknownDisplay) {
    struct Row {
        const char* fault;
        ScreenRect asked;
        WindowFrame frame;
        ScreenRect display;
        int x, y;
    };
    // For the title-bar row, the 1024x768 window with the frame {30, 2, 2, 2} is 800 tall outside,
    // taller than the 768 display. So the outer top goes to 0, and the client area goes to 30,
    // below the frame's top. For the wider-than-the-display row, 1920 > 1280 and 1080 > 1024, so
    // both axes go to 0.
    const Row rows[] = {
        {"1280x720 on a 1280-wide screen cut off on the right",
         {100, 25, 1280, 720},
         {},
         {0, 0, 1280, 1024},
         0,
         25},
        {"a fitting window was moved", {100, 25, 1024, 768}, {}, {0, 0, 1920, 1080}, 100, 25},
        {"the title bar left the screen",
         {100, 25, 1024, 768},
         {30, 2, 2, 2},
         {0, 0, 1366, 768},
         100,
         30},
        {"a display SDL cannot measure moved the window",
         {100, 25, 1920, 1200},
         {},
         {0, 0, 0, 0},
         100,
         25},
        {"a window wider than the display went off its left edge",
         {100, 25, 1920, 1080},
         {},
         {0, 0, 1280, 1024},
         0,
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        const ScreenRect placed = placeWindow(r.asked, r.frame, r.display);
        EXPECT_EQ(placed.x, r.x);
        EXPECT_EQ(placed.y, r.y);
    }
}

}  // namespace
