/*
 * Tests CMeshManager over the recording device. getMesh loads a .mesh file from the manager's
 * folder once, uploads its vertices and indices, and hands out a shared IVertexBuffer.
 * getSkinnedMesh loads cal3d meshes into a core model. splitByNormal divides one sub-mesh into
 * upward-facing triangles and the rest, appending both pieces to the mesh's index buffer. Each
 * test writes files into its own folder, asks the manager, and checks the device's recorded calls,
 * live resources and index data. A broken or missing file still yields a buffer that draws
 * nothing, and splits read the copy kept at load until releaseSplitCopies drops it.
 */
#include "base/Log.h"
#include "platform/RecordingRenderDevice.h"
#include "render/MeshManager.h"
#include "render/RenderItem.h"
#include "render/VertexBuffer.h"
#include "tests/render/SkinFixtures.h"
#include "tools/meshio/MeshWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

namespace {

class MeshManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // ctest runs the tests of this fixture in parallel processes.
        folder_ = std::string(DROVANTA_BINARY_DIR) + "/mesh_manager_test_" +
                  testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // The folder is emptied first, so files left by an earlier run cannot answer a request.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        meshes_.setFolder(folder_);
    }
    void TearDown() override {
        // Releases the manager's buffers before the folder is removed and the members are
        // destroyed.
        meshes_.clear();
        std::filesystem::remove_all(folder_);
    }

    void write(const std::string& file, const TMeshWriteData& data) {
        std::string error;
        ASSERT_TRUE(writeMeshFile(folder_ + file, data, &error)) << error;
    }
    void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
        std::FILE* f = std::fopen((folder_ + file).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Empty bytes leave a zero-length file, as the empty-file row needs.
        if (!bytes.empty()) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        }
        std::fclose(f);
    }
    static std::vector<SIMPLE_VERTEX> points(int n) {
        std::vector<SIMPLE_VERTEX> v(n);
        for (int i = 0; i < n; ++i) {
            // Vertex i lies at (i, i % 2, 0), alternating between y 0 and y 1.
            v[i] = {float(i), float(i % 2), 0.0f};
        }
        return v;
    }

    std::string folder_;
    CRecordingRenderDevice device_;
    // Declared after device_, so the manager is built after the device and destroyed before it.
    CMeshManager meshes_{&device_};
};

}  // namespace

TEST_F(MeshManagerTest, SecondRequestSharesTheBufferWithoutReading) {
    write("crate.mesh", makeMeshData(points(3)));
    IVertexBuffer* first = meshes_.getMesh("crate");
    // With the file deleted, the second request can only be answered from the cache.
    std::filesystem::remove(folder_ + "crate.mesh");
    IVertexBuffer* second = meshes_.getMesh("crate");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->vertexCount(), 3u);
    // Each getMesh counts one user, so two requests give 2, while only one vertex buffer was
    // created.
    EXPECT_EQ(meshes_.userCount("crate"), 2);
    EXPECT_EQ(device_.count("createVertexBuffer"), 1);
}

TEST_F(MeshManagerTest, NamesGetTheMeshSuffixUnlessTheyHaveAnExtension) {
    struct Row {
        const char* name;
        const char* file;
    };
    // A name gets ".mesh" appended unless it has a non-empty extension. "rock." ends in a bare dot
    // and so becomes "rock..mesh".
    const Row rows[] = {{"rock", "rock.mesh"},
                        {"rock.", "rock..mesh"},
                        {"rock.bin", "rock.bin"},
                        {"props/rock.v2.mesh", "props/rock.v2.mesh"}};
    std::filesystem::create_directories(folder_ + "props");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write(row.file, makeMeshData(points(6)));
        EXPECT_EQ(meshes_.getMesh(row.name)->vertexCount(), 6u);
    }
}

