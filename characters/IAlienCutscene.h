#pragma once

// Base of the puppets the level scripts pose in their scenes (Jimbo, Meon).
// They do not fight and keep out of the scenery; hits pass through them
// without effect, so only the scripts (kill, remove) end them.

#include "characters/IIAAlien.h"

#include <string>

class IAlienCutscene : public IIAAlien {
public:
    IAlienCutscene(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);

    // Ignored: the life left, unchanged.
    int hit(int damage, const Vec3* source) override;

protected:
    // The first pose after the start state.
    void startIdle();
};
