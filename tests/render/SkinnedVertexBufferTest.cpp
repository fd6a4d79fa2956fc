/*
 * Checks how a Cal3D core submesh built by the fixtures becomes skinned vertex data: four weight
 * bytes and four palette-index bytes per vertex, a sorted palette of the bones used, tangents, and
 * 16-bit indices. build() runs buildSkinMeshData on a temporary submesh, and the tests compare the
 * packed bytes through bytesOf. Later tests cover the size and index limits, then TSkinVB's build
 * and draw against a recording device, including a failing build that must leave its palette
 * argument untouched.
 */
#include "base/Log.h"
#include "platform/RecordingRenderDevice.h"
#include "render/SkinnedVertexBuffer.h"
#include "tests/render/SkinFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Result of one conversion: whether it succeeded, the output data, and the error text when it did
// not.
struct Built {
    bool ok = false;
    TSkinMeshData data;
    std::string error;
};

Built build(const std::vector<FixtureVertex>& vertices, const std::vector<int>& corners) {
    // The submesh is freed when build returns, so everything the tests read has to be in
    // result.data.
    std::unique_ptr<CalCoreSubmesh> submesh(makeSubmesh(vertices, corners));
    Built result;
    result.ok = buildSkinMeshData(*submesh, result.data, result.error);
    return result;
}

// Unpacks slots 0 to 3 in order, so tests can compare them with expected byte vectors.
std::vector<int> bytesOf(std::uint32_t packed) {
    return {colorByte(packed, 0), colorByte(packed, 1), colorByte(packed, 2), colorByte(packed, 3)};
}

}  // namespace

