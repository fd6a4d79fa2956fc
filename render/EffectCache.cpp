/*
 * Creates each named effect on first request, keeps it for later calls and loads it with the
 * device and folders last passed to configure.
 */
#include "render/EffectCache.h"

#include "render/Shader.h"

CEffectCache::CEffectCache() = default;

CEffectCache::~CEffectCache() = default;

void CEffectCache::configure(IRenderDevice* device, std::string shaderFolder,
                             std::string levelFolder) {
    device_ = device;
    shaderFolder_ = std::move(shaderFolder);
    levelFolder_ = std::move(levelFolder);
}

// operator[] inserts an empty entry for a new name. Effects made before a device is configured
// stay unloaded, even after configure is called later.
CShader* CEffectCache::get(const std::string& name) {
    std::unique_ptr<CShader>& entry = effects_[name];
    if (entry == nullptr) {
        entry = std::make_unique<CShader>(name, shaderFolder_);
        entry->setRequiredTechniques(required_);
        if (device_ != nullptr) {
            entry->load(*device_, levelFolder_);
        }
    }
    return entry.get();
}

void CEffectCache::clear() {
    effects_.clear();
}
