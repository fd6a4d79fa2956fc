/*
 * Keeps every hostile object of a level alive and addressable: aliens sit in per-group vectors of
 * owning slots, enemy shots and thrown sticks sit in flat lists whose entries are nulled rather
 * than erased, and the boss has its own pointer. A spawn builds the object, places and activates
 * it, then storeAlien puts it in slot (group, index) and counts it; removal comes back through
 * removeAlien, projectileEnded or tntEnded, which count out and delete. update drives the boss,
 * spawn points, aliens, shots, sticks and throw pools in that order, re-checking sizes because
 * what it calls may remove itself or others. The counters liveAliens_, each group's liveCount,
 * liveProjectiles_ and liveTnts_ must move with every store and removal, since the emptiness
 * checks and list purges rely on them.
 */
#include "characters/EnemyManager.h"

#include "base/Log.h"
#include "base/Parse.h"
#include "characters/AlienMelee.h"
#include "characters/AlienPistolero.h"
#include "characters/AlienTnt.h"
#include "characters/Boss.h"
#include "characters/EntityPlayer.h"
#include "characters/Proyectil.h"
#include "characters/SpawnPoint.h"
#include "characters/Tnt.h"
#include "characters/Weakness.h"
#include "render/DebugDraw.h"
#include "world/Efecto.h"

#include <algorithm>
#include <utility>

namespace {

// Log channel for the manager's warnings.
constexpr const char* kChannel = "characters";

}  // namespace

// "x, y, z, yaw" with the yaw in degrees: false unless four numbers are there.
bool readAlienPlace(const std::string& text, Vec3& position, float& yaw) {
    // A comma after a number is a separator, as in "1, 2, 3, 90"; a word
    // where a number should be is no place.
    std::string blanks = text;
    // Turning commas into blanks lets one split on whitespace handle "1,2,3,90" as well as "1, 2,
    // 3, 90".
    std::replace(blanks.begin(), blanks.end(), ',', ' ');
    float numbers[4];
    const std::vector<std::string> tokens = splitString(blanks, " \t\r\n");
    // With five or more tokens only the first four are scanned, so "1, 2, 3, 90, extra" reads as
    // "1 2 3 90"; with fewer than four the whole text is scanned and the result decides.
    const std::string first4 =
        tokens.size() < 4 ? blanks : tokens[0] + " " + tokens[1] + " " + tokens[2] + " " + tokens[3];
    if (scanNumbers(first4, 4, numbers) != NumberList::kWhole) {
        LOG_WARNING("characters", "alien place '%s': expected x, y, z and yaw; nothing spawned",
                    text.c_str());
        return false;
    }
    position = Vec3(numbers[0], numbers[1], numbers[2]);
    // Degrees to radians, computed in double: 90 becomes about 1.5707964 and 180 about 3.1415927.
    yaw = static_cast<float>(static_cast<double>(numbers[3]) * 3.1415927 / 180.0);
    return true;
}

// Type ids for which the manager treats the alien as a CAlienMelee for alert, calm and death; a
// dynamic_cast is still checked at each use.
bool isMeleeFamily(int typeId) {
    switch (typeId) {
        case kAlienMelee:
        case kAlienPistolero:
        case kAlienEngineer:
        case kAlienCaidoCielo:
        case kAlienBarriles:
        case kAlienDinamitero:
        case kAlienAnimadora:
            return true;
        default:
            return false;
    }
}

TAlienGroup::TAlienGroup() = default;
TAlienGroup::~TAlienGroup() = default;
TAlienGroup::TAlienGroup(TAlienGroup&&) noexcept = default;
TAlienGroup& TAlienGroup::operator=(TAlienGroup&&) noexcept = default;

// The barrel pool gets kBarrelSlots (2) slots and the stick pool kTntSlots (1), both with the
// kThrowCooldown of 0.5 seconds.
CEnemyManager::CEnemyManager()
    : barrelSlots_(std::make_unique<CAttackSlots>(kBarrelSlots, kThrowCooldown)),
      tntSlots_(std::make_unique<CAttackSlots>(kTntSlots, kThrowCooldown)),
      bossServices_(std::make_unique<TBossServices>()) {}

