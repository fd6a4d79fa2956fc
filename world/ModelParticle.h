#pragma once

// A particle that is a whole catalogue model (an animated skeleton or a
// rigid model) flying along a straight line, facing its direction of flight
// and fading in and out through the "alpha_multiplier" parameter on its
// render items. The renderer's model-particle list owns it: it calls update
// every frame, and once update returns false (or the particles are cleared)
// releaseModel takes the model's items out of the frame and frees it before
// the particle goes. The model is owned here and never outlives the
// particle.

#include "render/Renderer.h"
#include "render/ShaderParam.h"

#include <memory>
#include <string>

class IEntity3D;

class TModelParticle : public IParticleEntity {
public:
    ~TModelParticle() override;
    TModelParticle(const TModelParticle&) = delete;
    TModelParticle& operator=(const TModelParticle&) = delete;

    // Deactivates and deletes the model; a second call does nothing.
    void releaseModel() override;

    // Null once released.
    IEntity3D* getModel() const { return model_.get(); }
    const Vec3& getVelocity() const { return velocity_; }
    float getLife() const { return life_; }
    float getAge() const { return age_; }
    float getAlpha() const { return alpha_.value; }

protected:
    // fadeIn and fadeOut are fractions of the life.
    TModelParticle(float life, const Vec3& velocity, float fadeInFraction, float fadeOutFraction,
                   float alphaTop, float scale);

    // The model is placed at the position facing the velocity and
    // initialised from the catalogue record; the class's own set-up follows.
    void adopt(std::unique_ptr<IEntity3D> model, const Vec3& position, const std::string& modelName,
               const std::string& modelGroup);
    // The alpha parameter goes onto every item, then the model is activated.
    void show();
    // Places the model at the position facing the velocity.
    void place(const Vec3& position);
    // Age and alpha after a step; true while the particle lives.
    bool age(float dt);

    std::unique_ptr<IEntity3D> model_;

private:
    Vec3 velocity_;
    float life_;
    float age_ = 0.0f;
    float fadeInEnd_;
    float fadeOutStart_;
    float alphaTop_;
    float scale_;
    TShaderParamFLOAT alpha_{"alpha_multiplier", 1.0f};
};
