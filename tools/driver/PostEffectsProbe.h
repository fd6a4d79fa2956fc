#pragma once

#include "base/Math.h"

#include <cstdint>
#include <functional>
#include <vector>

class CApp;

// What the frame's post effects (god rays, the radial blur) do to the
// picture, measured on the frame the renderer has just composed.

// A rectangle of pixels, exclusive ends.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long long area() const {
        return x1 > x0 && y1 > y0 ? static_cast<long long>(x1 - x0) * (y1 - y0) : 0;
    }
};

// Edge contrast of the box in an RGBA image (rows top-down): the mean, over
// the box's pixels, of the luminance step (0..255) to the right-hand and the
// lower neighbour, added. 0 for a box with no pixel inside the image.
double edgeContrast(const std::vector<std::uint8_t>& rgba, int width, int height, PixelBox box);

// The hero's box, 0.6 m wide and 1.8 m high, projected through the game
// camera as fractions of the screen; false unless all of it lies in front of
// the eye.
bool projectHeroBox(Vec2& low, Vec2& high);

// True when the frame about to be drawn shows god rays or the radial blur
// (after its update: their users switch them on for one frame).
bool postEffectsPending();

// A frame updated and not drawn lets its one-frame post effects go, as the
// chain does for a drawn frame.
void dropPendingPostEffects();

// Draws a frame composed in the accumulation target, which printPostEffects
// reads as the frame before its post effects: the renderer composes a frame
// that nothing changes on its way to the screen straight in the back buffer,
// and the probe's reading must not hang on what the renderer chooses.
void drawKeepingComposition(const std::function<void()>& draw);

// One frame's update, drawn only when it shows god rays or the radial blur
// (with beforePresent run before its present); true when it was drawn.
bool updateDrawingPostEffects(CApp& app, float step, const std::function<void()>& beforePresent);

// After a drawn frame whose chain ran god rays or the radial blur, prints
// "frame N post-effects RAYS RADIAL HERO WHOLE": which of the two ran (1 or
// 0), and the edge contrast the effects kept, as a share of the composed
// frame's before them, inside the hero's box on the screen (-1 when the box
// is not in front of the eye or less than a quarter of it is on the
// screen) and over the whole frame. Then, for each live explosion that
// drives the post effects (and the stampede's), "frame N blast SX SY
// FRONT": its centre projected as fractions of the screen, FRONT 1 when it
// lies in front of the eye. Prints nothing for a frame they did not touch.
void printPostEffects(int frame);
