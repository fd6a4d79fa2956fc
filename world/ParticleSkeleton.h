#pragma once

// A model particle that is an animated skeleton (a figure thrown by an
// explosion, a flying cow): it plays the emitter's animation, drawn five
// times its size.

#include "world/ModelParticle.h"

class TModelSkeleton;

class TParticleSkeleton : public TModelParticle {
public:
    static constexpr float kScale = 5.0f;

    // Starts 0.01 s old: the animation goes from "idle" to the given one
    // and the particle takes one step of 0.01 s before it is shown.
    TParticleSkeleton(const Vec3& position, float life, const Vec3& velocity,
                      const std::string& modelName, const std::string& modelGroup,
                      const std::string& animation, float fadeInFraction, float fadeOutFraction,
                      float alphaTop);

    // The model animates first (its root motion counts), then the particle
    // moves on from where the model stands.
    bool update(float dt) override;
};
