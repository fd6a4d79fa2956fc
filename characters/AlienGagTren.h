#pragma once

// The gag alien of the train: he waits until the script tells him to run,
// runs off, stops when told, and when told to run again turns about, drops
// what he carries and runs back for good. Hits pass through him; only the
// scripts (kill, remove) end him.

#include "characters/AITypeNames.h"
#include "characters/IIAAlien.h"

enum AlienGagTrenState {
    kGagWaiting = 0,
    kGagRunningAway = 1,
    kGagStopped = 2,
    kGagRunningBack = 3,
    kGagDying = 4,
    kGagRemoved = 5,
};

class CAlienGagTren : public IIAAlien {
public:
    static constexpr const char* kAIType = kAITypeGagTren;
    static constexpr float kDyingTime = 0.25f;

    CAlienGagTren(CEnemyManager* manager, int group, int slotIndex);

    // Ignored: the life left, unchanged.
    int hit(int damage, const Vec3* source) override;
    // Only back to the start state; the run flag and the life stay.
    void reset() override;

    void startRunning() { run = true; }
    void stopRunning() { run = false; }
    // A burst of slime, then he leaves the world after the dying wait.
    void startDeath();

    bool run = false;

protected:
    bool dispatchState() override;
};
