#pragma once

// The one place effects are made. One template per effect file, read on
// first use from "<data folder>particulas/<name>" and never again; every
// effect started is a clone. Untagged effects are fire-and-forget: updated
// and deleted when their life runs out. Tagged effects stay addressable by
// their tag (one effect per tag) and start hidden until shown. Operations on
// a tag that is not stored do nothing. An effect file that cannot be read
// is reported once and gives effects that emit nothing.

#include "world/Efecto.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCoreParticleCache;

class CEffectManager {
public:
    explicit CEffectManager(CCoreParticleCache& cache, std::string dataFolder = "./data/xml/")
        : cache_(cache), dataFolder_(std::move(dataFolder)) {}
    ~CEffectManager() { destroyAll(); }
    CEffectManager(const CEffectManager&) = delete;
    CEffectManager& operator=(const CEffectManager&) = delete;

    const TEfecto& getDefinition(const std::string& name);
    // Inactive, at the origin, in no list; the caller owns it.
    std::unique_ptr<TEfecto> createEffect(const std::string& name);
    void spawnEffect(const std::string& name, const Vec3& position);
    void spawnEffectYaw(const std::string& name, const Vec3& position, float yaw);

    void createTaggedEffect(const std::string& tag, const std::string& name, const Vec3& position);
    void createTaggedEffectYaw(const std::string& tag, const std::string& name,
                               const Vec3& position, float yaw);
    void createTaggedEffectMatrix(const std::string& tag, const std::string& name,
                                  const Matrix& world);
    // The effect follows the anchor's matrix from its next update; null
    // detaches it where it stands.
    void attachTaggedEffect(const std::string& tag, const IEffectAnchor* anchor);
    // The effect moves along a copy of the player's path (its state, time and
    // loop flag included).
    void setTaggedEffectPath(const std::string& tag, const CRigidAnimPlayer& path);
    void stopTaggedEffect(const std::string& tag);
    // Shows the effect and starts its path; a path played once hides the
    // effect at its end when hideAtEnd is set.
    void showTaggedEffect(const std::string& tag, bool hideAtEnd = false);
    // Shows the effect and leaves its path as it stands (stopped, or already
    // playing when the level started it).
    void showTaggedEffectNoPath(const std::string& tag);
    // Path back to its first key, stopped; the effect hidden.
    void resetTaggedEffect(const std::string& tag);
    // Starts the path (looping or once) when it has keys, shown or not.
    void playTaggedEffectPath(const std::string& tag);
    void destroyTaggedEffect(const std::string& tag);

    // Particles and lives run on dt; paths on pathDt (the world's step).
    void update(float dt, float pathDt);
    void update(float dt) { update(dt, dt); }
    // Every live and tagged effect goes; the templates stay.
    void destroyAll();

    std::size_t liveCount() const { return live_.size(); }
    std::size_t taggedCount() const { return tagged_.size(); }
    // Null when the tag is not stored.
    const TEfecto* findTagged(const std::string& tag) const;
    std::size_t definitionCount() const { return definitions_.size(); }

private:
    TEfecto* tagged(const std::string& tag);
    void storeTagged(const std::string& tag, std::unique_ptr<TEfecto> effect);

    CCoreParticleCache& cache_;
    std::string dataFolder_;
    std::map<std::string, std::unique_ptr<TEfecto>> definitions_;
    std::vector<std::unique_ptr<TEfecto>> live_;
    std::map<std::string, std::unique_ptr<TEfecto>> tagged_;
};
