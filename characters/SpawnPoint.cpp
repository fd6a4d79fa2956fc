/*
 * Runs one spawn point per update. Each update advances a burst timer and a total clock and asks
 * checkEnd whether to stop. When the timer reaches the interval, it spawns a burst of aliens
 * through the manager, growing the group record once per alien.
 */
#include "characters/SpawnPoint.h"

#include "characters/AITypeNames.h"
#include "characters/AlienMelee.h"
#include "characters/EnemyManager.h"

#include <utility>

// burstTimer_ starts at the interval, so the first update, whose end test is always false, fires a
// burst at once.
CSpawnPoint::CSpawnPoint(CEnemyManager* manager, int group, float interval, int burstSize,
                         const Vec3& position, float yaw, std::vector<Vec3> waypoints,
                         int endCondition, float timeLimit, int maximum, std::string catalogueName,
                         std::string catalogueGroup)
    : manager_(manager),
      burstTimer_(interval),
      interval_(interval),
      group_(group),
      burstSize_(burstSize),
      endCondition_(endCondition),
      maximum_(maximum),
      timeLimit_(timeLimit),
      yaw_(yaw),
      position_(position),
      waypoints_(std::move(waypoints)),
      catalogueName_(std::move(catalogueName)),
      catalogueGroup_(std::move(catalogueGroup)),
      alienType_(kAlienMelee),
      aiType_(kAITypeMelee) {}

void CSpawnPoint::setAlienKind(int typeId, std::string aiType) {
    alienType_ = typeId;
    aiType_ = std::move(aiType);
}

bool CSpawnPoint::checkEnd() {
    // Skipping the first test lets a point with maximum 0 and condition 0 still make one full
    // burst before the second update ends it.
    if (firstCheck_) {
        firstCheck_ = false;
        return false;
    }
    const bool maximumReached = spawned_ >= maximum_;
    const bool wipedOut = spawned_ > 0 && manager_->getGroupAliveCount(group_) == 0;
    // elapsed_ already includes this update's dt, and the test is strict: with a limit of 5, the
    // point ends on the first update past 5 seconds.
    const bool timeUp = elapsed_ > timeLimit_;
    switch (endCondition_) {
        case 0:
            return maximumReached;
        case 1:
            return wipedOut;
        case 2:
            return timeUp;
        case 3:
            return maximumReached || wipedOut || timeUp;
        default:
            return false;
    }
}

void CSpawnPoint::update(float dt) {
    if (finished_) {
        return;
    }
    burstTimer_ += dt;
    elapsed_ += dt;
    finished_ = checkEnd();
    if (finished_ || burstTimer_ < interval_) {
        return;
    }
    burstTimer_ = 0.0f;
    for (int i = 0; i < burstSize_; ++i) {
        TAlienGroup* record = manager_->growGroups(group_);
        // A null record ends this burst early; spawned_ counts only the aliens made before it.
        if (record == nullptr) {
            return;
        }
        // The new alien's slot index is the record's slot count, read after growGroups.
        const int index = static_cast<int>(record->slots.size());
        const bool walksEntry = alienType_ == kAlienMelee || alienType_ == kAlienPistolero;
        IIAAlien* alien =
            manager_->spawnAlienOfType(alienType_, catalogueName_, catalogueGroup_, aiType_,
                                       position_, yaw_, group_, index, walksEntry, waypoints_);
        // Only an alien that casts to CAlienMelee is started on the entry walk; a gunman that is
        // not one gets walksEntry only through spawnAlienOfType.
        if (auto* melee = dynamic_cast<CAlienMelee*>(alien); melee != nullptr && walksEntry) {
            melee->startWaveEntry();
        }
        ++spawned_;
    }
}
