#include "characters/AITypeNames.h"
#include "characters/AlienBarriles.h"
#include "characters/AlienDinamitero.h"
#include "characters/AlienTnt.h"
#include "characters/EnemyManager.h"
#include "core/Log.h"
#include "core/Parse.h"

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

// The rider is made where it stands until the train places it on its piece.
CAlienTnt* CEnemyManager::spawnAlienTnt(const std::string& catalogueName,
                                        const std::string& catalogueGroup, int group, int index) {
    if (group < 0 || index < 0) {
        return nullptr;
    }
    auto* alien = static_cast<CAlienTnt*>(
        spawnAlien(std::make_unique<CAlienTnt>(this, group, index, kAITypeTrainTnt), catalogueName,
                   catalogueGroup, Vec3(0.0f), 0.0f, group, index));
    if (alien != nullptr) {
        alien->removeBodyFromWorld();
    }
    return alien;
}