CEnemyManager::~CEnemyManager() {
    // Shots go first and need no hooks.
    purgeProjectiles();
    services_.removeMarker = nullptr;  // the marker manager may be gone at exit
    purgeTnts();
    // Without the game's services: the aliens leave without telling anyone
    // who may already be gone at program exit.
    services_.forgetEntity = nullptr;
    services_.settleTrackers = nullptr;
    // With forgetEntity and settleTrackers cleared, destroyGroup and deleteBoss skip those calls
    // and only delete what they own.
    destroyAll();
}

// ---- per frame -----------------------------------------------------------------

void CEnemyManager::update(float dt) {
    if (boss_ != nullptr) {
        // While this flag is set, deleteBoss only moves the boss into retiredBoss_, so the object
        // running update is not freed under itself.
        updatingBoss_ = true;
        boss_->update(dt);
        updatingBoss_ = false;
        // Frees a boss retired during its own update, now that the call has returned; otherwise
        // this resets an empty pointer.
        retiredBoss_.reset();
    }

    // The count is fixed first, so groups added during the loop wait for the next frame; the
    // second bound stops the loop if groups_ shrinks, as destroyAll clears it.
    const std::size_t groupCount = groups_.size();
    for (std::size_t g = 0; g < groupCount && g < groups_.size(); ++g) {
        if (CSpawnPoint* spawnPoint = groups_[g].spawnPoint.get()) {
            spawnPoint->update(dt);
        }
        // The spawn point's update may have led to groups_ being cleared, so the group is checked
        // again before its slots are read.
        if (g >= groups_.size()) {
            break;
        }
        // Slots added beyond this count during the loop are updated from the next frame on.
        const std::size_t slotCount = groups_[g].slots.size();
        // Re-read on every step: an alien may end itself or others, or a
        // script-free command may empty the group, while this runs.
        for (std::size_t i = 0; i < slotCount && g < groups_.size() && i < groups_[g].slots.size();
             ++i) {
            if (IIAAlien* alien = groups_[g].slots[i].get()) {
                alien->update(dt);
            }
        }
    }

    // Shots created during the loop are appended past shotCount and first move next frame.
    const std::size_t shotCount = projectiles_.size();
    for (std::size_t i = 0; i < shotCount && i < projectiles_.size(); ++i) {
        if (TProyectil* shot = projectiles_[i].get()) {
            shot->update(dt);
        }
    }
    // Entries are only nulled while any shot lives, which keeps each shot's list index naming its
    // own entry; once none is live the list can be emptied so it does not grow for ever.
    if (liveProjectiles_ == 0) {
        purgeProjectiles();
    }

    const std::size_t tntCount = tnts_.size();
    for (std::size_t i = 0; i < tntCount && i < tnts_.size(); ++i) {
        if (TTnt* tnt = tnts_[i].get()) {
            tnt->update(dt);
        }
    }
    // Same rule as for shots: the stick list is emptied only when no stick is left to hold an
    // index into it.
    if (liveTnts_ == 0) {
        purgeTnts();
    }

    // Advances the throw pools' cooldowns after all throwers have run this frame.
    barrelSlots_->update(dt);
    tntSlots_->update(dt);
}

// ---- spawning --------------------------------------------------------------------

TAlienGroup* CEnemyManager::growGroups(int group) {
    // A negative group is refused silently; only numbers above kMaxSlotNumber are logged.
    if (group < 0) {
        return nullptr;
    }
    if (group > kMaxSlotNumber) {
        LOG_WARNING(kChannel, "alien group %d: numbers above %d are refused, nothing made", group,
                    kMaxSlotNumber);
        return nullptr;
    }
    if (static_cast<std::size_t>(group) >= groups_.size()) {
        // Growing to group + 1 fills the gap with empty groups: asking for group 3 with one group
        // present leaves groups 1 and 2 empty. The resize moves the groups, so pointers taken into
        // groups_ earlier are no longer valid.
        groups_.resize(static_cast<std::size_t>(group) + 1);
    }
    return &groups_[static_cast<std::size_t>(group)];
}

// Static and stateless; it does not look at whether the slot exists yet.
bool CEnemyManager::slotAccepted(int index) {
    if (index < 0) {
        return false;
    }
    if (index > kMaxSlotNumber) {
        LOG_WARNING(kChannel, "alien slot %d: numbers above %d are refused, nothing made", index,
                    kMaxSlotNumber);
        return false;
    }
    return true;
}

