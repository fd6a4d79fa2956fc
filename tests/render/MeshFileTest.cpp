/*
 * Tests the mesh file format through its writer (makeMeshData, encodeMesh, writeMeshFile) and its
 * reader, readMeshFile. The reader parses from a provider held in memory or opened on disk. A file
 * is a 52-byte header, then the vertex bytes, then the 16-bit indices when the header has any,
 * then 8 bytes per triangle range. Round trips compare every vertex type byte for byte. Other
 * tests patch header fields or cut the bytes, and the reader must fail with a reason and leave its
 * output empty.
 */
#include "render/DataProvider.h"
#include "render/MeshFile.h"
#include "tools/meshio/MeshWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Vertices whose every float differs, so a field written at the wrong offset
// shows up in the byte comparison.
template <class Vertex>
std::vector<Vertex> distinctVertices(int count) {
    // The vertices are value-initialised and then overwritten byte by byte.
    std::vector<Vertex> vertices(count);
    for (int i = 0; i < count; ++i) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(&vertices[i]);
        for (std::size_t b = 0; b < sizeof(Vertex); ++b) {
            // Byte b of vertex i is (i × 37 + b × 3 + 1) mod 256; for example, vertex 1 byte 2 is
            // 44. Neighbouring bytes and vertices therefore differ.
            bytes[b] = std::uint8_t(i * 37 + b * 3 + 1);
        }
    }
    return vertices;
}

// One vertex layout to round-trip: its expected type code, its stride in bytes and its encoded
// data.
struct TypeCase {
    const char* name;
    std::uint32_t type;
    std::uint32_t stride;
    TMeshWriteData data;
};

template <class Vertex>
TypeCase typeCase(const char* name, std::uint32_t stride) {
    // Each case has four vertices, the triangles 0-1-2 and 2-1-3, and two ranges of one triangle
    // each, starting at triangles 0 and 1.
    return {name, Vertex::kMeshType, stride,
            makeMeshData(distinctVertices<Vertex>(4), {0, 1, 2, 2, 1, 3}, {{0, 1}, {1, 1}})};
}

// Overwrites four bytes at offset in host byte order; offset + 4 must lie inside bytes.
void patchU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Takes the bytes by value and moves them into the in-memory provider.
bool parse(std::vector<std::uint8_t> bytes, TMeshFileContents& out, std::string& error) {
    CMemoryDataProvider source(std::move(bytes));
    return readMeshFile(source, out, error);
}

}  // namespace

TEST(MeshFileTest, EveryVertexTypeRoundTripsThroughTheWriter) {
    const TypeCase cases[] = {
        typeCase<TEXTURED_VERTEX>("textured", 20),
        typeCase<SIMPLE_VERTEX>("simple", 12),
        typeCase<COLORED_VERTEX>("coloured", 16),
        typeCase<TEXTURED_LIGHT_VERTEX>("lightmapped", 28),
        typeCase<CARTOON_VERTEX_CH123>("cartoon 1-2-3", 64),
        typeCase<CARTOON_VERTEX_CH1>("cartoon 1", 48),
        typeCase<GRASS_VERTEX>("grass", 44),
    };
    // Type codes must run from 1 to 7 in the order the cases are listed.
    std::uint32_t expectedType = 1;
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type, expectedType++);
        std::vector<std::uint8_t> bytes = encodeMesh(c.data);
        // The size is the 52-byte header, four vertices of the stride, six 2-byte indices and two
        // 8-byte ranges. For textured that is 52 + 80 + 12 + 16 = 160.
        ASSERT_EQ(bytes.size(), 52 + 4 * c.stride + 6 * 2 + 2 * 8);
        TMeshFileContents mesh;
        std::string error;
        ASSERT_TRUE(parse(bytes, mesh, error)) << error;
        EXPECT_EQ(mesh.header.vertexType, c.type);
        EXPECT_EQ(mesh.header.vertexCount, 4u);
        // makeMeshData builds a triangle list by default, which the header stores as a non-zero
        // flag.
        EXPECT_NE(mesh.header.listFlag, 0u);
        EXPECT_EQ(mesh.vertexBytes, c.data.vertexBytes);
        EXPECT_EQ(mesh.indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
        ASSERT_EQ(mesh.ranges.size(), 2u);
        EXPECT_EQ(mesh.ranges[1].firstTriangle, 1u);
        EXPECT_EQ(mesh.ranges[1].triangleCount, 1u);
    }
}

