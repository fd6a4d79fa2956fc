#pragma once

// The one place effects are made. One template per effect file, read on
// first use from "<data folder>particulas/<name>" and never again; every
// effect started is a clone. Untagged effects are fire-and-forget: updated
// and deleted when their life runs out. Tagged effects stay addressable by
// their tag (one effect per tag) and start hidden until shown; they may
// follow a keyframed path. Operations on a tag that is not stored do
// nothing. An effect file that cannot be read is reported once and gives
// effects that emit nothing.

#include "world/Efecto.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CCoreParticleCache;

class CEffectManager {
public:
    explicit CEffectManager(CCoreParticleCache& cache, std::string dataFolder = "./data/xml/")
        : cache_(&cache), dataFolder_(std::move(dataFolder)) {}
    ~CEffectManager() { destroyAll(); }
    CEffectManager(const CEffectManager&) = delete;
    CEffectManager& operator=(const CEffectManager&) = delete;

    // The pools templates emit into. Every effect and template goes, as
    // their emitters point into the old cache. At start-up, before any
    // effect is made.
    void setCoreCache(CCoreParticleCache& cache);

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
    // The effect's path player becomes a copy of the record, placing the
    // effect.
    void setTaggedEffectPath(const std::string& tag, const CRigidAnimPlayer& path);
    void stopTaggedEffect(const std::string& tag);
    // Activates the effect, which starts its path when the path has keys;
    // an effect with a path hides itself at the path's end when hideAtEnd.
    void showTaggedEffect(const std::string& tag, bool hideAtEnd);
    void showTaggedEffectNoPath(const std::string& tag) { showTaggedEffect(tag, false); }
    // The path back to its first key and stopped; the effect hidden.
    void resetTaggedEffect(const std::string& tag);
    // Starts the path (looping when its loop flag is set) when it has keys;
    // shown or hidden, the effect stays so.
    void playTaggedEffectPath(const std::string& tag);
    void destroyTaggedEffect(const std::string& tag);

    // Effects age and emit by dt; paths move by pathStep (the world's step).
    void update(float dt) { update(dt, dt); }
    void update(float dt, float pathStep);
    // Every live and tagged effect goes; the templates stay.
    void destroyAll();

    std::size_t liveCount() const { return live_.size(); }
    // Null when the tag is not stored.
    const TEfecto* findTagged(const std::string& tag) const;
    std::size_t taggedCount() const { return tagged_.size(); }
    std::size_t definitionCount() const { return definitions_.size(); }

private:
    TEfecto* tagged(const std::string& tag);
    void storeTagged(const std::string& tag, std::unique_ptr<TEfecto> effect);

    CCoreParticleCache* cache_;
    std::string dataFolder_;
    std::map<std::string, std::unique_ptr<TEfecto>> definitions_;
    std::vector<std::unique_ptr<TEfecto>> live_;
    std::map<std::string, std::unique_ptr<TEfecto>> tagged_;
};
