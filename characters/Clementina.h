#pragma once

// The cows. A herd cow (kind 0) walks a closed route of waypoints and
// grazes at each; a boss-level cow (kind 1) stands until it is sent off the
// scene; a menu cow (kind 2) is one of the four cows of the main menu and
// plays a short animation while the menu selects it. A saucer marks a cow
// abducted, lifts and carries it, and finally sends it off the scene; the
// cow then asks its manager to remove it. A cow takes no hits.

#include "characters/Personaje.h"
#include "characters/XMLVacas.h"

#include <vector>

class CActorManager;

enum CowKind { kCowHerd = 0, kCowBoss = 1, kCowMenu = 2 };

enum CowState {
    kCowInit = -1,
    kCowStanding = 0,
    kCowGrazing = 1,
    kCowWalking = 3,
    kCowCaught = 4,
    kCowCarried = 5,
    kCowRemove = 6,
    // Menu cows: 4 is the selection intro, 5 its loop, 7 the way back.
    kCowMenuIntro = 4,
    kCowMenuLoop = 5,
    kCowMenuGone = 6,
    kCowMenuOutro = 7,
};

class TClementina : public IPersonaje {
public:
    // Grazing at a waypoint lasts 161 animation frames.
    static constexpr float kGrazeTime = 161.0f / 30.0f;
    static constexpr float kCaughtTime = 0.6f;
    static constexpr float kTurnHalfTime = 5.0f;

    // A herd cow; `owner` may be null (the cow then cannot remove itself
    // and stays in its remove state).
    TClementina(const Vec3& where, float yawRadians, int group, int index, CActorManager* owner,
                const std::vector<Vec3>& waypoints, const TCowParams& params,
                CCollisionWorld* world = nullptr);
    ~TClementina() override;

    void update(float dt) override;
    void reset() override;

    void markAbducted() { abducted = true; }
    void markOffScene() { offScene = true; }
    // Only while abducted: the saucer carries the cow along.
    void setCarriedPose(const Vec3& where, float yawRadians, float height);
    // One frame of walking, or of drifting up into the beam when abducted.
    void moveTowards(const Vec3& target);
    // Removes the cow now through its manager, which deletes it.
    void kill();
    // Only menu cows take notice.
    virtual void select() {}
    virtual void deselect() {}

    int getGroup() const { return group_; }
    int getIndex() const { return index_; }
    int getKind() const { return kind_; }
    bool isAbducted() const { return abducted; }
    bool isOffScene() const { return offScene; }
    int getWaypointIndex() const { return waypointIndex_; }
    std::size_t waypointCount() const { return waypoints_.size(); }
    float getStateTime() const { return stateTime_; }
    float getGrazingTime() const { return grazingTime_; }

protected:
    TClementina(const Vec3& where, float yawRadians, int group, int index, CActorManager* owner,
                int kind, const TCowParams& params, CCollisionWorld* world,
                const std::vector<Vec3>& waypoints = {});
    void steerTowards(const Vec3& target);
    // Runs the handler of the current state; false once the cow has asked
    // to be removed (the update must then end at once).
    bool runHerdState();
    void requestRemoval();

    float stateTime_ = 0.0f;
    float frameDt_ = 0.0f;
    float grazingTime_ = 0.0f;
    int waypointIndex_ = -1;
    bool abducted = false;
    bool offScene = false;
    std::vector<Vec3> waypoints_;
    CActorManager* owner_;
    TCowParams params_;
    int kind_;
    int group_;
    int index_;
    bool removalRequested_ = false;

private:
    void drawGrazingTime();
    void advanceWaypoint();
};

// Stands in one animation until sent off the scene; animates at its own
// fixed pace between 0.9 and 1.1 times real time.
class TClementina_boss : public TClementina {
public:
    TClementina_boss(const Vec3& where, float yawRadians, int group, int index,
                     CActorManager* owner, const TCowParams& params,
                     CCollisionWorld* world = nullptr);
    void update(float dt) override;

    float getTimeFactor() const { return timeFactor_; }

private:
    float timeFactor_;
};

// Pinned to its spot: its animations never move it.
class TClementina_menu : public TClementina {
public:
    static constexpr float kSelectionTime = 0.7f;

    TClementina_menu(const Vec3& where, float yawRadians, int group, int index,
                     CActorManager* owner, const TCowParams& params,
                     CCollisionWorld* world = nullptr);
    ~TClementina_menu() override;
    void update(float dt) override;

    void select() override { selected_ = true; }
    void deselect() override { selected_ = false; }
    bool isSelected() const { return selected_; }
    float getTimeFactor() const { return timeFactor_; }

private:
    bool selected_ = false;
    float timeFactor_;
    Vec3 pinned_;
};
