#pragma once

// Animation sets (skeleton, animations and skinned mesh of one character
// type) by file name, each loaded on first request and owned here until
// clear(). Callers keep plain pointers.

#include <functional>
#include <map>
#include <memory>
#include <string>

class CAnimationSet;

class CSkeletalModelCache {
public:
    // Fills a new set from its file (the animation file loader). It loads
    // the skinned mesh through the mesh manager, which fills the palette only
    // the first time a mesh name is asked for.
    using Loader = std::function<void(const std::string& name, CAnimationSet& set)>;

    CSkeletalModelCache();
    explicit CSkeletalModelCache(Loader loader);
    ~CSkeletalModelCache();
    CSkeletalModelCache(const CSkeletalModelCache&) = delete;
    CSkeletalModelCache& operator=(const CSkeletalModelCache&) = delete;

    void setLoader(Loader loader) { loader_ = std::move(loader); }

    // Never null. A set whose mesh was already cached by another set gets
    // that set's bone palette, matched by mesh name (each set has its own
    // core model, so core mesh ids repeat across sets).
    CAnimationSet* get(const std::string& name);
    void clear();
    std::size_t size() const { return sets_.size(); }

private:
    std::map<std::string, std::unique_ptr<CAnimationSet>> sets_;
    Loader loader_;
};
