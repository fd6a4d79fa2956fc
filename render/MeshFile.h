#pragma once

// Reads one ".mesh" file into CPU arrays, checked before anything is
// allocated: a header that claims more bytes than the source holds, an
// unknown vertex type, an index beyond the vertices or a range beyond the
// indices makes the whole file invalid.

#include "render/MeshFileFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class CDataProvider;

struct TMeshFileContents {
    TMeshFileHeader header;
    std::vector<std::uint8_t> vertexBytes;  // vertexCount x the type's stride
    std::vector<std::uint16_t> indices;     // empty when the file has no index block
    std::vector<TSubmeshRange> ranges;
};

// False with a one-line reason when the data is not a valid ".mesh" image;
// `out` is then left empty.
bool readMeshFile(CDataProvider& source, TMeshFileContents& out, std::string& error);
