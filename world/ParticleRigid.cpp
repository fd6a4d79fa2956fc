/*
 * Builds a rigid-model particle and steps it by moving its flight point by velocity, placing the
 * model there, then letting the model play its looping path before the particle ages.
 */
#include "world/ParticleRigid.h"

#include "world/ModelRigidAnim.h"

TParticleRigid::TParticleRigid(const Vec3& position, float life, const Vec3& velocity,
                               const std::string& modelName, const std::string& modelGroup,
                               float fadeInFraction, float fadeOutFraction, float alphaTop)
    : TModelParticle(life, velocity, fadeInFraction, fadeOutFraction, alphaTop, 1.0f),
      flight_(position) {
    auto model = std::make_unique<TModelRigidAnim>();
    TModelRigidAnim* rigid = model.get();
    adopt(std::move(model), position, modelName, modelGroup);
    rigid->loop = true;
    rigid->play(false);
    // A zero step adds nothing to the flight, so the model is placed exactly at the given
    // position.
    update(0.0f);
    show();
}

bool TParticleRigid::update(float dt) {
    if (model_ == nullptr) {
        return false;
    }
    flight_ += getVelocity() * dt;
    place(flight_);
    model_->update(dt);
    return age(dt);
}