IIAAlien* CEnemyManager::spawnAlien(std::unique_ptr<IIAAlien> alien,
                                    const std::string& catalogueName,
                                    const std::string& catalogueGroup, const Vec3& position,
                                    float yaw, int group, int index) {
    // Checked before the alien is touched; on refusal the unique_ptr destroys the new alien
    // unactivated.
    if (alien == nullptr || !slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    alien->position = position;
    alien->updateWorldMatrix();
    alien->yaw = yaw;
    alien->updateWorldMatrix();
    // The collision world is handed over before the catalogue build and activation.
    alien->setCollisionWorld(services_.collisionWorld);
    alien->initFromCatalogue(catalogueName, catalogueGroup);
    alien->activate();
    return storeAlien(std::move(alien), group, index);
}

IIAAlien* CEnemyManager::storeAlien(std::unique_ptr<IIAAlien> alien, int group, int index) {
    // Checked again because callers may store an alien they built themselves.
    if (alien == nullptr || !slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    // Slot 5 in a group with two slots grows the vector to six, leaving slots 2 to 4 empty.
    const std::size_t slot = static_cast<std::size_t>(index);
    if (slot >= groups_[static_cast<std::size_t>(group)].slots.size()) {
        groups_[static_cast<std::size_t>(group)].slots.resize(slot + 1);
    }
    // The old alien is removed before the new one is moved in, so its removal acts on the slot
    // while it still holds the old alien.
    if (IIAAlien* old = groups_[static_cast<std::size_t>(group)].slots[slot].get()) {
        old->removeAtOnce();  // counts it out and deletes it
    }
    // The reference is taken only after the removal, which may reach back into the manager.
    TAlienGroup& record = groups_[static_cast<std::size_t>(group)];
    IIAAlien* result = alien.get();
    record.slots[slot] = std::move(alien);
    // The old alien was counted out by its removal, so replacing keeps the counts; an empty slot
    // raises them by one.
    ++record.liveCount;
    ++liveAliens_;
    return result;
}

IIAAlien* CEnemyManager::spawnAlienMelee(const std::string& catalogueName,
                                         const std::string& catalogueGroup,
                                         const std::string& aiType, const Vec3& position, float yaw,
                                         int group, int index, bool hasWaypoints,
                                         const std::vector<Vec3>& waypoints) {
    // Refuses before construction so no alien is built for a slot that cannot take it; spawnAlien
    // checks again.
    if (!slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    // A walker needs both the flag and at least one waypoint; otherwise it gets an empty list.
    const bool walks = hasWaypoints && !waypoints.empty();
    auto alien = std::make_unique<CAlienMelee>(walks, walks ? waypoints : std::vector<Vec3>{}, this,
                                               group, index, aiType);
    return spawnAlien(std::move(alien), catalogueName, catalogueGroup, position, yaw, group, index);
}

IIAAlien* CEnemyManager::spawnAlienPistolero(const std::string& catalogueName,
                                             const std::string& catalogueGroup,
                                             const std::string& aiType, const Vec3& position,
                                             float yaw, int group, int index, bool hasWaypoints,
                                             const std::vector<Vec3>& waypoints) {
    if (!slotAccepted(index) || growGroups(group) == nullptr) {
        return nullptr;
    }
    const bool walks = hasWaypoints && !waypoints.empty();
    auto alien = std::make_unique<CAlienPistolero>(walks, walks ? waypoints : std::vector<Vec3>{},
                                                   this, group, index, aiType);
    return spawnAlien(std::move(alien), catalogueName, catalogueGroup, position, yaw, group, index);
}

IIAAlien* CEnemyManager::spawnAlienMeleeAt(const std::string& catalogueName,
                                           const std::string& catalogueGroup,
                                           const std::string& aiType, const std::string& place,
                                           int group, int index, bool hasWaypoints,
                                           const std::vector<Vec3>& waypoints) {
    // The lambda borrows the arguments by reference and runs only inside this call, once
    // spawnAtPlace has read the place and refused negative numbers; groups above kMaxSlotNumber
    // are refused later inside spawnAlienMelee.
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlienMelee(catalogueName, catalogueGroup, aiType, position, yaw, group, index,
                               hasWaypoints, waypoints);
    });
}

IIAAlien* CEnemyManager::spawnAlienPistoleroAt(const std::string& catalogueName,
                                               const std::string& catalogueGroup,
                                               const std::string& aiType, const std::string& place,
                                               int group, int index, bool hasWaypoints,
                                               const std::vector<Vec3>& waypoints) {
    // Same path as spawnAlienMeleeAt, ending in spawnAlienPistolero.
    return spawnAtPlace(place, group, index, [&](const Vec3& position, float yaw) {
        return spawnAlienPistolero(catalogueName, catalogueGroup, aiType, position, yaw, group,
                                   index, hasWaypoints, waypoints);
    });
}

CSpawnPoint* CEnemyManager::createSpawnPoint(int group, float interval, int burstSize,
                                             const Vec3& position, float yaw,
                                             const std::vector<Vec3>& waypoints, int endCondition,
                                             float timeLimit, int /*unused*/, int maximum,
                                             const std::string& catalogueName,
                                             const std::string& catalogueGroup) {
    // Refused groups make no spawn point, and any existing one keeps running.
    TAlienGroup* record = growGroups(group);
    if (record == nullptr) {
        return nullptr;
    }
    // A spawn point is made for a group that holds no alien. Aliens still
    // there would lose their slots and be deleted unseen, so they leave
    // properly first (the old behaviour only forgot them, leaking them and
    // leaving the manager's live count too high for ever).
    for (std::size_t i = 0; i < record->slots.size(); ++i) {
        if (IIAAlien* alien = record->slots[i].get()) {
            alien->removeAtOnce();
        }
        // Taken again after each removal, because the removal may call back into the manager.
        record = &groups_[static_cast<std::size_t>(group)];
    }
    // Empty entries are cleared too, so the spawn point starts from slot 0 with a count of zero.
    record->slots.clear();
    record->liveCount = 0;
    // Assigning destroys the group's previous spawn point, if any.
    record->spawnPoint = std::make_unique<CSpawnPoint>(this, group, interval, burstSize, position,
                                                       yaw, waypoints, endCondition, timeLimit,
                                                       maximum, catalogueName, catalogueGroup);
    return record->spawnPoint.get();
}

// ---- groups and aliens -------------------------------------------------------------

const TAlienGroup* CEnemyManager::getGroup(int group) const {
    // Also answers null for negative numbers, so callers need no range checks of their own.
    if (group < 0 || static_cast<std::size_t>(group) >= groups_.size()) {
        return nullptr;
    }
    return &groups_[static_cast<std::size_t>(group)];
}

IIAAlien* CEnemyManager::findAlien(int group, int index) const {
    const TAlienGroup* record = getGroup(group);
    // An index past the slot vector is no error, just no alien.
    if (record == nullptr || index < 0 || static_cast<std::size_t>(index) >= record->slots.size()) {
        return nullptr;
    }
    return record->slots[static_cast<std::size_t>(index)].get();
}

bool CEnemyManager::slotOccupied(int group, int index) const {
    return findAlien(group, index) != nullptr;
}

bool CEnemyManager::isGroupOver(int group) const {
    const TAlienGroup* record = getGroup(group);
    if (record == nullptr) {
        return true;
    }
    // A group with liveCount 0 whose spawn point is still running is not over; with no spawn
    // point, 0 live aliens is enough.
    return record->liveCount < 1 &&
           (record->spawnPoint == nullptr || record->spawnPoint->isFinished());
}

int CEnemyManager::getGroupAliveCount(int group) const {
    const TAlienGroup* record = getGroup(group);
    return record != nullptr ? record->liveCount : 0;
}

void CEnemyManager::alertGroup(int group) {
    const TAlienGroup* record = getGroup(group);
    // A group with no live alien is skipped without scanning its slots.
    if (record == nullptr || record->liveCount < 1) {
        return;
    }
    for (const auto& slot : record->slots) {
        // Needs the type id in the melee family, some life left and a CAlienMelee object; any one
        // missing leaves the alien untouched.
        if (slot != nullptr && slot->life > 0 && isMeleeFamily(slot->typeId)) {
            if (auto* melee = dynamic_cast<CAlienMelee*>(slot.get())) {
                melee->setAlerted();
            }
        }
    }
}

void CEnemyManager::calmGroup(int group) {
    const TAlienGroup* record = getGroup(group);
    if (record == nullptr || record->liveCount < 1) {
        return;
    }
    for (const auto& slot : record->slots) {
        if (slot == nullptr || slot->life <= 0) {
            continue;
        }
        // Every live alien has its animation state set to 0; only the melee family also gets
        // calm().
        slot->setAnimState(0);
        if (isMeleeFamily(slot->typeId)) {
            if (auto* melee = dynamic_cast<CAlienMelee*>(slot.get())) {
                melee->calm();
            }
        }
    }
}

void CEnemyManager::stopSpawnPoint(int group) {
    const TAlienGroup* record = getGroup(group);
    if (record != nullptr && record->spawnPoint != nullptr) {
        record->spawnPoint->stop();
    }
}

void CEnemyManager::killAlien(int group, int index) {
    IIAAlien* alien = findAlien(group, index);
    if (alien == nullptr) {
        return;
    }
    // Scripted kinds handle their own death and take precedence over the type checks below.
    if (startScriptedDeath(alien)) {
        return;
    }
    if (auto* melee = dynamic_cast<CAlienMelee*>(alien);
        melee != nullptr && isMeleeFamily(alien->typeId)) {
        melee->startDeath();
    } else if (auto* rider = dynamic_cast<CAlienTnt*>(alien);
               rider != nullptr && alien->typeId == kAlienTnt) {
        rider->startDeath();
    } else {
        // The other kinds' own deaths come with their classes.
        alien->removeAtOnce();
    }
}

void CEnemyManager::killGroup(int group) {
    // Stopped first, even when no alien is left to kill, so nothing new appears in the group.
    stopSpawnPoint(group);
    const TAlienGroup* record = getGroup(group);
    if (record == nullptr || record->liveCount < 1) {
        return;
    }
    for (std::size_t i = 0; i < record->slots.size(); ++i) {
        // An empty slot makes killAlien do nothing, so the loop need not test the slots.
        killAlien(group, static_cast<int>(i));
        // Re-read because killing may call back into the manager.
        record = getGroup(group);
    }
}

void CEnemyManager::destroyAlien(int group, int index) {
    if (IIAAlien* alien = findAlien(group, index)) {
        // No death is played; the alien leaves at once.
        alien->removeAtOnce();
    }
}

void CEnemyManager::destroyGroup(int group) {
    if (getGroup(group) == nullptr) {
        return;
    }
    // The group's entry stays in groups_; only its contents go.
    TAlienGroup* record = &groups_[static_cast<std::size_t>(group)];
    if (record->spawnPoint != nullptr) {
        record->spawnPoint->stop();
        record->spawnPoint.reset();
    }
    if (record->liveCount >= 1) {
        // The bound is re-read from groups_ each step, because each removal may call back into the
        // manager.
        for (std::size_t i = 0; i < groups_[static_cast<std::size_t>(group)].slots.size(); ++i) {
            destroyAlien(group, static_cast<int>(i));
        }
    }
    // Taken again after the removals for the same reason.
    record = &groups_[static_cast<std::size_t>(group)];
    // Slots still holding an alien here (live count out of step) are
    // counted out as they go, so the manager's total stays right.
    for (auto& slot : record->slots) {
        if (slot != nullptr) {
            if (services_.forgetEntity) {
                services_.forgetEntity(slot.get());
            }
            slot.reset();
            --liveAliens_;
        }
    }
    record->slots.clear();
    record->liveCount = 0;
    // Runs once for the whole group, after every alien has gone.
    if (services_.settleTrackers) {
        services_.settleTrackers();
    }
}

void CEnemyManager::destroyAll() {
    // Each group is emptied through destroyGroup so the hooks see every alien before the vector
    // itself is cleared.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        destroyGroup(static_cast<int>(g));
    }
    groups_.clear();
    // Set to zero whatever the per-group counting left.
    liveAliens_ = 0;
    // The boss goes last, through deleteBoss, so it is retired rather than freed if this happens
    // during its update.
    deleteBoss();
}