TEST(MeshFileTest, HeaderFieldsSitAtTheirOffsets) {
    TMeshWriteData data =
        makeMeshData(distinctVertices<SIMPLE_VERTEX>(5), {0, 1, 2, 3, 4}, {{0, 3}}, false);
    std::vector<std::uint8_t> bytes = encodeMesh(data);
    // Reads the 32-bit header field at offset in host byte order.
    auto at = [&](std::size_t offset) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    };
    EXPECT_EQ(at(12), 5u);  // vertices
    EXPECT_EQ(at(20), 5u);  // indices
    EXPECT_EQ(at(24), 1u);  // ranges
    EXPECT_EQ(at(28), 0u);  // strip
    EXPECT_EQ(at(32), 1u);  // has indices
    EXPECT_EQ(at(36), 2u);  // simple vertex
    // 130 bytes: the header, five 12-byte simple vertices, five indices and one range.
    EXPECT_EQ(bytes.size(), 52u + 5 * 12 + 5 * 2 + 8);
}

TEST(MeshFileTest, WriterDefaultsToOneRangeOverTheWholeMesh) {
    struct Row {
        const char* fault;
        std::vector<std::uint16_t> indices;
        int vertices;
        bool list;
        std::uint32_t triangles;
    };
    // Without ranges, the writer makes one range over all primitives. Eight unindexed list
    // vertices give 8 / 3 = 2 triangles; a strip of 10 gives 10 - 2 = 8.
    const Row rows[] = {
        {"indexed list counts indices", {0, 1, 2, 2, 1, 3}, 4, true, 2},
        {"unindexed list of 8 gives 2", {}, 8, true, 2},
        {"unindexed strip of 10 gives 8", {}, 10, false, 8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TMeshFileContents mesh;
        std::string error;
        ASSERT_TRUE(parse(encodeMesh(makeMeshData(distinctVertices<SIMPLE_VERTEX>(row.vertices),
                                                  row.indices, {}, row.list)),
                          mesh, error))
            << error;
        ASSERT_EQ(mesh.ranges.size(), 1u);
        EXPECT_EQ(mesh.ranges[0].firstTriangle, 0u);
        EXPECT_EQ(mesh.ranges[0].triangleCount, row.triangles);
    }
}

TEST(MeshFileTest, IndexCountWithoutIndexFlagReadsNoIndexBlock) {
    // The ranges follow the vertices directly.
    TMeshWriteData data = makeMeshData(distinctVertices<SIMPLE_VERTEX>(3), {}, {{0, 1}});
    std::vector<std::uint8_t> bytes = encodeMesh(data);
    // An index count of 300 with the index flag clear must be ignored rather than read as 600
    // bytes of indices, so the range still parses.
    patchU32(bytes, 20, 300);
    TMeshFileContents mesh;
    std::string error;
    ASSERT_TRUE(parse(bytes, mesh, error)) << error;
    EXPECT_TRUE(mesh.indices.empty());
    ASSERT_EQ(mesh.ranges.size(), 1u);
    EXPECT_EQ(mesh.ranges[0].triangleCount, 1u);
}

TEST(MeshFileTest, BrokenFilesAreRejectedWithAReason) {
    // Four textured vertices, six indices and the default single range make 52 + 80 + 12 + 8 = 152
    // bytes.
    const std::vector<std::uint8_t> good =
        encodeMesh(makeMeshData(distinctVertices<TEXTURED_VERTEX>(4), {0, 1, 2, 2, 1, 3}));
    struct Row {
        const char* fault;
        std::size_t keepBytes;  // 0: keep all
        std::size_t patchOffset;
        std::uint32_t patchValue;
        const char* mentions;
    };
    // Zero means keep every byte and patch nothing. An empty file therefore uses keepBytes 1,
    // which becomes size 0 below.
    const std::size_t all = 0, none = 0;
    // The index block starts at 52 + 80, so +2 patches indices 1 and 2, which become 1 and 9 on a
    // little-endian host. +12 is the start of the range block. Counts near 2^32 must be checked
    // against the bytes left before anything is allocated.
    const Row rows[] = {
        {"empty file", 1, none, 0, "header"},
        {"one byte short of the header", 51, none, 0, "header"},
        {"vertex block cut", 52 + 30, none, 0, "bytes"},
        {"range block cut", good.size() - 1, none, 0, "bytes"},
        {"vertex type 0", all, 36, 0, "vertex type 0"},
        {"vertex type 8", all, 36, 8, "vertex type 8"},
        {"vertex count near 2^32 (must not allocate)", all, 12, 0xFFFFFFF0u, "bytes"},
        {"index count near 2^32", all, 20, 0xFFFFFFF0u, "bytes"},
        {"range count above 16 bits", all, 24, 0x10000, "16 bits"},
        {"index beyond the vertices", all, 52 + 4 * 20 + 2, 0x00090001u, "index 9"},
        {"range beyond the indices", all, 52 + 4 * 20 + 12, 1, "range 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::vector<std::uint8_t> bytes = good;
        if (row.keepBytes != 0) {
            bytes.resize(row.keepBytes == 1 ? 0 : row.keepBytes);
        }
        if (row.patchOffset != 0) {
            patchU32(bytes, row.patchOffset, row.patchValue);
        }
        TMeshFileContents mesh;
        std::string error;
        EXPECT_FALSE(parse(bytes, mesh, error));
        EXPECT_NE(error.find(row.mentions), std::string::npos) << error;
        // A rejected file leaves the output's vertex bytes and ranges empty.
        EXPECT_TRUE(mesh.vertexBytes.empty());
        EXPECT_TRUE(mesh.ranges.empty());
    }
}

TEST(MeshFileTest, FileOnDiskReadsLikeMemory) {
    TMeshWriteData data = makeMeshData(distinctVertices<GRASS_VERTEX>(3));
    // The file is written under the build directory named by DROVANTA_BINARY_DIR.
    std::string path = std::string(DROVANTA_BINARY_DIR) + "/meshfile_test.mesh";
    std::string error;
    ASSERT_TRUE(writeMeshFile(path, data, &error)) << error;
    CFileDataProvider file(path);
    ASSERT_TRUE(file.isOpen());
    TMeshFileContents mesh;
    ASSERT_TRUE(readMeshFile(file, mesh, error)) << error;
    EXPECT_EQ(mesh.vertexBytes, data.vertexBytes);
    // Once the file is removed, a new provider on the same path must report that it is not open.
    std::remove(path.c_str());
    EXPECT_FALSE(CFileDataProvider(path).isOpen());
}

TEST(MeshFileTest, WriterRefusesInconsistentData) {
    struct Row {
        const char* fault;
        TMeshWriteData data;
    };
    // Index 3 is used, but only vertices 0 to 2 exist.
    TMeshWriteData badIndex = makeMeshData(distinctVertices<SIMPLE_VERTEX>(3), {0, 1, 3});
    TMeshWriteData shortBytes = makeMeshData(distinctVertices<SIMPLE_VERTEX>(3));
    // Dropping one byte leaves the vertex bytes short of whole vertices.
    shortBytes.vertexBytes.pop_back();
    TMeshWriteData badType = makeMeshData(distinctVertices<SIMPLE_VERTEX>(3));
    // 9 lies outside the type codes 1 to 7.
    badType.vertexType = 9;
    const Row rows[] = {{"index beyond vertices", badIndex},
                        {"vertex bytes short", shortBytes},
                        {"unknown type", badType}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::string error;
        EXPECT_FALSE(
            writeMeshFile(std::string(DROVANTA_BINARY_DIR) + "/never.mesh", row.data, &error));
        // Each refusal must say why.
        EXPECT_FALSE(error.empty());
    }
}
