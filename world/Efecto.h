#pragma once

// A world effect without a mesh: a set of emitters at a place with a yaw,
// alive for a life drawn from its range (or for ever when infinito). Built
// only by the effect manager, which loads one template per effect file and
// clones it for every effect it starts. Emitted particles outlive it.

#include "core/Math.h"
#include "world/Emisor.h"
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

class TEfecto {
public:
    TEfecto() = default;
    TEfecto(const TEfecto&) = delete;
    TEfecto& operator=(const TEfecto&) = delete;

    // Empties the emitters and fills the template from an effect file; model
    // emitters are left out. False when the file could not be read or had
    // problems (in issues).
    bool loadDefinition(const std::string& path, CCoreParticleCache& cache,
                        std::vector<LoadIssue>* issues = nullptr);
    bool loadDefinitionText(const std::string& xml, const std::string& fileName,
                            CCoreParticleCache& cache, std::vector<LoadIssue>* issues = nullptr);
    // Becomes a copy of the template: life, emitters (as they stand), no anchor.
    void cloneFrom(const TEfecto& other);
    void drawLife();

    // Counts the life down (active or not) unless infinito, follows the
    // anchor, advances the path by pathDt (the world's step, which may differ
    // from the particles' dt), then ticks every emitter from where the path
    // put it.
    void update(float dt, float pathDt);
    void update(float dt) { update(dt, dt); }
    // When inactive: shows it and draws a new life; with startPath, a path
    // with keys starts (looping or once) from its current key.
    void activate(bool startPath = true);
    // When active: hides it and rewinds its path to the first key, stopped.
    void deactivate();

    // The effect moves along a copy of the player's path from now on; the
    // poses become its world matrix.
    void setPath(const CRigidAnimPlayer& player);
    bool hasPath() const { return hasPath_; }
    const CRigidAnimPlayer& getPath() const { return path_; }
    // A path with at least one key starts, looping or once; the effect is
    // neither shown nor hidden.
    void playPath();
    // First key, stopped.
    void rewindPath() { path_.stop(); }
    // A path played once hides the effect at its end.
    void setHideAtEnd(bool hide) { hideAtEnd_ = hide; }

    void setPosition(const Vec3& position) { position_ = position; }
    void setYaw(float yaw) { yaw_ = yaw; }
    // Rotation by the yaw, then the position.
    void updateWorldMatrix();
    // Takes the matrix as it stands and its translation as the position.
    void setWorldMatrix(const Matrix& matrix);
    void setAnchor(const IEffectAnchor* anchor) { anchor_ = anchor; }

    const Vec3& getPosition() const { return position_; }
    const Matrix& getWorldMatrix() const { return world_; }
    bool isActive() const { return active_; }
    bool isFinished() const { return finished_; }
    bool isInfinito() const { return infinito_; }
    float getLifeLeft() const { return lifeLeft_; }
    const std::vector<std::unique_ptr<TEmisor>>& emitters() const { return emitters_; }

private:
    template <class Parse>
    bool load(Parse&& parse, CCoreParticleCache& cache, std::vector<LoadIssue>* issues);

    Vec3 position_{0.0f};
    float yaw_ = 0.0f;
    Matrix world_ = matrixIdentity();
    bool active_ = false;
    float lifeLeft_ = std::numeric_limits<float>::infinity();
    float lifeMin_ = std::numeric_limits<float>::infinity();
    float lifeMax_ = std::numeric_limits<float>::infinity();
    std::vector<std::unique_ptr<TEmisor>> emitters_;
    bool infinito_ = true;
    bool finished_ = false;
    const IEffectAnchor* anchor_ = nullptr;
    CRigidAnimPlayer path_;
    bool hasPath_ = false;
    bool hideAtEnd_ = false;
};