void CEnemyManager::enterCutscene() {
    for (TAlienGroup& record : groups_) {
        if (record.liveCount < 1) {
            continue;
        }
        for (auto& slot : record.slots) {
            // Dead aliens are left out of the freeze; leaveCutscene releases every alien still in
            // a slot.
            if (slot != nullptr && slot->life > 0) {
                slot->setInCutscene(true);
            }
        }
    }
}

void CEnemyManager::leaveCutscene() {
    for (TAlienGroup& record : groups_) {
        if (record.liveCount < 1) {
            continue;
        }
        // Dead ones too: an alien killed while frozen (a stick's blast in
        // the scene) would otherwise never play out its death, never leave
        // its slot, and its group would never be over.
        for (auto& slot : record.slots) {
            if (slot != nullptr) {
                slot->setInCutscene(false);
            }
        }
    }
}

void CEnemyManager::setAlienInCutscene(int group, int index, bool on) {
    if (IIAAlien* alien = findAlien(group, index)) {
        alien->setInCutscene(on);
    }
}

// The type id is not used; the slot alone names the alien.
void CEnemyManager::removeAlien(int group, int index, int /*typeId*/) {
    if (!slotOccupied(group, index)) {
        LOG_WARNING(kChannel, "removeAlien: group %d slot %d holds no alien", group, index);
        return;
    }
    TAlienGroup& record = groups_[static_cast<std::size_t>(group)];
    std::unique_ptr<IIAAlien>& slot = record.slots[static_cast<std::size_t>(index)];
    // The counts drop before the hook runs, and the hook is called while the alien still exists;
    // it is deleted only by the reset.
    --liveAliens_;
    --record.liveCount;
    if (services_.forgetEntity) {
        services_.forgetEntity(slot.get());
    }
    slot.reset();
}

