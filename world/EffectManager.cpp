/*
 * Keeps one loaded template per effect name and hands out clones of it. getDefinition is the only
 * loader, and createEffect clones a template and calls drawLife on the copy. The spawn calls place
 * a clone, activate it and push it onto live_, which update steps and prunes. The tagged calls
 * place a clone and store it under its tag, and every tag operation looks the effect up through
 * tagged() before touching it. setCoreCache empties the live list, the tagged map and the
 * templates before it switches the cache pointer.
 */
#include "world/EffectManager.h"

#include "base/XMLParser.h"

void CEffectManager::setCoreCache(CCoreParticleCache& cache) {
    // The live and tagged clones go first, then the templates, so nothing built against the old
    // cache is left in any of the three containers.
    destroyAll();
    definitions_.clear();
    cache_ = &cache;
}

const TEfecto& CEffectManager::getDefinition(const std::string& name) {
    auto found = definitions_.find(name);
    if (found != definitions_.end()) {
        return *found->second;
    }
    // Read once per name, a broken file included: its problems were logged
    // once each by the reader, and every effect of that name uses what it
    // could read.
    auto definition = std::make_unique<TEfecto>();
    // With the default folder, the name "humo" is read from "./data/xml/particulas/humo". The name
    // is appended exactly as given, with no extension added.
    definition->loadDefinition(dataFolder_ + "particulas/" + name, *cache_, nullptr);
    // The returned reference stays valid as further names are added, because std::map nodes never
    // move on insertion. Templates are erased only by setCoreCache.
    return *definitions_.emplace(name, std::move(definition)).first->second;
}

std::unique_ptr<TEfecto> CEffectManager::createEffect(const std::string& name) {
    auto effect = std::make_unique<TEfecto>();
    effect->cloneFrom(getDefinition(name));
    // drawLife runs on the clone after the copy, so each spawned effect gets its own call rather
    // than sharing whatever the template holds.
    effect->drawLife();
    return effect;
}

void CEffectManager::spawnEffect(const std::string& name, const Vec3& position) {
    spawnEffectYaw(name, position, 0.0f);
}

void CEffectManager::spawnEffectYaw(const std::string& name, const Vec3& position, float yaw) {
    std::unique_ptr<TEfecto> effect = createEffect(name);
    effect->setPosition(position);
    effect->setYaw(yaw);
    // The matrix is rebuilt after both the position and the yaw are set, so the first step already
    // emits from the placed frame.
    effect->updateWorldMatrix();
    effect->activate();
    live_.push_back(std::move(effect));
}

void CEffectManager::storeTagged(const std::string& tag, std::unique_ptr<TEfecto> effect) {
    tagged_.emplace(tag, std::move(effect));
}

void CEffectManager::createTaggedEffect(const std::string& tag, const std::string& name,
                                        const Vec3& position) {
    createTaggedEffectYaw(tag, name, position, 0.0f);
}

void CEffectManager::createTaggedEffectYaw(const std::string& tag, const std::string& name,
                                           const Vec3& position, float yaw) {
    // A tag already in use keeps its effect. The call then returns before createEffect, so it
    // neither loads a template nor replaces anything.
    if (tagged_.count(tag) != 0) {
        return;
    }
    std::unique_ptr<TEfecto> effect = createEffect(name);
    effect->setPosition(position);
    effect->setYaw(yaw);
    effect->updateWorldMatrix();
    storeTagged(tag, std::move(effect));
}

void CEffectManager::createTaggedEffectMatrix(const std::string& tag, const std::string& name,
                                              const Matrix& world) {
    if (tagged_.count(tag) != 0) {
        return;
    }
    std::unique_ptr<TEfecto> effect = createEffect(name);
    // The given matrix is used as it stands, with no position or yaw applied and no
    // updateWorldMatrix call.
    effect->setWorldMatrix(world);
    storeTagged(tag, std::move(effect));
}

TEfecto* CEffectManager::tagged(const std::string& tag) {
    auto found = tagged_.find(tag);
    // The pointer is not owned and stays usable only until the tag is erased, either by
    // destroyTaggedEffect, by update when the effect finishes, or by destroyAll.
    return found != tagged_.end() ? found->second.get() : nullptr;
}

const TEfecto* CEffectManager::findTagged(const std::string& tag) const {
    auto found = tagged_.find(tag);
    return found != tagged_.end() ? found->second.get() : nullptr;
}

void CEffectManager::attachTaggedEffect(const std::string& tag, const IEffectAnchor* anchor) {
    if (TEfecto* effect = tagged(tag)) {
        effect->setAnchor(anchor);
    }
}

void CEffectManager::stopTaggedEffect(const std::string& tag) {
    if (TEfecto* effect = tagged(tag)) {
        effect->deactivate();
    }
}

void CEffectManager::setTaggedEffectPath(const std::string& tag, const CRigidAnimPlayer& path) {
    if (TEfecto* effect = tagged(tag)) {
        effect->setPath(path);
    }
}

void CEffectManager::showTaggedEffect(const std::string& tag, bool hideAtEnd) {
    if (TEfecto* effect = tagged(tag)) {
        effect->activate();
        if (effect->hasPath()) {
            effect->path().setDeactivateAtEnd(hideAtEnd);
        }
    }
}

void CEffectManager::resetTaggedEffect(const std::string& tag) {
    if (TEfecto* effect = tagged(tag)) {
        effect->path().stop();
        effect->deactivate();
    }
}

void CEffectManager::playTaggedEffectPath(const std::string& tag) {
    if (TEfecto* effect = tagged(tag)) {
        // A path without keys is left as it is, so an effect with an empty path is never started
        // here.
        if (effect->path().hasKeys()) {
            effect->path().start();
        }
    }
}

void CEffectManager::destroyTaggedEffect(const std::string& tag) {
    // Erasing deletes the effect. An absent tag erases nothing.
    tagged_.erase(tag);
}

void CEffectManager::update(float dt, float pathStep) {
    std::size_t i = 0;
    // Finished effects are removed by swapping in the last one, so live_ does not keep spawn
    // order. For example, with [A, B, C] and A finished, C takes slot 0, the vector shrinks to [C,
    // B], and i stays 0.
    while (i < live_.size()) {
        live_[i]->step(dt, pathStep);
        if (live_[i]->isFinished()) {
            // The moved effect is updated in this same pass.
            live_[i] = std::move(live_.back());
            live_.pop_back();
            continue;
        }
        ++i;
    }
    // Tags are collected first and erased after the loop, since erasing inside the range-for would
    // invalidate the iterator of the entry being visited.
    std::vector<std::string> finished;
    for (auto& entry : tagged_) {
        entry.second->step(dt, pathStep);
        if (entry.second->isFinished()) {
            finished.push_back(entry.first);
        }
    }
    for (const std::string& tag : finished) {
        tagged_.erase(tag);
    }
}

void CEffectManager::destroyAll() {
    live_.clear();
    tagged_.clear();
}
