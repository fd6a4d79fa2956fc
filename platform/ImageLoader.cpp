#include "platform/ImageLoader.h"

#include "platform/DDSReader.h"

#include <stb_image.h>

#include <cctype>
#include <climits>
#include <cstdint>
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

std::uint32_t le16(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}
std::uint32_t le32(const std::uint8_t* p) {
    return le16(p) | le16(p + 2) << 16;
}
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

std::string shortBy(std::uint64_t need, std::size_t size, const std::string& what) {
    return "truncated data: " + what + " needs " + std::to_string(need) +
           " bytes, the file holds " + std::to_string(size);
}

// The pixels of a TGA end where its header says, raw or in run-length
// packets (read packet by packet, as the decoder would).
std::string tgaShortfall(const std::uint8_t* data, std::size_t size, int width, int height) {
    if (size < 18) {
        return shortBy(18, size, "the header");
    }
    const unsigned type = data[2];
    const unsigned bytesPerPixel = (data[16] + 7u) / 8u;
    const std::uint64_t paletteBytes =
        data[1] != 0 ? static_cast<std::uint64_t>(le16(data + 5)) * ((data[7] + 7u) / 8u) : 0;
    const std::uint64_t start = 18u + data[0] + paletteBytes;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    const std::string what = std::to_string(width) + "x" + std::to_string(height) + " image";
    if (type >= 1 && type <= 3) {
        const std::uint64_t need = start + pixels * bytesPerPixel;
        return need > size ? shortBy(need, size, "its " + what) : std::string();
    }
    if (type < 9 || type > 11) {
        return {};
    }
    std::uint64_t at = start;
    std::uint64_t read = 0;
    while (read < pixels) {
        if (at >= size) {
            return "truncated data: its " + what + "'s run-length packets end after " +
                   std::to_string(read) + " of its " + std::to_string(pixels) + " pixels";
        }
        const unsigned packet = data[at++];
        const unsigned count = (packet & 0x7Fu) + 1u;
        at += (packet & 0x80u) != 0 ? bytesPerPixel : static_cast<std::uint64_t>(count) * bytesPerPixel;
        if (at > size) {
            return "truncated data: its " + what + "'s run-length packets end after " +
                   std::to_string(read) + " of its " + std::to_string(pixels) + " pixels";
        }
        read += count;
    }
    return {};
}

// Uncompressed rows (stb reads no run-length BMP) from the offset the header
// gives, each padded to four bytes.
std::string bmpShortfall(const std::uint8_t* data, std::size_t size) {
    if (size < 30) {
        return shortBy(30, size, "the header");
    }
    const std::uint32_t offset = le32(data + 10);
    const std::uint32_t infoSize = le32(data + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    unsigned bits = 0;
    if (infoSize == 12) {
        width = static_cast<std::int16_t>(le16(data + 18));
        height = static_cast<std::int16_t>(le16(data + 20));
        bits = le16(data + 24);
    } else {
        if (size < 34) {
            return shortBy(34, size, "the header");
        }
        width = static_cast<std::int32_t>(le32(data + 18));
        height = static_cast<std::int32_t>(le32(data + 22));
        bits = le16(data + 28);
        const std::uint32_t compression = le32(data + 30);
        if (compression != 0 && compression != 3 && compression != 6) {
            return {};
        }
    }
    const std::uint64_t row = ((static_cast<std::uint64_t>(width < 0 ? -width : width) * bits + 31) / 32) * 4;
    const std::uint64_t need = offset + row * static_cast<std::uint64_t>(height < 0 ? -height : height);
    return need > size ? shortBy(need, size,
                                 "its " + std::to_string(width) + "x" +
                                     std::to_string(height < 0 ? -height : height) + " image")
                       : std::string();
}

// Chunk by chunk up to IEND: a cut file ends inside a chunk or before it.
std::string pngShortfall(const std::uint8_t* data, std::size_t size) {
    std::uint64_t at = 8;
    while (at + 8 <= size) {
        const std::uint64_t length = be32(data + at);
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        const std::uint64_t next = at + 12 + length;
        if (next > size) {
            return shortBy(next, size, "its chunk at byte " + std::to_string(at));
        }
        if (end) {
            return {};
        }
        at = next;
    }
    return "truncated data: the file of " + std::to_string(size) + " bytes ends before IEND";
}

// The end-of-image marker after the first scan: inside the scans a 0xFF byte
// is always followed by 0x00 or a restart marker, so 0xFF 0xD9 there is the
// end and nothing else.
std::string jpegShortfall(const std::uint8_t* data, std::size_t size) {
    bool scanning = false;
    for (std::size_t i = 2; i + 1 < size; ++i) {
        if (data[i] != 0xFF) {
            continue;
        }
        if (data[i + 1] == 0xDA) {
            scanning = true;
        } else if (scanning && data[i + 1] == 0xD9) {
            return {};
        }
    }
    return "truncated data: the file of " + std::to_string(size) +
           " bytes ends before its end-of-image marker";
}

// Binary grey or RGB maps: the pixels follow the header's last blank.
std::string pnmShortfall(const std::uint8_t* data, std::size_t size) {
    std::size_t at = 2;
    std::uint64_t fields[3] = {0, 0, 0};
    for (std::uint64_t& field : fields) {
        while (at < size && (std::isspace(data[at]) != 0 || data[at] == '#')) {
            if (data[at] == '#') {
                while (at < size && data[at] != '\n') {
                    ++at;
                }
            } else {
                ++at;
            }
        }
        while (at < size && std::isdigit(data[at]) != 0 && field < (1u << 30)) {
            field = field * 10 + static_cast<std::uint64_t>(data[at++] - '0');
        }
    }
    ++at;  // the one blank before the pixels
    const std::uint64_t channels = data[1] == '6' ? 3 : 1;
    const std::uint64_t need =
        at + fields[0] * fields[1] * channels * (fields[2] > 255 ? 2 : 1);
    return need > size ? shortBy(need, size,
                                 "its " + std::to_string(fields[0]) + "x" +
                                     std::to_string(fields[1]) + " image")
                       : std::string();
}

// What a header promises that the file does not hold; "" when it holds it
// (or the format is one whose decoder says so itself). stb would fill what
// it does not find with zeros and call the image read.
std::string dataShortfall(const std::uint8_t* data, std::size_t size, int width, int height) {
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
        return pngShortfall(data, size);
    }
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        return jpegShortfall(data, size);
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return bmpShortfall(data, size);
    }
    if (size >= 6 && std::memcmp(data, "GIF8", 4) == 0) {
        return data[size - 1] == 0x3B ? std::string()
                                      : "truncated data: the file of " + std::to_string(size) +
                                            " bytes ends before its trailer";
    }
    if (size >= 2 && data[0] == 'P' && (data[1] == '5' || data[1] == '6')) {
        return pnmShortfall(data, size);
    }
    // Formats whose decoders stop at a short file themselves.
    const bool otherMagic = (size >= 4 && std::memcmp(data, "8BPS", 4) == 0) ||
                            (size >= 2 && data[0] == '#' && data[1] == '?') ||
                            (size >= 4 && std::memcmp(data, "\x53\x80\xF6\x34", 4) == 0);
    // TGA has no magic: what stb took for an image and none of the above.
    if (!otherMagic && size >= 3 &&
        ((data[2] >= 1 && data[2] <= 3) || (data[2] >= 9 && data[2] <= 11))) {
        return tgaShortfall(data, size, width, height);
    }
    return {};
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
    const std::string shortfall = dataShortfall(data, size, width, height);
    if (!shortfall.empty()) {
        why = shortfall;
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
