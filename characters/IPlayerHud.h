#pragma once

// What the player tells the head-up display: the guard meter opens while he
// guards and closes after, each hit he takes (guarded or not) flashes the
// life indicator, and his death brings up the game-over screen. The front
// end's HUD implements it.
class IPlayerHud {
public:
    virtual ~IPlayerHud() = default;
    virtual void openGuardMeter() = 0;
    virtual void closeGuardMeter() = 0;
    virtual void onPlayerHit() = 0;
    // Always 1: the dying state only needs to know it happened.
    virtual int showGameOver() = 0;
};
