/*
 * Replaces Cal3D's mixer on a model with one that keeps cycles and actions in two newest-first
 * lists and poses the skeleton from them. Cal3D drives it through the adapter below.
 * updateAnimation advances times and weights, drops finished instances and recomputes the
 * synchronised duration. updateSkeleton then blends actions, then cycles, then places the first
 * bone from the offset given to setRootOffset. Synchronised cycles share one clock,
 * animationTime_, which runs over the weighted mean of their durations, and each cycle maps that
 * clock onto its own length. cycleOfAnimation_ holds one non-owning pointer per animation id into
 * cycles_; the pointer is nulled whenever its cycle is cleared or erased.
 */
#include "world/AnimationMixer.h"

#include <cal3d/animcallback.h>
#include <cal3d/cal3d.h>
#include <cal3d/coretrack.h>

#include <cmath>

namespace {

// What the model holds: Cal3D calls its updates from CalModel::update and
// deletes it with the model.
class CGameCalMixer final : public CalAbstractMixer {
public:
    explicit CGameCalMixer(CalModel* model) : mixer(model) {}
    bool isDefaultMixer() override { return false; }
    void updateAnimation(float deltaTime) override { mixer.updateAnimation(deltaTime); }
    void updateSkeleton() override { mixer.updateSkeleton(); }

    // Held by value, so of() can reach the game mixer from the CalAbstractMixer pointer the model
    // stores.
    CAnimationMixer mixer;
};

}  // namespace

// Cycles begin synchronised with the mixer's global clock, and actions begin fading in.
TAnimationInstance::TAnimationInstance(CalCoreAnimation* core, Type type)
    : coreAnimation(core), type(type), state(type == kCycle ? kSync : kIn) {}

void TAnimationInstance::checkCallbacks(float animationTime, CalModel* model) {
    std::vector<CalCoreAnimation::CallbackRecord>& records = coreAnimation->getCallbackList();
    float duration = coreAnimation->getDuration();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Each callback record gets its own last-fired time, created on first sight from the
        // current time. On that first call a callback therefore fires only if its min_interval is
        // 0 or less.
        if (lastCallbackTimes.size() <= i) {
            lastCallbackTimes.push_back(animationTime);
        }
        // A looping time that wrapped counts from the previous turn.
        if (animationTime < lastCallbackTimes[i]) {
            // Example: duration 2, last fire 1.8, and a wrapped time of 0.1. The last time becomes
            // -0.2, and with min_interval 0.25 the callback fires, since 0.1 >= 0.05.
            lastCallbackTimes[i] -= duration;
        }
        if (animationTime >= lastCallbackTimes[i] + records[i].min_interval) {
            records[i].callback->AnimationUpdate(animationTime, model, model->getUserData());
            lastCallbackTimes[i] = animationTime;
        }
    }
}

// Called just before an instance is erased, so each completion callback runs once for that
// instance.
void TAnimationInstance::completeCallbacks(CalModel* model) {
    for (CalCoreAnimation::CallbackRecord& record : coreAnimation->getCallbackList()) {
        record.callback->AnimationComplete(model, model->getUserData());
    }
}

TAnimationCycle::TAnimationCycle(CalCoreAnimation* core) : TAnimationInstance(core, kCycle) {}

bool TAnimationCycle::update(float dt) {
    // When the remaining delay fits in this step, the weight snaps to its target. A cycle whose
    // target is 0 then reports false, and the caller erases it.
    if (targetDelay <= std::fabs(dt)) {
        weight = targetWeight;
        targetDelay = 0.0f;
        if (weight == 0.0f) {
            return false;
        }
    } else {
        // This gives a linear fade. Example: weight 0, target 1, delay 0.5 and dt 0.1 give factor
        // 0.2, weight 0.2 and 0.4 left. The next step gives factor 0.25 and weight 0.4.
        float factor = dt / targetDelay;
        weight = (1.0f - factor) * weight + factor * targetWeight;
        targetDelay -= dt;
    }
    // Only async cycles keep their own time; synchronised ones are posed from the global clock in
    // updateSkeleton. A zero duration skips the wrap, which would otherwise be an fmod by zero.
    if (state == kAsync) {
        time += dt * timeFactor;
        float duration = coreAnimation->getDuration();
        if (time >= duration && duration > 0.0f) {
            time = std::fmod(time, duration);
        }
    }
    return true;
}

void TAnimationCycle::blend(float newWeight, float delay) {
    targetWeight = newWeight;
    targetDelay = delay;
}

