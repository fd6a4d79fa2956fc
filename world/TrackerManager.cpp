/*
 * Loads tracker definitions through XMLTrackers and runs trackers kept in a vector in sequence
 * order, so find() is a binary search plus a check against the pending removals. createTracker
 * looks up a definition by owner and anchor name, builds an item from the catalogue under a
 * nesting limit, and hands both to the definition's factory. update() steps the trackers by index
 * with the updating flag set. Removals asked for during that pass are queued and carried out
 * afterwards in batches, while removals outside update delete at once.
 */
#include "world/TrackerManager.h"

#include "base/Log.h"
#include "world/CollisionWorld.h"
#include "world/IEntity3D.h"
#include "world/Inventario.h"
#include "world/Objeto_colision_LOD.h"
#include "world/WorldServices.h"

#include <algorithm>

CTrackerManager::CTrackerManager() = default;

CTrackerManager::~CTrackerManager() {
    clear();
}

bool CTrackerManager::take(XMLTrackers& loader, bool parsed) {
    // Earlier definitions are replaced entirely, even when the new text failed to parse.
    definitions_ = std::move(loader.getDefinitions());
    // Its problems were logged once each by the reader.
    issues_ = loader.getIssues();
    // Kept so that createTracker stays quiet about missing definitions when the file stopped
    // early.
    readWhole_ = parsed;
    // A file read whole but with problems still installs its definitions, yet this returns false.
    return parsed && issues_.empty();
}

bool CTrackerManager::loadTrackers() {
    XMLTrackers loader;
    loader.setFallback("trackers not read are left out");
    // The folder is joined without a separator, so it must end in '/' as the default does.
    const std::string path = folder_ + kFile;
    const bool parsed = loader.parseFile(path);
    return take(loader, parsed);
}

bool CTrackerManager::loadText(const std::string& text, const std::string& name) {
    XMLTrackers loader;
    loader.setFallback("trackers not read are left out");
    // Only a result of 1 counts as parsed.
    const bool parsed = loader.parseText(text, name) == 1;
    return take(loader, parsed);
}

void CTrackerManager::update(float dt) {
    updating_ = true;
    // By index: an item's update may add trackers (appended, and first
    // stepped in the next pass) or ask for removals (held until the end).
    const std::size_t count = running_.size();
    // The second bound keeps the index valid if the list shrinks during the pass.
    for (std::size_t i = 0; i < count && i < running_.size(); ++i) {
        TTracker* tracker = running_[i].get();
        // One whose removal is pending is left alone.
        if (find(tracker->sequence) == tracker) {
            tracker->update(dt);
        }
    }
    updating_ = false;
    // This runs after updating_ is cleared, so the queued removals delete for real.
    carryOutRemovals();
}

std::uint32_t CTrackerManager::addTracker(std::unique_ptr<TTracker> tracker) {
    if (tracker == nullptr) {
        return kNoTracker;
    }
    tracker->sequence = next_++;
    const std::uint32_t handle = tracker->sequence;
    running_.push_back(std::move(tracker));
    // Numbers only grow, so the list is already in order.
    return handle;
}

std::uint32_t CTrackerManager::createTracker(const TTrackerEntry& entry, IEntity3D* owner) {
    if (owner == nullptr) {
        return kNoTracker;
    }
    // The lookup uses the owner's name first, then the anchor.
    const TTrackerData* data = findDefinition(entry.anclaje, owner->name);
    if (data == nullptr) {
        // A file that did not read whole said that what it did not read is
        // left out.
        if (readWhole_ && warned_.insert({owner->name, entry.anclaje}).second) {
            LOG_WARNING("world", "no tracker '%s' for '%s' in %s", entry.anclaje.c_str(),
                        owner->name.c_str(), kFile);
        }
        return kNoTracker;
    }
    // A tracker with nothing to carry, or that would hang its item on a bone
    // the owner lacks, would only stand still in the world.
    if (entry.refs.empty() || !data->fitsOwner(*owner)) {
        if (warned_.insert({owner->name, entry.anclaje}).second) {
            LOG_WARNING("world", "tracker '%s' of '%s': %s; no tracker made", entry.anclaje.c_str(),
                        owner->name.c_str(),
                        entry.refs.empty() ? "no item to carry" : "the skeleton lacks its bone");
        }
        return kNoTracker;
    }
    std::unique_ptr<IEntity> item;
    // A null pick, a missing catalogue or nesting that is too deep still makes the tracker, only
    // without an item.
    const TEntidadRef* ref = pickRandomEntityRef(entry.refs);
    const CInventario* catalogue = worldServices().catalogue;
    if (ref != nullptr && catalogue != nullptr) {
        if (nesting_ >= kMaxNesting) {
            LOG_ERROR("world", "tracker '%s' of '%s': items carry items %d deep; '%s' is left out",
                      entry.anclaje.c_str(), owner->name.c_str(), nesting_, ref->name.c_str());
        } else {
            // The catalogue call may create trackers for the new item and come back here; calls
            // start at depth 0, so a fifth nested level is refused.
            ++nesting_;
            item = catalogue->createEntityFromRef(*ref);
            --nesting_;
        }
    }
    // A null tracker from the factory becomes kNoTracker through addTracker.
    return addTracker(data->createTracker(owner, std::move(item), collisionWorld_));
}

