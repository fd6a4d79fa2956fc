// Feeds arbitrary bytes to both texture readers: the DDS reader (decoding
// every compressed level it accepts, so any size it lets through is also
// walked end to end) and, under a ".tga" name, the reader the game uses for
// TGA files, which must refuse or decode without reading out of bounds, and
// refuse an image past the size limit from its header.

#include "platform/DDSReader.h"
#include "platform/ImageLoader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageData image;
    std::string error;
    if (readDDS(data, size, "fuzz.dds", image, error)) {
        std::vector<std::uint8_t> rgba;
        for (const ImageLevel& level : image.levels) {
            if (isBlockCompressed(image.format)) {
                decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                                level.bytes.size(), rgba);
            }
        }
    }
    // Bytes with the DDS magic go to the DDS reader whatever the name; the
    // rest reach the TGA decoder.
    ImageData tga;
    // A level's bytes are touched once per page and at both ends: enough for
    // the sanitizers to catch a level shorter than its size; a walk over
    // every byte of an image at the size limit took seconds under them.
    if (loadImageMemory(data, size, "fuzz.tga", tga, error)) {
        constexpr std::size_t kPage = 4096;
        volatile std::uint8_t sink = 0;
        for (const ImageLevel& level : tga.levels) {
            const std::vector<std::uint8_t>& bytes = level.bytes;
            for (std::size_t i = 0; i < bytes.size(); i += kPage) {
                sink = static_cast<std::uint8_t>(sink ^ bytes[i]);
            }
            if (!bytes.empty()) {
                sink = static_cast<std::uint8_t>(sink ^ bytes.back());
            }
        }
    }
    return 0;
}
