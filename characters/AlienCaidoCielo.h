#pragma once

// The sky-fallen alien: dropped into the fight (the boss's reinforcements,
// the scripts), it plays its fall, impact and getting up, then raises the
// alarm for its whole group whether or not it has seen the player. From
// there on, and for hits and death, it is a melee alien.

#include "characters/AlienMelee.h"

enum AlienCaidoCieloState {
    kCaidoFalling = 29,
    kCaidoImpact = 30,
    kCaidoGettingUp = 31,
};

class CAlienCaidoCielo : public CAlienMelee {
public:
    static constexpr float kFallTime = 38.0f / 30.0f;
    static constexpr float kImpactTime = 0.4f;
    static constexpr float kGetUpTime = 0.6f;

    CAlienCaidoCielo(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);

protected:
    bool dispatchState() override;
};
