/*
 * Loads each particle pool from its core file on the first request for its name and returns the
 * cached pool after that. get creates, loads, caches and announces a new pool, and reloadAll
 * re-reads every cached pool through the same load step.
 */
#include "render/CoreParticleCache.h"

void CCoreParticleCache::load(TParticlePool& pool) {
    const std::string path = dataFolder_ + "particulas/" + pool.getFileName();
    // Its problems were logged once each by the reader.
    pool.reload(path);
    if (textureLookup_ && !pool.getTextureName().empty()) {
        pool.setTexture(textureLookup_(pool.getTextureName()));
    }
}

TParticlePool* CCoreParticleCache::get(const std::string& name) {
    auto found = pools_.find(name);
    if (found != pools_.end()) {
        return found->second.get();
    }
    auto pool = std::make_unique<TParticlePool>();
    pool->setFileName(name);
    load(*pool);
    TParticlePool* result = pool.get();
    // The pool is in the map before the listener runs, so a listener that asks for the same name
    // gets this pool back.
    pools_.emplace(name, std::move(pool));
    if (listener_) {
        listener_(result);
    }
    return result;
}

void CCoreParticleCache::reloadAll() {
    for (auto& entry : pools_) {
        load(*entry.second);
    }
}