// ---- throw pools -----------------------------------------------------------------------

void CEnemyManager::releaseBarrelSlot(int slot) {
    // The pool objects keep the state; these members only pass the calls on.
    barrelSlots_->release(slot);
}
void CEnemyManager::resetBarrelSlots() {
    barrelSlots_->reset();
}
void CEnemyManager::releaseTntSlot(int slot) {
    tntSlots_->release(slot);
}
void CEnemyManager::resetTntSlots() {
    tntSlots_->reset();
}

// ---- shots -------------------------------------------------------------------------------

TProyectil* CEnemyManager::createProjectile(const Vec3& origin, float yaw, int damage) {
    // The list index is the size before the push, so the shot's entry is where it lands: with
    // three entries, ended or not, the new shot gets 3.
    auto shot = std::make_unique<TProyectil>(origin, yaw, damage,
                                             static_cast<int>(projectiles_.size()), this);
    shot->initFromCatalogue("proyectil", "");
    shot->activate();
    TProyectil* result = shot.get();
    projectiles_.push_back(std::move(shot));
    ++liveProjectiles_;
    return result;
}

void CEnemyManager::projectileEnded(int listIndex, TProyectil* projectile) {
    // The shot is deleted and counted out only when the entry at that index holds this very shot;
    // a repeated call finds the entry null and is only logged.
    if (listIndex >= 0 && static_cast<std::size_t>(listIndex) < projectiles_.size() &&
        projectiles_[static_cast<std::size_t>(listIndex)].get() == projectile &&
        projectile != nullptr) {
        projectiles_[static_cast<std::size_t>(listIndex)].reset();
        --liveProjectiles_;
        return;
    }
    // A shot the list does not hold at that index is not ours to count;
    // deleting it here could free a shot the list still names.
    LOG_WARNING(kChannel, "projectileEnded: entry %d does not hold that shot", listIndex);
}

