/*
 * Serializes mesh data into a little-endian .mesh byte buffer and saves it to disk. writeMeshFile
 * validates the input with checkData, encodes it with encodeMesh, then writes the whole buffer in
 * one fwrite. The layout is thirteen 32-bit header words, the raw vertex bytes, the 16-bit
 * indices, and then each sub-mesh range as two 32-bit words.
 */
#include "tools/meshio/MeshWriter.h"

#include <cstdio>

namespace {

// Appends v lowest byte first, so 0x01020304 becomes 04 03 02 01.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(std::uint8_t(v >> (8 * i)));
    }
}

// Vertex payloads are copied as they sit in memory: float fields are
// little-endian on every machine the game runs on.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the .mesh format is little-endian");

bool checkData(const TMeshWriteData& data, std::string& error) {
    std::uint32_t stride = meshVertexStride(data.vertexType);
    if (stride == 0) {
        error = "unknown vertex type " + std::to_string(data.vertexType);
        return false;
    }
    // The 64-bit multiply keeps a huge count times stride from wrapping and falsely matching the
    // buffer size.
    if (std::uint64_t(data.vertexCount) * stride != data.vertexBytes.size()) {
        error = "vertex bytes do not match the vertex count";
        return false;
    }
    if (data.ranges.size() > 0xFFFF) {
        error = "more than 65535 sub-mesh ranges";
        return false;
    }
    // Every index must name an existing vertex, so with vertexCount 0 any index fails.
    for (std::uint16_t index : data.indices) {
        if (index >= data.vertexCount) {
            error = "index " + std::to_string(index) + " beyond the vertex count";
            return false;
        }
    }
    return true;
}

}  // namespace

std::uint32_t meshTriangleCount(std::uint32_t elements, bool list) {
    // A list uses three elements per triangle, so 7 gives 2; a strip adds one triangle per element
    // after the first two, so 7 gives 5 and fewer than 3 gives 0.
    if (list) {
        return elements / 3;
    }
    return elements >= 3 ? elements - 2 : 0;
}

std::vector<std::uint8_t> encodeMesh(const TMeshWriteData& data) {
    std::vector<TSubmeshRange> ranges = data.ranges;
    // With no ranges given, one range covering every triangle is written; unindexed meshes count
    // vertices as elements.
    if (ranges.empty()) {
        std::uint32_t elements =
            data.indices.empty() ? data.vertexCount : std::uint32_t(data.indices.size());
        ranges.push_back({0, meshTriangleCount(elements, data.list)});
    }
    std::vector<std::uint8_t> out;
    out.reserve(sizeof(TMeshFileHeader) + data.vertexBytes.size() + data.indices.size() * 2 +
                ranges.size() * sizeof(TSubmeshRange));
    for (int i = 0; i < 3; ++i) {
        putU32(out, 0);
    }
    putU32(out, data.vertexCount);
    putU32(out, 0);
    putU32(out, std::uint32_t(data.indices.size()));
    putU32(out, std::uint32_t(ranges.size()));
    putU32(out, data.list ? 1 : 0);
    putU32(out, data.indices.empty() ? 0 : 1);
    putU32(out, data.vertexType);
    for (int i = 0; i < 3; ++i) {
        putU32(out, 0);
    }
    out.insert(out.end(), data.vertexBytes.begin(), data.vertexBytes.end());
    for (std::uint16_t index : data.indices) {
        out.push_back(std::uint8_t(index));
        out.push_back(std::uint8_t(index >> 8));
    }
    for (const TSubmeshRange& range : ranges) {
        putU32(out, range.firstTriangle);
        putU32(out, range.triangleCount);
    }
    return out;
}

bool writeMeshFile(const std::string& path, const TMeshWriteData& data, std::string* error) {
    std::string reason;
    bool ok = checkData(data, reason);
    if (ok) {
        std::vector<std::uint8_t> bytes = encodeMesh(data);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            ok = false;
            reason = "cannot open " + path + " for writing";
        } else {
            ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            // fclose runs even after a short write, and its failure counts because buffered bytes
            // may only reach the file on close.
            ok = (std::fclose(file) == 0) && ok;
            if (!ok) {
                reason = "cannot write " + path;
            }
        }
    }
    // error is optional and is set only on failure.
    if (!ok && error != nullptr) {
        *error = reason;
    }
    return ok;
}
