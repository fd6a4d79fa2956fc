/*
 * Owns the cows and saucers, each kept in a numbered group of slots addressed by (group, index),
 * plus an optional menu barrel. Scripts create, steer, kill and look them up by those numbers.
 * loadParameters installs the parameter and state tables that each actor made afterwards takes.
 * Removal is deferred: an actor leaving its slot moves into removed_ and is deleted only when no
 * guarded manager operation is running, as counted by CActorManagerBusy. Effects, sounds and
 * trackers are reached through the optional services_ callbacks.
 */
#include "characters/ActorManager.h"

#include "base/Log.h"
#include "characters/BarrilMenu.h"
#include "characters/Clementina.h"
#include "characters/Ovni.h"
#include "characters/XMLBarrilMenu.h"
#include "world/Efecto.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace {

template <typename Group>
bool slotIn(const std::vector<Group>& groups, unsigned group, unsigned index) {
    // True only when both the group and the slot within it exist, so callers can index without
    // further checks; an empty slot still counts as existing.
    return group < groups.size() && index < groups[group].size();
}

}  // namespace

// Marks a manager operation that may reach actor code; the outermost one
// deletes what was removed meanwhile.
class CActorManagerBusy {
public:
    // Guards nest: an operation that holds one may call others that take their own, and only the
    // count falling back to zero triggers deletion.
    explicit CActorManagerBusy(CActorManager& m, int& busy) : m_(m), busy_(busy) { ++busy_; }
    ~CActorManagerBusy();
    CActorManagerBusy(const CActorManagerBusy&) = delete;
    CActorManagerBusy& operator=(const CActorManagerBusy&) = delete;

private:
    CActorManager& m_;
    int& busy_;
    friend class CActorManager;
};

CActorManager::CActorManager() = default;

CActorManager::~CActorManager() {
    // The actors go before the barrel and the bookkeeping they may call.
    cows_.clear();
    ufos_.clear();
    // removed_ holds actors already taken out of their slots but not yet deleted; they are
    // destroyed here, after every live actor.
    removed_.clear();
    barrel_.reset();
}

bool CActorManager::loadParameters(const std::string& folder) {
    // Their problems were logged once each by the readers.
    bool ok = true;
    XMLVacas cows;
    cows.setFallback("the cows' values not read keep their defaults");
    // The load sits first in each && so every file is read even after an earlier one failed, and
    // each table is installed whatever the result, carrying what its reader holds.
    ok = cows.load(folder + XMLVacas::kFileName) && ok;
    setCowParams(cows.getParams(), cows.getStates());
    XMLOvnis ufos;
    ufos.setFallback("the saucers' values not read keep their defaults");
    ok = ufos.load(folder + XMLOvnis::kFileName) && ok;
    setUfoParams(ufos.getParams(), ufos.getStates());
    XMLBarrilMenu barrel;
    barrel.setFallback("the menu barrel's states not read play no animation");
    ok = barrel.load(folder + XMLBarrilMenu::kFileName) && ok;
    barrelStates_ = barrel.getStates();
    return ok;
}

void CActorManager::setCowParams(const TCowParams& params, const TStateTable& states) {
    cowParams_ = params;
    cowStates_ = states;
}

void CActorManager::setUfoParams(const TUfoParams& params, const TStateTable& states) {
    ufoParams_ = params;
    ufoStates_ = states;
}

void CActorManager::update(float dt) {
    // The guard keeps an actor that removes itself during its own update alive until the whole
    // step ends; its slot then reads null and is skipped by the checks below.
    CActorManagerBusy busy(*this, busy_);
    // Counts are read afresh each step: an update may empty its own slot.
    for (std::size_t g = 0; g < ufos_.size(); ++g) {
        for (std::size_t i = 0; i < ufos_[g].size(); ++i) {
            if (TOvni* ufo = ufos_[g][i].get()) {
                ufo->update(dt);
            }
        }
    }
    for (std::size_t g = 0; g < cows_.size(); ++g) {
        for (std::size_t i = 0; i < cows_[g].size(); ++i) {
            if (TClementina* cow = cows_[g][i].get()) {
                cow->update(dt);
            }
        }
    }
    if (barrel_ != nullptr) {
        barrel_->update(dt);
    }
    // Boards are re-applied every step, so menu actors created or reactivated since the last step
    // follow menuBoardsShown_.
    applyMenuBoards();
}

