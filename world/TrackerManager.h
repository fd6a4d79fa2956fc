#pragma once

// Owns the running trackers that catalogue records ask for and the tracker
// definitions of trackers.xml. A running tracker is named by its sequence
// number, the handle its owner keeps; numbers start at 0, grow by one per
// tracker added and are never reused, so a stale handle names nothing and
// every per-handle operation ignores it.
//
// Removal requested while the trackers are being updated (an item's update
// that ends its carrier) is carried out once the pass is over: the tracker
// stops answering to its handle and forgets its owner at once, and is
// deleted after the loop.

#include "base/Math.h"
#include "world/Tracker.h"
#include "world/XMLTrackers.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CCollisionWorld;
class IEntity3D;
class IShaderParam;
struct TTrackerEntry;

class CTrackerManager {
public:
    static constexpr const char* kFile = "trackers.xml";
    // Given for an entry no tracker could be made for; it names no tracker.
    static constexpr std::uint32_t kNoTracker = 0xFFFFFFFFu;
    // Items whose records ask for trackers of their own nest this deep at
    // most: a catalogue whose records carry each other would never end.
    static constexpr int kMaxNesting = 4;

    CTrackerManager();
    ~CTrackerManager();
    CTrackerManager(const CTrackerManager&) = delete;
    CTrackerManager& operator=(const CTrackerManager&) = delete;

    void setFolder(const std::string& folder) { folder_ = folder; }
    // Where collision boxes of bone trackers are registered (may be null).
    void setCollisionWorld(CCollisionWorld* world) { collisionWorld_ = world; }

    // Takes over the file's definitions (none when it is missing). False when
    // it did not parse or had problems, all of them logged.
    bool loadTrackers();
    bool loadText(const std::string& text, const std::string& name = kFile);

    // Every running tracker in order; finished ones stay until removed.
    void update(float dt);
    std::uint32_t addTracker(std::unique_ptr<TTracker> tracker);
    // The definition under (owner's name, entry's anclaje), a random item of
    // the entry's candidates from the catalogue, the tracker of the
    // definition's kind. kNoTracker (logged once per pair) when the
    // definition is missing, the entry names no item, or the definition's
    // bone is not in the owner's skeleton.
    std::uint32_t createTracker(const TTrackerEntry& entry, IEntity3D* owner);
    // Null when no definition is stored under the pair.
    const TTrackerData* findDefinition(const std::string& trackerName,
                                       const std::string& ownerName) const;
    // The item is deactivated, the tracker deleted.
    void removeTracker(std::uint32_t handle);
    void removeTrackers(const std::vector<std::uint32_t>& handles);
    // Removes, among the handles, the bone trackers that carry a collision
    // box, with their items; their boxes leave the collision world at once
    // and their handles leave the list.
    void removeCollisionTrackers(std::vector<std::uint32_t>& handles);
    void activateAttached(const std::vector<std::uint32_t>& handles);
    void deactivateAttached(const std::vector<std::uint32_t>& handles);
    void addRenderParams(const std::vector<std::uint32_t>& handles,
                         const std::vector<IShaderParam*>& params);
    void clearRenderParams(const std::vector<std::uint32_t>& handles);
    // Removes every running tracker, the first each time.
    void clear();

    std::size_t runningCount() const { return running_.size() - pending_.size(); }
    // Null for a handle that names no running tracker.
    TTracker* find(std::uint32_t handle) const;
    std::uint32_t nextSequence() const { return next_; }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }

private:
    bool take(XMLTrackers& loader, bool parsed);
    void destroyAt(std::size_t index);
    void carryOutRemovals();

    std::vector<std::unique_ptr<TTracker>> running_;
    TTrackerDefinitions definitions_;
    std::uint32_t next_ = 0;
    std::string folder_ = "./data/xml/";
    CCollisionWorld* collisionWorld_ = nullptr;
    std::vector<LoadIssue> issues_;
    std::set<std::pair<std::string, std::string>> warned_;
    bool readWhole_ = true;  // trackers.xml parsed to its end
    // Handles removed during update, deleted after it.
    std::vector<std::uint32_t> pending_;
    bool updating_ = false;
    int nesting_ = 0;
};