void CEnemyManager::purgeProjectiles() {
    for (auto& shot : projectiles_) {
        if (shot != nullptr) {
            // Deactivated before deletion so each shot leaves the world through its own shutdown.
            shot->deactivate();
            shot.reset();
        }
    }
    projectiles_.clear();
    // Set to zero whatever was counted, since the list is now empty.
    liveProjectiles_ = 0;
}

TTnt* CEnemyManager::throwTnt(const Vec3& origin, const Vec3& target, int damage,
                              float explosionValue, bool missile) {
    // The index follows the same rule as for shots: the list size before the push.
    auto tnt = std::make_unique<TTnt>(origin, target, damage, explosionValue, missile,
                                      static_cast<int>(tnts_.size()), this);
    // A missile takes the catalogue name and group "misil"; a stick takes "tnt" with an empty
    // group.
    tnt->initFromCatalogue(missile ? "misil" : "tnt", missile ? "misil" : "");
    tnt->activate();
    TTnt* result = tnt.get();
    tnts_.push_back(std::move(tnt));
    ++liveTnts_;
    return result;
}

TTnt* CEnemyManager::createTnt(const Vec3& origin, const Vec3& target, int damage,
                               float explosionValue) {
    return throwTnt(origin, target, damage, explosionValue, false);
}