void CActorManager::setMenuBoardsShown(bool shown) {
    menuBoardsShown_ = shown;
    applyMenuBoards();
}

void CActorManager::applyMenuBoards() {
    // Without a tracker manager no boards are switched; the flag still applies at the next call
    // that finds one.
    CTrackerManager* trackers = worldServices().trackers;
    if (trackers == nullptr) {
        return;
    }
    auto apply = [this, trackers](const IEntity3D& actor) {
        // An inactive actor has already taken its boards out.
        if (!actor.active) {
            return;
        }
        if (menuBoardsShown_) {
            trackers->activateAttached(actor.meshTrackers);
        } else {
            trackers->deactivateAttached(actor.meshTrackers);
        }
    };
    // Only menu cows and the barrel have their boards switched here; saucers and other cows are
    // left alone.
    for (const CowGroup& group : cows_) {
        for (const auto& cow : group) {
            if (cow != nullptr && cow->getKind() == kCowMenu) {
                apply(*cow);
            }
        }
    }
    if (barrel_ != nullptr) {
        apply(*barrel_);
    }
}

bool CActorManager::slotNumbersAccepted(const char* operation, unsigned group, unsigned index) {
    // Both numbers are bounded because the create calls resize the group list to group + 1 and the
    // slot list to index + 1, so a larger script number would grow them that far.
    if (group <= kMaxSlotNumber && index <= kMaxSlotNumber) {
        return true;
    }
    LOG_WARNING("characters", "%s: group %u, index %u: numbers above %u are refused, nothing made",
                operation, group, index, kMaxSlotNumber);
    return false;
}

void CActorManager::storeCow(unsigned group, unsigned index, std::unique_ptr<TClementina> cow) {
    // The caller must already have grown cows_ to include group, and each caller holds a busy
    // guard, so a replaced actor is only deferred, not deleted, while its successor is stored.
    cow->setStateTable(cowStates_);
    CowGroup& slots = cows_[group];
    // An index past the end grows the group, and the gap fills with empty slots.
    if (index >= slots.size()) {
        slots.resize(index + 1);
    }
    // An actor already in the slot is replaced: it is removed like any other.
    if (slots[index] != nullptr) {
        removeCow(group, index, slots[index].get());
    }
    // The assignment comes after removeCow because removeCow acts only while the slot still holds
    // the actor it is given.
    slots[index] = std::move(cow);
}

void CActorManager::storeUfo(unsigned group, unsigned index, std::unique_ptr<TOvni> ufo) {
    ufo->setStateTable(ufoStates_);
    UfoGroup& slots = ufos_[group];
    if (index >= slots.size()) {
        slots.resize(index + 1);
    }
    // The same replacement as for cows: the old saucer is removed, and its group noted as emptied,
    // before the new one fills the slot.
    if (slots[index] != nullptr) {
        removeUfo(group, index, slots[index].get());
    }
    slots[index] = std::move(ufo);
}

void CActorManager::createCows(const Vec3& where, float yaw, unsigned group, unsigned index,
                               const std::vector<Vec3>& waypoints) {
    if (!slotNumbersAccepted("createCows", group, index)) {
        return;
    }
    CActorManagerBusy busy(*this, busy_);
    if (group >= cows_.size()) {
        cows_.resize(group + 1);
    }
    storeCow(
        group, index,
        std::make_unique<TClementina>(where, yaw, static_cast<int>(group), static_cast<int>(index),
                                      this, waypoints, cowParams_, services_.collisionWorld));
}

void CActorManager::createBossCows(const Vec3& where, float yaw, unsigned group, unsigned index) {
    if (!slotNumbersAccepted("createBossCows", group, index)) {
        return;
    }
    CActorManagerBusy busy(*this, busy_);
    if (group >= cows_.size()) {
        cows_.resize(group + 1);
    }
    storeCow(group, index,
             std::make_unique<TClementina_boss>(where, yaw, static_cast<int>(group),
                                                static_cast<int>(index), this, cowParams_,
                                                services_.collisionWorld));
}

