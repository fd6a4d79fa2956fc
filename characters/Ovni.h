#pragma once

// The flying saucer. A normal saucer hovers until a script activates it,
// flies its waypoints, moves over its cow, catches it in a ring of eight
// light columns, lifts it, hovers, lows and climbs away; at the top both
// leave the scene and are removed. A saucer that waits for take-off only
// hovers until a script tells it to go. A saucer in displacement mode
// appears carrying a cow and, once activated, flies off along one axis.
// A saucer takes no hits: only scripts end an abduction early.

#include "characters/Personaje.h"
#include "characters/XMLOvnis.h"

#include <array>
#include <memory>
#include <vector>

class CActorManager;
class TClementina;
class TEfecto;

enum UfoState {
    kUfoInit = -1,
    kUfoToWaypoint = 0,
    kUfoAtWaypoint = 1,
    kUfoToCow = 2,
    kUfoCatch = 3,
    kUfoLifting = 4,
    kUfoHovering = 5,
    kUfoClimbing = 6,
    kUfoRemove = 7,
    kUfoWaitingTakeOff = 8,
    kUfoTakingOff = 9,
    kUfoDisplacementWait = 10,
    kUfoDisplacement = 11,
};

class TOvni : public IPersonaje {
public:
    static constexpr int kBeamColumns = 8;
    // Effect files under particulas/.
    static constexpr const char* kBeamEffect = "abduccion.xml";
    static constexpr const char* kSmokeEffect = "humo_ufo.xml";
    // The smoke and the columns stand this far above the saucer's position.
    static constexpr float kEffectHeight = 3.5f;
    // The cow counts as aboard once no more than this below the saucer.
    static constexpr float kCarryGap = 2.5f;
    static constexpr float kClimbHeight = 20.0f;
    static constexpr float kDisplacementClimb = 40.0f;
    static constexpr float kTakeOffStart = 10.0f / 30.0f;
    static constexpr float kTakeOffEnd = 35.0f / 30.0f;
    static constexpr float kTakeOffSpeedFactor = 4.75f;
    static constexpr float kTurnHalfTime = 5.0f;
    static constexpr const char* kHullBone = "Ovni Casco";
    // The hull's height over the saucer's position in its rest pose.
    static constexpr float kHullHeight = 4.0f;

    // A saucer that flies `waypoints` and then abducts `cow` (may be null).
    TOvni(const Vec3& where, float yawRadians, float height, int group, int index,
          const std::vector<Vec3>& waypoints, TClementina* cow, CActorManager* owner,
          bool waitsForTakeOff, bool smoke, const TUfoParams& params,
          CCollisionWorld* world = nullptr);
    // Displacement mode: `cow` (may be null) is already aboard.
    TOvni(const Vec3& where, float yawRadians, float height, int group, int index, TClementina* cow,
          CActorManager* owner, bool smoke, const TUfoParams& params,
          CCollisionWorld* world = nullptr);
    ~TOvni() override;

    void update(float dt) override;
    void reset() override;

    void activateFlight();
    // axis 0: until z >= limit; 1: x >= limit; 2: x <= limit; 3: z <= limit.
    void activateWith(int axis, float limit);
    void requestTakeOff();
    void markOffScene() { offScene_ = true; }
    void setLateralSpeed(float speed) { lateralSpeed_ = speed; }
    void setVerticalSpeed(float speed) { params_.verticalSpeed = speed; }
    // Removes the saucer now; its cow is left as it is.
    void kill();

    void showBeam();
    void hideBeam();
    void updateBeamEffects();
    bool isDisplacementDone() const;

    int getGroup() const { return group_; }
    int getIndex() const { return index_; }
    bool isOffScene() const { return offScene_; }
    bool isFlightActive() const { return active_; }
    TClementina* getCow() const { return cow_; }
    int getWaypointIndex() const { return waypointIndex_; }
    float getStartHeight() const { return startHeight_; }
    const TEfecto* getBeamEffect(int i) const { return beams_[static_cast<std::size_t>(i)].get(); }
    const TEfecto* getSmokeEffect() const { return smokeEffect_.get(); }
    // Where the hull is drawn: an animation may carry it far from the
    // saucer's own position (the take-off's climb stays in the pose).
    Vec3 getHullPosition() const;
    // The cow the saucer holds a pointer to is gone: forget it.
    void forgetCow(const TClementina* cow);

private:
    void steerTowards(const Vec3& target);
    void moveTowards(const Vec3& target);
    void leave();
    void releaseCow();
    void requestRemoval();

    float stateTime_ = 0.0f;
    float frameDt_ = 0.0f;
    int waypointIndex_ = -1;
    int group_;
    int index_;
    bool offScene_ = false;
    bool active_ = false;
    bool displacementMode_;
    bool waitsForTakeOff_;
    bool takeOffRequested_ = false;
    float startHeight_;
    float lateralSpeed_ = 0.0f;
    int displacementAxis_ = -1;
    float displacementLimit_ = 0.0f;
    std::unique_ptr<TEfecto> smokeEffect_;
    std::array<std::unique_ptr<TEfecto>, kBeamColumns> beams_;
    std::vector<Vec3> waypoints_;
    TClementina* cow_;
    CActorManager* owner_;
    bool smoke_;
    TUfoParams params_;
    bool removalRequested_ = false;
};