TEST(SkinnedVertexBufferTest, WeightBytesAddUpTo255) {
    struct Row {
        const char* fault;
        std::vector<std::pair<int, float>> influences;
        std::vector<int> weights;
        // 255 times the weight truncates, and the shortfall goes to the first slot: 0.1..0.4 give
        // 25,51,76,102, which sum to 254, so the first becomes 26.
        std::vector<int> indices;  // palette indices (the palette is sorted bone ids)
    };
    const Row rows[] = {
        {"half and half loses a unit to truncation",
         {{0, 0.5f}, {1, 0.5f}},
         {128, 127, 0, 0},
         {0, 1, 0, 0}},
        {"a single full weight needs no correction", {{4, 1.0f}}, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {"no influence binds to palette entry 0", {}, {255, 0, 0, 0}, {0, 0, 0, 0}},
        {"four influences keep their order",
         {{9, 0.1f}, {2, 0.2f}, {5, 0.3f}, {1, 0.4f}},
         {26, 51, 76, 102},
         {3, 1, 2, 0}},
        {"five influences keep the four largest",
         {{10, 0.1f}, {11, 0.3f}, {12, 0.05f}, {13, 0.35f}, {14, 0.2f}},
         {39, 76, 89, 51},
         {0, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::vector<FixtureVertex> vertices = {
            {0, 0, 0, 0, 0, row.influences}, {1, 0, 0, 1, 0, {}}, {0, 0, 1, 0, 1, {}}};
        Built built = build(vertices, {0, 1, 2});
        ASSERT_TRUE(built.ok) << built.error;
        EXPECT_EQ(bytesOf(built.data.vertices[0].weights), row.weights);
        EXPECT_EQ(bytesOf(built.data.vertices[0].indices), row.indices);
        int sum = 0;
        for (int w : bytesOf(built.data.vertices[0].weights)) {
            sum += w;
        }
        EXPECT_EQ(sum, 255);
    }
}

TEST(SkinnedVertexBufferTest, PaletteListsUsedBonesInIdOrder) {
    std::vector<FixtureVertex> vertices = {{0, 0, 0, 0, 0, {{7, 1.0f}}},
                                           {1, 0, 0, 1, 0, {{3, 1.0f}}},
                                           {0, 0, 1, 0, 1, {{7, 1.0f}}},
                                           {1, 0, 1, 1, 1, {{12, 1.0f}}}};
    Built built = build(vertices, {0, 1, 2, 2, 1, 3});
    ASSERT_TRUE(built.ok) << built.error;
    // Bones 7,3,7,12 give the palette 3,7,12 with duplicates removed, so the vertices' first index
    // bytes are 1,0,1,2.
    EXPECT_EQ(built.data.bonePalette, (std::vector<int>{3, 7, 12}));
    const int expected[] = {1, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(colorByte(built.data.vertices[i].indices, 0), expected[i]) << "vertex " << i;
    }
    EXPECT_EQ(built.data.indices, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
}

TEST(SkinnedVertexBufferTest, TangentsOfAPlanarQuadFollowU) {
    // A quad on the ground, normal up, u along +x. v along +z or -z flips
    // the handedness.
    struct Row {
        const char* fault;
        float vSign;
        float handedness;
    };
    const Row rows[] = {{"v along +z is left-handed here", 1.0f, -1.0f},
                        {"v along -z is right-handed", -1.0f, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        std::vector<FixtureVertex> quad = {{0, 0, 0, 0, 0, {{0, 1.0f}}},
                                           {2, 0, 0, 1, 0, {{0, 1.0f}}},
                                           {0, 0, 2, 0, row.vSign, {{0, 1.0f}}},
                                           {2, 0, 2, 1, row.vSign, {{0, 1.0f}}}};
        Built built = build(quad, {0, 1, 2, 2, 1, 3});
        ASSERT_TRUE(built.ok) << built.error;
        // u runs along +x everywhere, so every tangent is (1,0,0), and only the w sign follows the
        // direction of v.
        for (const SKIN_VERTEX& v : built.data.vertices) {
            EXPECT_NEAR(v.tx, 1.0f, 1e-5f);
            EXPECT_NEAR(v.ty, 0.0f, 1e-5f);
            EXPECT_NEAR(v.tz, 0.0f, 1e-5f);
            EXPECT_EQ(v.tw, row.handedness);
        }
    }
}

TEST(SkinnedVertexBufferTest, DegenerateUvTriangleGivesNoNaN) {
    // The first triangle has no uv area; the second is fine. Vertex 0 only
    // touches the degenerate one.
    std::vector<FixtureVertex> vertices = {{0, 0, 0, 0.5f, 0.5f, {{0, 1.0f}}},
                                           {1, 0, 0, 0.5f, 0.5f, {{0, 1.0f}}},
                                           {0, 0, 1, 0.5f, 0.5f, {{0, 1.0f}}},
                                           {1, 0, 1, 1.0f, 1.0f, {{0, 1.0f}}}};
    Built built = build(vertices, {0, 1, 2, 3, 1, 2});
    ASSERT_TRUE(built.ok) << built.error;
    for (const SKIN_VERTEX& v : built.data.vertices) {
        ASSERT_TRUE(std::isfinite(v.tx) && std::isfinite(v.ty) && std::isfinite(v.tz) &&
                    std::isfinite(v.tw));
        EXPECT_NEAR(v.tx * v.tx + v.ty * v.ty + v.tz * v.tz, 1.0f, 1e-4f);
        // The fixture's default normal is (0,1,0), so this checks that the tangent is a unit
        // vector lying in the surface.
        EXPECT_NEAR(v.tx * v.nx + v.ty * v.ny + v.tz * v.nz, 0.0f, 1e-4f);  // along the surface
    }
}

TEST(SkinnedVertexBufferTest, MeshesThatDoNotFitAreRejected) {
    std::vector<FixtureVertex> manyBones;
    std::vector<int> corners;
    // One triangle per bone, 0 to 80, which is 81 bones; dropping the last triangle below leaves
    // exactly 80.
    for (int b = 0; b < 81; ++b) {
        std::vector<FixtureVertex> tri = triangleOnBone(b, float(b));
        for (const FixtureVertex& v : tri) {
            corners.push_back(int(manyBones.size()));
            manyBones.push_back(v);
        }
    }
    std::vector<FixtureVertex> eightyBones(manyBones.begin(), manyBones.end() - 3);
    std::vector<int> eightyCorners(corners.begin(), corners.end() - 3);

    struct Row {
        const char* fault;
        std::vector<FixtureVertex> vertices;
        std::vector<int> corners;
        bool ok;
        const char* mentions;
    };
    const Row rows[] = {
        {"80 bones fill the skinning buffer", eightyBones, eightyCorners, true, ""},
        {"81 bones overflow it", manyBones, corners, false, "81 bones"},
        {"face names a vertex past the end",
         triangleOnBone(0, 0),
         {0, 1, 70000},
         false,
         "vertex 70000"},
        {"negative face index", triangleOnBone(0, 0), {0, -1, 2}, false, "vertex -1"},
        {"negative bone id", {{0, 0, 0, 0, 0, {{-2, 1.0f}}}}, {}, false, "bone id -2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        Built built = build(row.vertices, row.corners);
        EXPECT_EQ(built.ok, row.ok) << built.error;
        if (!row.ok) {
            EXPECT_NE(built.error.find(row.mentions), std::string::npos) << built.error;
            // A rejected mesh leaves no vertices behind.
            EXPECT_TRUE(built.data.vertices.empty());
        }
    }
}

TEST(SkinnedVertexBufferTest, TooManyVerticesForShortIndicesAreRejected) {
    // 65537 vertices; index 65536 names a real vertex but cannot fit in 16 bits, whose largest
    // value is 65535.
    std::vector<FixtureVertex> vertices(65537, FixtureVertex{0, 0, 0, 0, 0, {{0, 1.0f}}});
    Built built = build(vertices, {0, 1, 65536});
    EXPECT_FALSE(built.ok);
    EXPECT_NE(built.error.find("16-bit"), std::string::npos) << built.error;
}

TEST(SkinnedVertexBufferTest, DrawSubsetDrawsTheWholeMeshWhateverTheIndex) {
    CRecordingRenderDevice device;
    std::vector<FixtureVertex> vertices = {{0, 0, 0, 0, 0, {{0, 1.0f}}},
                                           {1, 0, 0, 1, 0, {{0, 1.0f}}},
                                           {0, 0, 1, 0, 1, {{1, 1.0f}}},
                                           {1, 0, 1, 1, 1, {{1, 1.0f}}}};
    std::unique_ptr<CalCoreSubmesh> submesh(makeSubmesh(vertices, {0, 1, 2, 2, 1, 3}));
    TSkinVB buffer;
    std::vector<int> palette;
    // The palette vector is filled by build, here with bones 0 and 1.
    ASSERT_TRUE(buffer.build(palette, submesh.get(), &device, "quad"));
    EXPECT_EQ(palette, (std::vector<int>{0, 1}));
    EXPECT_EQ(device.count("createVertexBuffer"), 1);
    EXPECT_EQ(device.calls()[0].args.substr(0, 3), "224");  // 4 x 56 bytes
    device.clearCalls();
    buffer.bindIndexed();
    // Any subset number draws the whole mesh: all six indices from the start.
    buffer.drawSubset(5);
    ASSERT_EQ(device.count("drawIndexed"), 1);
    EXPECT_EQ(device.calls().back().args.rfind("triangles 0 0 6 ", 0), 0u)
        << device.calls().back().args;
}

TEST(SkinnedVertexBufferTest, RejectedSubmeshLeavesPaletteAndLogsTheName) {
    CLogCapture log;
    // Face index 9 names a vertex past the three the triangle has.
    std::unique_ptr<CalCoreSubmesh> submesh(makeSubmesh(triangleOnBone(0, 0), {0, 1, 9}));
    TSkinVB buffer;
    std::vector<int> palette = {42};
    EXPECT_FALSE(buffer.build(palette, submesh.get(), nullptr, "hero.cmf"));
    // The failed build must leave the caller's palette as it was.
    EXPECT_EQ(palette, (std::vector<int>{42}));
    EXPECT_TRUE(log.contains("hero.cmf", LogLevel::Error));
    EXPECT_EQ(buffer.vertexCount(), 0u);
}