void CActorManager::createMenuCows(const Vec3& where, float yaw, unsigned group, unsigned index) {
    if (!slotNumbersAccepted("createMenuCows", group, index)) {
        return;
    }
    CActorManagerBusy busy(*this, busy_);
    if (group >= cows_.size()) {
        cows_.resize(group + 1);
    }
    storeCow(group, index,
             std::make_unique<TClementina_menu>(where, yaw, static_cast<int>(group),
                                                static_cast<int>(index), this, cowParams_,
                                                services_.collisionWorld));
}

void CActorManager::createUfos(const Vec3& where, float yaw, float height, unsigned group,
                               unsigned index, int cowGroup, int cowIndex,
                               const std::vector<Vec3>& waypoints, bool waitsForTakeOff,
                               bool smoke) {
    if (!slotNumbersAccepted("createUfos", group, index)) {
        return;
    }
    CActorManagerBusy busy(*this, busy_);
    if (group >= ufos_.size()) {
        ufos_.resize(group + 1);
    }
    // A cow group or slot that does not exist means no cow; a missing group
    // is a script's mistake, so it is reported.
    TClementina* cow = nullptr;
    // A negative cow group or index means no cow. An existing group without that slot gives null
    // from getCow with no warning.
    if (cowGroup >= 0 && cowIndex >= 0) {
        if (static_cast<std::size_t>(cowGroup) >= cows_.size()) {
            LOG_WARNING("characters",
                        "createUfos: saucer group %u, index %u: cow group %d does not exist; the "
                        "saucer has no cow",
                        group, index, cowGroup);
        }
        cow = getCow(static_cast<unsigned>(cowGroup), static_cast<unsigned>(cowIndex));
    }
    storeUfo(group, index,
             std::make_unique<TOvni>(where, yaw, height, static_cast<int>(group),
                                     static_cast<int>(index), waypoints, cow, this, waitsForTakeOff,
                                     smoke, ufoParams_, services_.collisionWorld));
}

void CActorManager::createUfosWithDisplacement(const Vec3& where, float yaw, float height,
                                               unsigned group, unsigned index, int cowGroup,
                                               int cowIndex, bool smoke) {
    if (!slotNumbersAccepted("createUfosWithDisplacement", group, index)) {
        return;
    }
    CActorManagerBusy busy(*this, busy_);
    if (group >= ufos_.size()) {
        ufos_.resize(group + 1);
    }
    TClementina* cow = nullptr;
    if (cowGroup >= 0 && cowIndex >= 0) {
        // A fresh cow is made at the saucer's spot with no waypoints, replacing any cow in that
        // slot; if createCows refuses the numbers, getCow returns whatever the slot already held,
        // or null.
        createCows(where, yaw, static_cast<unsigned>(cowGroup), static_cast<unsigned>(cowIndex),
                   {});
        cow = getCow(static_cast<unsigned>(cowGroup), static_cast<unsigned>(cowIndex));
    }
    storeUfo(group, index,
             std::make_unique<TOvni>(where, yaw, height, static_cast<int>(group),
                                     static_cast<int>(index), cow, this, smoke, ufoParams_,
                                     services_.collisionWorld));
}

void CActorManager::createMenuBarrel(const Vec3& where, float yaw) {
    // Replacing the barrel deletes the old one at once, outside the deferred removal, and
    // destroyMenuBarrel does the same.
    auto barrel =
        std::make_unique<barril_menu>(where, yaw, this, barrelStates_, services_.collisionWorld);
    barrel_ = std::move(barrel);
}

void CActorManager::destroyMenuBarrel() {
    barrel_.reset();
}

void CActorManager::killUfo(unsigned group, unsigned index) {
    CActorManagerBusy busy(*this, busy_);
    if (TOvni* ufo = getUfo(group, index)) {
        // kill may lead to removeUfo, and the guard then defers the deletion until the outermost
        // operation ends.
        ufo->kill();
    }
}

