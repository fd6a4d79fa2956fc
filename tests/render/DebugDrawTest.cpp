/*
 * Checks CDebugDraw and its shape helpers by counting and inspecting the queued line vertices,
 * which getLines stores two per line while lineCount reports lines. The tests cover how many lines
 * each shape adds, circle and box geometry, how the sphere, box and frustum helpers treat the
 * world matrix, how flush sends the queue to a recording device in one draw call, and how the
 * context-free helpers reach the drawer bound with setCurrentDebugDraw.
 */
#include "platform/RecordingRenderDevice.h"
#include "render/Camera.h"
#include "render/DebugDraw.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Takes just the position from a vertex so it can be compared as a Vec3.
Vec3 at(const COLORED_VERTEX& v) {
    return Vec3(v.x, v.y, v.z);
}

// True if any queued vertex lies within 1e-4 of p, measured as straight-line distance.
bool hasPoint(const std::vector<COLORED_VERTEX>& lines, const Vec3& p) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const COLORED_VERTEX& v) { return vec3Length(at(v) - p) < 1e-4f; });
}

// Builds a fixed, non-identity world matrix so later checks can tell whether the helpers restored
// it.
Matrix someWorld() {
    return matrixMultiply(matrixRotationY(0.3f), matrixTranslation(7, 8, 9));
}

}  // namespace

TEST(DebugDrawTest, ShapesDrawTheirLineCounts) {
    struct Row {
        const char* fault;
        void (*draw)(CDebugDraw&);
        std::size_t lines;
    };
    // A circle of n segments adds n lines, and zero or a negative n adds none. A sphere adds 3
    // circles, so 8 segments gives 24 lines. A box adds 12 lines, plus 3 for the marker in modes 1
    // and 2. The frustum adds 16 lines: 4 edges and three slices of 4.
    const Row rows[] = {
        {"one line", [](CDebugDraw& d) { drawLine(d, Vec3(0), Vec3(1), 0xFFFFFFFF); }, 1},
        {"circle of 4", [](CDebugDraw& d) { drawCircleXZ(d, Vec3(0), 1, 4, 0xFF); }, 4},
        {"circle of 0", [](CDebugDraw& d) { drawCircleXZ(d, Vec3(0), 1, 0, 0xFF); }, 0},
        {"circle of -3", [](CDebugDraw& d) { drawCircleXZ(d, Vec3(0), 1, -3, 0xFF); }, 0},
        {"sphere of 8", [](CDebugDraw& d) { drawWireSphere(d, Vec3(1), 2, 8, 0xFF); }, 24},
        {"sphere of 0", [](CDebugDraw& d) { drawWireSphere(d, Vec3(1), 2, 0, 0xFF); }, 0},
        {"cylinder", [](CDebugDraw& d) { drawWireCylinder(d, Vec3(0), Vec3(1, 2, 1), 0xFF); },
         4 + 3 * 25},
        {"frustum slice", [](CDebugDraw& d) { drawFrustumSlice(d, 0.5f, 0xFF); }, 4},
        {"box mode 0",
         [](CDebugDraw& d) {
             drawWireBox(d, Vec3(0), Vec3(2, 4, 8), quatIdentity(), 0xFF, 0, false);
         },
         12},
        {"box mode 1",
         [](CDebugDraw& d) {
             drawWireBox(d, Vec3(0), Vec3(2, 4, 8), quatIdentity(), 0xFF, 1, true);
         },
         15},
        {"box mode 2",
         [](CDebugDraw& d) {
             drawWireBox(d, Vec3(0), Vec3(2, 4, 8), quatIdentity(), 0xFF, 2, false);
         },
         15},
        {"box mode 3 has no marker",
         [](CDebugDraw& d) {
             drawWireBox(d, Vec3(0), Vec3(2, 4, 8), quatIdentity(), 0xFF, 3, false);
         },
         12},
        {"frustum", [](CDebugDraw& d) { drawFrustum(d, CCamera()); }, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CDebugDraw draw;
        row.draw(draw);
        EXPECT_EQ(draw.lineCount(), row.lines);
    }
}

TEST(DebugDrawTest, CircleOfFourIsASquareThroughTheAxes) {
    CDebugDraw draw;
    // This draws a radius of 2 around (1, 2, 3) with 4 segments, so the corners sit at plus or
    // minus 2 along X and Z.
    drawCircleXZ(draw, Vec3(1, 2, 3), 2.0f, 4, 0xFF00FF00);
    const std::vector<COLORED_VERTEX>& lines = draw.getLines();
    for (const Vec3& p : {Vec3(1, 2, 5), Vec3(3, 2, 3), Vec3(1, 2, 1), Vec3(-1, 2, 3)}) {
        EXPECT_TRUE(hasPoint(lines, p)) << p.x << " " << p.y << " " << p.z;
    }
    // The last line closes the loop at point 0.
    EXPECT_NEAR(vec3Length(at(lines.back()) - Vec3(1, 2, 5)), 0.0f, 1e-4f);
    EXPECT_EQ(lines[0].color, 0xFF00FF00u);
}

TEST(DebugDrawTest, SphereAndBoxRestoreTheWorldFrustumLeavesItSet) {
    CDebugDraw draw;
    draw.setWorld(someWorld());
    drawWireSphere(draw, Vec3(5, 0, 0), 1.0f, 6, 0xFF);
    EXPECT_EQ(draw.getWorld(), someWorld());
    // The sphere placed itself: its points lie about its own centre.
    for (const COLORED_VERTEX& v : draw.getLines()) {
        // The stored vertices sit at distance 1 from the sphere's own centre, whatever world
        // matrix was set beforehand.
        EXPECT_NEAR(vec3Length(at(v) - Vec3(5, 0, 0)), 1.0f, 1e-4f);
    }
    drawWireBox(draw, Vec3(0, 1, 0), Vec3(2, 2, 2), quatIdentity(), 0xFF, 1, false);
    EXPECT_EQ(draw.getWorld(), someWorld());

    CCamera camera;
    drawFrustum(draw, camera);
    // Unlike the sphere and the box, drawFrustum leaves its own world matrix in place.
    EXPECT_NE(draw.getWorld(), someWorld());
}

TEST(DebugDrawTest, BoxCornersAndRotation) {
    CDebugDraw draw;
    drawWireBox(draw, Vec3(10, 0, 0), Vec3(2, 4, 8), quatIdentity(), 0xFF, 0, false);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign of the x, y and z half-extents, which are 1, 2 and 4.
        Vec3 corner(10 + ((i & 1) ? 1 : -1), (i & 2) ? 2 : -2, (i & 4) ? 4 : -4);
        EXPECT_TRUE(hasPoint(draw.getLines(), corner)) << i;
    }
    CDebugDraw turned;
    drawWireBox(turned, Vec3(0), Vec3(2, 2, 8), quatRotationAxis(Vec3(0, 1, 0), kHalfPi), 0xFF, 0,
                false);
    // A quarter turn about Y moves the z half-extent of 4 onto the x axis. Either z sign is
    // accepted, so the test does not depend on which way the rotation turns.
    EXPECT_TRUE(hasPoint(turned.getLines(), Vec3(4, 1, 1)) ||
                hasPoint(turned.getLines(), Vec3(4, 1, -1)));
}

