/*
 * Keeps one animation set per name, built on first request through the loader and served from the
 * map afterwards until clear() empties it.
 */
#include "world/SkeletalModelCache.h"

#include "world/AnimationSet.h"

CSkeletalModelCache::CSkeletalModelCache() = default;

CSkeletalModelCache::CSkeletalModelCache(Loader loader) : loader_(std::move(loader)) {}

CSkeletalModelCache::~CSkeletalModelCache() {
    clear();
}

CAnimationSet* CSkeletalModelCache::get(const std::string& name) {
    auto found = sets_.find(name);
    if (found != sets_.end()) {
        return found->second.get();
    }
    // With no loader the set stays default-constructed but is still cached, so later calls return
    // that same empty set.
    auto set = std::make_unique<CAnimationSet>();
    if (loader_) {
        loader_(name, *set);
    }
    // A set left without a palette borrows one from the first cached set, in name order, with the
    // same mesh name; an empty mesh name never borrows.
    if (set->meshData.bonePalette.empty() && !set->meshName.empty()) {
        for (const auto& entry : sets_) {
            if (entry.second->meshName == set->meshName) {
                set->meshData.bonePalette = entry.second->meshData.bonePalette;
                break;
            }
        }
    }
    CAnimationSet* result = set.get();
    sets_[name] = std::move(set);
    return result;
}

void CSkeletalModelCache::clear() {
    sets_.clear();
}
