/*
 * Turns image files into device textures and caches them by name for the rest of the program. A
 * request goes through lookUpOrLoad, which calls load only on a miss and stores even a null
 * result, so a failed name is never read again. load reads the file, checks it is the expected 2D
 * or cube kind, and stretches 2D sides to powers of two. It then fills in the mip chain, decodes
 * compressed levels if the device asks for that, creates the texture and uploads each face and
 * level. Level textures are queued by name and released together, leaving retired records so
 * handed-out pointers stay readable until releaseAll.
 */
#include "render/TextureManager.h"

#include "base/Log.h"
#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"
#include "render/XMLMaterials.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Maps the loader's format onto the device's. RGBA8, and any value the switch does not list, falls
// through to RGBA8.
PixelFormat devicePixelFormat(ImageFormat format) {
    switch (format) {
        case ImageFormat::BGRA8:
            return PixelFormat::BGRA8;
        case ImageFormat::DXT1:
            return PixelFormat::DXT1;
        case ImageFormat::DXT3:
            return PixelFormat::DXT3;
        case ImageFormat::DXT5:
            return PixelFormat::DXT5;
        case ImageFormat::RGBA8:
            break;
    }
    return PixelFormat::RGBA8;
}

// The next level of a 4-byte-per-pixel image by a 2x2 box filter; an odd
// last row or column folds into its neighbour.
ImageLevel halveLevel(const ImageLevel& src) {
    ImageLevel dst;
    // A side of 1 stays 1 rather than becoming 0, so halving a 4x1 level gives 2x1 and then 1x1.
    dst.width = src.width > 1 ? src.width / 2 : 1;
    dst.height = src.height > 1 ? src.height / 2 : 1;
    dst.bytes.resize(static_cast<std::size_t>(dst.width) * dst.height * 4);
    for (int y = 0; y < dst.height; ++y) {
        // On a 1-pixel-high source, both rows read row 0, so each texel is the average of two
        // pixels, each counted twice.
        const int y0 = src.height > 1 ? 2 * y : 0;
        const int y1 = src.height > 1 ? y0 + 1 : 0;
        for (int x = 0; x < dst.width; ++x) {
            const int x0 = src.width > 1 ? 2 * x : 0;
            const int x1 = src.width > 1 ? x0 + 1 : 0;
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return static_cast<int>(
                        src.bytes[(static_cast<std::size_t>(py) * src.width + px) * 4 + c]);
                };
                const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                dst.bytes[(static_cast<std::size_t>(y) * dst.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return dst;
}

// Smallest power of two not below size: 300 gives 512 and 256 stays 256. Any size of 1 or less
// gives 1.
int roundUpToPowerOfTwo(int size) {
    int p = 1;
    while (p < size) {
        p *= 2;
    }
    return p;
}

// One level of 4-byte pixels resampled to another size, bilinear between
// pixel centres with edges clamped.
ImageLevel resampleLevel(const ImageLevel& src, int width, int height) {
    ImageLevel dst;
    dst.width = width;
    dst.height = height;
    dst.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    // Maps a destination index to its two source neighbours and a blend weight, using pixel
    // centres. For 3 to 4 pixels, index 1 gives f=0.625, so i0=0, i1=1, t=0.625. Index 3 gives
    // f=2.125, which is clamped to 2, so i0=i1=2 and t=0.
    auto source = [&](int at, int srcSize, int dstSize, int& i0, int& i1, float& t) {
        const float f = (static_cast<float>(at) + 0.5f) * static_cast<float>(srcSize) /
                            static_cast<float>(dstSize) -
                        0.5f;
        const float clamped = std::clamp(f, 0.0f, static_cast<float>(srcSize - 1));
        i0 = static_cast<int>(std::floor(clamped));
        // Keeps i1 inside the source at the last column or row, where i0 is already srcSize-1.
        i1 = std::min(i0 + 1, srcSize - 1);
        t = clamped - static_cast<float>(i0);
    };
    for (int y = 0; y < height; ++y) {
        int y0 = 0;
        int y1 = 0;
        float ty = 0.0f;
        source(y, src.height, height, y0, y1, ty);
        for (int x = 0; x < width; ++x) {
            int x0 = 0;
            int x1 = 0;
            float tx = 0.0f;
            source(x, src.width, width, x0, x1, tx);
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int px, int py) {
                    return static_cast<float>(
                        src.bytes[(static_cast<std::size_t>(py) * src.width + px) * 4 + c]);
                };
                // Blends along x on the two rows, and then along y between them.
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
                dst.bytes[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                    static_cast<std::uint8_t>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
    return dst;
}

// Files that come with one level (TGA, PNG) get the rest of the chain here,
// so they are sampled like the DDS files that carry their own.
void completeMipChain(ImageData& image) {
    // Only an uncompressed 2D image with exactly one level is extended. Compressed files and files
    // that carry their own chain are left as they are.
    if (image.kind != ImageKind::Texture2D || isBlockCompressed(image.format) ||
        image.mipCount != 1) {
        return;
    }
    const int full = fullMipCount(image.width, image.height);
    for (int mip = 1; mip < full; ++mip) {
        // Each new level is halved from the one before it, not from level 0.
        image.levels.push_back(halveLevel(image.levels.back()));
    }
    image.mipCount = full;
}

}  // namespace

namespace {

// Every level decoded to RGBA8, for devices that sample plain texels faster.
bool decodeBlockLevels(ImageData& image, std::string& why) {
    if (!isBlockCompressed(image.format)) {
        return true;
    }
    for (ImageLevel& level : image.levels) {
        std::vector<std::uint8_t> rgba;
        // Decodes each level in place, in turn. If one fails, the levels before it are already
        // RGBA8 while the format still names the compressed one, and load then drops the image.
        if (!decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                             level.bytes.size(), rgba)) {
            why = "cannot decode its level of " + std::to_string(level.width) + "x" +
                  std::to_string(level.height);
            return false;
        }
        level.bytes = std::move(rgba);
    }
    image.format = ImageFormat::RGBA8;
    return true;
}

// Whether every texel of every face and level holds the first one's bytes;
// only uncompressed images are looked at.
bool findPlainColour(const ImageData& image, std::array<std::uint8_t, 4>& rgba) {
    // Only RGBA8 images are examined, so BGRA8 data is never marked plain. A compressed image
    // qualifies only after decodeBlockLevels has turned it into RGBA8.
    if (image.format != ImageFormat::RGBA8 || image.levels.empty() ||
        image.levels.front().bytes.size() < 4) {
        return false;
    }
    const std::uint8_t* first = image.levels.front().bytes.data();
    for (const ImageLevel& level : image.levels) {
        if (level.bytes.size() % 4 != 0) {
            return false;
        }
        for (std::size_t i = 0; i < level.bytes.size(); i += 4) {
            // Compares each 4-byte texel with the first texel of the first level, so a single
            // differing texel in any level rules the image out.
            if (std::memcmp(level.bytes.data() + i, first, 4) != 0) {
                return false;
            }
        }
    }
    std::memcpy(rgba.data(), first, 4);
    return true;
}

}  // namespace

bool stretchToPowerOfTwo(ImageData& image, std::string& why) {
    const int width = roundUpToPowerOfTwo(image.width);
    const int height = roundUpToPowerOfTwo(image.height);
    // Cube images, and 2D images already at power-of-two sizes, pass through untouched with true.
    if (image.kind != ImageKind::Texture2D || (width == image.width && height == image.height)) {
        return true;
    }
    // Only level 0 is kept. Any further levels are dropped by the clear below.
    ImageLevel first = std::move(image.levels.front());
    // A compressed first level is decoded to RGBA8 because resampleLevel works on 4-byte pixels.
    // That also lets completeMipChain rebuild the chain afterwards.
    if (isBlockCompressed(image.format)) {
        std::vector<std::uint8_t> rgba;
        if (!decodeDXTToRGBA(image.format, first.width, first.height, first.bytes.data(),
                             first.bytes.size(), rgba)) {
            why = "cannot decode its first level to stretch it";
            return false;
        }
        first.bytes = std::move(rgba);
        image.format = ImageFormat::RGBA8;
    }
    image.levels.clear();
    image.levels.push_back(resampleLevel(first, width, height));
    image.width = width;
    image.height = height;
    // Setting one level lets completeMipChain, which load calls next, build the whole chain at the
    // new size.
    image.mipCount = 1;
    return true;
}

TTextureSize getTextureSize(const TTexture* texture, int screenWidth, int screenHeight) {
    TTextureSize size;
    // A null texture or a non-positive screen size returns all zeros, which also avoids dividing
    // by zero.
    if (texture == nullptr || screenWidth <= 0 || screenHeight <= 0) {
        return size;
    }
    size.width = texture->width;
    size.height = texture->height;
    // Fractions of the screen: a 512-wide texture on a 1024-wide screen gives w=0.5.
    size.w = static_cast<float>(texture->width) / static_cast<float>(screenWidth);
    size.h = static_cast<float>(texture->height) / static_cast<float>(screenHeight);
    return size;
}

CTextureManager::~CTextureManager() {
    releaseAll();
}

const TTexture* CTextureManager::getTexture(const std::string& name) {
    return lookUpOrLoad(textures_, name, TextureKind::Texture2D);
}

const TTexture* CTextureManager::requestTexture(const std::string& name, bool releaseWithLevel) {
    if (releaseWithLevel) {
        // The name is queued even when it is already cached or already queued.
        // releaseLevelTextures copes with duplicates because the second find misses.
        levelTextures_.push_back(name);
    }
    return getTexture(name);
}

const TTexture* CTextureManager::getCubeTexture(const std::string& name) {
    return lookUpOrLoad(cubeTextures_, name, TextureKind::Cube);
}

const TTexture* CTextureManager::lookUpOrLoad(TextureMap& map, const std::string& name,
                                              TextureKind kind) {
    auto found = map.find(name);
    if (found != map.end()) {
        return found->second.get();
    }
    // The entry is inserted before loading, so a null result from load stays in the map and
    // answers later requests without reading the disk.
    std::unique_ptr<TTexture>& entry = map[name];
    entry = load(name, kind);
    return entry.get();
}

std::unique_ptr<TTexture> CTextureManager::load(const std::string& name, TextureKind kind) {
    // Counted before any check, so a call made without a device also adds one.
    ++loadCount_;
    const std::string path = folder_ + name;
    if (device_ == nullptr) {
        LOG_WARNING("render", "texture '%s': no device to create it on", path.c_str());
        return nullptr;
    }
    ImageData image;
    std::string error;
    if (!loadImageFile(path, image, error)) {
        // Cached as missing: said once, never tried again.
        LOG_WARNING("render", "texture: %s; what uses it is drawn without it", error.c_str());
        return nullptr;
    }
    const bool isCube = image.kind == ImageKind::Cube;
    if (isCube != (kind == TextureKind::Cube)) {
        LOG_WARNING("render",
                    "texture '%s': expected a %s texture, the file holds a %s one; what uses it "
                    "is drawn without it",
                    path.c_str(), kind == TextureKind::Cube ? "cube" : "2D",
                    isCube ? "cube" : "2D");
        return nullptr;
    }
    std::string why;
    // Stretching must come before completeMipChain: it leaves a single level, which is the only
    // case completeMipChain extends.
    if (!stretchToPowerOfTwo(image, why)) {
        LOG_WARNING("render", "texture '%s': %s; what uses it is drawn without it", path.c_str(),
                    why.c_str());
        return nullptr;
    }
    completeMipChain(image);
    // After the chain is completed: a compressed file keeps the levels it has.
    if (device_->prefersDecodedTextures() && !decodeBlockLevels(image, why)) {
        LOG_WARNING("render", "texture '%s': %s; what uses it is drawn without it", path.c_str(),
                    why.c_str());
        return nullptr;
    }

    TextureDesc desc;
    desc.kind = kind;
    desc.format = devicePixelFormat(image.format);
    desc.width = image.width;
    desc.height = image.height;
    desc.mipLevels = image.mipCount;
    desc.debugName = name;
    auto texture = std::make_unique<TTexture>();
    texture->handle = device_->createTexture(desc);
    texture->kind = kind;
    texture->width = image.width;
    texture->height = image.height;
    texture->mipLevels = image.mipCount;
    // Worked out before the device check, from the final level data that is about to be uploaded.
    texture->plain = findPlainColour(image, texture->plainRgba);
    if (!texture->handle.valid()) {
        LOG_WARNING("render", "texture '%s': the device refused it", path.c_str());
        return nullptr;
    }
    for (int face = 0; face < image.faceCount; ++face) {
        for (int mip = 0; mip < image.mipCount; ++mip) {
            const ImageLevel& level = image.level(face, mip);
            if (!device_->uploadTexture(texture->handle, face, mip, level.bytes.data(),
                                        level.bytes.size())) {
                LOG_WARNING("render", "texture '%s': upload of face %d level %d failed",
                            path.c_str(), face, mip);
                // Releases the device texture before returning null, so a half-uploaded texture is
                // not left on the device.
                destroy(texture);
                return nullptr;
            }
        }
    }
    return texture;
}

// Destroys the device object, if there is a device. With keepRecord, the record is blanked and
// moved to retired_, so a pointer handed out earlier still points at live memory. Without it,
// reset deletes the record.
void CTextureManager::destroy(std::unique_ptr<TTexture>& texture, bool keepRecord) {
    if (texture != nullptr && device_ != nullptr) {
        device_->destroyTexture(texture->handle);
    }
    if (texture != nullptr && keepRecord) {
        texture->handle = TextureHandle{};
        retired_.push_back(std::move(texture));
    }
    texture.reset();
}

void CTextureManager::loadLevelTextures(const std::string& levelPath,
                                        const std::function<void()>& loadStep) {
    // Its problems were logged once each by the reader.
    XMLMaterials list;
    list.setFallback("textures not listed load when first drawn");
    list.parseFile(levelPath + "textures.xml");
    // Goes through getTexture and getCubeTexture, so names already cached cost nothing. loadStep
    // runs for each listed name, whether or not it loaded.
    for (const std::string& name : list.textures) {
        getTexture(name);
        if (loadStep) {
            loadStep();
        }
    }
    for (const std::string& name : list.cubeTextures) {
        getCubeTexture(name);
        if (loadStep) {
            loadStep();
        }
    }
}

void CTextureManager::releaseLevelTextures() {
    while (!levelTextures_.empty()) {
        // The name is copied out before pop_back because the reference to back() is invalid once
        // the element is popped.
        const std::string name = std::move(levelTextures_.back());
        levelTextures_.pop_back();
        auto found = textures_.find(name);
        if (found != textures_.end()) {
            // Menus may still hold the pointer: it stays readable and names
            // no texture (the device ignores the stale handle).
            if (found->second != nullptr) {
                // Only live textures are retired. A cached null, from a failed load, is simply
                // erased, so the next request tries the file again.
                destroy(found->second, true);
            }
            // Erasing the name means a later request loads a fresh texture, while older pointers
            // still reach the retired record.
            textures_.erase(found);
        }
    }
}

void CTextureManager::releaseAll() {
    for (TextureMap* map : {&textures_, &cubeTextures_}) {
        for (auto& [name, texture] : *map) {
            // Without keepRecord, every texture is deleted here. Clearing retired_ then frees the
            // records kept by releaseLevelTextures, so no earlier pointer is valid afterwards.
            destroy(texture);
        }
        map->clear();
    }
    retired_.clear();
}

void CTextureManager::setResolutionFolder(int resolutionIndex) {
    // Index 3 and above pick "1920/". Every other index, negatives included, picks "1366/".
    resolutionFolder_ = resolutionIndex > 2 ? "1920/" : "1366/";
}
