/*
 * Reads one ".mesh" image from a data provider in a fixed order: the header, then checks of the
 * vertex type, the range count and the total size the header asks for, made before any vector is
 * sized. Only then are the vertex, index and range blocks read in file order, and the indices and
 * ranges checked against the vertices and indices they point into. Every failure goes through
 * fail, so the caller gets either complete contents or empty contents with a reason.
 */
#include "render/MeshFile.h"

#include "render/DataProvider.h"
#include "render/VertexLayouts.h"

namespace {

// Resets `out` so a failure never leaves partly read blocks behind, and returns false so callers
// can return its result directly.
bool fail(TMeshFileContents& out, std::string& error, std::string reason) {
    out = TMeshFileContents();
    error = std::move(reason);
    return false;
}

// A zero-sized block counts as read without calling the provider, so an empty vector's data() is
// never passed to read; the narrowing to 32 bits comes after the caller has checked the size
// against the remaining bytes.
bool readBlock(CDataProvider& source, void* buffer, std::uint64_t size) {
    return size == 0 || source.read(buffer, std::uint32_t(size)) == size;
}

// Highest index a range of an indexed buffer touches, plus one.
std::uint64_t rangeEnd(const TSubmeshRange& range, bool list) {
    // The start is counted in triangles times three for lists and strips alike. Example:
    // firstTriangle 2 and triangleCount 3 end at 6 + 9 = 15 for a list and at 6 + 3 + 2 = 11 for a
    // strip.
    std::uint64_t start = std::uint64_t(range.firstTriangle) * 3;
    if (range.triangleCount == 0) {
        return start;
    }
    return start + (list ? std::uint64_t(range.triangleCount) * 3 : range.triangleCount + 2ull);
}

}  // namespace

bool readMeshFile(CDataProvider& source, TMeshFileContents& out, std::string& error) {
    out = TMeshFileContents();
    TMeshFileHeader& header = out.header;
    if (source.remaining() < sizeof(TMeshFileHeader) ||
        source.read(&header, sizeof(TMeshFileHeader)) != sizeof(TMeshFileHeader)) {
        return fail(out, error, "shorter than the 52-byte header");
    }
    std::uint32_t stride = meshVertexStride(header.vertexType);
    if (stride == 0) {
        return fail(out, error, "unknown vertex type " + std::to_string(header.vertexType));
    }
    if (header.rangeCount > 0xFFFF) {
        return fail(out, error,
                    "range count " + std::to_string(header.rangeCount) + " does not fit 16 bits");
    }
    // The sizes are summed in 64 bits, so a huge vertex or index count cannot wrap around before
    // the comparison with the remaining bytes, and a header asking too much allocates nothing.
    std::uint64_t vertexBytes = std::uint64_t(header.vertexCount) * stride;
    // The header's index count is ignored unless the index block is flagged as present.
    std::uint64_t indexCount = header.hasIndices != 0 ? header.indexCount : 0;
    std::uint64_t needed =
        vertexBytes + indexCount * 2 + std::uint64_t(header.rangeCount) * sizeof(TSubmeshRange);
    if (needed > source.remaining()) {
        return fail(out, error,
                    "header asks for " + std::to_string(needed) + " bytes after it, file has " +
                        std::to_string(source.remaining()));
    }
    out.vertexBytes.resize(vertexBytes);
    out.indices.resize(indexCount);
    out.ranges.resize(header.rangeCount);
    if (!readBlock(source, out.vertexBytes.data(), vertexBytes) ||
        !readBlock(source, out.indices.data(), indexCount * 2) ||
        !readBlock(source, out.ranges.data(), out.ranges.size() * sizeof(TSubmeshRange))) {
        return fail(out, error, "read error");
    }
    // Each index must name an existing vertex; with a vertex count of 0 any index fails.
    for (std::uint16_t index : out.indices) {
        if (index >= header.vertexCount) {
            return fail(out, error,
                        "index " + std::to_string(index) + " beyond " +
                            std::to_string(header.vertexCount) + " vertices");
        }
    }
    bool list = header.listFlag != 0;
    // Ranges are measured against the indices, or against the vertices for an unindexed mesh.
    // Example with 12 indices in a list: {2,2} ends at 12 and passes, while {3,2} ends at 15 and
    // fails.
    std::uint64_t drawable = indexCount != 0 ? indexCount : header.vertexCount;
    for (std::size_t i = 0; i < out.ranges.size(); ++i) {
        if (rangeEnd(out.ranges[i], list) > drawable) {
            return fail(out, error, "range " + std::to_string(i) + " runs past the geometry");
        }
    }
    return true;
}
