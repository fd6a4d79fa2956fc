/*
 * Moves each tracker's item along with its owner. update() stores the step and hands control to
 * the subclass handler for the current state. Attached handlers build a placement matrix from the
 * offset and either the owner's world matrix or a bone's absolute rotation and translation, and
 * place() writes it into the item. The collision variant also sets its box's position and
 * orientation from the same bone. Released mesh and bone trackers count timeLeft down by each
 * step, while the collision variant finishes in its first released step.
 */
#include "world/Tracker.h"

#include "world/CollisionWorld.h"
#include "world/IEntity3D.h"
#include "world/IModelSkeleton.h"
#include "world/Objeto_colision_LOD.h"

#include <cmath>

TTracker::TTracker(IEntity3D* trackerOwner, std::unique_ptr<IEntity> item, const Matrix& delta)
    : owner(trackerOwner), attached(std::move(item)), offset(delta) {}

// The item is deactivated before it is deleted, and the owner is dropped without being touched.
TTracker::~TTracker() {
    if (attached != nullptr) {
        attached->deactivate();
        attached.reset();
    }
    owner = nullptr;
}

bool TTracker::update(float dt) {
    // The step is stored before dispatch because the handlers read it from the member; a finished
    // tracker stores it but runs nothing.
    step = dt;
    if (state == kReleased) {
        updateReleased();
    } else if (state == kAttached) {
        updateAttached();
    }
    // True on the finishing step and on every later call, since a finished state dispatches to no
    // handler.
    return state == kFinished;
}

void TTracker::place(const Matrix& placement) {
    if (attached == nullptr) {
        return;
    }
    attached->world = placement;
    // Position is the translation row divided by its w: a row of (4,6,8,2) gives (2,3,4).
    attached->position = Vec3(placement[3]) / placement[3][3];
}

void TTrackerMesh::updateReleased() {
    // With the default 3 seconds and steps of 0.5, the sixth step brings timeLeft to 0 and
    // finishes.
    timeLeft -= step;
    if (attached != nullptr) {
        attached->update(step);
    }
    if (timeLeft <= 0.0f) {
        state = kFinished;
    }
}

void TTrackerMesh::updateAttached() {
    if (owner != nullptr) {
        // The offset comes first, so it is applied in the owner's frame before the owner's world
        // matrix.
        place(matrixMultiply(offset, owner->world));
    }
    if (attached != nullptr) {
        attached->update(step);
    }
}

TTrackerBoneEntity::TTrackerBoneEntity(IEntity3D* trackerOwner, std::unique_ptr<IEntity> item,
                                       const Matrix& delta, const std::string& boneName)
    : TTracker(trackerOwner, std::move(item), delta),
      skeleton_(dynamic_cast<IModelSkeleton*>(trackerOwner)) {
    // The bone id is -1 when the owner does not implement IModelSkeleton.
    bone = skeleton_ != nullptr ? skeleton_->findBoneId(boneName) : -1;
}

bool TTrackerBoneEntity::boneMatrix(Matrix& out) const {
    Quat rotation;
    Vec3 translation;
    if (owner == nullptr || skeleton_ == nullptr ||
        !skeleton_->getBoneAbsolute(bone, rotation, translation)) {
        return false;
    }
    out = matrixRotationQuaternion(rotation);
    // Row 3 takes the translation with w 1, so the division in place() leaves it unchanged.
    out[3] = Vec4(translation, 1.0f);
    return true;
}

void TTrackerBoneEntity::updateReleased() {
    timeLeft -= step;
    // Unlike the mesh tracker, the item is neither moved nor updated while running out.
    if (timeLeft <= 0.0f) {
        state = kFinished;
    }
}

void TTrackerBoneEntity::updateAttached() {
    Matrix boneWorld;
    if (boneMatrix(boneWorld)) {
        place(matrixMultiply(offset, boneWorld));
    }
}

TTrackerBoneEntityColision::TTrackerBoneEntityColision(
    IEntity3D* trackerOwner, std::unique_ptr<IEntity> item, const Matrix& delta,
    const std::string& boneName, const Matrix& boxDelta, std::unique_ptr<CObjeto_colision_LOD> box,
    CCollisionWorld* world)
    : TTrackerBoneEntity(trackerOwner, std::move(item), delta, boneName),
      collisionOffset(boxDelta),
      collisionBox(std::move(box)),
      world_(world) {}

TTrackerBoneEntityColision::~TTrackerBoneEntityColision() {
    if (collisionBox != nullptr && world_ != nullptr) {
        world_->removeFromTriggerScene(collisionBox.get());
    }
    collisionBox.reset();
}

void TTrackerBoneEntityColision::updateReleased() {
    // It finishes in one step: an item above y 0 drops once by 0.7 times the step, so y 1.0 with a
    // step of 0.1 becomes 0.93.
    timeLeft = 0.0f;
    if (attached != nullptr && attached->position.y > 0.0f) {
        attached->position.y -= 0.7f * step;
        attached->updateWorldMatrix();
    }
    state = kFinished;
}

void TTrackerBoneEntityColision::updateAttached() {
    Matrix boneWorld;
    if (!boneMatrix(boneWorld)) {
        return;
    }
    place(matrixMultiply(offset, boneWorld));
    if (collisionBox == nullptr) {
        return;
    }
    // The box matrix is collisionOffset, then the item offset, then the bone, so the box is placed
    // relative to the item.
    Matrix box = matrixMultiply(matrixMultiply(collisionOffset, offset), boneWorld);
    // Scale out of the rotation rows before taking the quaternion.
    for (int r = 0; r < 3; ++r) {
        // A row of (2,0,0) becomes (1,0,0,0).
        const float length = vec3Length(Vec3(box[r]));
        // A zero-length row is left as it is.
        if (length > 0.0f) {
            box[r] = Vec4(Vec3(box[r]) / length, 0.0f);
        }
    }
    const Quat q = quatFromMatrix(box);
    // The position is taken from row 3 as it stands, without the w division that place() applies.
    collisionBox->setPosition(box[3].x, box[3].y, box[3].z);
    collisionBox->setOrientation(q.x, q.y, q.z, q.w);
}
