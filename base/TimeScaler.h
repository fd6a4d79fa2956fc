#pragma once

// Turns the frame time into the three scaled time steps the game systems
// read: playerStep (player, camera, light, scripts, cutscenes), effectStep
// (particles and effects; its running sum is the game time) and worldStep
// (enemies, herd, scene, entity manager). Updated once per frame, before
// anything reads the steps.
class CTimeScaler {
public:
    enum Mode { kFast = -2, kSlow = -1, kNormal = 0, kSlowMotion = 1 };

    // frozen: the game is paused or shows a tutorial sign. effectStep and
    // worldStep are then 0 while playerStep keeps the last unfrozen value.
    void update(float dt, bool frozen);
    // Fast triples the steps, slow divides them by three; slow motion keeps
    // playerStep at dt while worldStep eases towards 0 from its current value
    // and effectStep is the mean of the two. Other values freeze the steps at
    // what they were.
    void setMode(int mode);

    float getPlayerStep() const { return playerStep_; }
    float getEffectStep() const { return effectStep_; }
    float getWorldStep() const { return worldStep_; }
    float getGameTime() const { return gameTime_; }
    int getMode() const { return mode_; }

private:
    float base_ = 0.0f;  // where slow motion eases to
    float playerStep_ = 0.0f;
    float effectStep_ = 0.0f;
    float worldStep_ = 0.0f;
    float gameTime_ = 0.0f;
    int mode_ = kNormal;
};
