#pragma once

// A model particle that is a rigid model (debris, a thrown prop): it loops
// the record's rigid path in the frame of its flight, so a key's turn and
// offset show around the point that flies.

#include "world/ModelParticle.h"

class TParticleRigid : public TModelParticle {
public:
    // Loops from the first key; takes one step of 0 s before it is shown,
    // so a particle that fades in starts invisible.
    TParticleRigid(const Vec3& position, float life, const Vec3& velocity,
                   const std::string& modelName, const std::string& modelGroup,
                   float fadeInFraction, float fadeOutFraction, float alphaTop);

    // The particle moves and places the model, then the model plays its
    // path on top of that placement.
    bool update(float dt) override;

    // Where the particle has flown to (the model's frame before its key).
    const Vec3& getFlightPosition() const { return flight_; }

private:
    // The model's own position takes each key's offset as it plays; moving
    // on from it would add that offset again every frame, so the flight is
    // kept apart.
    Vec3 flight_;
};