TEST_F(MeshManagerTest, StripsAndListsCountPrimitivesAndDrawTheirRanges) {
    write("strip.mesh",
          makeMeshData(points(10), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 2}, {1, 3}}, false));
    IVertexBuffer* strip = meshes_.getMesh("strip");
    EXPECT_EQ(strip->primitiveType(), kPrimitiveTriangleStrip);
    EXPECT_EQ(strip->primitiveCount(), 8u);
    EXPECT_EQ(strip->rangeCount(), 2);
    device_.clearCalls();
    strip->bindIndexed();
    strip->setFVF();
    strip->drawSubset(1);  // starts at index 3 x first triangle, also for strips
    ASSERT_EQ(device_.count("drawIndexed"), 1);
    // The arguments begin "strip 0 3 5". Start index 3 is firstTriangle 1 × 3, and 5 matches the 3
    // + 2 indices of three strip triangles.
    EXPECT_EQ(device_.calls().back().args.rfind("strip 0 3 5", 0), 0u)
        << device_.calls().back().args;
    strip->drawSubset(2);  // no such range
    EXPECT_EQ(device_.count("drawIndexed"), 1);

    write("list.mesh", makeMeshData(points(8)));
    IVertexBuffer* list = meshes_.getMesh("list");
    // Eight unindexed list vertices give 8 / 3 = 2 triangles, drawn as six vertices from vertex 0.
    EXPECT_EQ(list->primitiveCount(), 2u);
    device_.clearCalls();
    list->draw();
    ASSERT_EQ(device_.count("draw"), 1);
    EXPECT_EQ(device_.calls().back().args.rfind("triangles 0 6", 0), 0u)
        << device_.calls().back().args;
    EXPECT_EQ(list->getFVF(), 0x2u);
}

// Each range keeps a sphere round the vertices it draws (a strip's range as
// drawSubset reads it), so a piece of a mesh can be culled on its own.
TEST_F(MeshManagerTest, RangesKeepTheBoundsOfTheVerticesTheyDraw) {
    struct Row {
        const char* fault;
        const char* file;
        std::vector<std::uint16_t> indices;
        std::vector<TSubmeshRange> ranges;
        bool list;
        // Per range: centre x and radius; a negative radius is unknown.
        std::vector<std::pair<float, float>> bounds;
    };
    // points(): vertex i lies at (i, i % 2, 0).
    const Row kRows[] = {
        {"a range took another's vertices", "list.mesh", {0, 1, 2, 7, 8, 9}, {{0, 1}, {1, 1}},
         true, {{1.0f, std::sqrt(1.25f)}, {8.0f, std::sqrt(1.25f)}}},
        {"a strip's range read the wrong indices", "strip.mesh",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 2}, {1, 3}}, false,
         {{1.5f, std::sqrt(2.5f)}, {5.0f, std::sqrt(4.25f)}}},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // List: range 0 draws vertices 0 to 2, so its centre is (1, 0.5) and its radius to the box
        // corner is sqrt(1 + 0.25); range 1 draws vertices 7 to 9, centred at x 8. Strip: range
        // {0, 2} reads indices 0 to 3, centre x 1.5, radius sqrt(2.25 + 0.25); range {1, 3} reads
        // five indices from index 3, vertices 3 to 7, centre x 5, radius sqrt(4 + 0.25).
        write(row.file, makeMeshData(points(10), row.indices, row.ranges, row.list));
        // The name already has an extension, so it is used as given.
        IVertexBuffer* mesh = meshes_.getMesh(row.file);
        ASSERT_EQ(mesh->rangeCount(), row.ranges.size());
        for (std::size_t r = 0; r < row.bounds.size(); ++r) {
            const IVertexBuffer::TBounds& b = mesh->rangeBounds(std::uint32_t(r));
            ASSERT_TRUE(b.known()) << "range " << r;
            EXPECT_NEAR(b.centre.x, row.bounds[r].first, 1e-5f) << "range " << r;
            EXPECT_NEAR(b.centre.y, 0.5f, 1e-5f) << "range " << r;
            EXPECT_NEAR(b.radius, row.bounds[r].second, 1e-5f) << "range " << r;
        }
        // A range index one past the last must give bounds that report unknown rather than fail.
        EXPECT_FALSE(mesh->rangeBounds(std::uint32_t(row.ranges.size())).known())
            << "a range the mesh lacks has bounds";
    }
}