TTnt* CEnemyManager::createMissile(const Vec3& origin, const Vec3& target, int damage,
                                   float explosionValue) {
    return throwTnt(origin, target, damage, explosionValue, true);
}

void CEnemyManager::tntEnded(int listIndex, TTnt* tnt) {
    // Same check as projectileEnded: only a matching entry is deleted and counted out.
    if (listIndex >= 0 && static_cast<std::size_t>(listIndex) < tnts_.size() &&
        tnts_[static_cast<std::size_t>(listIndex)].get() == tnt && tnt != nullptr) {
        tnts_[static_cast<std::size_t>(listIndex)].reset();
        --liveTnts_;
        return;
    }
    LOG_WARNING(kChannel, "tntEnded: entry %d does not hold that stick", listIndex);
}

void CEnemyManager::purgeTnts() {
    for (auto& tnt : tnts_) {
        if (tnt != nullptr) {
            tnt->deactivate();
            // The landing marker is dropped while the stick still exists, just before deletion.
            tnt->dropMarker();
            tnt.reset();
        }
    }
    tnts_.clear();
    liveTnts_ = 0;
}

void CEnemyManager::renderDebugTnts() const {
    // Ended entries are null and skipped.
    for (const auto& tnt : tnts_) {
        if (tnt == nullptr) {
            continue;
        }
        drawWireSphere(tnt->position, 0.35f, 25, 0x0000FFFF);
        // The smaller sphere is drawn only while the stick has an effect.
        if (tnt->effect != nullptr) {
            drawWireSphere(tnt->effect->position, 0.25f, 25, 0x00FF0000);
        }
    }
}

// ---- the final boss --------------------------------------------------------------

void CEnemyManager::setBossServices(const TBossServices& services) {
    *bossServices_ = services;
}

bool CEnemyManager::loadBossTuning(const std::string& path) {
    // Its problems were logged once each by the reader.
    XMLBoss loader;
    // Names what is kept when a value cannot be read: its default.
    loader.setFallback("the boss's values not read keep their defaults");
    const bool ok = loader.load(path);
    // The tuning is taken even when loading failed, so unread values fall back to the defaults
    // rather than keep an earlier tuning.
    bossTuning_ = loader.getTuning();
    return ok;
}

CFinal_Boss* CEnemyManager::createBoss(const std::string& catalogueName,
                                       const std::string& catalogueGroup,
                                       const std::string& place) {
    Vec3 where(0.0f);
    float facing = 0.0f;
    // Checked before the old boss is deleted, so a bad place leaves any current boss in place.
    if (!readAlienPlace(place, where, facing)) {
        return nullptr;
    }
    // A boss already there is unhooked before the new one is built; during the boss's own update
    // it survives until that update returns.
    deleteBoss();
    auto boss = std::make_unique<CFinal_Boss>(this);
    boss->setServices(*bossServices_);
    boss->setCollisionWorld(services_.collisionWorld);
    boss->initFromCatalogue(catalogueName, catalogueGroup);
    // The body's collision is removed after the catalogue build.
    boss->removeBodyCollision();
    boss->activate();
    // The boss starts activated with its laser off.
    boss->laserOff();
    boss_ = std::move(boss);
    return boss_.get();
}

void CEnemyManager::deleteBoss() {
    if (boss_ == nullptr) {
        return;
    }
    if (services_.forgetEntity) {
        // The hook sees the boss and then each of its weak points before any of them is freed.
        services_.forgetEntity(boss_.get());
        for (auto& weakPoint : boss_->weakPoints) {
            services_.forgetEntity(weakPoint.get());
        }
    }
    if (updatingBoss_) {
        // Kept until update has returned from boss_->update and resets retiredBoss_.
        retiredBoss_ = std::move(boss_);
    } else {
        boss_.reset();
    }
}
