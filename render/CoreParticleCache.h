#pragma once

// Particle pools by core file name, each loaded on first request from
// "<data folder>particulas/<name>" and kept until clear(). A pool that failed
// to load stays cached (with no cores) until the next reloadAll, so a bad
// file is read once, not every frame.

#include "platform/IRenderDevice.h"
#include "render/ParticlePool.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CCoreParticleCache {
public:
    // Told of every pool on its first load, in load order (the renderer's
    // pool list). The cache outlives every use of what it hands out.
    using PoolListener = std::function<void(TParticlePool*)>;
    // Maps a texture manager name ("particulas/...") to a texture.
    using TextureLookup = std::function<TextureHandle(const std::string&)>;

    explicit CCoreParticleCache(std::string dataFolder = "./data/xml/")
        : dataFolder_(std::move(dataFolder)) {}

    void setPoolListener(PoolListener listener) { listener_ = std::move(listener); }
    void setTextureLookup(TextureLookup lookup) { textureLookup_ = std::move(lookup); }

    TParticlePool* get(const std::string& name);
    // Re-reads every cached file; live particles stay.
    void reloadAll();
    void clear() { pools_.clear(); }
    std::size_t size() const { return pools_.size(); }

private:
    void load(TParticlePool& pool);

    std::string dataFolder_;
    std::map<std::string, std::unique_ptr<TParticlePool>> pools_;
    PoolListener listener_;
    TextureLookup textureLookup_;
};
