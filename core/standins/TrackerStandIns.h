#pragma once

// STAND-IN for the tracker manager until trackers are built: the operations
// the entity tree and the entity manager call, under their real names and
// signatures. It attaches nothing; it only keeps which handles it gave out,
// for whom, and whether their attached items are active, so the entity
// tree's use of it can be checked. Replace by the real manager.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IEntity;
class IShaderParam;
struct TTrackerEntry;

class CTrackerManager {
public:
    struct TStandInTracker {
        std::string anclaje;
        const IEntity* owner = nullptr;
        bool attachedActive = false;
        std::vector<IShaderParam*> params;
    };

    bool loadTrackers() { return true; }
    void update(float) {}
    // Handles start at 1 and only grow, so 0 never names a tracker.
    std::uint32_t createTracker(const TTrackerEntry& entry, IEntity* owner);
    void removeTracker(std::uint32_t handle) { running_.erase(handle); }
    void removeTrackers(const std::vector<std::uint32_t>& handles) {
        for (std::uint32_t handle : handles) {
            removeTracker(handle);
        }
    }
    void activateAttached(const std::vector<std::uint32_t>& handles) { setActive(handles, true); }
    void deactivateAttached(const std::vector<std::uint32_t>& handles) {
        setActive(handles, false);
    }
    void addRenderParams(const std::vector<std::uint32_t>& handles,
                         const std::vector<IShaderParam*>& params);
    void clearRenderParams(const std::vector<std::uint32_t>& handles);
    void clear() { running_.clear(); }

    std::size_t runningCount() const { return running_.size(); }
    // Null for a handle that is not running.
    const TStandInTracker* find(std::uint32_t handle) const {
        auto it = running_.find(handle);
        return it == running_.end() ? nullptr : &it->second;
    }

private:
    void setActive(const std::vector<std::uint32_t>& handles, bool on);

    std::map<std::uint32_t, TStandInTracker> running_;
    std::uint32_t next_ = 1;
};
