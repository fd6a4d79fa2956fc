/*
 * Drives one entity's Cal3D skeletal model. loadModel takes the shared animation set from the
 * skeletal model cache and makes this entity's model from it. updateSkeleton poses the skeleton at
 * the entity's place and yaw, moves the entity by the actions' root motion, and rebuilds the
 * palette of bone matrices. The bone queries and getSkinnedMesh read the pose the last update
 * left, and give a fallback, -1, false or empty output when the set, the model or the bone is
 * missing. getSkinningMatrices hands out that palette, or a copy carried through the world matrix;
 * it relies on posedRoot_, which is recorded in the same update as the pose.
 */
#include "world/IModelSkeleton.h"

#include "base/MathHelpers.h"
#include "render/SkinnedVertexBuffer.h"
#include "world/AnimationMixer.h"
#include "world/AnimationSet.h"
#include "world/SkeletalModelCache.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <cal3d/cal3d.h>

#include <cmath>

IModelSkeleton::IModelSkeleton() = default;
IModelSkeleton::~IModelSkeleton() = default;

void IModelSkeleton::loadModel(const std::string& coreModelName) {
    // The early return makes loading one-shot: a later call with another name keeps the first set
    // and model.
    if (animSet != nullptr) {
        return;
    }
    CSkeletalModelCache* cache = worldServices().skeletalModels;
    if (cache == nullptr) {
        return;
    }
    animSet = cache->get(coreModelName);
    calModel = animSet->createModel();
    // Built at once, so the renderer has a palette before the first updateSkeleton.
    buildPalette();
}

bool IModelSkeleton::modelFailed() const {
    // False while no set is loaded, so an entity that never loaded reads as not failed.
    return animSet != nullptr && animSet->failed;
}

void IModelSkeleton::updateSkeleton(float dt) {
    if (calModel != nullptr) {
        CAnimationMixer* mixer = CAnimationMixer::of(calModel.get());
        if (mixer != nullptr) {
            // The mixer must know the place and yaw before update, because update poses the
            // skeleton in world space there; posedRoot_ records the same turn-then-move for
            // getSkinningMatrices.
            mixer->setRootOffset(position, yaw);
        }
        posedRoot_ = matrixMultiply(matrixRotationY(yaw), matrixTranslation(position));
        calModel->update(dt);
        if (mixer != nullptr) {
            Vec3 r(0.0f);
            mixer->takeRootMotion(r);
            // r.x moves along the sideways axis (yaw plus a quarter turn) and r.z along the
            // heading; r.y is dropped. Example: at yaw 0, r = (0.5, 0.2, 1) moves the entity 0.5
            // sideways and 1 forward, and its height stays unchanged.
            position += directionFromYaw(yaw + kHalfPi) * r.x + directionFromYaw(yaw) * r.z;
        }
        // Rebuilt after the update, so the palette matches the new pose.
        buildPalette();
    }
    // Runs even without a model, so the world matrix still follows position and yaw.
    updateWorldMatrix();
}

void IModelSkeleton::cutAnimation() {
    if (calModel == nullptr) {
        return;
    }
    if (CAnimationMixer* mixer = CAnimationMixer::of(calModel.get())) {
        // Blends end before a zero-length update, so the skeleton is reposed without advancing any
        // animation's time.
        mixer->endBlends();
    }
    updateSkeleton(0.0f);
}

Vec3& IModelSkeleton::getBonePosition(Vec3& out, const std::string& boneName,
                                      const Vec3& fallback) const {
    out = fallback;
    if (animSet == nullptr || calModel == nullptr || animSet->getCoreModel() == nullptr) {
        return out;
    }
    CalCoreSkeleton* core = animSet->getCoreModel()->getCoreSkeleton();
    CalSkeleton* skeleton = calModel->getSkeleton();
    if (core == nullptr || skeleton == nullptr) {
        return out;
    }
    int id = core->getCoreBoneId(boneName);
    // The core's id is also checked against this skeleton's bone count, so a bone the instance
    // lacks gives the fallback rather than an out-of-range read.
    if (id < 0 || id >= static_cast<int>(skeleton->getVectorBone().size())) {
        return out;
    }
    const CalVector& t = skeleton->getBone(id)->getTranslationAbsolute();
    out = Vec3(t.x, t.y, t.z);
    return out;
}

int IModelSkeleton::findBoneId(const std::string& boneName) const {
    if (animSet == nullptr || calModel == nullptr || animSet->getCoreModel() == nullptr) {
        return -1;
    }
    CalCoreSkeleton* core = animSet->getCoreModel()->getCoreSkeleton();
    CalSkeleton* skeleton = calModel->getSkeleton();
    if (core == nullptr || skeleton == nullptr) {
        return -1;
    }
    const int id = core->getCoreBoneId(boneName);
    return id >= 0 && id < static_cast<int>(skeleton->getVectorBone().size()) ? id : -1;
}

bool IModelSkeleton::getBoneAbsolute(int boneId, Quat& rotation, Vec3& translation) const {
    CalSkeleton* skeleton = calModel != nullptr ? calModel->getSkeleton() : nullptr;
    if (skeleton == nullptr || boneId < 0 ||
        boneId >= static_cast<int>(skeleton->getVectorBone().size())) {
        return false;
    }
    CalBone* bone = skeleton->getBone(boneId);
    const CalQuaternion& q = bone->getRotationAbsolute();
    const CalVector& t = bone->getTranslationAbsolute();
    // Cal3D turns v into q^-1 v q: the conjugate, as our quaternions turn.
    rotation = Quat(q.w, -q.x, -q.y, -q.z);
    translation = Vec3(t.x, t.y, t.z);
    return true;
}

