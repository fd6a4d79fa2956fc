#pragma once

#include <functional>
#include <string>
#include <vector>

class CApp;

// The driver's own alien group: the level's waves never use it.
constexpr int kDriverAlienGroup = 9;

// Starts a new game from the loaded main menu the way a player does: RETURN
// is tapped until the new-game page opens (the menu takes no press while it
// fades in), then the page's sequence runs until play begins, so the menu's
// actors, the camera, the signs and the music stand as a player finds them.
// The updates run without drawing, at the run's step where the game's main
// loop would take it (at most 1/30 s; 1/60 s for a step of 0). False, with
// a message on stderr, when play is not reached.
bool startNewGameFromMenu(CApp& app, float runStep);

// One frame's update without its drawing: the sprites it queued go, and the
// timer's marks with them, and the post effects it switched on for the frame.
void updateWithoutDrawing(float step);

// One frame's update, drawn (beforePresent runs before its present) only
// when `shows` says, after the update, that the frame shows what a run is
// after; true when it was drawn.
bool updateDrawingWhen(CApp& app, float step, const std::function<bool()>& shows,
                       const std::function<void()>& beforePresent);

// Play as a run asks for it once the new game has started: the cylinder
// holds `bullets` (kept when negative) and a melee alien stands at each of
// the places ("x y z"), in the driver's own group.
void setUpPlay(int bullets, const std::vector<std::string>& aliens);
