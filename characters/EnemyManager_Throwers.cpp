/*
 * Spawns the throwing aliens. The barrel and dynamite throwers are placed by a named place through
 * spawnAtPlace and built inside its callback, the same way the scripted spawns are. The TNT rider
 * takes no place. It is built with the train's AI type, loaded from the catalogue and stored under
 * its group and index with its body out of the collision world, and it is handed back as a
 * CAlienTnt for the train to carry.
 */
#include "base/Log.h"
#include "base/Parse.h"
#include "characters/AITypeNames.h"
#include "characters/AlienBarriles.h"
#include "characters/AlienDinamitero.h"
#include "characters/AlienTnt.h"
#include "characters/EnemyManager.h"

IIAAlien* CEnemyManager::spawnAlienBarriles(const std::string& catalogueName,
                                            const std::string& catalogueGroup,
                                            const std::string& aiType, const std::string& place,
                                            int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlien(std::make_unique<CAlienBarriles>(this, group, index, aiType),
                          catalogueName, catalogueGroup, position, yaw, group, index);
    });
}

IIAAlien* CEnemyManager::spawnAlienDinamitero(const std::string& catalogueName,
                                              const std::string& catalogueGroup,
                                              const std::string& aiType, const std::string& place,
                                              int group, int index) {
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlien(std::make_unique<CAlienDinamitero>(this, group, index, aiType),
                          catalogueName, catalogueGroup, position, yaw, group, index);
    });
}

// The rider is neither placed nor shown here: the train puts it on its
// piece and activates it when the train starts (or resets its riders).
CAlienTnt* CEnemyManager::spawnAlienTnt(const std::string& catalogueName,
                                        const std::string& catalogueGroup, int group, int index) {
    if (!slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    auto alien = std::make_unique<CAlienTnt>(this, group, index, kAITypeTrainTnt);
    // The collision world is handed over before the catalogue load. The body that load makes is
    // taken out of the world again at once, so the rider stands nowhere until the train places and
    // activates it.
    alien->setCollisionWorld(services_.collisionWorld);
    alien->initFromCatalogue(catalogueName, catalogueGroup);
    alien->removeBodyFromWorld();
    // storeAlien returns the base pointer of an object just built as a CAlienTnt, so the downcast
    // gives back its own class.
    return static_cast<CAlienTnt*>(storeAlien(std::move(alien), group, index));
}
