#pragma once

// The barrel thrower: a melee alien that stands at its place and sends
// barrels rolling down their paths, one throw per barrel throw slot of the
// manager, until it notices the player (or its group is alerted); from
// then on it fights as a melee alien. Struck while it holds a barrel, the
// barrel goes off in its hands and it dies at once.

#include "characters/AlienMelee.h"

// Its own states after the melee alien's.
constexpr int kBarrilesHold = 29;
constexpr int kBarrilesWait = 30;
constexpr int kBarrilesReady = 31;
constexpr int kBarrilesThrow = 32;
constexpr int kBarrilesRecover = 33;
constexpr int kBarrilesStateEnd = 34;

class CAlienBarriles : public CAlienMelee {
public:
    static constexpr float kHoldTime = 0.7f;
    static constexpr float kReleaseMoment = 11.0f / 30.0f;
    static constexpr float kThrowTime = 28.0f / 30.0f;
    // The wait between throws, in animation frames.
    static constexpr float kWaitMinFrames = 45.0f;
    static constexpr float kWaitMaxFrames = 120.0f;

    CAlienBarriles(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);
    // Gives back a held barrel throw slot.
    ~CAlienBarriles() override;

    int hit(int damage, const Vec3* source) override;
    // The knock-up: the throw slot goes back first, as the throw it was
    // held for will not end.
    int receiveDamage(int damage) override;
    // State 29, or 32 before the barrel has left.
    bool holdsBarrel() const;

    int throwSlot = -1;
    bool barrelAway = false;
    float wait;

protected:
    bool dispatchState() override;

private:
    void releaseThrowSlot();
    void blowUp(int damage);
};
