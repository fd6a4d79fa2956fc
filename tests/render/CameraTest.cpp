/*
 * Checks CCamera and COrthoCamera through their public results: where a target lands on screen,
 * how clip depth grows, which spheres the frustum keeps, the basis and angles lookAt derives, and
 * that degenerate input stays finite. Most tests build a fresh camera, call lookAt and then read
 * back projections, matrices or the frustum. One test shows that setters such as setNear change
 * the stored values at once, while the view-projection product only updates on the next lookAt.
 */
#include "base/Config.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares each component separately against an absolute tolerance, so a vector that is off on
// only one axis still fails.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// All rows share one camera, so each lookAt has to replace the previous view completely for the
// target to land at (0.5, 0.5).
TEST(CameraTest, TargetProjectsToTheScreenCentre) {
    struct Row {
        const char* fault;
        Vec3 eye;
        Vec3 target;
    };
    const Row rows[] = {
        {"default start view", Vec3(-12, 4, 4), Vec3(-2, 4, 11)},
        {"looking down steeply", Vec3(0, 30, 1), Vec3(0, 0, 0)},
        {"far target", Vec3(5, 2, -3), Vec3(-400, 10, 900)},
    };
    CCamera camera;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        camera.lookAt(row.eye, row.target);
        Vec2 p = camera.project(row.target);
        EXPECT_NEAR(p.x, 0.5f, 1e-4f);
        EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    }
    // Screen y runs downwards, x to the right.
    camera.lookAt(Vec3(0, 0, 10), Vec3(0, 0, 0));
    // Seen from +Z towards the origin, world +X is to the right and +Y is up, so this point must
    // get x above 0.5 and y below 0.5.
    Vec2 upRight = camera.project(Vec3(1, 1, 0));
    EXPECT_GT(upRight.x, 0.5f);
    EXPECT_LT(upRight.y, 0.5f);
}

TEST(CameraTest, ClipDepthRisesFromNearToFar) {
    CCamera camera;
    camera.lookAt(Vec3(1, 2, 3), Vec3(4, 2, -1));
    // The distances lie just inside the near plane at 0.1 and just short of the far plane, so
    // every point stays in the view volume.
    const float distances[] = {0.11f, 1.0f, 10.0f, 100.0f, 1999.0f};
    float previous = 0.0f;
    for (float d : distances) {
        SCOPED_TRACE(d);
        // Each point sits d units straight ahead of the eye. Its depth after transformCoord must
        // lie strictly between 0 and 1 and grow with d.
        Vec3 point = camera.getEye() + camera.getForward() * d;
        float z = transformCoord(point, camera.getViewProjection()).z;
        EXPECT_GT(z, 0.0f);
        EXPECT_LT(z, 1.0f);
        EXPECT_GT(z, previous);
        previous = z;
    }
}

