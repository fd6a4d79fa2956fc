// Feeds arbitrary bytes to both texture readers: the DDS reader (decoding
// every compressed level it accepts, so any size it lets through is also
// walked end to end) and, under a ".tga" name, the reader the game uses for
// TGA files, which must refuse or decode without reading out of bounds.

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
    if (loadImageMemory(data, size, "fuzz.tga", tga, error)) {
        volatile std::uint8_t sink = 0;
        for (const ImageLevel& level : tga.levels) {
            for (std::uint8_t byte : level.bytes) {
                sink = static_cast<std::uint8_t>(sink ^ byte);
            }
        }
    }
    return 0;
}
