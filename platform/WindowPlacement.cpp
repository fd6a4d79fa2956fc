#include "platform/WindowPlacement.h"

#include <algorithm>

namespace {

// The client's start on one axis: the frame's outer span [start - before,
// start + size + after) kept inside [low, low + extent) where it fits, and
// from low where it does not.
int placeAxis(int start, int size, int before, int after, int low, int extent) {
    const int outer = size + before + after;
    int outerStart = start - before;
    outerStart = std::min(outerStart, low + extent - outer);
    outerStart = std::max(outerStart, low);
    return outerStart + before;
}

}  // namespace

ScreenRect placeWindow(const ScreenRect& asked, const WindowFrame& frame,
                       const ScreenRect& display) {
    if (display.width <= 0 || display.height <= 0) {
        return asked;
    }
    ScreenRect placed = asked;
    placed.x = placeAxis(asked.x, asked.width, frame.left, frame.right, display.x, display.width);
    placed.y = placeAxis(asked.y, asked.height, frame.top, frame.bottom, display.y, display.height);
    return placed;
}
