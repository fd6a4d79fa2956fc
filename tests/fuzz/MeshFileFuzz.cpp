// Feeds arbitrary bytes to the ".mesh" reader: it must reject or accept
// without reading or allocating past what the header and the bytes allow.

#include "render/DataProvider.h"
#include "render/MeshFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemoryDataProvider source(std::vector<std::uint8_t>(data, data + size));
    TMeshFileContents mesh;
    std::string error;
    if (readMeshFile(source, mesh, error)) {
        // Whatever was accepted fits the bytes it came from.
        std::size_t used = mesh.vertexBytes.size() + mesh.indices.size() * 2 +
                           mesh.ranges.size() * sizeof(TSubmeshRange);
        if (used + sizeof(TMeshFileHeader) > size) {
            __builtin_trap();
        }
    }
    return 0;
}