TEST(DebugDrawTest, FrustumCornersLieOnTheCameraPlanes) {
    CCamera camera;
    camera.setProjection(kPi / 4, 1.0f, 0.1f, 2000.0f);
    camera.lookAt(Vec3(0, 0, 0), Vec3(0, 0, -1));
    CDebugDraw draw;
    drawFrustum(draw, camera);
    int nearPoints = 0, farPoints = 0, middle = 0;
    for (const COLORED_VERTEX& v : draw.getLines()) {
        // Near-plane vertices have z = -0.1. The far check needs a loose tolerance of 5 units.
        if (std::fabs(v.z + 0.1f) < 1e-3f) {
            ++nearPoints;
        } else if (std::fabs(v.z + 2000.0f) < 5.0f) {  // float inverse of a 1:20000 range
            ++farPoints;
        }
        // Only the middle slice uses this colour, and its 4 lines give 8 vertices.
        if (v.color == 0xFF00FFFFu) {
            ++middle;
        }
    }
    EXPECT_EQ(nearPoints, 4 + 8);  // four edges start there, plus the near slice
    EXPECT_EQ(farPoints, 4 + 8);
    EXPECT_EQ(middle, 8);
}

TEST(DebugDrawTest, FlushDrawsAllLinesOnceAndEmpties) {
    CRecordingRenderDevice device;
    {
        CDebugDraw draw(&device);
        drawWireSphere(draw, Vec3(0), 1, 4, 0xFF);
        drawLine(draw, Vec3(0), Vec3(1), 0xFF);
        draw.flush(matrixIdentity());
        EXPECT_EQ(draw.lineCount(), 0u);
        // All queued lines must go out in a single draw call.
        ASSERT_EQ(device.count("draw"), 1);
        const RecordedDeviceCall* drawCall = nullptr;
        for (const RecordedDeviceCall& call : device.calls()) {
            if (call.name == "draw") {
                drawCall = &call;
            }
        }
        // The sphere's 12 lines plus the single line make 13 lines, which is 26 vertices starting
        // at offset 0.
        EXPECT_EQ(drawCall->args.rfind("lines 0 26", 0), 0u) << drawCall->args;
        // The queue is empty after a flush, so a second flush draws nothing.
        draw.flush(matrixIdentity());  // nothing queued: nothing drawn
        EXPECT_EQ(device.count("draw"), 1);
    }
    // Once the drawer is destroyed, it must leave no resources alive on the device.
    EXPECT_EQ(device.liveResources(), 0u);
}

TEST(DebugDrawTest, ContextFreeCallsGoToTheBoundDrawer) {
    drawWireSphere(Vec3(0), 1, 4, 0xFF);  // none bound: nothing, no crash
    CDebugDraw draw;
    setCurrentDebugDraw(&draw);
    drawWireBox(Vec3(0), Vec3(1), quatIdentity(), 0xFF, 0, false);
    drawLine(Vec3(0), Vec3(1), 0xFF);
    setCurrentDebugDraw(nullptr);
    drawLine(Vec3(0), Vec3(1), 0xFF);
    // Only the box's 12 lines and the one line drawn while bound are counted. The calls made
    // before binding and after unbinding add nothing.
    EXPECT_EQ(draw.lineCount(), 13u);
}
