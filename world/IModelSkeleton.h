#pragma once

// A skeleton-animated object: its Cal3D model plays through the game's
// mixer, which poses the skeleton in world space at the entity's place.
// One-shot animations (actions) whose root bone travels carry the entity
// along (root motion); cycles keep their movement in the pose.

#include "world/IObject3D.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnimationSet;

class IModelSkeleton : public IObject3D {
public:
    IModelSkeleton();
    ~IModelSkeleton() override;

    // Once per entity: the set comes from the skeletal model cache and the
    // model from the set. Nothing when the entity already has a set.
    void loadModel(const std::string& coreModelName);
    // The mixer is told the entity's place, the model advances by dt, and
    // the actions' root motion moves the entity (x sideways, z forward);
    // the world matrix follows.
    void updateSkeleton(float dt);
    // The bone's world position as the last skeleton update left it, or the
    // fallback for a bone the skeleton lacks (or an entity without a model).
    Vec3& getBonePosition(Vec3& out, const std::string& boneName, const Vec3& fallback) const;
    // The skeleton's id of the bone, or -1 (no such bone, or no model).
    int findBoneId(const std::string& boneName) const;
    // The bone's world rotation (as it turns row vectors) and position as the
    // last skeleton update left them. False for an id the skeleton lacks.
    bool getBoneAbsolute(int boneId, Quat& rotation, Vec3& translation) const;
    // Along the model's local +X.
    void moveSideways(float distance);
    // Takes the bone trackers that carry a collision box (and their items)
    // off this entity: the boxes leave the collision world at once. Nothing
    // without such a tracker. A character calls it when it drops what it
    // carries (dying, leaving the world).
    void destroyAttachedCollision();
    // A cut (the character put somewhere else between two frames, as a
    // continue or a scene's black does): every blend under way ends at once
    // and the skeleton is posed so where the entity stands. The frame then
    // shows the pose the last change of animation asked for, nothing of
    // what he was doing before it.
    void cutAnimation();
    // Runs the set's operations for a change of animation on this model.
    void applyTransition(const std::string& fromAnimation, const std::string& toAnimation);
    // The drawn mesh in world space as the last skeleton update posed it,
    // each vertex skinned by its influences as the renderer skins it, and its
    // triangles (three vertex indices each). For checks and developer views:
    // it rebuilds the mesh's vertex data at every call. False (both empty)
    // without a model or a mesh.
    bool getSkinnedMesh(std::vector<Vec3>& positions, std::vector<std::uint16_t>& triangles) const;

    // IRenderOwner: the posed skeleton's palette, carried through the world
    // matrix where that scales or tilts the entity beyond its place and yaw.
    const Matrix* getSkinningMatrices(int& count) const override;

    // Shared through the skeletal model cache; not owned.
    CAnimationSet* animSet = nullptr;
    // True when the model's animation file did not load (said by its
    // reader): such a model is not drawn and carries no trackers.
    bool modelFailed() const;

protected:
    const CAnimationSet* itemModel() const override { return animSet; }

private:
    void buildPalette();

    std::vector<Matrix> palette_;
    // The place and heading the mixer posed the skeleton at.
    Matrix posedRoot_{1.0f};
    mutable std::vector<Matrix> drawnPalette_;
};
