/*
 * Implements the timing and aiming shared by all emitters, plus the emission of each kind.
 * configure copies a TEmisorData record into fields, and clone builds a new object of the same
 * class and copies those fields through copyBase or copyModel, since the copy constructor is
 * deleted. The owning effect calls tick each frame with its matrix. When the wait is over, tick
 * takes the position and direction from the matrix and calls the virtual emit. Each emit draws
 * randomVelocity and gives one particle to a pool or the renderer. createEmisor picks the class
 * from the kind number.
 */
#include "world/Emisor.h"

#include "base/MathHelpers.h"
#include "base/Random.h"
#include "render/CoreParticleCache.h"
#include "render/Renderer.h"
#include "world/ParticleRigid.h"
#include "world/ParticleSkeleton.h"
#include "world/WorldServices.h"

void TEmisor::configureCommon(const TEmisorData& data) {
    frequencyMin_ = data.frequencyMin;
    frequencyMax_ = data.frequencyMax;
    // Each spread is halved and turned into radians so the cone spans it evenly on both sides. A
    // yawSpread of 90 gives 90 * pi / 180 * 0.5, about 0.785, so the yaw varies within plus or
    // minus 45 degrees.
    halfYaw_ = data.yawSpread * 3.1415927f / 180.0f * 0.5f;
    halfPitch_ = data.pitchSpread * 3.1415927f / 180.0f * 0.5f;
    localDirection_ = data.direction;
    // direction_ holds the unrotated direction until the first emission carries it through the
    // effect matrix.
    direction_ = data.direction;
    speedMin_ = data.speedMin;
    speedMax_ = data.speedMax;
}

// kind_ is not copied; the concrete class's constructor sets it. The wait and the accumulated time
// are copied, so a clone starts at the same point in its wait as its source.
void TEmisor::copyBase(const TEmisor& other) {
    interval_ = other.interval_;
    frequencyMin_ = other.frequencyMin_;
    frequencyMax_ = other.frequencyMax_;
    accumulated_ = other.accumulated_;
    halfYaw_ = other.halfYaw_;
    halfPitch_ = other.halfPitch_;
    speedMin_ = other.speedMin_;
    speedMax_ = other.speedMax_;
    emissionPosition_ = other.emissionPosition_;
    direction_ = other.direction_;
    localDirection_ = other.localDirection_;
}

void TEmisor::tick(float dt, const Matrix& effectMatrix, bool active) {
    accumulated_ += dt;
    // interval_ starts at 0, so the first active tick always emits at once.
    if (!active || accumulated_ < interval_) {
        return;
    }
    // The accumulator is reset rather than reduced by the interval, so leftover time is dropped
    // and a tick emits at most once. With a 0.1 s wait and a 0.25 s dt, one particle comes out and
    // the next wait starts from zero.
    accumulated_ = 0.0f;
    interval_ = randomFloat(frequencyMin_, frequencyMax_);
    const Vec4 row = effectMatrix[3];
    // Row 3 is the translation, divided by w when w is not zero. A row of (4, 6, 8, 2) gives (2,
    // 3, 4).
    emissionPosition_ = row.w != 0.0f ? Vec3(row) / row.w : Vec3(row);
    // transformNormal rotates and scales without translating, so only the matrix's orientation
    // turns the local direction.
    const Vec3 carried = transformNormal(localDirection_, effectMatrix);
    // A zero direction stays zero rather than turning into NaNs.
    direction_ = vec3Length(carried) > 0.0f ? vec3Normalize(carried) : carried;
    emit();
}

Vec3 TEmisor::randomDirection() const {
    float yaw = 0.0f;
    float pitch = 0.0f;
    // The current direction is split into yaw and pitch, and each angle is moved by a random
    // amount within its half spread before being rebuilt into a vector.
    yawPitchFromDirection(direction_, yaw, pitch);
    const float newYaw = randomFloat(yaw - halfYaw_, yaw + halfYaw_);
    const float newPitch = randomFloat(pitch - halfPitch_, pitch + halfPitch_);
    return directionFromYawPitch(newYaw, newPitch);
}