void TAnimationCycle::setAsync(float globalTime, float globalDuration) {
    // An async cycle keeps the phase it has rather than having it recomputed from the global
    // clock.
    if (state == kAsync) {
        return;
    }
    if (globalDuration == 0.0f) {
        timeFactor = 1.0f;
        time = 0.0f;
    } else {
        // Scales global time onto this animation's length, so the cycle carries on at the same
        // point and rate. Example: a global duration of 1 at time 0.5 and an animation of 2 give
        // factor 2 and time 1, still halfway.
        timeFactor = coreAnimation->getDuration() / globalDuration;
        time = globalTime * timeFactor;
    }
    state = kAsync;
}

TAnimationAction::TAnimationAction(CalCoreAnimation* core, float delayIn, float delayOut,
                                   float weightTarget, bool autoLock)
    : TAnimationInstance(core, kAction),
      delayIn(delayIn),
      delayOut(delayOut),
      weightTarget(weightTarget),
      autoLock(autoLock),
      m_endTime(core->getDuration()) {}

// Each state block can hand over to the next within one call, so an action may go from fading in
// to fading out in a single step. A stopped action no longer advances.
bool TAnimationAction::update(float dt) {
    if (state != kStopped) {
        time += dt * timeFactor;
    }
    if (state == kIn) {
        // A linear fade-in. With delayIn 0 the comparison fails at time 0 or later, so no division
        // by zero happens.
        if (time < delayIn) {
            weight = time / delayIn * weightTarget;
        } else {
            state = kSteady;
            weight = weightTarget;
        }
    }
    if (state == kSteady) {
        // Without autoLock, the fade-out starts delayOut before m_endTime.
        if (!autoLock) {
            if (time >= m_endTime - delayOut) {
                state = kOut;
            }
        } else if (time > m_endTime) {
            state = kStopped;
            time = m_endTime;
        }
    }
    if (state == kOut) {
        if (time < m_endTime) {
            // Example: end 2, delayOut 0.5 and weightTarget 1 start the fade at 1.5, and at 1.75
            // the weight is 0.5.
            weight = (m_endTime - time) / delayOut * weightTarget;
        } else {
            weight = 0.0f;
            // Returning false makes updateAnimation run the completion callbacks and erase the
            // action.
            return false;
        }
    }
    return true;
}

void TAnimationAction::fadeOut(float delay) {
    // Fades from the current weight rather than weightTarget, so a fade-in that is cut short does
    // not jump up. The fade never runs past the old end. With end 2, time 1.8 and delay 0.5 it
    // lasts 0.2; with time 1 it lasts 0.5, and the end moves to 1.5.
    weightTarget = weight;
    delayOut = m_endTime < time + delay ? m_endTime - time : delay;
    state = kOut;
    m_endTime = time + delayOut;
}

Vec3 TAnimationAction::takeRootMotion() {
    // Hands over the motion updateSkeleton accumulated since the last take and starts a new sum.
    Vec3 motion = m_rootMotion;
    m_rootMotion = Vec3(0.0f);
    return motion;
}

CAnimationMixer& CAnimationMixer::install(CalModel* model) {
    // The adapter builds the game mixer inside itself, so the returned reference lives as long as
    // the model keeps this adapter.
    auto* adapter = new CGameCalMixer(model);
    // Cal3D only stores the new pointer; the old mixer is ours to delete.
    CalAbstractMixer* old = model->getAbstractMixer();
    model->setAbstractMixer(adapter);
    delete old;
    return adapter->mixer;
}

CAnimationMixer* CAnimationMixer::of(CalModel* model) {
    CalAbstractMixer* mixer = model != nullptr ? model->getAbstractMixer() : nullptr;
    // Cal3D's own mixer is the only default one; every other is ours.
    if (mixer == nullptr || mixer->isDefaultMixer()) {
        return nullptr;
    }
    return &static_cast<CGameCalMixer*>(mixer)->mixer;
}

// One null slot for each core animation id known at this point.
CAnimationMixer::CAnimationMixer(CalModel* model)
    : model_(model),
      cycleOfAnimation_(static_cast<std::size_t>(model->getCoreModel()->getCoreAnimationCount()),
                        nullptr) {}

CAnimationMixer::~CAnimationMixer() = default;