void CActorManager::killCow(unsigned group, unsigned index) {
    CActorManagerBusy busy(*this, busy_);
    if (TClementina* cow = getCow(group, index)) {
        cow->kill();
    }
}

void CActorManager::killAllUfos() {
    CActorManagerBusy busy(*this, busy_);
    for (std::size_t g = 0; g < ufos_.size(); ++g) {
        for (std::size_t i = 0; i < ufos_[g].size(); ++i) {
            // Going through killUfo lets each saucer run its own kill. The clear that follows
            // deletes every saucer still in a slot and drops all groups, so the emptied-group list
            // is cleared with them.
            killUfo(static_cast<unsigned>(g), static_cast<unsigned>(i));
        }
    }
    ufos_.clear();
    emptiedUfoGroups_.clear();
}

void CActorManager::killAllCows() {
    CActorManagerBusy busy(*this, busy_);
    for (std::size_t g = 0; g < cows_.size(); ++g) {
        for (std::size_t i = 0; i < cows_[g].size(); ++i) {
            killCow(static_cast<unsigned>(g), static_cast<unsigned>(i));
        }
    }
    cows_.clear();
}

void CActorManager::killAll() {
    CActorManagerBusy busy(*this, busy_);
    killAllCows();
    killAllUfos();
}

void CActorManager::removeCow(unsigned group, unsigned index, TClementina* actor) {
    // A stale or repeated call is ignored: the slot must exist and still hold exactly this actor,
    // so removing the same actor twice, or one already replaced, does nothing.
    if (!slotIn(cows_, group, index) || cows_[group][index].get() != actor || actor == nullptr) {
        return;
    }
    // Ownership leaves the slot, which now reads null, so lookups stop finding the actor at once
    // while its deletion waits.
    std::unique_ptr<TClementina> cow = std::move(cows_[group][index]);
    // No saucer may keep carrying a cow that is gone.
    for (UfoGroup& slots : ufos_) {
        for (std::unique_ptr<TOvni>& ufo : slots) {
            if (ufo != nullptr) {
                ufo->forgetCow(cow.get());
            }
        }
    }
    if (services_.forgetEntity) {
        services_.forgetEntity(cow.get());
    }
    removed_.push_back(std::move(cow));
    // With no operation running, the actor is deleted now; inside one, it waits for the guard's
    // destructor.
    if (busy_ == 0) {
        flushRemoved();
    }
}

void CActorManager::removeUfo(unsigned group, unsigned index, TOvni* actor) {
    if (!slotIn(ufos_, group, index) || ufos_[group][index].get() != actor || actor == nullptr) {
        return;
    }
    std::unique_ptr<TOvni> ufo = std::move(ufos_[group][index]);
    if (services_.forgetEntity) {
        services_.forgetEntity(ufo.get());
    }
    removed_.push_back(std::move(ufo));
    // The group is noted so that flushRemoved can shrink it once every slot in it is empty.
    emptiedUfoGroups_.push_back(group);
    if (busy_ == 0) {
        flushRemoved();
    }
}

CActorManagerBusy::~CActorManagerBusy() {
    if (--busy_ == 0) {
        m_.flushRemoved();
    }
}

void CActorManager::flushRemoved() {
    // A noted group whose slots are all null is cut to zero slots: group 2 holding [null, null]
    // becomes empty and ufoSlotCount(2) reads 0, while ufos_ keeps its length so higher group
    // numbers stay put.
    for (unsigned group : emptiedUfoGroups_) {
        if (group < ufos_.size() &&
            std::all_of(ufos_[group].begin(), ufos_[group].end(),
                        [](const std::unique_ptr<TOvni>& u) { return u == nullptr; })) {
            ufos_[group].clear();
        }
    }
    emptiedUfoGroups_.clear();
    // Deleting an actor may reach services that call back in; take the list first.
    std::vector<std::unique_ptr<IEntity>> doomed;
    doomed.swap(removed_);
    doomed.clear();
}

TClementina* CActorManager::getCow(unsigned group, unsigned index) const {
    return slotIn(cows_, group, index) ? cows_[group][index].get() : nullptr;
}

