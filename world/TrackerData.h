#pragma once

// Tracker definitions from trackers.xml, stored under (owner name, tracker
// name). Each builds the running tracker of its kind for an owner and an
// item; the new tracker is attached (state 1) with sequence number 0.

#include "base/Math.h"

#include <cstdint>
#include <memory>
#include <string>

class CCollisionWorld;
class IEntity;
class IEntity3D;
class TTracker;

class TTrackerData {
public:
    virtual ~TTrackerData() = default;
    // world: where a collision box goes (may be null: the box is carried but
    // registered nowhere).
    virtual std::unique_ptr<TTracker> createTracker(IEntity3D* owner, std::unique_ptr<IEntity> item,
                                                    CCollisionWorld* world) const = 0;
    // False when the owner cannot carry this kind (a bone its skeleton lacks).
    virtual bool fitsOwner(const IEntity3D& owner) const { return true; }

    Matrix offset{1.0f};
};

class TTrackerData_Mesh : public TTrackerData {
public:
    std::unique_ptr<TTracker> createTracker(IEntity3D* owner, std::unique_ptr<IEntity> item,
                                            CCollisionWorld* world) const override;
};

class TTrackerData_Bone : public TTrackerData {
public:
    std::unique_ptr<TTracker> createTracker(IEntity3D* owner, std::unique_ptr<IEntity> item,
                                            CCollisionWorld* world) const override;
    // The owner is a skeleton with the bone.
    bool fitsOwner(const IEntity3D& owner) const override;

    std::string boneName;
};

class TTrackerData_BoneColision : public TTrackerData_Bone {
public:
    // A box of the size at the box position, the item its owner, registered
    // as a bone object.
    std::unique_ptr<TTracker> createTracker(IEntity3D* owner, std::unique_ptr<IEntity> item,
                                            CCollisionWorld* world) const override;

    Matrix collisionOffset{1.0f};
    std::uint32_t collisionTag = 3;
    Vec3 boxSize{0.0f};
    Vec3 boxPosition{0.0f};
};
