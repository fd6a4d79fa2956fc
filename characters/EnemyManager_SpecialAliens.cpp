// The enemy manager's spawns of the engineer, the sky-fallen alien and the
// cheerleader, the spawn by type id, and the engineer's saucer take-off.

#include "base/Log.h"
#include "base/Parse.h"
#include "characters/AITypeNames.h"
#include "characters/AlienAnimadora.h"
#include "characters/AlienCaidoCielo.h"
#include "characters/AlienEngineer.h"
#include "characters/AlienPistolero.h"
#include "characters/EnemyManager.h"

#include <memory>

namespace {

// Log channel for the warning in spawnAlienOfType.
constexpr const char* kChannel = "characters";

}  // namespace

// The slot index is checked and the group table grown before anything is built. A refused index or
// group returns null without creating the engineer. spawnAlienCaidoCielo below works the same way.
IIAAlien* CEnemyManager::spawnAlienEngineer(const std::string& catalogueName,
                                            const std::string& catalogueGroup,
                                            const std::string& aiType, const Vec3& position,
                                            float yaw, int group, int index) {
    if (!slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    return spawnAlien(std::make_unique<CAlienEngineer>(this, group, index, aiType), catalogueName,
                      catalogueGroup, position, yaw, group, index);
}

IIAAlien* CEnemyManager::spawnAlienCaidoCielo(const std::string& catalogueName,
                                              const std::string& catalogueGroup,
                                              const std::string& aiType, const Vec3& position,
                                              float yaw, int group, int index) {
    if (!slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    return spawnAlien(std::make_unique<CAlienCaidoCielo>(this, group, index, aiType), catalogueName,
                      catalogueGroup, position, yaw, group, index);
}

// Resolves place through spawnAtPlace and then calls the position-based spawn. The slot and group
// checks therefore run there, not in the callback.
IIAAlien* CEnemyManager::spawnAlienEngineerAt(const std::string& catalogueName,
                                              const std::string& catalogueGroup,
                                              const std::string& aiType, const std::string& place,
                                              int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlienEngineer(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                  index);
    });
}

IIAAlien* CEnemyManager::spawnAlienCaidoCieloAt(const std::string& catalogueName,
                                                const std::string& catalogueGroup,
                                                const std::string& aiType, const std::string& place,
                                                int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlienCaidoCielo(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                    index);
    });
}

// Goes through spawnAlienOfType with the cheerleader AI type and no waypoints. The cheerleader
// thus gets the same slot and group checks as the other type-id spawns.
IIAAlien* CEnemyManager::spawnAlienAnimadora(const std::string& catalogueName,
                                             const std::string& catalogueGroup,
                                             const std::string& place, int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlienOfType(kAlienAnimadora, catalogueName, catalogueGroup, kAITypeCheerleader,
                                position, yaw, group, index, false, {});
    });
}

// Dispatches on the type id. Only the melee and pistolero spawns receive hasWaypoints and
// waypoints, the engineer and CaidoCielo spawns ignore them, and the cheerleader is built in
// place. Any other id is logged on kChannel and yields null, so the result can be tested for every
// type.
IIAAlien* CEnemyManager::spawnAlienOfType(int typeId, const std::string& catalogueName,
                                          const std::string& catalogueGroup,
                                          const std::string& aiType, const Vec3& position,
                                          float yaw, int group, int index, bool hasWaypoints,
                                          const std::vector<Vec3>& waypoints) {
    switch (typeId) {
        case kAlienMelee:
            return spawnAlienMelee(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                   index, hasWaypoints, waypoints);
        case kAlienPistolero:
            return spawnAlienPistolero(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                       index, hasWaypoints, waypoints);
        case kAlienEngineer:
            return spawnAlienEngineer(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                      index);
        case kAlienCaidoCielo:
            return spawnAlienCaidoCielo(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                        index);
        case kAlienAnimadora:  // whatever AI type the caller names
            // The same slot and group checks as spawnAlienEngineer, repeated here because this
            // case calls spawnAlien directly.
            if (!slotAccepted(index) || growGroups(group) == nullptr) {
                return nullptr;
            }
            return spawnAlien(
                std::make_unique<CAlienAnimadora>(this, group, index, kAITypeCheerleader),
                catalogueName, catalogueGroup, position, yaw, group, index);
        // An id with no case here, such as kAlienMeon or kAlienJimbo, ends in the warning and
        // null.
        default:
            LOG_WARNING(kChannel, "spawnAlienOfType: no spawn for alien type %d", typeId);
            return nullptr;
    }
}

// A missing alien or one of another kind is ignored, and the cast guards against an engineer id on
// an object of another class. Only then is takeOffUfo called.
void CEnemyManager::takeOffEngineerUfo(int group, int index) {
    IIAAlien* alien = findAlien(group, index);
    if (alien == nullptr || alien->typeId != kAlienEngineer) {
        return;
    }
    if (auto* engineer = dynamic_cast<CAlienEngineer*>(alien)) {
        engineer->takeOffUfo();
    }
}