bool CAnimationMixer::blendCycle(int id, float weight, float delay) {
    CalCoreModel* core = model_->getCoreModel();
    if (id < 0 || id >= core->getCoreAnimationCount()) {
        CalError::setLastError(CalError::INVALID_HANDLE, __FILE__, __LINE__);
        return false;
    }
    // Animations loaded after the mixer was made get their slots now.
    if (static_cast<std::size_t>(id) >= cycleOfAnimation_.size()) {
        cycleOfAnimation_.resize(static_cast<std::size_t>(id) + 1, nullptr);
    }
    TAnimationCycle* cycle = cycleOfAnimation_[id];
    if (cycle == nullptr) {
        // A zero weight on an id with no cycle needs no instance, so the call succeeds without
        // doing anything.
        if (weight == 0.0f) {
            return true;
        }
        CalCoreAnimation* coreAnimation = core->getCoreAnimation(id);
        if (coreAnimation == nullptr) {
            CalError::setLastError(CalError::INVALID_HANDLE, __FILE__, __LINE__);
            return false;
        }
        // New cycles go to the front, which keeps cycles_ newest first. A new cycle starts at
        // weight 0 and fades to the requested weight over delay.
        cycles_.push_front(std::make_unique<TAnimationCycle>(coreAnimation));
        cycle = cycles_.front().get();
        cycleOfAnimation_[id] = cycle;
    }
    // For an existing cycle, this retargets the fade from its current weight and restarts the
    // delay.
    cycle->blend(weight, delay);
    return true;
}

bool CAnimationMixer::clearCycle(int id, float delay) {
    if (id < 0 || id >= model_->getCoreModel()->getCoreAnimationCount()) {
        CalError::setLastError(CalError::INVALID_HANDLE, __FILE__, __LINE__);
        return false;
    }
    if (static_cast<std::size_t>(id) >= cycleOfAnimation_.size() ||
        cycleOfAnimation_[id] == nullptr) {
        return true;
    }
    TAnimationCycle* cycle = cycleOfAnimation_[id];
    // The slot is freed before the fade starts. A blendCycle of the same id during the fade
    // therefore makes a fresh cycle, while this one fades out on its own.
    cycleOfAnimation_[id] = nullptr;
    // Going async removes the fading cycle from syncDuration and keeps its current phase.
    cycle->setAsync(animationTime_, animationDuration_);
    cycle->blend(0.0f, delay);
    return true;
}

bool CAnimationMixer::executeAction(int id, float delayIn, float delayOut, float weightTarget,
                                    bool autoLock) {
    CalCoreModel* core = model_->getCoreModel();
    CalCoreAnimation* coreAnimation =
        id >= 0 && id < core->getCoreAnimationCount() ? core->getCoreAnimation(id) : nullptr;
    if (coreAnimation == nullptr) {
        CalError::setLastError(CalError::INVALID_HANDLE, __FILE__, __LINE__);
        return false;
    }
    // Each call adds a new action, even if the id is already playing.
    actions_.push_front(std::make_unique<TAnimationAction>(coreAnimation, delayIn, delayOut,
                                                           weightTarget, autoLock));
    // Seeds the callback times at 0 and fires the callbacks whose min_interval is 0 or less.
    actions_.front()->checkCallbacks(0.0f, model_);
    return true;
}

bool CAnimationMixer::removeAction(int id, float delay) {
    CalCoreModel* core = model_->getCoreModel();
    CalCoreAnimation* coreAnimation =
        id >= 0 && id < core->getCoreAnimationCount() ? core->getCoreAnimation(id) : nullptr;
    if (coreAnimation == nullptr) {
        CalError::setLastError(CalError::INVALID_HANDLE, __FILE__, __LINE__);
        return false;
    }
    // The search runs front to back, so the newest action of the id is the one affected.
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        if ((*it)->coreAnimation != coreAnimation) {
            continue;
        }
        // A delayed removal fades the action from its current weight, and updateAnimation erases
        // it when the fade ends.
        if (delay != 0.0f) {
            (*it)->fadeOut(delay);
        } else {
            (*it)->completeCallbacks(model_);
            // The function returns right after the erase, so the invalidated iterator is not used
            // again.
            actions_.erase(it);
        }
        return true;
    }
    // Reached when no action of the id is playing.
    return false;
}

