#pragma once

// Sounds and slime effects of the scripted aliens, through their manager's
// hooks; nothing happens without a manager or a hook.

#include "characters/EnemyManager.h"
#include "characters/IIAAlien.h"

#include <string>

inline void scriptedAlienSound(const IIAAlien& alien, const std::string& name) {
    if (alien.manager != nullptr && alien.manager->services().playSound) {
        alien.manager->services().playSound(name);
    }
}

// The effect starts one unit above the alien's feet.
inline void scriptedAlienEffect(const IIAAlien& alien, const std::string& name) {
    if (alien.manager != nullptr && alien.manager->services().spawnEffect) {
        alien.manager->services().spawnEffect(name, alien.position + Vec3(0.0f, 1.0f, 0.0f));
    }
}

// The burst that ends a scripted alien: slime, then its dying state. An
// alien already dying or gone is left alone, so it dies once.
inline void startScriptedBurst(IIAAlien& alien, int dyingState, int removedState) {
    if (alien.state == dyingState || alien.state == removedState) {
        return;
    }
    scriptedAlienEffect(alien, "moco_esx.xml");
    alien.stateTimer = 0.0f;
    alien.setAnimState(dyingState);
}
