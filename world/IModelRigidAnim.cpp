/*
 * Drives an entity with a rigid animation. The player writes each pose through a sink into
 * setTransform. loop is copied to the player before every step and every play. initFromCatalogue
 * sets the name, radius, items, trackers and animation, and takes the first key as baseMatrix.
 * halt and rewind deactivate the entity when the playback was started to deactivate at its end.
 */
#include "world/IModelRigidAnim.h"

#include "base/MathHelpers.h"
#include "render/BoundingSphereTable.h"
#include "world/Inventario.h"
#include "world/RigidAnimCache.h"
#include "world/RigidAnimData.h"
#include "world/WorldServices.h"

IModelRigidAnim::IModelRigidAnim() {
    player_.setOwner(this);
    player_.setPoseSink([this](const Matrix& m) { setTransform(m); });
}

IModelRigidAnim::~IModelRigidAnim() = default;

void IModelRigidAnim::update(float dt) {
    // Copying each step lets a change to loop take effect on the next frame.
    player_.loop = loop;
    player_.update(dt);
}

void IModelRigidAnim::initFromCatalogue(const std::string& catalogueName,
                                        const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record == nullptr) {
        return;
    }
    name = record->mesh;
    if (CBoundingSphereTable* spheres = worldServices().boundingSpheres) {
        boundingRadius = spheres->getRadius(name);
    }
    buildRenderItems(*record);
    createTrackers(*record);
    setAnimation(record->animacion);
    // With no animation or no keys, baseMatrix keeps its previous value.
    if (rigidAnim_ != nullptr && !rigidAnim_->keys.empty()) {
        const TRigidKey& k = rigidAnim_->keys.front();
        baseMatrix =
            matrixFromRotationTranslation(Quat(k.qw, k.qx, k.qy, k.qz), Vec3(k.x, k.y, k.z));
    }
}

void IModelRigidAnim::setAnimation(const std::string& animationName) {
    CRigidAnimCache* cache = worldServices().rigidAnims;
    // An empty name or a missing cache clears the animation to null.
    setAnimationData(cache != nullptr && !animationName.empty() ? cache->get(animationName)
                                                                : nullptr);
}

void IModelRigidAnim::setAnimationData(const TRigidAnimData* data) {
    rigidAnim_ = data;
    player_.setData(data);
}

void IModelRigidAnim::play(bool deactivateWhenDone) {
    player_.loop = loop;
    player_.play(deactivateWhenDone);
}

void IModelRigidAnim::halt() {
    // The flag is read before halt, which may reset it.
    if (player_.getDeactivateAtEnd()) {
        deactivate();
    }
    player_.halt();
}

void IModelRigidAnim::rewind() {
    if (player_.getDeactivateAtEnd()) {
        deactivate();
    }
    player_.stop();
    // A record playback cannot walk has no first segment to show.
    if (CRigidAnimPlayer::isPlayable(rigidAnim_)) {
        player_.setTransform(player_.samplePose());
    }
}
