#pragma once

// Meon, the alien the scripts leave relieving himself by the road: he
// alternates two idle motions until the script kills or removes him.

#include "characters/IAlienCutscene.h"

enum AlienMeonState {
    kMeonStill = 0,
    kMeonIdleA = 1,
    kMeonIdleB = 2,
    kMeonDying = 3,
    kMeonRemoved = 4,
};

class CAlienMeon : public IAlienCutscene {
public:
    // At least this long in the first idle motion, then longer than the
    // second one's time in it.
    static constexpr float kIdleATime = 100.0f / 30.0f;
    static constexpr float kIdleBTime = 50.0f / 30.0f;

    CAlienMeon(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);

    // A burst of slime; he leaves the world on his next update.
    void startDeath();

protected:
    bool dispatchState() override;
};