const TTrackerData* CTrackerManager::findDefinition(const std::string& trackerName,
                                                    const std::string& ownerName) const {
    auto owner = definitions_.find(ownerName);
    if (owner == definitions_.end()) {
        return nullptr;
    }
    auto tracker = owner->second.find(trackerName);
    return tracker == owner->second.end() ? nullptr : tracker->second.get();
}

TTracker* CTrackerManager::find(std::uint32_t handle) const {
    // The binary search depends on running_ staying sorted: handles are appended in increasing
    // order and erasing keeps that order.
    auto it = std::lower_bound(
        running_.begin(), running_.end(), handle,
        [](const std::unique_ptr<TTracker>& t, std::uint32_t h) { return t->sequence < h; });
    if (it == running_.end() || (*it)->sequence != handle) {
        return nullptr;
    }
    if (std::find(pending_.begin(), pending_.end(), handle) != pending_.end()) {
        return nullptr;
    }
    return it->get();
}

void CTrackerManager::destroyAt(std::size_t index) {
    // Out of the list first: the item's teardown may reach this manager.
    std::unique_ptr<TTracker> tracker = std::move(running_[index]);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
    // The item is deactivated here and again in the tracker's destructor.
    if (tracker->attached != nullptr) {
        tracker->attached->deactivate();
    }
    tracker.reset();
}

void CTrackerManager::removeTracker(std::uint32_t handle) {
    TTracker* tracker = find(handle);
    if (tracker == nullptr) {
        return;
    }
    if (updating_) {
        // The owner is on its way out: never reach it again.
        tracker->owner = nullptr;
        // From now on find() returns null for this handle, so a second request in the same pass is
        // ignored.
        pending_.push_back(handle);
        return;
    }
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].get() == tracker) {
            destroyAt(i);
            return;
        }
    }
}

void CTrackerManager::removeCollisionTrackers(std::vector<std::uint32_t>& handles) {
    for (auto it = handles.begin(); it != handles.end();) {
        // A null find() result casts to null, so stale handles stay in the list along with
        // non-collision ones.
        auto* carrier = dynamic_cast<TTrackerBoneEntityColision*>(find(*it));
        if (carrier == nullptr) {
            ++it;
            continue;
        }
        // Out of the world now, even when the tracker itself goes after the
        // running pass.
        if (carrier->collisionBox != nullptr && collisionWorld_ != nullptr) {
            collisionWorld_->removeFromTriggerScene(carrier->collisionBox.get());
        }
        removeTracker(*it);
        // Only the handles that were removed leave the caller's list.
        it = handles.erase(it);
    }
}

void CTrackerManager::removeTrackers(const std::vector<std::uint32_t>& handles) {
    for (std::uint32_t handle : handles) {
        removeTracker(handle);
    }
}

void CTrackerManager::carryOutRemovals() {
    while (!pending_.empty()) {
        std::vector<std::uint32_t> batch;
        // The batch is swapped out first because find() rejects pending handles; if they were
        // still queued, removeTracker would find nothing.
        batch.swap(pending_);
        for (std::uint32_t handle : batch) {
            removeTracker(handle);
        }
    }
}

void CTrackerManager::activateAttached(const std::vector<std::uint32_t>& handles) {
    for (std::uint32_t handle : handles) {
        TTracker* tracker = find(handle);
        // Stale handles and trackers without an item are skipped.
        if (tracker != nullptr && tracker->attached != nullptr) {
            tracker->attached->activate();
        }
    }
}

void CTrackerManager::deactivateAttached(const std::vector<std::uint32_t>& handles) {
    for (std::uint32_t handle : handles) {
        TTracker* tracker = find(handle);
        if (tracker != nullptr && tracker->attached != nullptr) {
            tracker->attached->deactivate();
        }
    }
}

void CTrackerManager::addRenderParams(const std::vector<std::uint32_t>& handles,
                                      const std::vector<IShaderParam*>& params) {
    for (std::uint32_t handle : handles) {
        TTracker* tracker = find(handle);
        if (tracker != nullptr && tracker->attached != nullptr) {
            tracker->attached->addRenderParams(params);
        }
    }
}

void CTrackerManager::clearRenderParams(const std::vector<std::uint32_t>& handles) {
    for (std::uint32_t handle : handles) {
        TTracker* tracker = find(handle);
        if (tracker != nullptr && tracker->attached != nullptr) {
            tracker->attached->clearRenderParams();
        }
    }
}

void CTrackerManager::clear() {
    // Pending handles are dropped, but their trackers are still in running_ and are deleted by the
    // loop.
    pending_.clear();
    while (!running_.empty()) {
        // The list is read again on each pass, since an item's teardown may change it.
        destroyAt(0);
    }
}
