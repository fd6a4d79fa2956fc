#pragma once

// The coward: he waits until the script tells his group to run, then runs
// to his goal point and bursts there. He never attacks. Hits hurt him and
// make him flinch (he runs on afterwards, told or not); they do not alert
// his group.

#include "characters/AITypeNames.h"
#include "characters/IIAAlien.h"

enum AlienCobardicaState {
    kCobardicaWaiting = 0,
    kCobardicaRunning = 1,
    kCobardicaHitSide = 2,
    kCobardicaHitOtherSide = 3,
    kCobardicaHitFront = 4,
    kCobardicaDying = 5,
    kCobardicaRemoved = 6,
};

class CAlienCobardica : public IIAAlien {
public:
    static constexpr const char* kAIType = kAITypeCobardica;
    static constexpr float kHitReactionTime = 0.5f;
    static constexpr float kDyingTime = 0.25f;
    static constexpr float kFaceGoalTurn = 0.2f;

    CAlienCobardica(CEnemyManager* manager, int group, int slotIndex, float goalX, float goalY,
                    float goalZ);

    // Life down, slime, a flinch by the side the blow came from (a burst
    // when it killed); untouchable until the flinch ends. Returns the life.
    int hit(int damage, const Vec3* source) override;
    // A coward is never started over: nothing.
    void reset() override;

    void startRunning() { run = true; }
    void stopRunning() { run = false; }
    // A burst of slime, then he leaves the world after the dying wait.
    void startDeath();

    bool run = false;
    Vec3 goal;

protected:
    bool dispatchState() override;

private:
    bool playerDashing() const;
    void turnTowardGoal();
};