TEST_F(MeshManagerTest, UploadsOnceAndClearReleasesEverything) {
    write("lit.mesh", makeMeshData(std::vector<CARTOON_VERTEX_CH1>(5), {0, 1, 2, 2, 3, 4}));
    meshes_.getMesh("lit");
    ASSERT_EQ(device_.count("createVertexBuffer"), 1);
    // The first recorded call is the vertex buffer's creation, and its arguments start with the
    // byte size.
    EXPECT_EQ(device_.calls()[0].args.rfind("240 ", 0), 0u);  // 5 x 48 bytes
    EXPECT_EQ(device_.count("createIndexBuffer"), 1);
    EXPECT_GT(device_.liveResources(), 0u);
    meshes_.clear();
    // clear releases every vertex and index buffer and resets the user counts.
    EXPECT_EQ(device_.liveResources(), 0u);
    EXPECT_EQ(meshes_.userCount("lit"), 0);
}

TEST_F(MeshManagerTest, BrokenFileIsLoggedOnceAndDrawsNothing) {
    std::vector<std::uint8_t> good = encodeMesh(makeMeshData(points(3)));
    struct Row {
        const char* fault;
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool exists;
    };
    // Dropping the last four bytes cuts into the single range at the end.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 4);
    std::vector<std::uint8_t> badType = good;
    // Writes 9 into the first byte of the vertex-type field at offset 36; 9 is not a known type.
    badType[36] = 9;
    const Row rows[] = {
        {"missing file", "missing", {}, false},
        {"empty file", "empty", {}, true},
        {"short header", "short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), true},
        {"truncated", "truncated", truncated, true},
        {"unknown vertex type", "badtype", badType, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        if (row.exists) {
            writeBytes(std::string(row.name) + ".mesh", row.bytes);
        }
        CLogCapture log;
        device_.clearCalls();
        IVertexBuffer* mesh = meshes_.getMesh(row.name);
        // A failed load still returns a buffer, so callers get no null.
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(log.contains(std::string(row.name) + ".mesh", LogLevel::Error));
        EXPECT_EQ(mesh->vertexCount(), 0u);
        mesh->draw();
        mesh->bindIndexed();
        mesh->drawSubset(0);
        mesh->drawIndexed(1);
        // None of the draw, bind or subset calls on a failed mesh reaches the device.
        EXPECT_TRUE(device_.calls().empty());
        log.clear();
        // The failure is cached: a second request returns the same buffer and logs nothing.
        EXPECT_EQ(meshes_.getMesh(row.name), mesh);
        EXPECT_TRUE(log.records().empty());
    }
}

TEST_F(MeshManagerTest, SkinnedMeshKeepsItsFirstIdAndPalette) {
    cal3d::RefPtr<CalCoreMesh> coreMesh = new CalCoreMesh;
    std::vector<FixtureVertex> vertices = triangleOnBone(5, 0);
    // Moving the third vertex onto bone 2 makes the submesh use two bones.
    vertices[2].influences = {{2, 1.0f}};
    coreMesh->addCoreSubmesh(makeSubmesh(vertices, {0, 1, 2}));
    ASSERT_TRUE(CalSaver::saveCoreMesh(folder_ + "body.xmf", coreMesh.get()));

    CalCoreModel first("first");
    addFlatSkeleton(first, 6);
    std::vector<int> palette;
    int id = meshes_.getSkinnedMesh("body.xmf", &first, palette);
    EXPECT_EQ(id, 0) << CalError::getLastErrorDescription();
    // The palette lists the bones the submesh's vertices use, here 2 and 5.
    EXPECT_EQ(palette, (std::vector<int>{2, 5}));
    EXPECT_EQ(first.getCoreMeshCount(), 1);

    CalCoreModel second("second");
    addFlatSkeleton(second, 6);
    // This model already holds the mesh, loaded directly rather than through the manager.
    second.loadCoreMesh(folder_ + "body.xmf");  // a different id in this model
    std::vector<int> untouched = {99};
    // The manager returns the id cached from the first model, 0. It leaves the palette as passed
    // and loads nothing more into the second model.
    EXPECT_EQ(meshes_.getSkinnedMesh("body.xmf", &second, untouched), 0);
    EXPECT_EQ(untouched, (std::vector<int>{99}));
    EXPECT_EQ(second.getCoreMeshCount(), 1);
}

TEST_F(MeshManagerTest, UnloadableSkinnedMeshGivesMinusOne) {
    CLogCapture log;
    CalCoreModel model("model");
    std::vector<int> palette;
    // A missing file gives -1 and an error that names it; asking again also gives -1.
    EXPECT_EQ(meshes_.getSkinnedMesh("nobody.cmf", &model, palette), -1);
    EXPECT_TRUE(log.contains("nobody.cmf", LogLevel::Error));
    EXPECT_EQ(meshes_.getSkinnedMesh("nobody.cmf", &model, palette), -1);

    write("prop.mesh", makeMeshData(points(3)));
    IVertexBuffer* prop = meshes_.getMesh("prop.mesh");
    // A name cached as a plain mesh is not a skinned mesh, so the answer is -1 and the plain
    // buffer stays cached.
    EXPECT_EQ(meshes_.getSkinnedMesh("prop.mesh", &model, palette), -1);
    EXPECT_EQ(meshes_.getMesh("prop.mesh"), prop);
}

namespace {

// Triangles as sorted vertex triples, so two lists compare whatever the
// order the pieces draw them in.
using Triangles = std::multiset<std::array<std::uint32_t, 3>>;

// Reads triangles firstTriangle to firstTriangle + triangleCount - 1, three indices each. A
// triangle past the list's end records a failure and stops the loop.
Triangles trianglesOf(const std::vector<std::uint32_t>& indices, const TSubmeshRange& range) {
    Triangles out;
    for (std::uint32_t t = range.firstTriangle; t < range.firstTriangle + range.triangleCount;
         ++t) {
        if (std::size_t(t) * 3 + 3 > indices.size()) {
            ADD_FAILURE() << "triangle " << t << " lies past the indices";
            break;
        }
        std::array<std::uint32_t, 3> triangle = {indices[t * 3], indices[t * 3 + 1],
                                                 indices[t * 3 + 2]};
        // Sorting the three indices makes the triple independent of winding and starting vertex.
        std::sort(triangle.begin(), triangle.end());
        out.insert(triangle);
    }
    return out;
}

// Ground whose normals are set per vertex: each triangle of `normals` (three
// per triangle) gets vertices of its own.
std::vector<CARTOON_VERTEX_CH123> groundVertices(const std::vector<Vec3>& normals) {
    std::vector<CARTOON_VERTEX_CH123> v(normals.size());
    for (std::size_t i = 0; i < normals.size(); ++i) {
        v[i] = CARTOON_VERTEX_CH123{};
        // Vertex i sits at x = i / 3, z = i % 3; only the normals matter to the split.
        v[i].x = float(i / 3);
        v[i].z = float(i % 3);
        v[i].nx = normals[i].x;
        v[i].ny = normals[i].y;
        v[i].nz = normals[i].z;
    }
    return v;
}

}  // namespace

// A sub-mesh of the ground splits into the triangles whose three normals,
// as placed, point up by the threshold and the rest; the pieces follow the
// file's indices, which stay as the sub-mesh draws them, and together hold
// each of its triangles once.
TEST_F(MeshManagerTest, SplitByNormalPartsASubMeshIntoUpAndTheRestOnce) {
    // Makes (0, 0.855, at855) a unit normal, and at87 does the same for 0.87. The two rows differ
    // only in their upward components, 0.855 and 0.87.
    const float at855 = std::sqrt(1.0f - 0.855f * 0.855f);
    const float at87 = std::sqrt(1.0f - 0.87f * 0.87f);
    struct Triangle {
        const char* fault;
        Vec3 a, b, c;
        bool up;        // placed as the file has it
        bool upTurned;  // turned a quarter about z, so +x points up
    };
    const Triangle kTriangles[] = {
        {"level ground left with the slopes", {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, true, false},
        {"a normal between the edge and its margin taken as level",
         {0, 1, 0},
         {0, 0.855f, at855},
         {0, 1, 0},
         false,
         false},
        {"a normal past the margin taken as a slope",
         {0, 0.87f, at87},
         {at87, 0.87f, 0},
         {0, 1, 0},
         true,
         false},
        {"a steep face taken as level", {1, 0, 0}, {1, 0, 0}, {1, 0.2f, 0}, false, true},
        {"normals of other lengths misjudged", {0, 5, 0}, {0.5f, 2, 0}, {0, 0.5f, 0}, true, false},
        {"a zero normal taken as level", {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, false, false},
        {"ground facing down taken as level", {0, -1, 0}, {0, -1, 0}, {0, -1, 0}, false, false},
    };
    // The table's triangle count, which does not include the leading level triangle.
    const std::uint32_t n = std::uint32_t(std::size(kTriangles));
    std::vector<Vec3> normals;
    for (const Triangle& t : kTriangles) {
        normals.insert(normals.end(), {t.a, t.b, t.c});
    }
    // Sub-mesh 1 is a level triangle of its own, then sub-mesh 2 the table.
    normals.insert(normals.begin(), {Vec3(0, 1, 0), Vec3(0, 1, 0), Vec3(0, 1, 0)});
    std::vector<std::uint16_t> indices;
    // Each vertex is indexed once, in order, so file triangle k is made of vertices 3k to 3k + 2.
    for (std::uint16_t i = 0; i < normals.size(); ++i) {
        indices.push_back(i);
    }
    // Range 0 is the leading triangle. Range 1 holds the n table triangles from triangle 1 and is
    // the range split below.
    write("suelo.mesh", makeMeshData(groundVertices(normals), indices, {{0, 1}, {1, n}}));
    IVertexBuffer* mesh = meshes_.getMesh("suelo");
    const std::vector<std::uint32_t> file(indices.begin(), indices.end());

    // Columns are where the axes go: x up, y to -x.
    Matrix turned(1.0f);
    turned[0] = glm::vec4(0, 1, 0, 0);
    turned[1] = glm::vec4(-1, 0, 0, 0);
    // Once turned, a normal (1, 0, 0) becomes (0, 1, 0), so the steep face counts as up and level
    // ground, now along -x, does not.
    for (const bool quarter : {false, true}) {
        SCOPED_TRACE(quarter ? "turned a quarter" : "as placed");
        const auto split =
            meshes_.splitByNormal("suelo", 1, quarter ? turned : Matrix(1.0f), kLevelGroundUp);
        ASSERT_TRUE(split.has_value());
        // Reads the index buffer as the device holds it now, with the pieces included.
        const std::vector<std::uint32_t> now = device_.indexData(mesh->indexBuffer()->handle());
        // The buffer may have grown, but its first part must still be the file's indices.
        ASSERT_GE(now.size(), file.size());
        EXPECT_TRUE(std::equal(file.begin(), file.end(), now.begin()))
            << "the file's indices, which the sub-meshes draw, changed";
        const Triangles up = trianglesOf(now, split->up);
        const Triangles rest = trianglesOf(now, split->rest);
        for (std::uint32_t t = 0; t < n; ++t) {
            SCOPED_TRACE(kTriangles[t].fault);
            // Table triangle t is file triangle t + 1, made of vertices 3t + 3 to 3t + 5, because
            // of the leading triangle.
            const std::array<std::uint32_t, 3> triangle = {3 * t + 3, 3 * t + 4, 3 * t + 5};
            const bool wantUp = quarter ? kTriangles[t].upTurned : kTriangles[t].up;
            EXPECT_EQ(up.count(triangle), wantUp ? 1u : 0u);
            EXPECT_EQ(rest.count(triangle), wantUp ? 0u : 1u);
        }
        Triangles both = up;
        both.insert(rest.begin(), rest.end());
        // The pieces together must equal sub-mesh 1 as the file has it, with each triangle
        // appearing once.
        EXPECT_EQ(both, trianglesOf(file, mesh->ranges()[1]))
            << "the pieces do not hold the sub-mesh's triangles once each";
    }
    // The second placement's pieces came after the first's, which still draw
    // what they did.
    const auto first = meshes_.splitByNormal("suelo", 1, Matrix(1.0f), kLevelGroundUp);
    ASSERT_TRUE(first.has_value());
    const std::vector<std::uint32_t> now = device_.indexData(mesh->indexBuffer()->handle());
    // As placed, table rows 1, 3 and 5 are up, giving 3 up and the other 4 in the rest.
    EXPECT_EQ(trianglesOf(now, first->up).size(), 3u);
    EXPECT_EQ(trianglesOf(now, first->rest).size(), 4u);
}

// Asked again for the same placement (a level loaded again), the split
// gives the same pieces without growing the buffer; where no split can be
// made, the copy it reads among them gone with the level's load, the mesh
// draws as it loaded.
TEST_F(MeshManagerTest, SplitByNormalIsMadeOnceAndNeverBreaksTheMesh) {
    const std::vector<Vec3> up(6, Vec3(0, 1, 0));
    // Two list triangles, both with upward normals.
    write("suelo.mesh", makeMeshData(groundVertices(up), {0, 1, 2, 3, 4, 5}));
    IVertexBuffer* mesh = meshes_.getMesh("suelo");
    const auto once = meshes_.splitByNormal("suelo", 0, Matrix(1.0f), kLevelGroundUp);
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(once->up.triangleCount, 2u);
    // The whole sub-mesh goes up, leaving the rest empty.
    EXPECT_EQ(once->rest.triangleCount, 0u);
    const int created = device_.count("createIndexBuffer");
    const auto twice = meshes_.splitByNormal("suelo", 0, Matrix(1.0f), kLevelGroundUp);
    ASSERT_TRUE(twice.has_value());
    EXPECT_EQ(twice->up.firstTriangle, once->up.firstTriangle);
    EXPECT_EQ(twice->rest.firstTriangle, once->rest.firstTriangle);
    // A repeated placement reuses its pieces, so no index buffer is created.
    EXPECT_EQ(device_.count("createIndexBuffer"), created);
    EXPECT_EQ(mesh->rangeCount(), 1) << "the pieces became sub-meshes of their own";

    // The split reads what the load read: a file gone or changed since
    // splits as it loaded, without being read again.
    std::vector<Vec3> steep = up;
    // The last vertex's normal is made horizontal, so the second triangle is not up in what the
    // load reads.
    steep[5] = Vec3(1, 0, 0);
    for (const bool gone : {true, false}) {
        SCOPED_TRACE(gone ? "the file gone since the load" : "the file changed since the load");
        const std::string name = gone ? "gone" : "changed";
        write(name + ".mesh", makeMeshData(groundVertices(steep), {0, 1, 2, 3, 4, 5}));
        IVertexBuffer* loaded = meshes_.getMesh(name);
        if (gone) {
            std::filesystem::remove(folder_ + name + ".mesh");
        } else {
            // The rewritten file has only upward normals and a single triangle, and the split must
            // not see it.
            write(name + ".mesh", makeMeshData(groundVertices(up), {0, 1, 2}));
        }
        const auto split = meshes_.splitByNormal(name, 0, Matrix(1.0f), kLevelGroundUp);
        ASSERT_TRUE(split.has_value());
        const std::vector<std::uint32_t> now = device_.indexData(loaded->indexBuffer()->handle());
        // The split follows the steep normal read at load: 0-1-2 is up and 3-4-5 is in the rest.
        EXPECT_EQ(trianglesOf(now, split->up), (Triangles{{0, 1, 2}}));
        EXPECT_EQ(trianglesOf(now, split->rest), (Triangles{{3, 4, 5}}));
    }

    write("strip.mesh", makeMeshData(groundVertices(up), {0, 1, 2, 3}, {}, false));
    write("plain.mesh", makeMeshData(points(6), {0, 1, 2, 3, 4, 5}));
    write("refused.mesh", makeMeshData(groundVertices(up), {0, 1, 2, 3, 4, 5}));
    write("released.mesh", makeMeshData(groundVertices(up), {0, 1, 2, 3, 4, 5}));
    struct Row {
        const char* fault;
        const char* name;
        std::uint32_t range;
        std::function<void()> before;
    };
    // Every row must make splitByNormal return no value and leave the loaded buffer alone. The
    // cases are a strip, a layout without normals, range 1 of a one-range mesh, a name never
    // loaded, a failed index buffer creation, and a mesh whose kept copy was released.
    const Row kRows[] = {
        {"a strip split as a list", "strip", 0, [] {}},
        {"a layout without normals split", "plain", 0, [] {}},
        {"a range the mesh lacks split", "suelo", 1, [] {}},
        {"a mesh never loaded split", "nowhere", 0, [] {}},
        {"a device refusing the new indices broke the mesh", "refused", 0,
         [&] { device_.failNextIndexBuffers(1); }},
        // Last: the rows above each keep what they test.
        {"a mesh split after the level's copies went", "released", 0,
         [&] { meshes_.releaseSplitCopies(); }},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // "nowhere" is never requested, so nothing is loaded for it.
        IVertexBuffer* buffer =
            row.name == std::string("nowhere") ? nullptr : meshes_.getMesh(row.name);
        // The handle is taken before before() runs, so the buffer after a refused or released
        // split can be compared with the buffer as loaded.
        const IndexBufferHandle loaded = buffer != nullptr && buffer->indexBuffer() != nullptr
                                             ? buffer->indexBuffer()->handle()
                                             : IndexBufferHandle{};
        row.before();
        EXPECT_FALSE(meshes_.splitByNormal(row.name, row.range, Matrix(1.0f), kLevelGroundUp));
        if (buffer != nullptr && buffer->indexBuffer() != nullptr) {
            // A failed split keeps the loaded index buffer and its data.
            EXPECT_EQ(buffer->indexBuffer()->handle(), loaded);
            EXPECT_FALSE(device_.indexData(loaded).empty());
        }
    }

    // A mesh split before the copies went keeps its copy for another
    // placement, and one loaded since keeps its own until the next release.
    Matrix doubled(1.0f);
    // Scaling by 2 on each axis is a placement not asked for before, so the split must be made
    // anew. Scaling leaves the normals' directions unchanged, so both triangles stay up.
    doubled[0][0] = doubled[1][1] = doubled[2][2] = 2.0f;
    write("late.mesh", makeMeshData(groundVertices(up), {0, 1, 2, 3, 4, 5}));
    // This mesh is loaded after releaseSplitCopies, so it keeps its copy until the next release.
    meshes_.getMesh("late");
    for (const char* name : {"suelo", "late"}) {
        SCOPED_TRACE(name);
        const auto split = meshes_.splitByNormal(name, 0, doubled, kLevelGroundUp);
        ASSERT_TRUE(split.has_value());
        EXPECT_EQ(split->up.triangleCount, 2u);
    }
    const auto again = meshes_.splitByNormal("suelo", 0, Matrix(1.0f), kLevelGroundUp);
    ASSERT_TRUE(again.has_value());
    // The identity placement still returns the pieces made by the first call.
    EXPECT_EQ(again->up.firstTriangle, once->up.firstTriangle);
}
