/*
 * Pins down how the DT_ collision calls behave for the shapes the game uses: when two objects
 * count as touching, where their common point lies, the size, direction and pair order of depth
 * vectors, what DT_Test counts, what ray casts report, and what removal and destruction leave
 * behind. ShapeSpec describes a shape, and Body turns it into one owned shape and object, passing
 * its own address as client data so callbacks and ray casts report Body pointers. World pairs a
 * scene with a response table whose single class responds to itself and routes every report
 * through record into its Recorder. Most tests walk tables of rows placing shapes kGap either side
 * of contact or at a worked overlap, with each row's text given to SCOPED_TRACE.
 */
#include "platform/Collision.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The shapes the game builds: spheres, boxes by full extents, the
// characters' capsule (a segment up the y axis plus a margin) and meshes.
enum class Kind { Sphere, Box, Capsule, Mesh };

struct ShapeSpec {
    Kind kind;
    Vec3 size;  // sphere: radius in x; box: extents; capsule: radius, length
};

// All three components get r, but Body reads only x for a sphere.
ShapeSpec sphere(float r) {
    return {Kind::Sphere, Vec3(r)};
}
ShapeSpec box(float x, float y, float z) {
    return {Kind::Box, Vec3(x, y, z)};
}
// Radius goes in x and z, length in y: Body uses y as the segment length up the y axis and x as
// extra margin, so capsule(0.5f, 1.75f) at the origin spans y from -0.5 to 2.25.
ShapeSpec capsule(float radius, float length) {
    return {Kind::Capsule, Vec3(radius, length, radius)};
}
// A flat square of side 20 at local height 0, as two triangles.
ShapeSpec floorMesh() {
    // The size is unused; Body builds the two triangles itself for Kind::Mesh.
    return {Kind::Mesh, Vec3(0.0f)};
}

// One shape with one object on it, released in the right order.
class Body {
public:
    // Passes this as the object's client data, so reports carry the Body's address and tests
    // compare them with &a. A capsule is a line segment from the position up to the given length,
    // with its radius added to the caller's margin.
    Body(const ShapeSpec& shapeDesc, const Vec3& position, float margin = 0.0f,
         const Quat& orientation = Quat(1, 0, 0, 0)) {
        float extraMargin = 0.0f;
        switch (shapeDesc.kind) {
            case Kind::Sphere:
                shape_ = DT_NewSphere(shapeDesc.size.x);
                break;
            case Kind::Box:
                shape_ = DT_NewBox(shapeDesc.size.x, shapeDesc.size.y, shapeDesc.size.z);
                break;
            case Kind::Capsule:
                shape_ = DT_NewLineSegment(Vec3(0.0f), Vec3(0, shapeDesc.size.y, 0));
                extraMargin = shapeDesc.size.x;
                break;
            case Kind::Mesh:
                // Each triangle sits between DT_Begin and DT_End inside the complex shape; the two
                // share the diagonal from (-10, 0, -10) to (10, 0, 10), together covering x and z
                // from -10 to 10 at height 0.
                shape_ = DT_NewComplexShape(nullptr);
                DT_Begin();
                DT_Vertex(Vec3(-10, 0, -10));
                DT_Vertex(Vec3(-10, 0, 10));
                DT_Vertex(Vec3(10, 0, 10));
                DT_End();
                DT_Begin();
                DT_Vertex(Vec3(-10, 0, -10));
                DT_Vertex(Vec3(10, 0, 10));
                DT_Vertex(Vec3(10, 0, -10));
                DT_End();
                DT_EndComplexShape();
                break;
        }
        // Margin and orientation are set before the position; a capsule's radius is added to
        // whatever margin the caller gave.
        object_ = DT_CreateObject(this, shape_);
        DT_SetMargin(object_, margin + extraMargin);
        DT_SetOrientation(object_, orientation);
        DT_SetPosition(object_, position);
    }
    ~Body() {
        DT_DestroyObject(object_);
        DT_DeleteShape(shape_);
    }
    // Copying is deleted because two copies would destroy the same object and shape.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    DT_Object* object() const { return object_; }
    void moveTo(const Vec3& p) { DT_SetPosition(object_, p); }

private:
    DT_Shape* shape_ = nullptr;
    DT_Object* object_ = nullptr;
};

// Only whether a common point exists matters here; the point itself is dropped.
bool touch(const Body& a, const Body& b) {
    Vec3 point;
    return DT_GetCommonPoint(a.object(), b.object(), point);
}

Quat aboutY(float angle) {
    return glm::angleAxis(angle, Vec3(0, 1, 0));
}
Quat aboutZ(float angle) {
    return glm::angleAxis(angle, Vec3(0, 0, 1));
}

// What a test's callbacks saw.
struct Reported {
    void* first;
    void* second;
    DT_CollData coll;
};
struct Recorder {
    std::vector<Reported> pairs;
    int answer = DT_CONTINUE;
};
// Copies the collision data into the recorder and returns its answer, so a test can switch it to
// DT_DONE to end DT_Test after this report.
int record(void* clientData, void* object1, void* object2, const DT_CollData* coll) {
    auto* recorder = static_cast<Recorder*>(clientData);
    recorder->pairs.push_back({object1, object2, *coll});
    return recorder->answer;
}
// Counts nothing at all: the test's result must not depend on it.
int ignore(void*, void*, void*, const DT_CollData*) {
    return DT_CONTINUE;
}

