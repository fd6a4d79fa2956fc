#pragma once

// A simple player for the test driver: it plays the game from the main menu
// through the controls alone, one decision per frame, from what a player sees
// of the world (the hero's place, life, bullets and state, the aliens and the
// boss, the trigger boxes' places, the game state and the screens on show).
// It never calls a script, moves anything or changes life, bullets or spawns.
//
// Its plan: start a new game; walk toward the next box of the level in the
// order the level is built (plaza exit, meadow's edge, wave A, wave B, arena),
// steering around what blocks it; fight what attacks (face the nearest alien,
// chain the combo, guard a coming blow, dash out when surrounded, the
// revolver with a full cylinder); accept tutorial screens and skip cutscenes;
// against the boss, keep the cylinder full from the road below the arena,
// fight its reinforcements, shoot its weak points while they show until one
// shot hits, holster with the rest of the cylinder and strike it while it is
// down; after a death, continue.

#include "base/Math.h"

#include <cstdio>
#include <string>
#include <vector>

class IIAAlien;


// What the autopilot holds on the controls for one frame.
struct AutopilotControls {
    std::vector<int> held;  // input actions held down
    float stickX = 0.0f;    // the left stick, -1..1, +x right and +y up
    float stickY = 0.0f;
};

class CAutopilot {
public:
    // One decision from the world as the frame before left it. Logs a line
    // on out whenever the goal changes.
    AutopilotControls decide(int frame, float step, std::FILE* out);
    // Time per section, deaths, continues, bullets used and the state reached.
    void printSummary(std::FILE* out) const;
    // The credits have rolled a few seconds: the game is won.
    bool finished() const;

private:
    struct Section {
        std::string name;
        float seconds = 0.0f;
    };

    // Hold an action for this frame only when it was up the frame before, so
    // that the game sees a new press.
    void press(AutopilotControls& c, int action) const;
    void strikeCombo(AutopilotControls& c);
    void steerToward(AutopilotControls& c, const Vec3& point) const;
    void addSectionTime(const std::string& name, float seconds);

    void decideMenu(AutopilotControls& c, float step);
    void decidePlay(AutopilotControls& c, float step);
    void decideRevolver(AutopilotControls& c, float step);
    bool decideFight(AutopilotControls& c);
    void decideBoss(AutopilotControls& c);
    void decideWalk(AutopilotControls& c, float step);

    // The nearest alien that fights, within range (any range when negative).
    IIAAlien* nearestFoe(float range) const;
    int foesWithin(float range) const;
    bool blowComing() const;

    std::vector<int> heldBefore_;
    std::string goal_;
    std::string loggedGoal_;
    int lastGameState_ = -1;
    float stateSeconds_ = 0.0f;  // time in the current game state
    float pressClock_ = 0.0f;    // paces presses of accept and skip
    // Walking: progress checks and the detour they start.
    float progressClock_ = 0.0f;
    float windowStartDistance_ = 1e9f;
    float detourSeconds_ = 0.0f;
    float detourSide_ = 1.0f;
    bool stuck_ = false;
    // The revolver: shots marked on the current target.
    int shotsOnTarget_ = 0;
    float crosshairWait_ = 0.0f;  // seconds a shot at the boss has waited
    int comboStep_ = 0;
    int lastBullets_ = 0;
    bool wasDead_ = false;
    // The summary.
    std::vector<Section> sections_;
    int deaths_ = 0;
    int continues_ = 0;
    int bulletsUsed_ = 0;
    int finalState_ = 0;
};