Vec3 TEmisor::randomVelocity() const {
    const float speed = randomFloat(speedMin_, speedMax_);
    return randomDirection() * speed;
}

void TEmisorParticulas::configure(const TEmisorData& data) {
    configureCommon(data);
    // An unknown core file leaves pool_ null, and a core name the pool lacks leaves coreIndex_ at
    // 0. With a null pool, emit draws a velocity but spawns nothing.
    pool_ = cache_->get(data.coreFile);
    coreIndex_ = 0;
    const int found = pool_ != nullptr ? pool_->findCore(data.coreName) : -1;
    if (found >= 0) {
        coreIndex_ = found;
    }
}

std::unique_ptr<TEmisor> TEmisorParticulas::clone() const {
    // The clone shares the source's cache and pool pointers, so both emit into the same pool,
    // which neither of them owns.
    auto copy = std::make_unique<TEmisorParticulas>(*cache_);
    copy->copyBase(*this);
    copy->coreIndex_ = coreIndex_;
    copy->pool_ = pool_;
    return copy;
}

void TEmisorParticulas::emit() {
    const Vec3 velocity = randomVelocity();
    if (pool_ != nullptr) {
        pool_->spawn(getEmissionPosition(), velocity, coreIndex_);
    }
}

void TEmisorModelo::configureModel(const TEmisorData& data) {
    configureCommon(data);
    modelName_ = data.modelName;
    modelGroup_ = data.modelGroup;
    modelLife_ = data.modelLife;
    fadeInFraction_ = data.fadeInFraction;
    fadeOutFraction_ = data.fadeOutFraction;
    alphaTop_ = data.alphaTop;
}

void TEmisorModelo::copyModel(const TEmisorModelo& other) {
    copyBase(other);
    modelName_ = other.modelName_;
    modelGroup_ = other.modelGroup_;
    modelLife_ = other.modelLife_;
    fadeInFraction_ = other.fadeInFraction_;
    fadeOutFraction_ = other.fadeOutFraction_;
    alphaTop_ = other.alphaTop_;
}

void TEmisorSkeletors::configure(const TEmisorData& data) {
    configureModel(data);
    animation_ = data.animation;
}

std::unique_ptr<TEmisor> TEmisorSkeletors::clone() const {
    // The model fields come through copyModel, and only the animation is copied here.
    auto copy = std::make_unique<TEmisorSkeletors>();
    copy->copyModel(*this);
    copy->animation_ = animation_;
    return copy;
}

void TEmisorSkeletors::emit() {
    const Vec3 velocity = randomVelocity();
    // The renderer is looked up at each emission. The particle is built only when one exists, and
    // it is moved into the renderer.
    if (CRenderer* renderer = worldServices().renderer) {
        renderer->addParticleEntity(std::make_unique<TParticleSkeleton>(
            getEmissionPosition(), modelLife_, velocity, modelName_, modelGroup_, animation_,
            fadeInFraction_, fadeOutFraction_, alphaTop_));
    }
}

void TEmisorRigids::configure(const TEmisorData& data) {
    configureModel(data);
}

std::unique_ptr<TEmisor> TEmisorRigids::clone() const {
    auto copy = std::make_unique<TEmisorRigids>();
    copy->copyModel(*this);
    return copy;
}

void TEmisorRigids::emit() {
    const Vec3 velocity = randomVelocity();
    if (CRenderer* renderer = worldServices().renderer) {
        renderer->addParticleEntity(std::make_unique<TParticleRigid>(
            getEmissionPosition(), modelLife_, velocity, modelName_, modelGroup_, fadeInFraction_,
            fadeOutFraction_, alphaTop_));
    }
}

std::unique_ptr<TEmisor> createEmisor(int kind, CCoreParticleCache& cache) {
    // Each of the three kind values has its own class. Only billboards need the cache, to find
    // their pool.
    switch (kind) {
        case kEmisorBillboard:
            return std::make_unique<TEmisorParticulas>(cache);
        case kEmisorRigid:
            return std::make_unique<TEmisorRigids>();
        case kEmisorSkeleton:
            return std::make_unique<TEmisorSkeletors>();
        default:
            return nullptr;
    }
}
