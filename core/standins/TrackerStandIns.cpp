/*
 * Keeps trackers as map entries keyed by handle. Creation stores the anchor and the owner, and the
 * operations on handle lists change only entries that are still running.
 */
#include "core/standins/TrackerStandIns.h"

#include "world/Inventario.h"

std::uint32_t CTrackerManager::createTracker(const TTrackerEntry& entry, IEntity* owner) {
    // Post-increment hands out 1, 2, 3 and so on, so a removed handle is never given out again.
    std::uint32_t handle = next_++;
    TStandInTracker& tracker = running_[handle];
    tracker.anclaje = entry.anclaje;
    tracker.owner = owner;
    return handle;
}

void CTrackerManager::addRenderParams(const std::vector<std::uint32_t>& handles,
                                      const std::vector<IShaderParam*>& params) {
    for (std::uint32_t handle : handles) {
        auto it = running_.find(handle);
        if (it != running_.end()) {
            // Appends, so repeated calls stack the same params; only clearRenderParams empties
            // them.
            it->second.params.insert(it->second.params.end(), params.begin(), params.end());
        }
    }
}

void CTrackerManager::clearRenderParams(const std::vector<std::uint32_t>& handles) {
    for (std::uint32_t handle : handles) {
        auto it = running_.find(handle);
        if (it != running_.end()) {
            it->second.params.clear();
        }
    }
}

void CTrackerManager::setActive(const std::vector<std::uint32_t>& handles, bool on) {
    for (std::uint32_t handle : handles) {
        auto it = running_.find(handle);
        if (it != running_.end()) {
            it->second.attachedActive = on;
        }
    }
}
