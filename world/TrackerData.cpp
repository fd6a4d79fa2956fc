/*
 * Builds running trackers from stored definitions: each kind passes its offset, and a bone name
 * where it has one, to its tracker class, and the item goes with it. The bone kind's fitsOwner
 * runs the same skeleton lookup that the bone tracker's constructor runs later, so an owner that
 * fits gets a bone id of 0 or more. The collision kind builds and registers its box before the
 * tracker exists, then moves the box into the tracker.
 */
#include "world/TrackerData.h"

#include "world/CollisionWorld.h"
#include "world/IEntity3D.h"
#include "world/IModelSkeleton.h"
#include "world/Objeto_colision_LOD.h"
#include "world/Tracker.h"

std::unique_ptr<TTracker> TTrackerData_Mesh::createTracker(IEntity3D* owner,
                                                           std::unique_ptr<IEntity> item,
                                                           CCollisionWorld*) const {
    return std::make_unique<TTrackerMesh>(owner, std::move(item), offset);
}

std::unique_ptr<TTracker> TTrackerData_Bone::createTracker(IEntity3D* owner,
                                                           std::unique_ptr<IEntity> item,
                                                           CCollisionWorld*) const {
    return std::make_unique<TTrackerBoneEntity>(owner, std::move(item), offset, boneName);
}

bool TTrackerData_Bone::fitsOwner(const IEntity3D& owner) const {
    const auto* skeleton = dynamic_cast<const IModelSkeleton*>(&owner);
    return skeleton != nullptr && skeleton->findBoneId(boneName) >= 0;
}

std::unique_ptr<TTracker> TTrackerData_BoneColision::createTracker(IEntity3D* owner,
                                                                   std::unique_ptr<IEntity> item,
                                                                   CCollisionWorld* world) const {
    // The box is tagged, sized and placed at boxPosition here; the tracker's first attached step
    // moves it onto the bone.
    auto box = std::make_unique<CObjeto_colision_LOD>(collisionTag);
    box->makeBox(boxSize.x, boxSize.y, boxSize.z);
    box->setPosition(boxPosition.x, boxPosition.y, boxPosition.z);
    // The box's owner is the item when that is a 3D entity; otherwise it is null, including when
    // no item was made.
    box->setOwner(dynamic_cast<IEntity3D*>(item.get()));
    // With no world the box is registered nowhere, and the tracker's destructor skips removing it
    // as well.
    if (world != nullptr) {
        world->addBoneCollision(box.get());
    }
    return std::make_unique<TTrackerBoneEntityColision>(owner, std::move(item), offset, boneName,
                                                        collisionOffset, std::move(box), world);
}