// A scene and a table with one class that responds to itself.
struct World {
    // DT_DEPTH_RESPONSE means every intersecting pair among the bodies added here reaches record
    // with a penetration vector in coll.normal.
    World() {
        scene = DT_CreateScene();
        table = DT_CreateRespTable();
        cls = DT_GenResponseClass(table);
        DT_AddClassResponse(table, cls, record, DT_DEPTH_RESPONSE, &recorder);
    }
    // Tests declare a World after their Bodies, so it is destroyed first and the table and scene
    // go while the objects still exist.
    ~World() {
        DT_DestroyRespTable(table);
        DT_DestroyScene(scene);
    }
    void add(const Body& body) {
        DT_AddObject(scene, body.object());
        DT_SetResponseClass(table, body.object(), cls);
    }
    // Clears earlier reports first so the recorder holds only this run's pairs; the result is
    // DT_Test's count of reported pairs.
    int test() {
        recorder.pairs.clear();
        return DT_Test(scene, table);
    }
    DT_Scene* scene;
    DT_RespTable* table;
    DT_ResponseClass cls;
    Recorder recorder;
};

}  // namespace

// --- intersection at and around touching distance ---

struct TouchCase {
    // One row: a is placed with margin and turn, b with margin only, and touching is the answer
    // expected from every check.
    const char* fault;
    ShapeSpec a;
    Vec3 aAt;
    float aMargin;
    Quat aTurn;
    ShapeSpec b;
    Vec3 bAt;
    float bMargin;
    bool touching;
};

const Quat kNoTurn(1, 0, 0, 0);
// Each pair of rows puts b kGap inside or outside exact contact. Sphere 0.5 with margin 0.5 acts
// as radius 1, meeting a unit sphere at 2. Box(2, 4, 6) has half depth 3, plus radius 0.5 gives
// 3.5. Box(2, 2, 2) with margin 0.25 meets a unit sphere at 1 + 0.25 + 1 = 2.25. Turned 45 degrees
// about y, its edge reaches sqrt(2) along x.
const float kGap = 0.01f;

