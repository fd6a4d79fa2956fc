/*
 * Tests TLight, which sizes and places a shadow-casting light from a camera. setGoalExtent and
 * swapGoalExtents choose the extent that update eases towards, and the easing follows elapsed
 * time. update also computes the depth range from the camera, places the light above the range's
 * centre, and can append four debug lines. computeDepthRange can be called on its own, and
 * setPosition aims the light at a point.
 */
#include "base/DebugText.h"
#include "base/MathHelpers.h"
#include "render/Light.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares the vectors one axis at a time, so a failure names the axis.
void expectNear(const Vec3& a, const Vec3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(LightTest, ExtentEasesTowardsItsGoal) {
    TLight light;
    // The checks below show that setGoalExtent keeps the previous goal, 37.5, as the saved one and
    // aims at kCloseExtent, which the swap shows to be 22.5.
    light.setGoalExtent(TLight::kCloseExtent);
    EXPECT_FLOAT_EQ(light.getSavedGoalExtent(), 37.5f);
    CCamera camera;
    light.update(1.0f / 60, camera, 0.9f, nullptr);
    // Starting at 37.5 and keeping 0.9 of the gap for one sixtieth of a second gives 22.5 + 15 ×
    // 0.9 = 36.
    EXPECT_NEAR(light.getExtent(), 36.0f, 1e-4f);
    light.swapGoalExtents();
    EXPECT_FLOAT_EQ(light.getGoalExtent(), 37.5f);
    EXPECT_FLOAT_EQ(light.getSavedGoalExtent(), 22.5f);
}

// The shadows' reach settles with the view by time: a slow machine's twenty
// frames a second take it as far in a second as sixty do.
TEST(LightTest, ExtentEasesAlikeAtAnyFrameRate) {
    struct Row {
        const char* fault;
        int framesASecond;
    };
    const Row rows[] = {{"twenty frames a second", 20},
                        {"thirty frames a second", 30},
                        {"sixty frames a second", 60}};
    // A sixtieth of a second keeps 0.9 of the way: a second keeps 0.9^60.
    const float afterASecond = 22.5f + 15.0f * std::pow(0.9f, 60.0f);
    // A tenth of a second is six sixtieths, so the extent is 22.5 + 15 × 0.9^6 ≈ 30.47.
    const float afterATenth = 22.5f + 15.0f * std::pow(0.9f, 6.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        TLight light;
        light.setGoalExtent(TLight::kCloseExtent);
        CCamera camera;
        const float dt = 1.0f / static_cast<float>(row.framesASecond);
        // framesASecond / 10 frames make a tenth of a second: 2 at 20, 3 at 30, 6 at 60.
        for (int i = 0; i < row.framesASecond / 10; ++i) {
            light.update(dt, camera, 0.9f, nullptr);
        }
        EXPECT_NEAR(light.getExtent(), afterATenth, 0.01f);
        // Counting on from the first loop's frames makes the two loops together last exactly one
        // second.
        for (int i = row.framesASecond / 10; i < row.framesASecond; ++i) {
            light.update(dt, camera, 0.9f, nullptr);
        }
        EXPECT_NEAR(light.getExtent(), afterASecond, 0.01f);
    }
}

TEST(LightTest, DepthRangeOfAKnownCamera) {
    struct Row {
        const char* fault;
        Vec3 eye, target;
        float c1, c2;
        Vec3 centre;
        float width, height;
    };
    // With the pi/4 view and aspect 1 set below, each expected width is 2 × distance × half.
    const float half = std::tan(kPi / 8);  // half the view at distance 1
    const float down = 30 * kPi / 180;
    const Vec3 downForward = directionFromYawPitch(0, -down);
    // Each row's height is twice its centre distance: 67.5, 56.25 and 75. The steep row puts the
    // centre 37.5 along its downward view.
    const Row rows[] = {
        // Horizontal: D = 0.6 x 37.5 + 0.75 x 0.4 x 37.5 = 33.75.
        {"horizontal, far target", Vec3(0, 2, 0), Vec3(0, 2, 20), 0, 1, Vec3(0, 2, 33.75f),
         2 * 33.75f * half, 2 * 33.75f},
        // Half the target distance: D = 22.5 + (0.375) x 15 = 28.125.
        {"horizontal, near target", Vec3(0, 2, 0), Vec3(0, 2, 8.75f), 0, 0.5f, Vec3(0, 2, 28.125f),
         2 * 28.125f * half, 2 * 28.125f},
        {"looking down steeply, far target", Vec3(0, 40, 0), Vec3(0, 40, 0) + 20.0f * downForward,
         1, 1, Vec3(0, 40, 0) + 37.5f * downForward, 2 * 37.5f * half, 75},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fault);
        CCamera camera;
        // Every row uses a pi/4 field of view, aspect 1, near 0.1 and far 2000.
        camera.setProjection(kPi / 4, 1.0f, 0.1f, 2000.0f);
        camera.lookAt(row.eye, row.target);
        TLight light;
        TLight::DepthRange range = light.computeDepthRange(camera, nullptr);
        EXPECT_NEAR(range.c1, row.c1, 1e-4f);
        EXPECT_NEAR(range.c2, row.c2, 1e-4f);
        expectNear(range.centre, row.centre, 1e-2f);
        EXPECT_NEAR(range.width, row.width, 1e-2f);
        EXPECT_NEAR(range.height, row.height, 1e-2f);
    }
}

TEST(LightTest, UpdatePlacesTheLightAboveTheCentreAndReportsFourLines) {
    CCamera camera;
    camera.setProjection(kPi / 4, 1.0f, 0.1f, 2000.0f);
    camera.lookAt(Vec3(0, 2, 0), Vec3(0, 2, 20));
    TLight light;
    CDebugText text;
    text.init();
    // The camera matches the first depth-range row, so that row's centre and width apply here.
    light.update(1.0f / 60, camera, 0.9f, &text);
    // One update appends four lines to the top list. The fourth reports the far distance of 30
    // that is checked below.
    EXPECT_EQ(text.getTopCount(), 4);
    EXPECT_NE(text.getTopLine(3).text.find("ZF:30"), std::string::npos);
    // The eye sits straight above the range's centre (0, 2, 33.75), 17.94 higher, and the target
    // is that centre.
    expectNear(light.getEye(), Vec3(0, 2 + 17.94f, 33.75f), 1e-2f);
    expectNear(light.getTarget(), Vec3(0, 2, 33.75f), 1e-2f);
    // getFov is expected to equal the depth range's width, 2 × 33.75 × tan(pi/8).
    EXPECT_NEAR(light.getFov(), 2 * 33.75f * std::tan(kPi / 8), 1e-2f);
    EXPECT_FLOAT_EQ(light.getFar(), 30.0f);
    // Looking down, its up runs along the camera's view.
    EXPECT_GT(vec3Dot(light.getCameraUp(), camera.getForward()), 0.99f);
    light.update(1.0f / 60, camera, 0.9f, &text);
    // The text is not cleared between updates, so the second update brings the count to eight.
    EXPECT_EQ(text.getTopCount(), 8);
}

TEST(LightTest, SetPositionLooksAtThePlayer) {
    TLight light;
    light.setPosition(Vec3(10, 20, 10), Vec3(0, 0, 0));
    // The forward direction runs from eye (10, 20, 10) to the origin, normalised.
    expectNear(light.getForward(), vec3Normalize(Vec3(-10, -20, -10)), 1e-5f);
    // setPosition also sets a viewport 25 wide and a near distance of 1.
    EXPECT_EQ(light.getViewport().width, 25u);
    EXPECT_FLOAT_EQ(light.getNear(), 1.0f);
}
