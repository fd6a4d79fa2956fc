#pragma once

// The engineer: a melee alien who works at a flying saucer, alternating two
// work motions, and ignores the player while he works. Only a group alert
// (a script's, a comrade's alarm, or a hit, which alerts the group) ends
// the work, after the usual alert delay. A script can send him off in his
// saucer (take-off), after which he idles as a melee alien. Everything else
// (fight, hits, death) is the melee alien's.

#include "characters/AlienMelee.h"

enum AlienEngineerState {
    kEngineerWorking = 29,
    kEngineerWorkingAgain = 30,
    kEngineerTakeOff = 31,
    kEngineerWaiting = 32,
};

class CAlienEngineer : public CAlienMelee {
public:
    // The first work motion lasts a fresh draw in this range, each frame.
    static constexpr float kWorkMin = 0.5f;
    static constexpr float kWorkMax = 1.5f;
    static constexpr float kTakeOffTime = 0.5f;

    CAlienEngineer(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);

    // Into the take-off state with the slime puff. A dying engineer keeps
    // dying: false when he is not alive.
    bool takeOffUfo();

protected:
    bool dispatchState() override;
};
