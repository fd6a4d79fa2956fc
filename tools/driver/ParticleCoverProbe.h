#pragma once

// How much of the hero the billboard particles hide, measured on the frame
// the game has just updated, drawn or not: the frame is drawn again without
// them and with each drawn black at its own alpha (the renderer's developer
// switch), and at each pixel 1 - black / without is their cover, counted
// where the frame without them is bright enough to tell (a luminance of 40
// or more). Read on the composed frame before its post effects and sprites,
// so neither a blur nor a sign counts as cover.

// In play, on every frame a blast burns within eight units of the hero or
// the eye (a live explosion, the stampede's included) and for two seconds
// after the last one, as the puffs its bursts threw outlive it, with the
// whole of the hero's box (0.6 m wide, 1.8 m
// high) in front of the eye and some of it on the screen: prints "frame N
// particle-cover COVER", the mean cover over the box's pixels on the screen
// (0 when none is bright enough to tell). A frame whose particles all lie
// outside the box in the view prints 0 without drawing. Called once per
// frame with the frame's step. Leaves the renderer drawing particles as
// usual; call it after the frame's own drawing and before anything that
// reads the renderer's last frame.
void printParticleCover(int frame, float step);
