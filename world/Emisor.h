#pragma once

// Emitters of an effect: each waits a random interval between emissions
// and emits one particle at a time in a random direction inside a cone
// around its direction: a billboard into a particle pool, or a model
// particle (an animated skeleton or a rigid model of the catalogue) handed
// to the renderer's model-particle list, which owns it from then on.

#include "base/Math.h"

#include <memory>
#include <string>

class CCoreParticleCache;
class TParticlePool;

enum EEmisorKind : int { kEmisorBillboard = 0, kEmisorRigid = 1, kEmisorSkeleton = 2 };

// One emitter definition as an effect file gives it.
struct TEmisorData {
    int kind = kEmisorBillboard;
    Vec3 direction{0.0f, 1.0f, 0.0f};  // in the effect's frame
    float yawSpread = 0.0f;            // full cone angles, degrees
    float pitchSpread = 0.0f;
    float speedMin = 0.0f, speedMax = 0.0f;
    std::string coreFile;
    std::string coreName;
    float frequencyMin = 0.0f, frequencyMax = 0.0f;  // wait between emissions, s
    std::string modelName, modelGroup, animation;
    float modelLife = 1.0f;
    float alphaTop = 1.0f;
    float fadeInFraction = 0.0f;
    float fadeOutFraction = 1.0f;
};

class TEmisor {
public:
    virtual ~TEmisor() = default;
    TEmisor(const TEmisor&) = delete;
    TEmisor& operator=(const TEmisor&) = delete;

    virtual void configure(const TEmisorData& data) = 0;
    virtual std::unique_ptr<TEmisor> clone() const = 0;

    // One frame: time accumulates whether or not the effect is active; an
    // active emitter whose interval has passed emits one particle from the
    // matrix's translation along its direction carried by the matrix.
    void tick(float dt, const Matrix& effectMatrix, bool active);
    // A direction inside the cone around the current direction.
    Vec3 randomDirection() const;

    int getKind() const { return kind_; }
    const Vec3& getEmissionPosition() const { return emissionPosition_; }

protected:
    explicit TEmisor(int kind) : kind_(kind) {}
    void configureCommon(const TEmisorData& data);
    void copyBase(const TEmisor& other);
    // speed in [min, max] along randomDirection().
    Vec3 randomVelocity() const;
    virtual void emit() = 0;

private:
    int kind_;
    float interval_ = 0.0f;
    float frequencyMin_ = 0.0f, frequencyMax_ = 0.0f;
    float accumulated_ = 0.0f;
    float halfYaw_ = 0.0f, halfPitch_ = 0.0f;  // radians
    float speedMin_ = 0.0f, speedMax_ = 0.0f;
    Vec3 emissionPosition_{0.0f};
    Vec3 direction_{0.0f, 1.0f, 0.0f};  // world, unit length
    Vec3 localDirection_{0.0f, 1.0f, 0.0f};
};

// Emits billboard particles into a pool of the core cache.
class TEmisorParticulas : public TEmisor {
public:
    explicit TEmisorParticulas(CCoreParticleCache& cache)
        : TEmisor(kEmisorBillboard), cache_(&cache) {}

    void configure(const TEmisorData& data) override;
    std::unique_ptr<TEmisor> clone() const override;

    TParticlePool* getPool() const { return pool_; }
    int getCoreIndex() const { return coreIndex_; }

protected:
    void emit() override;

private:
    CCoreParticleCache* cache_;
    int coreIndex_ = 0;
    TParticlePool* pool_ = nullptr;
};

// What the two model emitters share: the catalogue entry, the model's life
// and its alpha curve. Without a renderer to own them, model particles are
// not made.
class TEmisorModelo : public TEmisor {
public:
    const std::string& getModelName() const { return modelName_; }
    const std::string& getModelGroup() const { return modelGroup_; }
    float getModelLife() const { return modelLife_; }

protected:
    explicit TEmisorModelo(int kind) : TEmisor(kind) {}
    void configureModel(const TEmisorData& data);
    void copyModel(const TEmisorModelo& other);

    std::string modelName_, modelGroup_;
    float fadeInFraction_ = 0.0f;
    float fadeOutFraction_ = 1.0f;
    float alphaTop_ = 1.0f;
    float modelLife_ = 1.0f;
};

// Emits animated skeletons playing the record's animation.
class TEmisorSkeletors : public TEmisorModelo {
public:
    TEmisorSkeletors() : TEmisorModelo(kEmisorSkeleton) {}

    void configure(const TEmisorData& data) override;
    std::unique_ptr<TEmisor> clone() const override;
    const std::string& getAnimation() const { return animation_; }

protected:
    void emit() override;

private:
    std::string animation_;
};

// Emits rigid models looping their catalogue path.
class TEmisorRigids : public TEmisorModelo {
public:
    TEmisorRigids() : TEmisorModelo(kEmisorRigid) {}

    void configure(const TEmisorData& data) override;
    std::unique_ptr<TEmisor> clone() const override;

protected:
    void emit() override;
};

// The emitter class of a kind; null for a kind no emitter has.
std::unique_ptr<TEmisor> createEmisor(int kind, CCoreParticleCache& cache);
