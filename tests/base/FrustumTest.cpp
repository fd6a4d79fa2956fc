/*
 * Checks CFrustum's sphere culling and plane layout with table rows. One frustum is built directly
 * from an identity matrix through setFromMatrix. The other is built from pointers to a view and a
 * projection matrix, which update() reads again. A sphere that only touches a plane from outside
 * counts as culled. Every camera plane has a unit-length normal, and planeDotCoord is negative
 * only for points outside that plane.
 */
#include "base/Frustum.h"

#include <gtest/gtest.h>

// The identity bounds are exact in float, so the touching rows are exact. At (-2,0,0.5) with
// radius 1, the nearest point of the sphere is x = -1, which lies on the left plane, so the row
// expects a cull. A radius of 1.001 reaches past that plane and makes the sphere visible.
TEST(FrustumTest, SphereTouchingAPlaneFromOutsideIsCulled) {
    // An identity view-projection bounds -1 <= x, y <= 1 and 0 <= z <= 1, with
    // exact planes, so the touching case is exact.
    CFrustum frustum;
    frustum.setFromMatrix(matrixIdentity());
    struct Row {
        const char* fault;
        Vec3 center;
        float radius;
        bool visible;
    };
    const Row rows[] = {
        {"inside", {0, 0, 0.5f}, 0.1f, true},
        {"touching left from outside", {-2, 0, 0.5f}, 1.0f, false},
        {"overlapping left", {-2, 0, 0.5f}, 1.001f, true},
        {"touching right from outside", {3, 0, 0.5f}, 2.0f, false},
        {"touching top from outside", {0, 1.5f, 0.5f}, 0.5f, false},
        {"touching near from outside", {0, 0, -0.25f}, 0.25f, false},
        {"touching far from outside", {0, 0, 1.75f}, 0.75f, false},
        {"zero radius on the boundary", {1, 0, 0.5f}, 0.0f, false},
        {"large sphere around everything", {0, 0, 0.5f}, 100.0f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(frustum.isSphereVisible(r.center, r.radius), r.visible);
    }
}

TEST(FrustumTest, CameraPlanesFaceInwardsInTheirOrder) {
    Matrix view = matrixLookAtRH(Vec3(0, 0, 0), Vec3(0, 0, -1), Vec3(0, 1, 0));
    Matrix projection = matrixPerspectiveFovRH(kHalfPi, 1.0f, 1.0f, 100.0f);
    // The frustum keeps the addresses of view and projection, so both locals must outlive it; the
    // end of the test relies on this by changing view.
    CFrustum frustum(&view, &projection);
    frustum.update();

    struct Row {
        const char* where;
        Vec3 point;
        int outsidePlane;  // -1: inside every plane
    };
    const Row rows[] = {
        {"ahead", {0, 0, -10}, -1},
        {"left of the view", {-20, 0, -10}, CFrustum::kLeft},
        {"right of the view", {20, 0, -10}, CFrustum::kRight},
        {"above the view", {0, 20, -10}, CFrustum::kTop},
        {"below the view", {0, -20, -10}, CFrustum::kBottom},
        {"between the camera and the near plane", {0, 0, -0.5f}, CFrustum::kNear},
        {"beyond the far plane", {0, 0, -150}, CFrustum::kFar},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.where);
        // For every plane, the point must be on the negative side only for the plane its row
        // names. The value -1 matches no index, so a point inside must be on the positive side of
        // all kPlaneCount planes.
        for (int i = 0; i < CFrustum::kPlaneCount; ++i) {
            const Plane& plane = frustum.getPlane(i);
            EXPECT_NEAR(vec3Length(plane.normal()), 1.0f, 1e-5f);
            EXPECT_EQ(planeDotCoord(plane, r.point) < 0.0f, i == r.outsidePlane) << "plane " << i;
        }
        // A radius of 0.1 is small next to the offsets used, including the 0.5 gap to the near
        // plane, so visibility equals the inside/outside answer.
        EXPECT_EQ(frustum.isSphereVisible(r.point, 0.1f), r.outsidePlane < 0);
    }
    // The near plane sits at distance 1 in front of the camera.
    EXPECT_NEAR(planeDotCoord(frustum.getPlane(CFrustum::kNear), Vec3(0, 0, -1)), 0.0f, 1e-4f);

    // update() follows the camera's matrices.
    view = matrixLookAtRH(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    // The camera now looks down +Z, and update() rereads the changed view, so the visible sphere
    // moves from -Z to +Z.
    frustum.update();
    EXPECT_TRUE(frustum.isSphereVisible(Vec3(0, 0, 10), 0.5f));
    EXPECT_FALSE(frustum.isSphereVisible(Vec3(0, 0, -10), 0.5f));
}
