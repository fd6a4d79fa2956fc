#pragma once

// Jimbo in the scripted scenes: he poses until the script tells him to
// fire, then plays his shot. The shot is a show for the camera; nobody is
// hit. He has no death of his own: killing him removes him at once.

#include "characters/IAlienCutscene.h"

enum JimboCutsceneState {
    kJimboStill = 0,
    kJimboPosing = 1,
    kJimboFiring = 2,
};

class CJimboCutscene : public IAlienCutscene {
public:
    CJimboCutscene(CEnemyManager* manager, int group, int slotIndex, const std::string& aiType);

    // Plays the shot (again, when already firing).
    void fire();

protected:
    bool dispatchState() override;
};