TEST(CameraTest, SphereCullingAgainstTheViewVolume) {
    CCamera camera;
    camera.lookAt(Vec3(0, 0, 0), Vec3(0, 0, -1));  // near plane at z = -0.1
    struct Row {
        const char* fault;
        Vec3 centre;
        float radius;
        bool visible;
    };
    // A sphere at z = 0.4 with radius 0.5 reaches exactly z = -0.1 and counts as hidden, while
    // radius 0.51 reaches -0.11 and counts as visible. The far row's nearest point is at -2005.
    const Row rows[] = {
        {"in front", Vec3(0, 0, -10), 1.0f, true},
        {"behind the eye", Vec3(0, 0, 5), 1.0f, false},
        {"touching the near plane from behind", Vec3(0, 0, 0.4f), 0.5f, false},
        {"reaching through the near plane", Vec3(0, 0, 0.4f), 0.51f, true},
        {"beyond the far plane", Vec3(0, 0, -2010), 5.0f, false},
        {"far off to the side", Vec3(500, 0, -10), 1.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        EXPECT_EQ(camera.getFrustum().isSphereVisible(row.centre, row.radius), row.visible);
    }
}

TEST(CameraTest, BasisFollowsTheViewDirection) {
    CCamera camera;
    camera.lookAt(Vec3(0, 0, 0), Vec3(0, 0, 5));  // along +Z, yaw 0
    expectNear(camera.getForward(), Vec3(0, 0, 1));
    expectNear(camera.getCameraUp(), Vec3(0, 1, 0));
    EXPECT_NEAR(camera.getYaw(), 0.0f, 1e-5f);
    // The direction (3, -3, 0) points horizontally along +X, which gives yaw pi/2, and drops 45
    // degrees, which gives pitch -pi/4.
    camera.lookAt(Vec3(0, 0, 0), Vec3(3, -3, 0));
    EXPECT_NEAR(camera.getYaw(), kHalfPi, 1e-5f);
    EXPECT_NEAR(camera.getPitch(), -kPi / 4, 1e-5f);
    EXPECT_NEAR(vec3Dot(camera.getRight(), camera.getForward()), 0.0f, 1e-5f);
    EXPECT_NEAR(vec3Length(camera.getCameraUp()), 1.0f, 1e-5f);
    // With the eye at the origin, the eye translation matrix carries no offset.
    expectNear(matrixGetTranslation(camera.getEyeTranslation()), Vec3(0, 0, 0));
}

TEST(CameraTest, ProjectionChangesKeepTheOtherValues) {
    CCamera camera;
    float aspect = camera.getAspect();
    // By default the aspect ratio follows the screen mode and the field of view is pi/4.
    EXPECT_NEAR(aspect, float(gScreenMode.width) / float(gScreenMode.height), 1e-6f);
    Matrix before = camera.getViewProjection();
    camera.setNear(1.75f);
    EXPECT_FLOAT_EQ(camera.getFov(), kPi / 4);
    EXPECT_FLOAT_EQ(camera.getAspect(), aspect);
    EXPECT_FLOAT_EQ(camera.getNear(), 1.75f);
    // setNear also updates the viewport's minZ and leaves its width at the screen width.
    EXPECT_FLOAT_EQ(camera.getViewport().minZ, 1.75f);
    EXPECT_EQ(camera.getViewport().width, std::uint32_t(gScreenMode.width));
    // The product waits for the next lookAt.
    EXPECT_EQ(camera.getViewProjection(), before);
    // Calling lookAt again with the same eye and target rebuilds the product using the new near
    // value.
    camera.lookAt(camera.getEye(), camera.getTarget());
    EXPECT_NE(camera.getViewProjection(), before);
}

TEST(CameraTest, OrthoViewportIsTheTruncatedBox) {
    COrthoCamera camera;
    camera.setProjection(37.5f, 37.5f, 0.1f, 30.0f);
    // A box 37.5 wide and 37.5 high gives a viewport of 37 by 37, because the fractional part is
    // dropped.
    EXPECT_EQ(camera.getViewport().width, 37u);
    EXPECT_EQ(camera.getViewport().height, 37u);
    // A point at the box's edge lands on the clip square's edge.
    camera.lookAt(Vec3(0, 10, 0), Vec3(0, 0, 0.001f));
    // An x of 18.75 is half the box width, so the clip x lands at plus or minus 1 depending on
    // which way the right vector points.
    Vec3 clip = transformCoord(Vec3(18.75f, 5, 0), camera.getViewProjection());
    EXPECT_NEAR(std::fabs(clip.x), 1.0f, 1e-3f);
}

TEST(CameraTest, DegenerateViewsStayFinite) {
    struct Row {
        const char* fault;
        Vec3 up;
        Vec3 eye;
        Vec3 target;
    };
    // These rows cover an eye on its target, a view parallel to up, and a zero up vector. Each row
    // gets a fresh camera, so the "last direction" is the camera's default.
    const Row rows[] = {
        {"eye on the target keeps the last direction", Vec3(0, 1, 0), Vec3(3, 3, 3), Vec3(3, 3, 3)},
        {"looking straight down with up vertical", Vec3(0, 1, 0), Vec3(0, 10, 0), Vec3(0, 0, 0)},
        {"up along the view", Vec3(0, 0, 1), Vec3(0, 0, 0), Vec3(0, 0, 5)},
        {"zero up", Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(1, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CCamera camera;
        camera.setUp(row.up);
        camera.lookAt(row.eye, row.target);
        const Matrix& vp = camera.getViewProjection();
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                ASSERT_TRUE(std::isfinite(vp[r][c]));
            }
        }
        // Even in these cases forward and right must come out as unit vectors.
        EXPECT_NEAR(vec3Length(camera.getForward()), 1.0f, 1e-5f);
        EXPECT_NEAR(vec3Length(camera.getRight()), 1.0f, 1e-5f);
    }
}