// Capsule(0.5, 1.75) spans y -0.5 to 2.25, so a 0.5 sphere meets it at 2.75 above, -1 below and 1
// sideways. Turned 90 degrees about z, a length-2 capsule runs to x -2, meeting the sphere at -3.
// Standing at y 1.01 its bottom is 0.01 above the box(4, 1, 4) top at 0.5. The floor raised to 1
// meets a 0.5 sphere centred at 1.5; a capsule at 0.505 stays 0.005 clear, and a 0.2 mesh margin
// moves contact up to 0.7.
const TouchCase kTouchCases[] = {
    {"spheres just overlapping", sphere(1), Vec3(0), 0, kNoTurn, sphere(1), Vec3(2 - kGap, 0, 0), 0,
     true},
    {"spheres just apart", sphere(1), Vec3(0), 0, kNoTurn, sphere(1), Vec3(2 + kGap, 0, 0), 0,
     false},
    {"sphere margin ignored", sphere(0.5f), Vec3(0), 0.5f, kNoTurn, sphere(1), Vec3(2 - kGap, 0, 0),
     0, true},
    {"sphere margin over-applied", sphere(0.5f), Vec3(0), 0.5f, kNoTurn, sphere(1),
     Vec3(2 + kGap, 0, 0), 0, false},
    {"box extents taken as half extents", box(2, 4, 6), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(0, 0, 3.5f - kGap), 0, true},
    {"box extents taken as half extents (apart)", box(2, 4, 6), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(0, 0, 3.5f + kGap), 0, false},
    {"box margin ignored", box(2, 2, 2), Vec3(0), 0.25f, kNoTurn, sphere(1),
     Vec3(2.25f - kGap, 0, 0), 0, true},
    {"box margin over-applied", box(2, 2, 2), Vec3(0), 0.25f, kNoTurn, sphere(1),
     Vec3(2.25f + kGap, 0, 0), 0, false},
    // Distance to the corner (1, 1) is 0.636: a rounded corner of 0.1 does
    // not reach a sphere of 0.5, a box merely grown by 0.1 would.
    {"box margin grows sharp corners", box(2, 2, 2), Vec3(0), 0.1f, kNoTurn, sphere(0.5f),
     Vec3(1.45f, 1.45f, 0), 0, false},
    {"box orientation ignored", box(2, 2, 2), Vec3(0), 0, aboutY(kPi / 4), sphere(0.5f),
     Vec3(std::sqrt(2.0f) + 0.5f - kGap, 0, 0), 0, true},
    {"box orientation ignored (apart)", box(2, 2, 2), Vec3(0), 0, aboutY(kPi / 4), sphere(0.5f),
     Vec3(std::sqrt(2.0f) + 0.5f + kGap, 0, 0), 0, false},
    {"capsule top", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(0, 2.75f - kGap, 0), 0, true},
    {"capsule top too high", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(0, 2.75f + kGap, 0), 0, false},
    {"capsule bottom is not its position", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(0, -1 + kGap, 0), 0, true},
    {"capsule reaches below its radius", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(0, -1 - kGap, 0), 0, false},
    {"capsule side", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(1 - kGap, 0.9f, 0), 0, true},
    {"capsule side apart", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, sphere(0.5f),
     Vec3(1 + kGap, 0.9f, 0), 0, false},
    {"capsules side by side", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, capsule(0.5f, 1.75f),
     Vec3(0.7f, 0, 0.7f), 0, true},
    {"capsules side by side apart", capsule(0.5f, 1.75f), Vec3(0), 0, kNoTurn, capsule(0.5f, 1.75f),
     Vec3(0, 0, 1 + kGap), 0, false},
    {"capsule orientation ignored", capsule(0.5f, 2), Vec3(0), 0, aboutZ(kHalfPi), sphere(0.5f),
     Vec3(-3 + kGap, 0, 0), 0, true},
    {"capsule orientation ignored (apart)", capsule(0.5f, 2), Vec3(0), 0, aboutZ(kHalfPi),
     sphere(0.5f), Vec3(0, 2.0f, 0), 0, false},
    {"capsule against box", capsule(0.5f, 1.75f), Vec3(0, 0.5f, 0), 0, kNoTurn, box(4, 1, 4),
     Vec3(0, 0 + kGap, 0), 0, true},
    {"capsule standing on box", capsule(0.5f, 1.75f), Vec3(0, 1.0f + kGap, 0), 0, kNoTurn,
     box(4, 1, 4), Vec3(0), 0, false},
    {"sphere on mesh", floorMesh(), Vec3(0, 1, 0), 0, kNoTurn, sphere(0.5f),
     Vec3(3, 1.5f - kGap, 2), 0, true},
    {"sphere above mesh", floorMesh(), Vec3(0, 1, 0), 0, kNoTurn, sphere(0.5f),
     Vec3(3, 1.5f + kGap, 2), 0, false},
    {"mesh has a phantom skin", floorMesh(), Vec3(0), 0, kNoTurn, capsule(0.5f, 1.75f),
     Vec3(0, 0.5f + 0.005f, 0), 0, false},
    {"mesh margin ignored", floorMesh(), Vec3(0), 0.2f, kNoTurn, sphere(0.5f),
     Vec3(0, 0.7f - kGap, 0), 0, true},
    {"mesh margin ignored by capsules", floorMesh(), Vec3(0), 0.2f, kNoTurn, capsule(0.5f, 1.75f),
     Vec3(1, 0.7f - kGap, 1), 0, true},
    {"mesh margin over-applied", floorMesh(), Vec3(0), 0.2f, kNoTurn, capsule(0.5f, 1.75f),
     Vec3(1, 0.7f + kGap, 1), 0, false},
    {"capsule into mesh", floorMesh(), Vec3(0), 0, kNoTurn, capsule(0.5f, 1.75f),
     Vec3(5, 0.5f - kGap, 5), 0, true},
    {"mesh beyond its edge", floorMesh(), Vec3(0), 0, kNoTurn, sphere(0.5f), Vec3(11, 0, 0), 0,
     false},
    {"boxes face to face", box(2, 2, 2), Vec3(0), 0, kNoTurn, box(2, 2, 2), Vec3(0, 2 - kGap, 0), 0,
     true},
    {"boxes apart", box(2, 2, 2), Vec3(0), 0, kNoTurn, box(2, 2, 2), Vec3(0, 2 + kGap, 0), 0,
     false},
};

// Each row is checked with touch in both argument orders and again through DT_Test, which must
// count 1 for a touching pair and 0 otherwise.
TEST(CollisionTest, IntersectionAroundTouchingDistance) {
    for (const TouchCase& c : kTouchCases) {
        SCOPED_TRACE(c.fault);
        Body a(c.a, c.aAt, c.aMargin, c.aTurn);
        Body b(c.b, c.bAt, c.bMargin);
        EXPECT_EQ(touch(a, b), c.touching);
        EXPECT_EQ(touch(b, a), c.touching);
        World world;
        world.add(a);
        world.add(b);
        EXPECT_EQ(world.test(), c.touching ? 1 : 0);
    }
}

