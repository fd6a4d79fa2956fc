// Feeds arbitrary bytes to the DDS reader and decodes every compressed level
// it accepts, so any size it lets through is also walked end to end.

#include "platform/DDSReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImageData image;
    std::string error;
    if (!readDDS(data, size, "fuzz.dds", image, error)) {
        return 0;
    }
    std::vector<std::uint8_t> rgba;
    for (const ImageLevel& level : image.levels) {
        if (isBlockCompressed(image.format)) {
            decodeDXTToRGBA(image.format, level.width, level.height, level.bytes.data(),
                            level.bytes.size(), rgba);
        }
    }
    return 0;
}
