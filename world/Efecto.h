#pragma once

// A world effect without a mesh: a set of emitters at a place with a yaw,
// alive for a life drawn from its range (or for ever when infinito). Built
// only by the effect manager, which loads one template per effect file and
// clones it for every effect it starts. Emitted particles outlive it.
//
// An effect may follow a keyframed path: its path player writes the
// effect's world matrix and position, and the emitters emit from there in
// the same step. Activation starts the path (when it has keys) and
// deactivation rewinds and stops it.

#include "base/Math.h"
#include "world/Emisor.h"
#include "world/IEntity.h"
#include "world/RigidAnimPlayer.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

class CCoreParticleCache;
struct LoadIssue;

// Something an effect follows (an entity it is attached to). It must be
// detached before it goes away.
class IEffectAnchor {
public:
    virtual ~IEffectAnchor() = default;
    virtual Matrix getAnchorMatrix() const = 0;
};

class TEfecto : public IEntity {
public:
    TEfecto();
    ~TEfecto() override;

    // Empties the emitters and fills the template from an effect file. False
    // when the file could not be read or had problems (in issues).
    bool loadDefinition(const std::string& path, CCoreParticleCache& cache,
                        std::vector<LoadIssue>* issues = nullptr);
    bool loadDefinitionText(const std::string& xml, const std::string& fileName,
                            CCoreParticleCache& cache, std::vector<LoadIssue>* issues = nullptr);
    // Becomes a copy of the template: life, emitters (as they stand); no
    // path (an empty, stopped player) and no anchor.
    void cloneFrom(const TEfecto& other);
    void drawLife();

    // IEntity. update moves the path by dt as well; the effect manager uses
    // step to move it by the world's step instead.
    void update(float dt) override { step(dt, dt); }
    void deactivate() override;
    void activate() override;
    void addRenderParams(const std::vector<IShaderParam*>&) override {}
    void clearRenderParams() override {}
    void initFromCatalogue(const std::string&, const std::string&) override {}

    // Counts the life down (active or not) unless infinito, moves along the
    // path by pathStep, follows the anchor, then ticks every emitter.
    void step(float dt, float pathStep);

    // The player becomes a copy of the record that places this effect; the
    // effect has a path from now on.
    void setPath(const CRigidAnimPlayer& record);
    bool hasPath() const { return hasPath_; }
    CRigidAnimPlayer& path() { return path_; }
    const CRigidAnimPlayer& path() const { return path_; }

    void setPosition(const Vec3& newPosition) { position = newPosition; }
    void setYaw(float newYaw) { yaw = newYaw; }
    // Takes the matrix as it stands and its translation as the position.
    void setWorldMatrix(const Matrix& matrix);
    void setAnchor(const IEffectAnchor* anchor) { anchor_ = anchor; }

    const Vec3& getPosition() const { return position; }
    const Matrix& getWorldMatrix() const { return world; }
    bool isActive() const { return active; }
    bool isFinished() const { return finished_; }
    bool isInfinito() const { return infinito_; }
    float getLifeLeft() const { return lifeLeft_; }
    const std::vector<std::unique_ptr<TEmisor>>& emitters() const { return emitters_; }

private:
    template <class Parse>
    bool load(Parse&& parse, CCoreParticleCache& cache, std::vector<LoadIssue>* issues);

    float lifeLeft_ = std::numeric_limits<float>::infinity();
    float lifeMin_ = std::numeric_limits<float>::infinity();
    float lifeMax_ = std::numeric_limits<float>::infinity();
    std::vector<std::unique_ptr<TEmisor>> emitters_;
    bool infinito_ = true;
    bool hasPath_ = false;
    CRigidAnimPlayer path_;
    bool finished_ = false;
    const IEffectAnchor* anchor_ = nullptr;
};