// Each row's common point, and the point1 a simple response reports for the same pair, must lie in
// both objects.
TEST(CollisionTest, CommonPointLiesInBothObjects) {
    struct Row {
        const char* fault;
        ShapeSpec a;
        Vec3 aAt;
        Quat aTurn;
        ShapeSpec b;
        Vec3 bAt;
    };
    // Turned boxes meeting face to face: the middle of their deepest points
    // lies well outside one of them.
    const Row rows[] = {
        {"sphere against box", sphere(1), Vec3(0), kNoTurn, box(2, 2, 2), Vec3(1.5f, 0, 0)},
        {"turned box on box", box(0.329f, 2.649f, 0.926f), Vec3(-0.765f, -0.925f, -1.032f),
         glm::angleAxis(3.488f, glm::normalize(Vec3(-0.038f, 0.815f, -0.578f))),
         box(2.655f, 3.982f, 2.083f), Vec3(0)},
        {"another turned box on box", box(1.213f, 2.93f, 0.605f), Vec3(-0.184f, 0.23f, -0.01f),
         glm::angleAxis(0.822f, glm::normalize(Vec3(-0.718f, -0.57f, 0.399f))),
         box(3.501f, 3.676f, 3.013f), Vec3(0)},
        // A mesh has no inside: the shared points lie on its triangles.
        {"capsule sunk into a floor mesh", capsule(0.5f, 1.75f), Vec3(1, 0.25f, 1), kNoTurn,
         floorMesh(), Vec3(0)},
        {"floor mesh under a sunk capsule", floorMesh(), Vec3(0, 0.3f, 0), kNoTurn,
         capsule(0.5f, 1.75f), Vec3(2, 0, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        Body a(row.a, row.aAt, 0, row.aTurn);
        Body b(row.b, row.bAt);
        Vec3 point;
        ASSERT_TRUE(DT_GetCommonPoint(a.object(), b.object(), point));
        // A sphere of radius 1e-3 at the point touches both objects only if the point is at most
        // that far outside each.
        Body dot(sphere(1e-3f), point);
        EXPECT_TRUE(touch(dot, a));
        EXPECT_TRUE(touch(dot, b));

        // A simple response is given the same kind of point.
        DT_Scene* scene = DT_CreateScene();
        DT_RespTable* table = DT_CreateRespTable();
        DT_ResponseClass cls = DT_GenResponseClass(table);
        Recorder recorder;
        // Built by hand rather than with World because World registers a depth response and this
        // checks the point a simple response reports.
        DT_AddClassResponse(table, cls, record, DT_SIMPLE_RESPONSE, &recorder);
        for (const Body* body : {&a, &b}) {
            DT_AddObject(scene, body->object());
            DT_SetResponseClass(table, body->object(), cls);
        }
        EXPECT_EQ(DT_Test(scene, table), 1);
        ASSERT_EQ(recorder.pairs.size(), 1u);
        // The same tiny sphere is moved to the reported point rather than built again.
        dot.moveTo(recorder.pairs[0].coll.point1);
        EXPECT_TRUE(touch(dot, a));
        EXPECT_TRUE(touch(dot, b));
        // Table and scene go before the loop's Bodies leave scope at the end of the iteration.
        DT_DestroyRespTable(table);
        DT_DestroyScene(scene);
    }
}

// --- depth responses: who comes first and which way the vector points ---

struct DepthCase {
    const char* fault;
    ShapeSpec a;
    Vec3 aAt;
    ShapeSpec b;
    Vec3 bAt;
    Vec3 expected;  // the penetration vector, a first
    // Only b gets a margin. A box at 2.1 with half extent 1 and margin 0.25 has its face at 0.85,
    // 0.15 inside the unit sphere; a capsule bottom at -0.1 sits 0.2 under a floor with margin
    // 0.1.
    float bMargin = 0.0f;
};

const DepthCase kDepthCases[] = {
    {"spheres", sphere(1), Vec3(0), sphere(1), Vec3(1.5f, 0, 0), Vec3(-0.5f, 0, 0)},
    {"sphere under box", sphere(1), Vec3(0), box(4, 2, 4), Vec3(0, 1.8f, 0), Vec3(0, -0.2f, 0)},
    {"box beside sphere", box(4, 2, 4), Vec3(0), sphere(1), Vec3(0, 0, 2.7f), Vec3(0, 0, -0.3f)},
    {"capsules side by side", capsule(0.5f, 1.75f), Vec3(0.6f, 0, 0), capsule(0.5f, 1.75f), Vec3(0),
     Vec3(0.4f, 0, 0)},
    {"capsule into a wall", capsule(0.5f, 1.75f), Vec3(0, 0, 0), box(1, 4, 4), Vec3(0.9f, 1, 0),
     Vec3(-0.1f, 0, 0)},
    {"capsule sunk into a mesh floor", capsule(0.5f, 1.75f), Vec3(1, 0.25f, 1), floorMesh(),
     Vec3(0), Vec3(0, 0.25f, 0)},
    {"mesh floor under a capsule", floorMesh(), Vec3(0), capsule(0.5f, 1.75f), Vec3(1, 0.25f, 1),
     Vec3(0, -0.25f, 0)},
    {"capsules stacked", capsule(0.5f, 1.75f), Vec3(0, 2.55f, 0), capsule(0.5f, 1.75f), Vec3(0),
     Vec3(0, 0.2f, 0)},
    {"margin left out of the vector", sphere(1), Vec3(0), box(2, 2, 2), Vec3(2.1f, 0, 0),
     Vec3(-0.15f, 0, 0), 0.25f},
    {"mesh margin left out of the vector", capsule(0.5f, 1.75f), Vec3(1, 0.4f, 1), floorMesh(),
     Vec3(0), Vec3(0, 0.2f, 0), 0.1f},
    // Zero-margin boxes one inside the other: the way out is the shortest
    // one, straight up through the nearer face.
    {"box inside a larger box", box(1, 1, 1), Vec3(0, 0.1f, 0), box(6, 6, 6), Vec3(0),
     Vec3(0, 3.4f, 0)},
    {"box inside a larger box, off centre", box(1, 1, 1), Vec3(0.3f, 0, 0.1f), box(6, 6, 6),
     Vec3(0), Vec3(3.2f, 0, 0)},
};

TEST(CollisionTest, DepthVectorSeparatesThePair) {
    for (const DepthCase& c : kDepthCases) {
        SCOPED_TRACE(c.fault);
        Body a(c.a, c.aAt);
        Body b(c.b, c.bAt, c.bMargin);
        World world;
        world.add(a);
        world.add(b);
        ASSERT_EQ(world.test(), 1);
        ASSERT_EQ(world.recorder.pairs.size(), 1u);
        const Reported& r = world.recorder.pairs[0];
        // With one class the first-added body comes first, as the class-order test below shows,
        // and the expected vectors are all written for a.
        ASSERT_EQ(r.first, &a);
        Vec3 n = r.coll.normal;
        EXPECT_NEAR(n.x, c.expected.x, 2e-3f);
        EXPECT_NEAR(n.y, c.expected.y, 2e-3f);
        EXPECT_NEAR(n.z, c.expected.z, 2e-3f);
        // point1 and point2 lie the vector's length apart.
        EXPECT_NEAR(glm::length(r.coll.point2 - r.coll.point1), glm::length(n), 1e-5f);

        // A little more than the vector really separates them, either way.
        Vec3 push = n * 1.01f + glm::normalize(n) * 1e-3f;
        a.moveTo(c.aAt + push);
        EXPECT_FALSE(touch(a, b));
        a.moveTo(c.aAt);
        // Moving b by the opposite of push, with a put back first, must separate them too, since
        // only their relative offset counts.
        b.moveTo(c.bAt - push);
        EXPECT_FALSE(touch(a, b));
        // And a little less does not.
        b.moveTo(c.bAt - n * 0.9f);
        EXPECT_TRUE(touch(a, b));
    }
}

// The capsule at x 0.55, y 0.2 has its bottom at -0.3, 0.3 into the floor, and reaches x 1.05,
// only 0.05 past the wall plane at x 1, so the expected vector is the floor's 0.3 upward.
TEST(CollisionTest, DeepestTriangleGivesTheVector) {
    // A floor and a wall meeting at a corner; the capsule is deep in the
    // floor and only grazes the wall.
    DT_Shape* shape = DT_NewComplexShape(nullptr);
    DT_Begin();
    DT_Vertex(Vec3(-10, 0, -10));
    DT_Vertex(Vec3(-10, 0, 10));
    DT_Vertex(Vec3(10, 0, 0));
    DT_End();
    DT_Begin();
    DT_Vertex(Vec3(1, -5, -10));
    DT_Vertex(Vec3(1, -5, 10));
    DT_Vertex(Vec3(1, 10, 0));
    DT_End();
    DT_EndComplexShape();
    DT_Object* mesh = DT_CreateObject(nullptr, shape);
    Body body(capsule(0.5f, 1.75f), Vec3(0.55f, 0.2f, 0));

    DT_Scene* scene = DT_CreateScene();
    DT_RespTable* table = DT_CreateRespTable();
    // bodies is generated before scenery, so the capsule is in the lower class and comes first
    // even though the pair response names scenery first.
    DT_ResponseClass bodies = DT_GenResponseClass(table);
    DT_ResponseClass scenery = DT_GenResponseClass(table);
    Recorder recorder;
    DT_AddPairResponse(table, scenery, bodies, record, DT_DEPTH_RESPONSE, &recorder);
    DT_AddObject(scene, mesh);
    DT_AddObject(scene, body.object());
    DT_SetResponseClass(table, mesh, scenery);
    DT_SetResponseClass(table, body.object(), bodies);

    EXPECT_EQ(DT_Test(scene, table), 1);
    ASSERT_EQ(recorder.pairs.size(), 1u);
    EXPECT_EQ(recorder.pairs[0].first, &body);
    Vec3 n = recorder.pairs[0].coll.normal;
    EXPECT_NEAR(n.x, 0.0f, 2e-3f);
    EXPECT_NEAR(n.y, 0.3f, 2e-3f);
    EXPECT_NEAR(n.z, 0.0f, 2e-3f);

    DT_DestroyRespTable(table);
    DT_DestroyScene(scene);
    // The mesh object has no Body, so it and its shape are freed here, after the scene that held
    // it.
    DT_DestroyObject(mesh);
    DT_DeleteShape(shape);
}

TEST(CollisionTest, LowerClassComesFirstAndEqualClassesByAddition) {
    Body a(sphere(1), Vec3(0));
    Body b(sphere(1), Vec3(1, 0, 0));
    struct Row {
        const char* fault;
        bool addAFirst;
        bool sameClass;
        void* expectedFirst;
    };
    // With different classes a, in the lower class, comes first whichever was added first; with
    // one class the first added comes first.
    const Row rows[] = {
        {"class order ignored (lower added last)", false, false, &a},
        {"class order ignored (lower added first)", true, false, &a},
        {"equal classes not in addition order", true, true, &a},
        {"equal classes not in addition order (reversed)", false, true, &b},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        DT_Scene* scene = DT_CreateScene();
        DT_RespTable* table = DT_CreateRespTable();
        DT_ResponseClass low = DT_GenResponseClass(table);
        DT_ResponseClass high = DT_GenResponseClass(table);
        Recorder recorder;
        if (row.sameClass) {
            DT_AddClassResponse(table, high, record, DT_DEPTH_RESPONSE, &recorder);
        } else {
            DT_AddPairResponse(table, high, low, record, DT_DEPTH_RESPONSE, &recorder);
        }
        DT_SetResponseClass(table, b.object(), high);
        DT_SetResponseClass(table, a.object(), row.sameClass ? high : low);
        DT_AddObject(scene, row.addAFirst ? a.object() : b.object());
        DT_AddObject(scene, row.addAFirst ? b.object() : a.object());

        EXPECT_EQ(DT_Test(scene, table), 1);
        ASSERT_EQ(recorder.pairs.size(), 1u);
        EXPECT_EQ(recorder.pairs[0].first, row.expectedFirst);
        // The vector belongs to the order given.
        float sign = recorder.pairs[0].first == &a ? -1.0f : 1.0f;
        EXPECT_NEAR(recorder.pairs[0].coll.normal.x, sign * 1.0f, 2e-3f);
        DT_DestroyRespTable(table);
        DT_DestroyScene(scene);
    }
}

// --- what the test counts ---

TEST(CollisionTest, CountIsIntersectingPairsWithAResponse) {
    // Three mutually overlapping bodies of one class, a fourth far away, and
    // a fifth that overlaps them all but has no class in the table.
    Body a(capsule(0.5f, 1.75f), Vec3(0));
    Body b(capsule(0.5f, 1.75f), Vec3(0, 2.7f, 0));  // only a vertical overlap with a
    Body c(sphere(1), Vec3(0.5f, 2, 0));
    Body far(sphere(1), Vec3(50, 0, 0));
    Body unclassed(sphere(3), Vec3(0, 1, 0));
    DT_Scene* scene = DT_CreateScene();
    DT_RespTable* table = DT_CreateRespTable();
    DT_ResponseClass cls = DT_GenResponseClass(table);
    DT_AddClassResponse(table, cls, ignore, DT_DEPTH_RESPONSE, nullptr);
    for (const Body* body : {&a, &b, &c, &far, &unclassed}) {
        DT_AddObject(scene, body->object());
        if (body != &unclassed) {
            DT_SetResponseClass(table, body->object(), cls);
        }
    }
    // a and b overlap 0.05 vertically, and c, 0.86 from b's segment and 0.56 from a's, overlaps
    // both, giving the pairs a-b, a-c and b-c; unclassed overlaps all three but has no class, and
    // far overlaps nothing.
    EXPECT_EQ(DT_Test(scene, table), 3);

    // A table with classes but no response between them counts nothing.
    DT_RespTable* silent = DT_CreateRespTable();
    DT_ResponseClass one = DT_GenResponseClass(silent);
    DT_ResponseClass two = DT_GenResponseClass(silent);
    // Class two's response covers pairs with class two in them: a and b, both in one, still count
    // nothing, and once c joins two the pairs a-c and b-c count.
    DT_AddClassResponse(silent, two, ignore, DT_SIMPLE_RESPONSE, nullptr);
    DT_SetResponseClass(silent, a.object(), one);
    DT_SetResponseClass(silent, b.object(), one);
    EXPECT_EQ(DT_Test(scene, silent), 0);
    DT_SetResponseClass(silent, c.object(), two);
    EXPECT_EQ(DT_Test(scene, silent), 2);

    DT_DestroyRespTable(silent);
    DT_DestroyRespTable(table);
    DT_DestroyScene(scene);
}

TEST(CollisionTest, SimpleResponseGivesNoVectorAndDoneStopsTheTest) {
    Body a(sphere(1), Vec3(0));
    Body b(sphere(1), Vec3(1.5f, 0, 0));
    Body c(sphere(1), Vec3(3, 0, 0));
    DT_Scene* scene = DT_CreateScene();
    DT_RespTable* table = DT_CreateRespTable();
    DT_ResponseClass cls = DT_GenResponseClass(table);
    Recorder recorder;
    DT_AddClassResponse(table, cls, record, DT_SIMPLE_RESPONSE, &recorder);
    for (const Body* body : {&a, &b, &c}) {
        DT_AddObject(scene, body->object());
        DT_SetResponseClass(table, body->object(), cls);
    }
    // Pairs a-b and b-c overlap and a-c, 3 apart, does not; with a simple response the vector
    // stays zero and the reports come in the order a, b.
    EXPECT_EQ(DT_Test(scene, table), 2);
    ASSERT_EQ(recorder.pairs.size(), 2u);
    EXPECT_EQ(recorder.pairs[0].coll.normal, Vec3(0.0f));
    EXPECT_EQ(recorder.pairs[0].first, &a);
    EXPECT_EQ(recorder.pairs[1].first, &b);

    recorder.pairs.clear();
    // With DT_DONE the first callback ends the test, so the count and the reports stop at one.
    recorder.answer = DT_DONE;
    EXPECT_EQ(DT_Test(scene, table), 1);
    EXPECT_EQ(recorder.pairs.size(), 1u);

    DT_DestroyRespTable(table);
    DT_DestroyScene(scene);
}

// --- ray casts ---

TEST(CollisionTest, SceneRayCastFindsTheNearestWallOnTheSegment) {
    Body nearWall(box(1, 4, 4), Vec3(5, 0, 0));
    Body farWall(box(1, 4, 4), Vec3(8, 0, 0));
    Body ball(sphere(0.5f), Vec3(0, 0, 6), 0.5f);  // radius 1 with its margin
    DT_Scene* scene = DT_CreateScene();
    // The far wall is added first, so the nearest hit cannot come from addition order. None of
    // these objects has a response class, and the ray casts below still find them.
    for (const Body* body : {&farWall, &nearWall, &ball}) {
        DT_AddObject(scene, body->object());
    }
    struct Ray {
        const char* fault;
        Vec3 from;
        Vec3 to;
        float maxParam;
        void* ignore;
        const void* hit;
        float param;
        Vec3 normal;
    };
    // Parameters count in segment lengths: the near face at x 4.5 is 0.45 on a ray to 10 and 2.25
    // on a ray to 2, and a segment to 4.4 ends before it. The far wall's face at 7.5 is 0.75; from
    // 20 back to 0 its rear face at 8.5 gives 11.5 / 20 = 0.575. The ball, radius 1 with margin,
    // meets the z ray at 5, so 0.5. At y 3 the ray passes over walls of half height 2.
    const Ray rays[] = {
        {"segment across the wall misses", Vec3(0), Vec3(10, 0, 0), 1, nullptr, &nearWall, 0.45f,
         Vec3(-1, 0, 0)},
        {"segment short of the wall hits", Vec3(0), Vec3(4.4f, 0, 0), 1, nullptr, nullptr, 0,
         Vec3(0)},
        {"parameter not scaled by the segment", Vec3(0), Vec3(2, 0, 0), 5, nullptr, &nearWall,
         2.25f, Vec3(-1, 0, 0)},
        {"ignored object still hit", Vec3(0), Vec3(10, 0, 0), 1, &nearWall, &farWall, 0.75f,
         Vec3(-1, 0, 0)},
        {"ray from the far side", Vec3(20, 0, 0), Vec3(0), 1, nullptr, &farWall, 0.575f,
         Vec3(1, 0, 0)},
        {"margin left out of the ray", Vec3(0, 0, 0), Vec3(0, 0, 10), 1, nullptr, &ball, 0.5f,
         Vec3(0, 0, -1)},
        {"ray above everything hits", Vec3(0, 3, 0), Vec3(10, 3, 0), 1, nullptr, nullptr, 0,
         Vec3(0)},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.fault);
        float param = -1;
        Vec3 normal(0.0f);
        void* hit = DT_RayCast(scene, r.ignore, r.from, r.to, r.maxParam, param, normal);
        EXPECT_EQ(hit, r.hit);
        // Parameter and normal are compared only when a hit was both expected and found.
        if (r.hit != nullptr && hit != nullptr) {
            EXPECT_NEAR(param, r.param, 1e-3f);
            EXPECT_NEAR(normal.x, r.normal.x, 1e-3f);
            EXPECT_NEAR(normal.y, r.normal.y, 1e-3f);
            EXPECT_NEAR(normal.z, r.normal.z, 1e-3f);
        }
    }
    DT_DestroyScene(scene);
}

TEST(CollisionTest, ObjectRayCastReachesBeyondItsTarget) {
    struct Row {
        const char* fault;
        ShapeSpec shape;
        Vec3 at;
        float margin;
        Quat turn;
        // With maxParam 1 the ray ends at x 1, short of the sphere's face at 9; a target at -10
        // lies behind the ray and is not hit.
        float maxParam;
        bool hit;
        float param;
        // Box rows: margin 0.5 puts the face at 8.5; a box top at -0.3 with the ray 0.3 above it
        // meets the rounded edge at 9 - sqrt(0.25 - 0.09) = 8.6; a 45 degree turn brings an edge
        // to 10 - sqrt(2). A start inside a box, or within a mesh's margin, reports 0.
        float tolerance = 1e-2f;
    };
    // A unit sphere at 10 is met at 9. The floor at y -1 is met where -t/500 = -1, so t is 500,
    // and a 0.25 margin on a floor at -1.25 puts its surface there too. A capsule at (30, -1) is
    // met on its side at 29.5; lowered to -2.15 its top end at -0.4 is met on the cap at 30 -
    // sqrt(0.25 - 0.16) = 29.7.
    const Row rows[] = {
        {"endless ray stops at the target", sphere(1), Vec3(10, 0, 0), 0, kNoTurn, FLT_MAX, true,
         9},
        {"endless ray misses a mesh", floorMesh(), Vec3(500, -1, 0), 0, kNoTurn, FLT_MAX, true,
         500},
        // Grazing: 1 in t is 0.002 in height.
        {"mesh margin left out", floorMesh(), Vec3(500, -1.25f, 0), 0.25f, kNoTurn, FLT_MAX, true,
         500, 1},
        {"parameter limit ignored", sphere(1), Vec3(10, 0, 0), 0, kNoTurn, 1, false, 0},
        {"ray runs backwards", sphere(1), Vec3(-10, 0, 0), 0, kNoTurn, FLT_MAX, false, 0},
        {"capsule missed", capsule(0.5f, 1.75f), Vec3(30, -1, 0), 0, kNoTurn, FLT_MAX, true, 29.5f},
        {"capsule end cap missed", capsule(0.5f, 1.75f), Vec3(30, -2.15f, 0), 0, kNoTurn, FLT_MAX,
         true, 29.7f},
        {"box margin left out", box(2, 2, 2), Vec3(10, 0, 0), 0.5f, kNoTurn, FLT_MAX, true, 8.5f},
        {"box margin squares the edges", box(2, 2, 2), Vec3(10, -1.3f, 0), 0.5f, kNoTurn, FLT_MAX,
         true, 8.6f},
        {"box orientation left out", box(2, 2, 2), Vec3(10, 0, 0), 0, aboutY(kPi / 4), FLT_MAX,
         true, 10 - std::sqrt(2.0f)},
        {"start inside not reported", box(2, 2, 2), Vec3(0.5f, 0, 0), 0, kNoTurn, FLT_MAX, true, 0},
        {"start inside a mesh's margin not reported", floorMesh(), Vec3(0, 0.1f, 0), 0.25f, kNoTurn,
         FLT_MAX, true, 0, 1e-4f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        Body target(row.shape, row.at, row.margin, row.turn);
        float param = -1;
        Vec3 normal(0.0f);
        // A short, slightly downward ray: its point at t is (t, -t/500, 0).
        Vec3 to = row.shape.kind == Kind::Mesh ? Vec3(1, -1.0f / 500, 0) : Vec3(1, 0, 0);
        EXPECT_EQ(DT_ObjectRayCast(target.object(), Vec3(0), to, row.maxParam, param, normal),
                  row.hit);
        if (row.hit) {
            EXPECT_NEAR(param, row.param, row.tolerance);
        }
    }
}

// --- removal and destruction ---

TEST(CollisionTest, RemovedOrDestroyedObjectsLeaveNoContacts) {
    // a lives on the heap so reset() can destroy it partway through while it is still in the
    // second scene.
    auto a = std::make_unique<Body>(sphere(1), Vec3(0));
    Body b(sphere(1), Vec3(1, 0, 0));
    World first;
    World second;
    for (World* w : {&first, &second}) {
        w->add(*a);
        w->add(b);
        EXPECT_EQ(w->test(), 1);
    }

    // Removing from a scene that does not hold it, twice, is harmless.
    DT_Scene* other = DT_CreateScene();
    DT_RemoveObject(other, a->object());
    DT_DestroyScene(other);
    DT_RemoveObject(first.scene, a->object());
    DT_RemoveObject(first.scene, a->object());
    // The first scene no longer holds a, so a-b does not count there, while the second scene still
    // holds both.
    EXPECT_EQ(first.test(), 0);
    EXPECT_TRUE(first.recorder.pairs.empty());
    EXPECT_EQ(second.test(), 1);

    // Destroyed while still in the second scene: no callback may see it.
    a.reset();
    EXPECT_EQ(second.test(), 0);
    EXPECT_TRUE(second.recorder.pairs.empty());
    float param = 0;
    Vec3 normal;
    // a's surface at x -1 would be met first at parameter 0.4; getting b, whose surface at 0 lies
    // at 0.5, shows a left the scene when destroyed.
    EXPECT_EQ(DT_RayCast(second.scene, nullptr, Vec3(-5, 0, 0), Vec3(5, 0, 0), 1, param, normal),
              &b);

    // Back in a scene after removal, it is found again.
    Body c(sphere(1), Vec3(0.5f, 0, 0));
    first.add(c);
    DT_RemoveObject(first.scene, c.object());
    // Re-added after removal, c overlaps b, 0.5 away, giving the single pair counted.
    DT_AddObject(first.scene, c.object());
    EXPECT_EQ(first.test(), 1);
}

TEST(CollisionTest, ShapesTablesAndScenesCanGoInAnyOrder) {
    DT_Shape* shape = DT_NewSphere(1);
    DT_Object* a = DT_CreateObject(nullptr, shape);
    DT_Object* b = DT_CreateObject(nullptr, shape);
    DT_SetPosition(b, Vec3(1, 0, 0));
    DT_DeleteShape(shape);  // the objects still hold it
    Vec3 point;
    // Unit spheres 1 apart overlap, so a common point exists after the shape is deleted.
    EXPECT_TRUE(DT_GetCommonPoint(a, b, point));

    DT_Scene* scene = DT_CreateScene();
    DT_RespTable* table = DT_CreateRespTable();
    DT_ResponseClass cls = DT_GenResponseClass(table);
    DT_AddClassResponse(table, cls, ignore, DT_DEPTH_RESPONSE, nullptr);
    DT_AddObject(scene, a);
    DT_AddObject(scene, b);
    DT_SetResponseClass(table, a, cls);
    DT_SetResponseClass(table, b, cls);
    EXPECT_EQ(DT_Test(scene, table), 1);
    DT_DestroyObject(a);
    // a was destroyed while still in the scene and table, which leaves b alone and the count at 0.
    EXPECT_EQ(DT_Test(scene, table), 0);
    DT_DestroyRespTable(table);
    DT_DestroyScene(scene);
    // b outlives the scene and table that held it and is destroyed last.
    DT_DestroyObject(b);
}

TEST(CollisionTest, EmptyMeshMeetsNothing) {
    // A complex shape closed with no triangles: even a sphere of radius 100 around the origin
    // shares no point with it, and a ray through the origin finds nothing.
    DT_Shape* shape = DT_NewComplexShape(nullptr);
    DT_EndComplexShape();
    DT_Object* mesh = DT_CreateObject(nullptr, shape);
    Body ball(sphere(100), Vec3(0));
    Vec3 point;
    EXPECT_FALSE(DT_GetCommonPoint(mesh, ball.object(), point));
    float param = 0;
    Vec3 normal;
    EXPECT_FALSE(DT_ObjectRayCast(mesh, Vec3(-1, 0, 0), Vec3(1, 0, 0), FLT_MAX, param, normal));
    DT_DestroyObject(mesh);
    DT_DeleteShape(shape);
}
