#pragma once

// A running tracker: it makes one item (an entity it owns) follow an owner
// entity at a fixed offset, from the owner's world matrix or from one bone
// of the owner's skeleton, and may carry a collision box along with the
// bone. Created attached (state 1); an owner may release it (state 0), after
// which it runs out by itself and finishes (state 2), doing nothing more
// until it is removed.
//
// The owner is not owned: whoever removes the owner removes its trackers
// first (the entity's destructor does), so a tracker never outlives it.

#include "base/Math.h"
#include "world/IEntity.h"

#include <cstdint>
#include <memory>
#include <string>

class CCollisionWorld;
class CObjeto_colision_LOD;
class IEntity3D;
class IModelSkeleton;

class TTracker {
public:
    enum : int { kReleased = 0, kAttached = 1, kFinished = 2 };
    static constexpr float kReleasedLife = 3.0f;

    TTracker(IEntity3D* trackerOwner, std::unique_ptr<IEntity> item, const Matrix& delta);
    // Deactivates and deletes the item.
    virtual ~TTracker();
    TTracker(const TTracker&) = delete;
    TTracker& operator=(const TTracker&) = delete;

    // One step in the current state; true once finished.
    bool update(float dt);

    IEntity3D* owner = nullptr;
    std::unique_ptr<IEntity> attached;
    Matrix offset{1.0f};
    int state = kAttached;
    float step = 0.0f;
    float timeLeft = kReleasedLife;
    std::uint32_t sequence = 0;

protected:
    virtual void updateReleased() = 0;
    virtual void updateAttached() = 0;
    // The item's world matrix and position from its new placement.
    void place(const Matrix& placement);
};

// Follows the owner's world matrix; the item is updated with each step.
class TTrackerMesh : public TTracker {
public:
    using TTracker::TTracker;

protected:
    void updateReleased() override;
    void updateAttached() override;
};

// Follows one bone of a skeleton-animated owner; the item is moved, never
// updated. An owner without that bone leaves the item where it stands.
class TTrackerBoneEntity : public TTracker {
public:
    TTrackerBoneEntity(IEntity3D* trackerOwner, std::unique_ptr<IEntity> item, const Matrix& delta,
                       const std::string& boneName);

    // The skeleton's id, -1 when the owner has no such bone.
    int bone = -1;

protected:
    void updateReleased() override;
    void updateAttached() override;
    // False (nothing set) when the bone cannot be read.
    bool boneMatrix(Matrix& out) const;

    IModelSkeleton* skeleton_ = nullptr;
};

// A bone tracker that also carries a collision box, registered with the
// collision world as a bone object for as long as the tracker lives.
class TTrackerBoneEntityColision : public TTrackerBoneEntity {
public:
    TTrackerBoneEntityColision(IEntity3D* trackerOwner, std::unique_ptr<IEntity> item,
                               const Matrix& delta, const std::string& boneName,
                               const Matrix& boxDelta, std::unique_ptr<CObjeto_colision_LOD> box,
                               CCollisionWorld* world);
    // The box leaves the collision world before it is deleted.
    ~TTrackerBoneEntityColision() override;

    Matrix collisionOffset{1.0f};
    std::unique_ptr<CObjeto_colision_LOD> collisionBox;

protected:
    void updateReleased() override;
    void updateAttached() override;

private:
    CCollisionWorld* world_ = nullptr;
};
