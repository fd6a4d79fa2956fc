#pragma once

// Small Cal3D characters built in code: a root bone resting 1 above the
// origin with one child 1 ahead of it (local +Z), with their bind-pose
// inverses, and animations whose root track follows given translations.

#include "world/AnimationSet.h"

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <memory>
#include <vector>

struct FixtureKey {
    float time;
    float x, y, z;
};

using FixtureCoreModel = std::unique_ptr<CalCoreModel, CAnimationSet::CoreModelDeleter>;

inline FixtureCoreModel makeFixtureCoreModel() {
    FixtureCoreModel model(new CalCoreModel("my_core_model"));
    cal3d::RefPtr<CalCoreSkeleton> skeleton = new CalCoreSkeleton;
    auto* root = new CalCoreBone("root");
    root->setCoreSkeleton(skeleton.get());
    root->setParentId(-1);
    root->setTranslation(CalVector(0.0f, 1.0f, 0.0f));
    root->setRotation(CalQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
    root->setTranslationBoneSpace(CalVector(0.0f, -1.0f, 0.0f));
    int rootId = skeleton->addCoreBone(root);
    auto* child = new CalCoreBone("child");
    child->setCoreSkeleton(skeleton.get());
    child->setParentId(rootId);
    child->setTranslation(CalVector(0.0f, 0.0f, 1.0f));
    child->setRotation(CalQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
    child->setTranslationBoneSpace(CalVector(0.0f, -1.0f, -1.0f));
    root->addChildId(skeleton->addCoreBone(child));
    skeleton->calculateState();
    model->setCoreSkeleton(skeleton.get());
    return model;
}

// Adds an animation whose root bone follows the keys; returns its id.
inline int addRootAnimation(CalCoreModel& model, float duration,
                            const std::vector<FixtureKey>& keys) {
    cal3d::RefPtr<CalCoreAnimation> animation = new CalCoreAnimation;
    animation->setDuration(duration);
    auto* track = new CalCoreTrack;
    track->create();
    track->setCoreBoneId(0);
    for (const FixtureKey& k : keys) {
        auto* keyframe = new CalCoreKeyframe;
        keyframe->create();
        keyframe->setTime(k.time);
        keyframe->setTranslation(CalVector(k.x, k.y, k.z));
        keyframe->setRotation(CalQuaternion(0.0f, 0.0f, 0.0f, 1.0f));
        track->addCoreKeyframe(keyframe);
    }
    animation->addCoreTrack(track);
    return model.addCoreAnimation(animation.get());
}

// An animation that holds the root at its rest pose.
inline int addStillAnimation(CalCoreModel& model, float duration) {
    return addRootAnimation(model, duration, {{0.0f, 0, 1, 0}, {duration, 0, 1, 0}});
}
