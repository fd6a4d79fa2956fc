#pragma once

// Feeds one alien group with melee aliens in bursts: every interval it puts
// a fixed number of aliens at one place, each walking the same entry path,
// until its end condition holds or a script stops it. The group record owns
// it; the enemy manager updates it just before the group's aliens.
//
// End conditions: 0 the maximum spawned, 1 the group wiped out after at
// least one spawn, 2 the time limit passed, 3 any of those; another value
// runs until stopped. The first end test always answers false, and the test
// runs before the burst of the same update, so a burst may overshoot the
// maximum.

#include "base/Math.h"

#include <string>
#include <vector>

class CEnemyManager;

class CSpawnPoint {
public:
    CSpawnPoint(CEnemyManager* manager, int group, float interval, int burstSize,
                const Vec3& position, float yaw, std::vector<Vec3> waypoints, int endCondition,
                float timeLimit, int maximum, std::string catalogueName,
                std::string catalogueGroup);

    // The kind the bursts make: an alien type id (AlienTypeId) and the AI
    // type it is built with; melee aliens of type "melee" unless set. Only
    // melee aliens and gunmen walk the entry path; the other kinds start in
    // their own first state (the engineer works, the sky-fallen one falls).
    void setAlienKind(int typeId, std::string aiType);
    int getAlienType() const { return alienType_; }

    void update(float dt);
    bool checkEnd();
    void stop() { finished_ = true; }
    bool isFinished() const { return finished_; }
    int getSpawned() const { return spawned_; }
    int getGroup() const { return group_; }

private:
    CEnemyManager* manager_;
    float burstTimer_;
    float elapsed_ = 0.0f;
    float interval_;
    bool finished_ = false;
    bool firstCheck_ = true;
    int group_;
    int burstSize_;
    int endCondition_;
    int spawned_ = 0;
    int maximum_;
    float timeLimit_;
    float yaw_;
    Vec3 position_;
    std::vector<Vec3> waypoints_;
    std::string catalogueName_;
    std::string catalogueGroup_;
    int alienType_;
    std::string aiType_;
};
