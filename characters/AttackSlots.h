#pragma once

#include <vector>

// Limits how many attackers may strike at once, by cycles: each slot is
// given out at most once per cycle; when every slot taken in the cycle has
// been released, a cooldown runs and then all slots are free again. The
// player holds one pool (aliens take a slot before each blow); the enemy
// manager keeps two more for its throwers.
class CAttackSlots {
public:
    // A count <= 0 gives 3 slots, a cooldown <= 0 gives 0.5 s.
    CAttackSlots(int count, float cooldown);

    // A free slot's index, or -1 while a cooldown is pending or running, or
    // when no slot is left in this cycle.
    int take();
    // Gives a held slot back; an index outside the pool or a slot that is not
    // held changes nothing. Releasing the last held slot ends the cycle.
    void release(int slot);
    // Runs the cooldown that the end of a cycle or a reset requested.
    void update(float dt);
    // No slot can be taken until the next reset.
    void block();
    // Every slot free, after one cooldown.
    void reset();

    // Slots that may still be taken in this cycle.
    int getFree() const { return free_; }
    int getCount() const { return count_; }
    float getCooldown() const { return cooldown_; }

private:
    int count_;
    int free_;
    bool cooling_ = false;
    bool cooldownRequested_ = false;
    float cooldownLeft_;
    float cooldown_;
    std::vector<bool> available_;  // not held now
    std::vector<bool> used_;       // given out in this cycle
};
