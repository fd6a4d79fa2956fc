#include "render/CoreParticleCache.h"

#include "base/Log.h"

void CCoreParticleCache::load(TParticlePool& pool) {
    const std::string path = dataFolder_ + "particulas/" + pool.getFileName();
    if (!pool.reload(path)) {
        for (const LoadIssue& issue : pool.getIssues()) {
            LOG_WARNING("particles", "%s:%d: %s", issue.file.c_str(), issue.line,
                        issue.text.c_str());
        }
    }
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