TOvni* CActorManager::getUfo(unsigned group, unsigned index) const {
    return slotIn(ufos_, group, index) ? ufos_[group][index].get() : nullptr;
}

IEntity* CActorManager::getActor(const std::string& type, unsigned group, unsigned index) const {
    // Exactly "vaca" selects the cows; any other type, including an unknown one, is looked up
    // among the saucers.
    if (type == "vaca") {
        return getCow(group, index);
    }
    return getUfo(group, index);
}

std::size_t CActorManager::cowSlotCount(unsigned group) const {
    return group < cows_.size() ? cows_[group].size() : 0;
}

std::size_t CActorManager::ufoSlotCount(unsigned group) const {
    return group < ufos_.size() ? ufos_[group].size() : 0;
}

// This forwarder and those below do nothing when the slot is out of range or empty.
void CActorManager::showUfo(unsigned group, unsigned index) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->activate();
    }
}

void CActorManager::hideUfo(unsigned group, unsigned index) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->deactivate();
    }
}

void CActorManager::activateUfo(unsigned group, unsigned index) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->activateFlight();
    }
}

void CActorManager::activateUfoWith(unsigned group, unsigned index, int axis, float limit) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->activateWith(axis, limit);
    }
}

void CActorManager::takeOffUfo(unsigned group, unsigned index) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->requestTakeOff();
    }
}

void CActorManager::markUfoOffScene(unsigned group, unsigned index) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->markOffScene();
    }
}

void CActorManager::markCowOffScene(unsigned group, unsigned index) {
    if (TClementina* cow = getCow(group, index)) {
        cow->markOffScene();
    }
}

void CActorManager::setUfoLateralSpeed(unsigned group, unsigned index, float speed) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->setLateralSpeed(speed);
    }
}

void CActorManager::setUfoVerticalSpeed(unsigned group, unsigned index, float speed) {
    if (TOvni* ufo = getUfo(group, index)) {
        ufo->setVerticalSpeed(speed);
    }
}

// Menu cows live in group 1. selectedMenuCow_ holds the index of the selected one, and any
// negative value means none is selected.
void CActorManager::selectFirstMenuCow() {
    selectedMenuCow_ = 0;
    if (TClementina* cow = getCow(1, 0)) {
        cow->select();
    }
}

void CActorManager::selectPreviousMenuCow() {
    // Steps down only from index 1 or more and only when group 1 exists: from 1 it deselects slot
    // (1,1) and selects (1,0).
    if (selectedMenuCow_ >= 1 && cows_.size() > 1) {
        if (TClementina* cow = getSelectedMenuCow()) {
            cow->deselect();
        }
        --selectedMenuCow_;
        if (TClementina* cow = getSelectedMenuCow()) {
            cow->select();
        }
    }
}

void CActorManager::selectNextMenuCow() {
    // Steps up to index 3 at most, so the selection covers slots 0 to 3 of group 1; from 3 nothing
    // happens, and -1 never moves.
    if (selectedMenuCow_ != -1 && selectedMenuCow_ < 3 && cows_.size() > 1) {
        if (TClementina* cow = getSelectedMenuCow()) {
            cow->deselect();
        }
        ++selectedMenuCow_;
        if (TClementina* cow = getSelectedMenuCow()) {
            cow->select();
        }
    }
}

TClementina* CActorManager::getSelectedMenuCow() const {
    return selectedMenuCow_ < 0 ? nullptr : getCow(1, static_cast<unsigned>(selectedMenuCow_));
}

std::unique_ptr<TEfecto> CActorManager::createEffect(const std::string& name) const {
    // Each service is optional: without it, an effect comes back null, a sound or tracker step
    // does nothing, and effectStep reads 0.
    return services_.createEffect ? services_.createEffect(name) : nullptr;
}

void CActorManager::playSound(const std::string& name, bool restart) const {
    if (services_.playSound) {
        services_.playSound(name, restart);
    }
}

void CActorManager::advanceTrackers(float dt) const {
    if (services_.updateTrackers) {
        services_.updateTrackers(dt);
    }
}

float CActorManager::effectStep() const {
    return services_.effectStep ? services_.effectStep() : 0.0f;
}
