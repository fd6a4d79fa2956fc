#pragma once

// Writes ".mesh" files in the layout the game's mesh manager reads. Use
// makeMeshData with one of the vertex structs of render/VertexLayouts.h; the
// writer fills the header from the vertices, indices and ranges.

#include "render/MeshFileFormat.h"
#include "render/VertexLayouts.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct TMeshWriteData {
    std::uint32_t vertexType = 0;  // EMeshVertexType
    std::uint32_t vertexCount = 0;
    std::vector<std::uint8_t> vertexBytes;  // vertexCount x the type's stride
    bool list = true;                       // false: triangle strip
    std::vector<std::uint16_t> indices;     // empty: no index block
    // Empty: one range over the whole mesh.
    std::vector<TSubmeshRange> ranges;
};

// Triangles drawn from `elements` vertices (or indices): n / 3 for a list,
// n - 2 for a strip (0 below 3).
std::uint32_t meshTriangleCount(std::uint32_t elements, bool list);

template <class Vertex>
TMeshWriteData makeMeshData(const std::vector<Vertex>& vertices,
                            const std::vector<std::uint16_t>& indices = {},
                            const std::vector<TSubmeshRange>& ranges = {}, bool list = true) {
    static_assert(Vertex::kMeshType != kMeshTypeNone, "this layout has no .mesh vertex type");
    TMeshWriteData data;
    data.vertexType = Vertex::kMeshType;
    data.vertexCount = std::uint32_t(vertices.size());
    data.vertexBytes.resize(vertices.size() * sizeof(Vertex));
    if (!vertices.empty()) {
        std::memcpy(data.vertexBytes.data(), vertices.data(), data.vertexBytes.size());
    }
    data.list = list;
    data.indices = indices;
    data.ranges = ranges;
    return data;
}

// The complete file image.
std::vector<std::uint8_t> encodeMesh(const TMeshWriteData& data);

// False (with a reason in `error` when given) when the data is inconsistent
// or the file cannot be written.
bool writeMeshFile(const std::string& path, const TMeshWriteData& data,
                   std::string* error = nullptr);
