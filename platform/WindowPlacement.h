#pragma once

// A rectangle on the desktop, in screen coordinates.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The window manager's frame round a window's client area (title bar and
// borders); all 0 when it is not known.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where a window's client area goes on a display (its usable area, without
// panels): where asked when the window, frame and all, fits there; otherwise
// moved back just enough to fit, and against the display's top or left edge
// on an axis where it is larger than the display. Only the position changes.
// A display of no size keeps what was asked.
ScreenRect placeWindow(const ScreenRect& asked, const WindowFrame& frame,
                       const ScreenRect& display);
