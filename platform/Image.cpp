/*
 * Size arithmetic for image levels, plus two helpers the image readers share. One reads a whole
 * file into memory; the other runs a reader and turns a false return or a thrown bad_alloc into an
 * emptied ImageData and a "<name>: <why>" error.
 */
#include "platform/Image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

std::size_t imageLevelSize(ImageFormat format, int width, int height) {
    // Negative sides count as zero, so the size is 0 rather than a wrapped huge value.
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(height, 0));
    switch (format) {
        case ImageFormat::RGBA8:
        case ImageFormat::BGRA8:
            return w * h * 4;
        case ImageFormat::DXT1:
        case ImageFormat::DXT3:
        case ImageFormat::DXT5: {
            // A zero side still counts one block: a 5x0 DXT1 level is 2*1 blocks, 16 bytes.
            const std::size_t blocks =
                std::max<std::size_t>(1, (w + 3) / 4) * std::max<std::size_t>(1, (h + 3) / 4);
            return blocks * (format == ImageFormat::DXT1 ? 8 : 16);
        }
    }
    return 0;
}

bool isBlockCompressed(ImageFormat format) {
    return format == ImageFormat::DXT1 || format == ImageFormat::DXT3 ||
           format == ImageFormat::DXT5;
}

// For example, 8x2 goes to 4x1, 2x1, then 1x1, giving 4 levels.
int fullMipCount(int width, int height) {
    int count = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++count;
    }
    return count;
}

bool readImageFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes,
                        std::string& error) {
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = path + ": cannot open (" + std::strerror(errno) + ")";
        return false;
    }
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // ftell's -1 on failure ends the read here; an empty file passes and reads zero bytes.
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            bytes.resize(static_cast<std::size_t>(size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    ok = ok && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    std::fclose(file);
    if (!ok) {
        bytes.clear();
        error = path + ": cannot read the file";
    }
    return ok;
}

bool guardedImageRead(const std::string& name, ImageData& out, std::string& error,
                      const std::function<bool(std::string& why)>& read) {
    out = ImageData{};
    std::string why;
    bool ok = false;
    try {
        ok = read(why);
    } catch (const std::bad_alloc&) {
        why = "out of memory";
    }
    if (!ok) {
        // Emptied again because a failing reader may have half filled it.
        out = ImageData{};
        error = name + ": " + why;
    }
    return ok;
}
