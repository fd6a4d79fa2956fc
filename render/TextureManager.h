#pragma once

#include "platform/IRenderDevice.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CXMLParser;
struct ImageData;

// A texture the device holds, with the size of its first level (the 2D
// screens lay themselves out by it). Owned by the texture manager; callers
// keep plain pointers, valid until the texture is released.
struct TTexture {
    TextureHandle handle;
    TextureKind kind = TextureKind::Texture2D;
    int width = 0;
    int height = 0;
    int mipLevels = 0;
    // Every texel of every level one colour (bytes R, G, B, A), as the
    // level's ground specular maps are. Sampled anywhere it reads exactly
    // that colour, so the renderer may hand a shader the colour instead of
    // the map to read at every pixel.
    bool plain = false;
    std::array<std::uint8_t, 4> plainRgba{};
};

// A texture's size as fractions of the screen and in pixels; all zero for
// no texture.
struct TTextureSize {
    float w = 0.0f;
    float h = 0.0f;
    int width = 0;
    int height = 0;
};
TTextureSize getTextureSize(const TTexture* texture, int screenWidth, int screenHeight);

// Textures are stretched to the next power of two on each side, the way the
// game's textures were always loaded, so every size read from a texture
// (sprite sizes, layouts) is the stretched level-0 size. A stretched 2D image
// keeps only its first level (decoded to RGBA8 when it was compressed),
// resampled bilinearly; the caller builds a new chain. Cube faces are left as
// they are. False, with the reason, when a compressed level cannot be decoded.
bool stretchToPowerOfTwo(ImageData& image, std::string& why);

// The texture cache: 2D and cube textures by file name, loaded on first
// request from the texture folder and kept until released. A file that is
// missing or cannot be read is logged once and cached as null, so later
// requests return null without touching the disk again. Keys are the names
// as callers give them (display-class subfolder included, the texture folder
// never). A 2D texture whose sides are not powers of two is stretched to the
// next ones, and its width and height are the stretched level-0 size.
class CTextureManager {
public:
    static constexpr const char* kDefaultFolder = "./data/textures/";

    CTextureManager() = default;
    ~CTextureManager();
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Textures are created on this device; without one every load fails
    // (and is cached as such). Release everything before the device goes.
    void setDevice(IRenderDevice* device) { device_ = device; }
    void setFolder(const std::string& folder) { folder_ = folder; }

    const TTexture* getTexture(const std::string& name);
    // With releaseWithLevel the name is queued for releaseLevelTextures
    // first, also when it is loaded or queued already.
    const TTexture* requestTexture(const std::string& name, bool releaseWithLevel);
    const TTexture* getCubeTexture(const std::string& name);

    // Preloads what the level folder's "textures.xml" lists, 2D files then
    // cube files, calling loadStep after each (the loading screen's refresh).
    // A missing or malformed list preloads nothing.
    void loadLevelTextures(const std::string& levelPath, const std::function<void()>& loadStep);
    // Releases the 2D textures queued with the level; cube textures stay.
    void releaseLevelTextures();
    // Releases every texture of both kinds, and every record: all pointers
    // handed out are invalid afterwards. The level queue is kept.
    void releaseAll();

    // "1920/" for resolution indices above 2, else "1366/".
    void setResolutionFolder(int resolutionIndex);
    std::string getResolutionFolder() const { return resolutionFolder_; }

    // How many files were read from disk (failed reads included).
    int getLoadCount() const { return loadCount_; }

private:
    using TextureMap = std::map<std::string, std::unique_ptr<TTexture>>;
    const TTexture* lookUpOrLoad(TextureMap& map, const std::string& name, TextureKind kind);
    std::unique_ptr<TTexture> load(const std::string& name, TextureKind kind);
    void destroy(std::unique_ptr<TTexture>& texture, bool keepRecord = false);

    IRenderDevice* device_ = nullptr;
    std::string folder_ = kDefaultFolder;
    TextureMap textures_;
    TextureMap cubeTextures_;
    std::deque<std::string> levelTextures_;
    std::vector<std::unique_ptr<TTexture>> retired_;
    std::string resolutionFolder_ = "1366/";
    int loadCount_ = 0;
};
