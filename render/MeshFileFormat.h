#pragma once

// The ".mesh" file layout, shared by the mesh loader and the writer under
// tools/. All integers are little-endian u32; there is no magic number and no
// version. After the 52-byte header come, without padding: the vertex block
// (vertex count x the type's stride), the index block (index count u16
// values, only when hasIndices is non-zero) and the sub-mesh ranges.

#include <cstdint>

struct TMeshFileHeader {
    std::uint32_t unused0[3] = {0, 0, 0};
    std::uint32_t vertexCount = 0;
    std::uint32_t unused1 = 0;
    std::uint32_t indexCount = 0;
    std::uint32_t rangeCount = 0;
    std::uint32_t listFlag = 1;    // non-zero: triangle list; 0: triangle strip
    std::uint32_t hasIndices = 0;  // non-zero: an index block follows the vertices
    std::uint32_t vertexType = 0;  // EMeshVertexType, 1..7
    std::uint32_t unused2[3] = {0, 0, 0};
};
static_assert(sizeof(TMeshFileHeader) == 52);

// One drawable piece of an indexed buffer, in triangles.
struct TSubmeshRange {
    std::uint32_t firstTriangle = 0;
    std::uint32_t triangleCount = 0;
};
static_assert(sizeof(TSubmeshRange) == 8);
