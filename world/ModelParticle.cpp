#include "world/ModelParticle.h"

#include "render/CoreParticle.h"
#include "world/IEntity3D.h"
#include "world/WorldServices.h"

TModelParticle::TModelParticle(float life, const Vec3& velocity, float fadeInFraction,
                               float fadeOutFraction, float alphaTop, float scale)
    : velocity_(velocity),
      life_(life),
      fadeInEnd_(life * fadeInFraction),
      fadeOutStart_(life * fadeOutFraction),
      alphaTop_(alphaTop),
      scale_(scale) {}

TModelParticle::~TModelParticle() {
    // A particle dropped without release (an owner other than the renderer)
    // must still take its items out of the frame.
    releaseModel();
}

void TModelParticle::releaseModel() {
    if (model_ != nullptr) {
        model_->deactivate();
        model_.reset();
    }
}

void TModelParticle::adopt(std::unique_ptr<IEntity3D> model, const Vec3& position,
                           const std::string& modelName, const std::string& modelGroup) {
    model_ = std::move(model);
    place(position);
    model_->initFromCatalogue(modelName, modelGroup);
    // Culled by the size it is drawn at.
    model_->boundingRadius *= scale_;
}

void TModelParticle::show() {
    model_->renderProxy.addShaderParam(&alpha_);
    model_->activate();
}

void TModelParticle::place(const Vec3& position) {
    model_->setPositionDirectionScale(position, velocity_, scale_);
}

bool TModelParticle::age(float dt) {
    age_ += dt;
    alpha_.value = alphaTop_ * particleFade(age_, life_, fadeInEnd_, fadeOutStart_);
    return age_ < life_;
}