void CAnimationMixer::endBlends() {
    for (auto it = actions_.begin(); it != actions_.end();) {
        TAnimationAction& action = **it;
        // Fading-out actions end now; steady and stopped actions are left as they are.
        if (action.state == TAnimationInstance::kOut) {
            action.completeCallbacks(model_);
            it = actions_.erase(it);
            continue;
        }
        if (action.state == TAnimationInstance::kIn) {
            action.state = TAnimationInstance::kSteady;
            action.weight = action.weightTarget;
        }
        ++it;
    }
    for (auto it = cycles_.begin(); it != cycles_.end();) {
        TAnimationCycle& cycle = **it;
        cycle.weight = cycle.targetWeight;
        cycle.targetDelay = 0.0f;
        if (cycle.weight != 0.0f) {
            ++it;
            continue;
        }
        cycle.completeCallbacks(model_);
        // The slot is cleared as well, so cycle(id) and blendCycle no longer see the erased cycle.
        for (TAnimationCycle*& slot : cycleOfAnimation_) {
            if (slot == &cycle) {
                slot = nullptr;
            }
        }
        it = cycles_.erase(it);
    }
    // The synchronised cycles go on from the same share of their loop.
    const float duration = syncDuration();
    // Example: at 0.5 of a loop of 1 with a new mean duration of 2, the clock moves to 1, still
    // halfway. With no synchronised cycles left, it resets to 0.
    animationTime_ = animationDuration_ > 0.0f && duration > 0.0f
                         ? animationTime_ / animationDuration_ * duration
                         : 0.0f;
    animationDuration_ = duration;
}

float CAnimationMixer::syncDuration() const {
    float weight = 0.0f;
    float duration = 0.0f;
    for (const std::unique_ptr<TAnimationCycle>& cycle : cycles_) {
        // Async cycles do not count. Example: weights 0.25 and 0.75 on animations of 1 and 2 give
        // (0.25 + 1.5) / 1 = 1.75. A total weight of 0 or less gives 0.
        if (cycle->state == TAnimationInstance::kSync) {
            weight += cycle->weight;
            duration += cycle->weight * cycle->coreAnimation->getDuration();
        }
    }
    return weight > 0.0f ? duration / weight : 0.0f;
}

void CAnimationMixer::setRootOffset(const Vec3& position, float yaw) {
    m_rootPosition = position;
    m_rootYaw = yaw;
    // A rotation about the y axis by -yaw, stored as the sine and cosine of the half angle.
    m_rootRotation[0] = 0.0f;
    m_rootRotation[1] = std::sin(-yaw * 0.5f);
    m_rootRotation[2] = 0.0f;
    m_rootRotation[3] = std::cos(-yaw * 0.5f);
}

Vec3& CAnimationMixer::takeRootMotion(Vec3& out) {
    // Zeroed first, so the result holds only this call's sum.
    out = Vec3(0.0f);
    for (const std::unique_ptr<TAnimationAction>& action : actions_) {
        out += action->takeRootMotion();
    }
    return out;
}

const TAnimationCycle* CAnimationMixer::cycle(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < cycleOfAnimation_.size()
               ? cycleOfAnimation_[id]
               : nullptr;
}

void CAnimationMixer::updateAnimation(float dt) {
    // With no synchronised cycle, the clock stays at 0.
    if (animationDuration_ == 0.0f) {
        animationTime_ = 0.0f;
    } else {
        animationTime_ += dt * timeFactor_;
        // fmod keeps the sign of its first argument, so a clock that ran below 0 is brought back
        // by adding the duration. Example: duration 2 and time -0.5 give -0.5, then 1.5.
        if (animationTime_ >= animationDuration_ || animationTime_ < 0.0f) {
            animationTime_ = std::fmod(animationTime_, animationDuration_);
        }
        if (animationTime_ < 0.0f) {
            animationTime_ += animationDuration_;
        }
    }

    // Actions advance on their own time with the unscaled dt and report callbacks at that time.
    for (auto it = actions_.begin(); it != actions_.end();) {
        if ((*it)->update(dt)) {
            (*it)->checkCallbacks((*it)->time, model_);
            ++it;
        } else {
            (*it)->completeCallbacks(model_);
            it = actions_.erase(it);
        }
    }

    for (auto it = cycles_.begin(); it != cycles_.end();) {
        TAnimationCycle& cycle = **it;
        if (cycle.update(dt)) {
            // Cycles, async ones included, report callbacks against the global synchronised clock.
            cycle.checkCallbacks(animationTime_, model_);
            ++it;
        } else {
            cycle.completeCallbacks(model_);
            // A cleared cycle has already left its slot; a cycle blended to
            // weight 0 still holds it.
            for (TAnimationCycle*& slot : cycleOfAnimation_) {
                if (slot == &cycle) {
                    slot = nullptr;
                }
            }
            it = cycles_.erase(it);
        }
    }
    // Recomputed after the removals, so the next skeleton update and clock step use only the
    // cycles that remain.
    animationDuration_ = syncDuration();
}

