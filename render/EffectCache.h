#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CShader;
class IRenderDevice;

// The game's effects by name, each built and loaded on first request and
// kept until clear(). Callers keep plain pointers.
class CEffectCache {
public:
    CEffectCache();
    ~CEffectCache();
    CEffectCache(const CEffectCache&) = delete;
    CEffectCache& operator=(const CEffectCache&) = delete;

    // What new effects load with: the device, the shader folder and the level
    // folder whose render.xml gives the defaults. Without a device, effects
    // are made but not loaded.
    void configure(IRenderDevice* device, std::string shaderFolder, std::string levelFolder);
    // The techniques every effect loaded from now on must draw
    // (CShader::setRequiredTechniques).
    void setRequiredTechniques(std::vector<std::string> names) { required_ = std::move(names); }

    // The cached effect, or a new one loaded now. A load that fails is still
    // cached (its problems are in its issues), like every cache of the game.
    CShader* get(const std::string& name);
    void clear();
    std::size_t size() const { return effects_.size(); }

private:
    std::map<std::string, std::unique_ptr<CShader>> effects_;
    IRenderDevice* device_ = nullptr;
    std::string shaderFolder_ = "./data/shaders/";
    std::string levelFolder_ = "./data/nivel_0/";
    std::vector<std::string> required_;
};
