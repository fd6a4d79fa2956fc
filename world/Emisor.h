#pragma once

// Emitters of an effect: each waits a random interval between emissions
// and emits one particle at a time in a random direction inside a cone
// around its direction. Only billboard emitters exist for now; the model
// emitters' records are read but not built until the game has entities.

#include "core/Math.h"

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
