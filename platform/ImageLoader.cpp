#include "platform/ImageLoader.h"

#include "platform/DDSReader.h"

#include <stb_image.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

bool looksLikeDDS(const std::uint8_t* data, std::size_t size, const std::string& name) {
    if (data != nullptr && size >= 4 && std::memcmp(data, "DDS ", 4) == 0) {
        return true;
    }
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension == ".dds";
}

bool loadWithStb(const std::uint8_t* data, std::size_t size, ImageData& out, std::string& why) {
    if (data == nullptr || size == 0) {
        why = "empty file";
        return false;
    }
    if (size > static_cast<std::size_t>(INT_MAX)) {
        why = "file too large";
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    // Sizes first, so a header claiming a huge image fails before stb
    // allocates for it.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels)) {
        why = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        why = "size " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the " +
              std::to_string(kMaxImageDimension) + "x" + std::to_string(kMaxImageDimension) +
              " limit";
        return false;
    }
    // No format packs more than a few thousand pixels into one byte of file
    // (deflated 1-bit PNG rows come closest), so a short file claiming a
    // huge image is broken: refused before stb allocates and decodes it.
    constexpr std::uint64_t kMaxPixelsPerByte = 16384;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
        static_cast<std::uint64_t>(size) * kMaxPixelsPerByte) {
        why = "size " + std::to_string(width) + "x" + std::to_string(height) +
              " is more than a file of " + std::to_string(size) + " bytes can hold";
        return false;
    }
    // Rows come out top-down as long as nobody turns on stb's global
    // vertical flip; the game never does.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        why = std::string("cannot decode (") + stbi_failure_reason() + ")";
        return false;
    }
    ImageLevel level;
    level.width = width;
    level.height = height;
    // Owned by a unique_ptr so an allocation failure below still frees it.
    const std::unique_ptr<stbi_uc, void (*)(void*)> owner(pixels, stbi_image_free);
    level.bytes.assign(pixels, pixels + imageLevelSize(ImageFormat::RGBA8, width, height));
    out.kind = ImageKind::Texture2D;
    out.format = ImageFormat::RGBA8;
    out.width = width;
    out.height = height;
    out.mipCount = 1;
    out.faceCount = 1;
    out.levels.push_back(std::move(level));
    return true;
}

}  // namespace

bool loadImageMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                     ImageData& out, std::string& error) {
    if (looksLikeDDS(data, size, name)) {
        return readDDS(data, size, name, out, error);
    }
    return guardedImageRead(name, out, error,
                            [&](std::string& why) { return loadWithStb(data, size, out, why); });
}

bool loadImageFile(const std::string& path, ImageData& out, std::string& error) {
    out = ImageData{};
    std::vector<std::uint8_t> bytes;
    return readImageFileBytes(path, bytes, error) &&
           loadImageMemory(bytes.data(), bytes.size(), path, out, error);
}
