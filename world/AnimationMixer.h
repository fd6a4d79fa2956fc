#pragma once

// The game's animation mixer, installed on a Cal3D model in place of Cal3D's
// own. It blends cycles and actions as Cal3D's mixer does, and in addition:
// - places the skeleton's first bone at the entity's position and heading,
//   so bone positions and the skinning palette come out in world space;
// - takes the horizontal movement of a root bone inside an action out of the
//   pose and keeps it for the entity to add to its position (cycles keep
//   their root movement in the pose);
// - ends an action at a time held in the action, so it can be cut short;
// - fades an action out from its current weight when it is removed with a
//   delay.
// The model owns the mixer (Cal3D deletes it with the model).

#include "base/Math.h"

#include <list>
#include <memory>
#include <vector>

class CalCoreAnimation;
class CalModel;

// One playing animation. Times and delays are seconds.
struct TAnimationInstance {
    enum Type { kCycle = 1, kAction = 3 };
    enum State { kSync = 1, kAsync = 2, kIn = 3, kSteady = 4, kOut = 5, kStopped = 6 };

    explicit TAnimationInstance(CalCoreAnimation* core, Type type);
    virtual ~TAnimationInstance() = default;

    // Cal3D's callbacks of the core animation: update callbacks no closer
    // than their minimum interval, completion callbacks once at the end.
    void checkCallbacks(float animationTime, CalModel* model);
    void completeCallbacks(CalModel* model);

    CalCoreAnimation* coreAnimation;
    std::vector<float> lastCallbackTimes;
    int type;
    int state;
    float time = 0.0f;
    float timeFactor = 1.0f;
    float weight = 0.0f;
};

struct TAnimationCycle : TAnimationInstance {
    explicit TAnimationCycle(CalCoreAnimation* core);
    // False once it has faded out to weight 0.
    bool update(float dt);
    void blend(float weight, float delay);
    // Leaves the global synchronisation, keeping its current phase.
    void setAsync(float globalTime, float globalDuration);

    float targetDelay = 0.0f;
    float targetWeight = 0.0f;
};

struct TAnimationAction : TAnimationInstance {
    TAnimationAction(CalCoreAnimation* core, float delayIn, float delayOut, float weightTarget,
                     bool autoLock);
    // False once the action has ended.
    bool update(float dt);
    // Falls linearly from the current weight to 0 over delay, never past the
    // action's end.
    void fadeOut(float delay);
    Vec3 takeRootMotion();

    float delayIn;
    float delayOut;
    float weightTarget;
    bool autoLock;
    float m_endTime;
    Vec3 m_lastRootTranslation{0.0f};
    Vec3 m_rootMotion{0.0f};  // y is always 0
};

class CAnimationMixer {
public:
    // Replaces the model's current mixer (deleting it) with a new game mixer
    // that the model then owns.
    static CAnimationMixer& install(CalModel* model);
    // The game mixer of a model, or null when the model has Cal3D's own.
    static CAnimationMixer* of(CalModel* model);

    explicit CAnimationMixer(CalModel* model);
    ~CAnimationMixer();
    CAnimationMixer(const CAnimationMixer&) = delete;
    CAnimationMixer& operator=(const CAnimationMixer&) = delete;

    // Cal3D's cycle and action calls. False for an id the core model does
    // not have, or one already playing as the other kind of instance.
    bool blendCycle(int id, float weight, float delay);
    bool clearCycle(int id, float delay);
    bool executeAction(int id, float delayIn, float delayOut, float weightTarget, bool autoLock);
    // Acts on the newest action of the id: a delay of 0 ends it at once.
    bool removeAction(int id, float delay);

    // A cut: every blend under way ends now. Actions and cycles fading out
    // are gone (their completion callbacks run), actions fading in play at
    // their target weight, cycles take their target weight; times and the
    // synchronised cycles' phase are kept. The next skeleton update then
    // poses what the last transitions asked for, with nothing of before.
    void endBlends();

    // The entity's placement for the next skeleton update.
    void setRootOffset(const Vec3& position, float yaw);
    // The sum of the actions' untaken root motion, in the animation's own
    // axes (x sideways, z forward); empties their accumulators.
    Vec3& takeRootMotion(Vec3& out);

    void updateAnimation(float dt);
    void updateSkeleton();

    // Newest first.
    const std::list<std::unique_ptr<TAnimationAction>>& actions() const { return actions_; }
    const std::list<std::unique_ptr<TAnimationCycle>>& cycles() const { return cycles_; }
    // The cycle playing the id, or null.
    const TAnimationCycle* cycle(int id) const;
    float animationTime() const { return animationTime_; }

private:
    // The weighted mean duration of the synchronised cycles.
    float syncDuration() const;

    CalModel* model_;
    std::vector<TAnimationCycle*> cycleOfAnimation_;  // by core animation id
    std::list<std::unique_ptr<TAnimationAction>> actions_;
    std::list<std::unique_ptr<TAnimationCycle>> cycles_;
    float animationTime_ = 0.0f;
    float animationDuration_ = 0.0f;
    float timeFactor_ = 1.0f;
    Vec3 m_rootPosition{0.0f};
    float m_rootYaw = 0.0f;
    // Cal3D's (x, y, z, w) order: (0, sin(-yaw/2), 0, cos(-yaw/2)).
    float m_rootRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
