#pragma once

// An object that moves along a keyframed rigid path. Its playback is the
// rigid-animation player's; each pose goes through setTransform, which the
// concrete classes give its meaning: relative to the entity's own placement
// (TModelRigidAnim) or as the absolute world matrix (TModelRigidAnimStatic).

#include "world/IObject3D.h"
#include "world/RigidAnimPlayer.h"

#include <string>

struct TRigidAnimData;

class IModelRigidAnim : public IObject3D {
public:
    IModelRigidAnim();
    ~IModelRigidAnim() override;

    // One playback step.
    void update(float dt) override;
    void activate() override { commonActivate(); }
    void deactivate() override { commonDeactivate(); }
    // Items and trackers of the record, its bounding radius by mesh name,
    // its rigid animation, and baseMatrix := the first key's pose. The world
    // matrix stays as it is until the first play, rewind or setTransform.
    void initFromCatalogue(const std::string& catalogueName, const std::string& group) override;
    bool isHittable() override { return isActiveWithCollision() && hittable; }
    virtual void setTransform(const Matrix& m) = 0;

    // Through the world's rigid-animation cache; nothing without one.
    void setAnimation(const std::string& animationName);
    void setAnimationData(const TRigidAnimData* data);
    // Starts looping when loop is set, else once, from the current key.
    void play(bool deactivateWhenDone);
    // Stops where it stands (key and pose kept); deactivates when the last
    // play asked to deactivate at its end.
    void halt();
    // Back to the first pose, stopped; deactivates when the last play asked
    // to deactivate at its end.
    void rewind();

    const TRigidAnimData* rigidAnim() const { return rigidAnim_; }
    int key() const { return player_.getKey(); }
    float time() const { return player_.getTime(); }
    int playState() const { return player_.getPlayState(); }
    float frameDt() const { return player_.getFrameDt(); }
    bool deactivateAtEnd() const { return player_.getDeactivateAtEnd(); }

    // The first key's pose after initialisation, later the last matrix
    // given to setTransform (where the object stands).
    Matrix baseMatrix{1.0f};
    bool loop = false;
    // Cleared by an explosive barrel once it has gone off.
    bool hittable = true;

private:
    const TRigidAnimData* rigidAnim_ = nullptr;
    CRigidAnimPlayer player_;
};
