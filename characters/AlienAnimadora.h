#pragma once

// The cheerleader: she cheers the others on with four cheers in random
// order, each used once before any repeats, until she hears or sees the
// player (she raises the alarm) or her group is alerted (she joins after
// the alert delay). Then she fights, is hit and dies as a melee alien.

#include "characters/AlienMelee.h"

#include <vector>

enum AlienAnimadoraState {
    kCheerFirst = 29,
    kCheerLast = 32,
};

class CAlienAnimadora : public CAlienMelee {
public:
    // The cheers' lengths in animation frames, cheer 29 first.
    static constexpr float kCheerFrames[4] = {158.0f, 108.0f, 83.0f, 75.0f};

    CAlienAnimadora(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);

    // Takes a random cheer out of the bag, sets its length and returns its
    // state; an emptied bag is refilled at once, so every four picks use
    // each cheer once.
    int pickCheer();

    const std::vector<int>& getCheerBag() const { return cheerBag_; }
    float getCheerLength() const { return cheerLength_; }

protected:
    bool dispatchState() override;

private:
    void refillBag();

    std::vector<int> cheerBag_;  // cheer states still to come in this round
    float cheerLength_ = 0.0f;   // frames of the current cheer
};