void CAnimationMixer::updateSkeleton() {
    CalSkeleton* skeleton = model_->getSkeleton();
    if (skeleton == nullptr) {
        return;
    }
    // Actions are blended and locked before cycles, the order Cal3D's own mixer uses. The locked
    // action state therefore takes precedence over the cycles blended after it.
    skeleton->clearState();
    std::vector<CalBone*>& bones = skeleton->getVectorBone();
    // The first bone's state is only kept by the state calculation when
    // some animation blended into it.
    bool firstBoneBlended = false;

    for (const std::unique_ptr<TAnimationAction>& action : actions_) {
        for (CalCoreTrack* track : action->coreAnimation->getListCoreTrack()) {
            int boneId = track->getCoreBoneId();
            if (boneId < 0 || static_cast<std::size_t>(boneId) >= bones.size()) {
                continue;
            }
            CalBone* bone = bones[boneId];
            CalVector translation(0.0f, 0.0f, 0.0f);
            CalQuaternion rotation;
            track->getState(action->time, translation, rotation);
            // For a root bone, the horizontal move since the last step goes into the action's root
            // motion and is cut from the pose, so the entity travels instead of the skeleton.
            // Vertical movement stays in the pose. The last translation starts at 0, so the first
            // step counts the whole translation.
            if (bone->getCoreBone()->getParentId() == -1) {
                Vec3 now(translation.x, translation.y, translation.z);
                action->m_rootMotion =
                    (action->m_rootMotion + (now - action->m_lastRootTranslation)) * action->weight;
                action->m_rootMotion.y = 0.0f;
                action->m_lastRootTranslation = now;
                translation.x = 0.0f;
                translation.z = 0.0f;
            }
            bone->blendState(action->weight, translation, rotation);
            firstBoneBlended |= boneId == 0 && action->weight > 0.0f;
        }
    }
    skeleton->lockState();

    for (const std::unique_ptr<TAnimationCycle>& cycle : cycles_) {
        float time = cycle->time;
        // Synchronised cycles map the global clock onto their own length. Example: 0.5 of a mean
        // duration of 1 on an animation of 2 gives time 1.
        if (cycle->state == TAnimationInstance::kSync) {
            time = animationDuration_ == 0.0f
                       ? 0.0f
                       : animationTime_ * cycle->coreAnimation->getDuration() / animationDuration_;
        }
        for (CalCoreTrack* track : cycle->coreAnimation->getListCoreTrack()) {
            int boneId = track->getCoreBoneId();
            if (boneId < 0 || static_cast<std::size_t>(boneId) >= bones.size()) {
                continue;
            }
            CalVector translation;
            CalQuaternion rotation;
            track->getState(time, translation, rotation);
            bones[boneId]->blendState(cycle->weight, translation, rotation);
            firstBoneBlended |= boneId == 0 && cycle->weight > 0.0f;
        }
    }
    skeleton->lockState();

    // The first bone takes the entity's heading and position. The pose's translation is rotated by
    // q and offset, and its rotation is composed with q.
    CalBone* root = bones.empty() ? nullptr : bones[0];
    if (root != nullptr) {
        // With no blend, the bone's state would not be kept, so the core bone's rest pose is
        // placed instead.
        CalVector t =
            firstBoneBlended ? root->getTranslation() : root->getCoreBone()->getTranslation();
        CalQuaternion r =
            firstBoneBlended ? root->getRotation() : root->getCoreBone()->getRotation();
        CalQuaternion q(m_rootRotation[0], m_rootRotation[1], m_rootRotation[2], m_rootRotation[3]);
        t *= q;
        t += CalVector(m_rootPosition.x, m_rootPosition.y, m_rootPosition.z);
        r *= q;
        // A blended bone already has its locked state, so it can be overwritten directly.
        if (firstBoneBlended) {
            root->setTranslation(t);
            root->setRotation(r);
        } else {
            // An unblended bone would be reset to its rest pose; locking a
            // full-weight state makes the calculation keep the placement.
            root->blendState(1.0f, t, r);
            root->lockState();
        }
    }
    // Computes each bone's final state from the blended ones; buildBonePalette reads the result.
    skeleton->calculateState();
}