void IModelSkeleton::moveSideways(float distance) {
    // Only the position and the world matrix move; the pose and posedRoot_ catch up at the next
    // updateSkeleton.
    position += directionFromYaw(yaw + kHalfPi) * distance;
    updateWorldMatrix();
}

void IModelSkeleton::applyTransition(const std::string& fromAnimation,
                                     const std::string& toAnimation) {
    if (animSet != nullptr && calModel != nullptr) {
        // Does nothing without a set or a model.
        animSet->applyTransition(calModel.get(), fromAnimation, toAnimation);
    }
}

bool IModelSkeleton::getSkinnedMesh(std::vector<Vec3>& positions,
                                    std::vector<std::uint16_t>& triangles) const {
    positions.clear();
    triangles.clear();
    CalCoreModel* core = animSet != nullptr ? animSet->getCoreModel() : nullptr;
    CalCoreMesh* mesh =
        core != nullptr && calModel != nullptr ? core->getCoreMesh(animSet->meshId) : nullptr;
    CalCoreSubmesh* submesh =
        mesh != nullptr && mesh->getCoreSubmeshCount() > 0 ? mesh->getCoreSubmesh(0) : nullptr;
    TSkinMeshData data;
    std::string error;
    if (submesh == nullptr || !buildSkinMeshData(*submesh, data, error)) {
        return false;
    }
    TSkinnedMeshData skin;
    skin.bonePalette = data.bonePalette;
    float floats[CAnimationSet::kMaxPaletteBones * CAnimationSet::kFloatsPerBone];
    // The bone count comes from this submesh's palette; an influence whose index lies past it is
    // skipped.
    const int bones = CAnimationSet::buildBonePalette(skin, calModel.get(), floats);
    positions.reserve(data.vertices.size());
    for (const SKIN_VERTEX& v : data.vertices) {
        Vec3 p(0.0f);
        for (int k = 0; k < 4; ++k) {
            // Weights are stored as bytes; 255 maps to 1.0 and 128 to about 0.502. A zero weight
            // or an out-of-range bone contributes nothing, and the other weights are not
            // renormalised.
            const float w = static_cast<float>(colorByte(v.weights, k)) / 255.0f;
            const int b = colorByte(v.indices, k);
            if (w <= 0.0f || b >= bones) {
                continue;
            }
            const float* m = floats + b * CAnimationSet::kFloatsPerBone;
            // Cal3D's element order: row vectors of the 3x3, then the
            // bone-space translation.
            p += w * Vec3(m[0] * v.x + m[3] * v.y + m[6] * v.z + m[9],
                          m[1] * v.x + m[4] * v.y + m[7] * v.z + m[10],
                          m[2] * v.x + m[5] * v.y + m[8] * v.z + m[11]);
        }
        positions.push_back(p);
    }
    // The local vertex data is consumed, so its index list can be moved out.
    triangles = std::move(data.indices);
    return true;
}

void IModelSkeleton::destroyAttachedCollision() {
    if (CTrackerManager* trackers = worldServices().trackers) {
        trackers->removeCollisionTrackers(meshTrackers);
    }
}

void IModelSkeleton::buildPalette() {
    // Cleared first, so an entity without a model ends with an empty palette and
    // getSkinningMatrices returns null.
    palette_.clear();
    if (animSet == nullptr || calModel == nullptr) {
        return;
    }
    float floats[CAnimationSet::kMaxPaletteBones * CAnimationSet::kFloatsPerBone];
    int bones = animSet->buildBonePalette(calModel.get(), floats);
    for (int b = 0; b < bones; ++b) {
        const float* p = floats + b * CAnimationSet::kFloatsPerBone;
        Matrix m(1.0f);
        // The bone's twelve floats fill the first three entries of m[0], m[1] and m[2] three at a
        // time, and m[3] takes the translation p[9..11] with 1. This is the element order
        // getSkinnedMesh applies by hand.
        m[0] = Vec4(p[0], p[1], p[2], 0.0f);
        m[1] = Vec4(p[3], p[4], p[5], 0.0f);
        m[2] = Vec4(p[6], p[7], p[8], 0.0f);
        m[3] = Vec4(p[9], p[10], p[11], 1.0f);
        palette_.push_back(m);
    }
}

const Matrix* IModelSkeleton::getSkinningMatrices(int& count) const {
    // The count is set before the empty check, so it reads 0 when null is returned.
    count = static_cast<int>(palette_.size());
    if (palette_.empty()) {
        return nullptr;
    }
    // The skeleton is posed in world space at its root's place and heading.
    // A world matrix that also scales or tilts the entity (a model particle)
    // carries the pose with it: from the posed root into the world matrix.
    const Vec3 up = matrixRow(world, 1);
    // The X row must have length 1 and the up row must be (0,1,0), each within 1e-4. A pure yaw
    // passes and the cached palette is returned. A uniform scale of 2 gives the X row length 2, so
    // the palette is carried.
    const bool scaledOrTilted = std::fabs(vec3Length(matrixRow(world, 0)) - 1.0f) > 1e-4f ||
                                std::fabs(up.x) > 1e-4f || std::fabs(up.y - 1.0f) > 1e-4f ||
                                std::fabs(up.z) > 1e-4f;
    if (!scaledOrTilted) {
        return palette_.data();
    }
    // carry undoes the place and yaw the mixer posed at, then applies the full world matrix.
    // drawnPalette_ is mutable so this const getter can fill it, and the returned pointer stays
    // valid until the next call resizes it.
    const Matrix carry = matrixMultiply(matrixInverse(posedRoot_), world);
    drawnPalette_.resize(palette_.size());
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        drawnPalette_[i] = matrixMultiply(palette_[i], carry);
    }
    return drawnPalette_.data();
}
