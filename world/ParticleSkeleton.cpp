/*
 * Builds an animated skeleton particle and steps it; unlike the rigid particle, the model animates
 * first and the particle then moves on from the model's resulting position, so root motion and
 * flight add up.
 */
#include "world/ParticleSkeleton.h"

#include "world/ModelSkeleton.h"

TParticleSkeleton::TParticleSkeleton(const Vec3& position, float life, const Vec3& velocity,
                                     const std::string& modelName, const std::string& modelGroup,
                                     const std::string& animation, float fadeInFraction,
                                     float fadeOutFraction, float alphaTop)
    : TModelParticle(life, velocity, fadeInFraction, fadeOutFraction, alphaTop, kScale) {
    auto model = std::make_unique<TModelSkeleton>();
    TModelSkeleton* skeleton = model.get();
    adopt(std::move(model), position, modelName, modelGroup);
    skeleton->applyTransition("idle", animation);
    update(0.01f);
    show();
}

bool TParticleSkeleton::update(float dt) {
    if (model_ == nullptr) {
        return false;
    }
    model_->update(dt);
    // With a velocity of (0, 10, 0) and dt 0.1, the model ends 1 unit above where its animation
    // left it.
    place(model_->position + getVelocity() * dt);
    return age(dt);
}
