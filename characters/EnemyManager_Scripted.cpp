// The enemy manager's part for the aliens the level scripts direct: the
// cutscene puppets, the train's gag alien and the cowards.

#include "base/Log.h"
#include "base/Parse.h"
#include "characters/AlienCobardica.h"
#include "characters/AlienGagTren.h"
#include "characters/AlienMeon.h"
#include "characters/EnemyManager.h"
#include "characters/JimboCutscene.h"

#include <memory>
#include <utility>

// The callback builds the puppet with the script's AI type and registers it through spawnAlien at
// the position and yaw that spawnAtPlace hands it for place. Group and index go both to the
// constructor and to the registration. The spawns below follow the same pattern.
IIAAlien* CEnemyManager::spawnJimboCutscene(const std::string& catalogueName,
                                            const std::string& catalogueGroup,
                                            const std::string& aiType, const std::string& place,
                                            int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlien(std::make_unique<CJimboCutscene>(this, group, index, aiType),
                          catalogueName, catalogueGroup, position, yaw, group, index);
    });
}

IIAAlien* CEnemyManager::spawnMeonCutscene(const std::string& catalogueName,
                                           const std::string& catalogueGroup,
                                           const std::string& aiType, const std::string& place,
                                           int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlien(std::make_unique<CAlienMeon>(this, group, index, aiType), catalogueName,
                          catalogueGroup, position, yaw, group, index);
    });
}

IIAAlien* CEnemyManager::spawnAlienGag(const std::string& catalogueName,
                                       const std::string& catalogueGroup, const std::string& place,
                                       int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlien(std::make_unique<CAlienGagTren>(this, group, index), catalogueName,
                          catalogueGroup, position, yaw, group, index);
    });
}

// goal is captured by reference and passed as three floats to the coward's constructor. It is read
// when the callback runs, while position and yaw come from place as for the other spawns.
IIAAlien* CEnemyManager::spawnCobardica(const std::string& catalogueName,
                                        const std::string& catalogueGroup, const std::string& place,
                                        const Vec3& goal, int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlien(
            std::make_unique<CAlienCobardica>(this, group, index, goal.x, goal.y, goal.z),
            catalogueName, catalogueGroup, position, yaw, group, index);
    });
}

void CEnemyManager::fireJimboCutscene(int group, int index) {
    IIAAlien* alien = findAlien(group, index);
    // Another kind's state 2 means something else entirely (a melee alien
    // would wait at a waypoint for ever).
    if (alien != nullptr && alien->typeId == kAlienJimbo) {
        // The type id is checked first, and the cast then guards against an object whose id says
        // Jimbo but which is not a CJimboCutscene. If either fails, the call does nothing.
        if (auto* jimbo = dynamic_cast<CJimboCutscene*>(alien)) {
            jimbo->fire();
        }
    }
}

namespace {

// The train's gag alien and the coward each carry their own run field. A null pointer or any other
// kind is ignored, so a script naming the wrong slot changes nothing.
void setRunFlag(IIAAlien* alien, bool on) {
    if (alien == nullptr) {
        return;
    }
    if (alien->typeId == kAlienGagTren) {
        if (auto* gag = dynamic_cast<CAlienGagTren*>(alien)) {
            gag->run = on;
        }
    } else if (alien->typeId == kAlienCobardica) {
        if (auto* coward = dynamic_cast<CAlienCobardica*>(alien)) {
            coward->run = on;
        }
    }
}

}  // namespace

// Start and stop differ only in the flag written. Either one also works on a coward, since
// setRunFlag dispatches on the type id.
void CEnemyManager::startGagChase(int group, int index) {
    setRunFlag(findAlien(group, index), true);
}

void CEnemyManager::stopGagChase(int group, int index) {
    setRunFlag(findAlien(group, index), false);
}

// Only the cowards of the group are set running. Empty slots are skipped, any gag alien in the
// same group is left still, and an unknown group does nothing.
void CEnemyManager::startCowards(int group) {
    const TAlienGroup* record = getGroup(group);
    if (record == nullptr) {
        return;
    }
    for (const auto& slot : record->slots) {
        if (slot != nullptr && slot->typeId == kAlienCobardica) {
            setRunFlag(slot.get(), true);
        }
    }
}

// Returns true only when the alien is a Meon, gag or coward alien and the cast to that class
// succeeds, after starting its own death. Null, other kinds and failed casts return false without
// touching the alien.
bool CEnemyManager::startScriptedDeath(IIAAlien* alien) {
    if (alien == nullptr) {
        return false;
    }
    switch (alien->typeId) {
        case kAlienMeon:
            if (auto* meon = dynamic_cast<CAlienMeon*>(alien)) {
                meon->startDeath();
                return true;
            }
            return false;
        case kAlienGagTren:
            if (auto* gag = dynamic_cast<CAlienGagTren*>(alien)) {
                gag->startDeath();
                return true;
            }
            return false;
        case kAlienCobardica:
            if (auto* coward = dynamic_cast<CAlienCobardica*>(alien)) {
                coward->startDeath();
                return true;
            }
            return false;
        default:
            return false;
    }
}
