/*
 * Table tests for helpers built on the Math types. They cover angle wrapping, sign, conversion
 * between yaw/pitch and directions, and distances in 3D and on the XZ plane. They also cover
 * point-to-segment distance and side, plane intersections, shortest-arc slerp, and packing two
 * values into one float. Each row or loop compares the result with a hand-worked value. expectNear
 * compares vectors component by component with a default tolerance of 1e-5.
 */
#include "base/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// A tolerance is needed per component, because rotations and normalizations seldom give exact
// floats.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathHelpersTest, AngleDifferenceMakesOneCorrectionOnly) {
    struct Row {
        float from;
        float to;
        float expected;
    };
    // angleDifference corrects by 2π only once: 0 to 10 gives 10 - 2π ≈ 3.717, which is still
    // above π. -10 to 0 gives the same value, and ±π itself is returned unchanged.
    const Row rows[] = {
        {-3.0f, 3.0f, 6.0f - kTwoPi},
        {3.0f, -3.0f, -6.0f + kTwoPi},
        {0.0f, 10.0f, 10.0f - kTwoPi},
        {0.5f, 1.0f, 0.5f},
        {1.0f, 0.5f, -0.5f},
        {0.0f, kPi, kPi},
        {0.0f, -kPi, -kPi},
        {-10.0f, 0.0f, 10.0f - kTwoPi},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.from << " -> " << r.to);
        EXPECT_NEAR(angleDifference(r.from, r.to), r.expected, 1e-5f);
    }
}

TEST(MathHelpersTest, SignTable) {
    struct Row {
        float x;
        float expected;
    };
    // Only an exact zero, of either sign, gives 0; even ±1e-30 gives ±1, so there is no tolerance
    // band around zero.
    const Row rows[] = {{2.0f, 1.0f},  {1e-30f, 1.0f},   {0.0f, 0.0f},
                        {-0.0f, 0.0f}, {-1e-30f, -1.0f}, {-5.0f, -1.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x);
        EXPECT_EQ(sign(r.x), r.expected);
    }
}

TEST(MathHelpersTest, YawAndPitchRoundTrip) {
    // Yaw turns from +Z towards +X: yaw 0 is (0,0,1) and yaw π/2 is (1,0,0).
    expectNear(directionFromYaw(kHalfPi), Vec3(1, 0, 0));
    expectNear(directionFromYaw(0.0f), Vec3(0, 0, 1));
    const float yaws[] = {-3.0f, -1.0f, 0.0f, 0.7f, 2.5f};
    const float pitches[] = {-1.2f, -0.3f, 0.0f, 0.4f, 1.5f};
    for (float yaw : yaws) {
        // Scaling the direction by 3 shows that yawFromDirection does not need a unit vector.
        EXPECT_NEAR(yawFromDirection(directionFromYaw(yaw) * 3.0f), yaw, 1e-5f);
        for (float pitch : pitches) {
            SCOPED_TRACE(testing::Message() << yaw << " " << pitch);
            Vec3 d = directionFromYawPitch(yaw, pitch);
            EXPECT_NEAR(vec3Length(d), 1.0f, 1e-5f);
            float y = 0.0f;
            float p = 0.0f;
            // The direction is doubled before conversion, so yaw and pitch are recovered from a
            // vector of any length, to within 1e-4.
            yawPitchFromDirection(d * 2.0f, y, p);
            EXPECT_NEAR(y, yaw, 1e-4f);
            EXPECT_NEAR(p, pitch, 1e-4f);
        }
    }
}

TEST(MathHelpersTest, DistanceTable) {
    struct Row {
        Vec3 a;
        Vec3 b;
        float full;
        float xz;
        float manhattan;
        float manhattanXZ;
    };
    // In the second row the differences are dx=3, dy=-200 and dz=4. The full distance uses all
    // three. The XZ form drops y and gives 5. The Manhattan distance is 3+200+4=207, and its XZ
    // form is 3+4=7.
    const Row rows[] = {
        {{0, 0, 0}, {3, 4, 0}, 5.0f, 3.0f, 7.0f, 3.0f},
        {{1, 100, 1}, {4, -100, 5}, std::sqrt(9.0f + 40000.0f + 16.0f), 5.0f, 207.0f, 7.0f},
        {{-1, -2, -3}, {-1, -2, -3}, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        EXPECT_FLOAT_EQ(distance(r.a, r.b), r.full);
        EXPECT_FLOAT_EQ(distanceXZ(r.a, r.b), r.xz);
        EXPECT_FLOAT_EQ(manhattanDistance(r.a, r.b), r.manhattan);
        EXPECT_FLOAT_EQ(manhattanDistanceXZ(r.a, r.b), r.manhattanXZ);
    }
}

TEST(MathHelpersTest, PointSegmentDistanceAndSide) {
    struct Row {
        const char* fault;
        Vec3 a;
        Vec3 b;
        Vec3 p;
        float expected;
    };
    // The segment distance works in XZ and gives 0 past either end rather than the distance to
    // that end: (12,0,3) is 3 from the line yet reads 0. In the last row a and b differ only in y,
    // so they coincide in XZ and the result is the plain XZ distance from offsets 3 and 4, which
    // is 5.
    const Row rows[] = {
        {"beside the middle, height ignored", {0, 0, 0}, {10, 0, 0}, {5, 50, 3}, 3.0f},
        {"beside an end", {0, 0, 0}, {10, 0, 0}, {10, 0, -2}, 2.0f},
        {"beyond the far end is 0", {0, 0, 0}, {10, 0, 0}, {12, 0, 3}, 0.0f},
        {"before the start is 0", {0, 0, 0}, {10, 0, 0}, {-1, 0, 3}, 0.0f},
        {"zero-length segment is the distance to it, not NaN",
         {2, 0, 2},
         {2, 5, 2},
         {5, 0, 6},
         5.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_FLOAT_EQ(distancePointSegmentXZ(r.a, r.b, r.p), r.expected);
    }
    // Looking along +Z from the origin, +X lies on the negative side.
    EXPECT_LT(crossXZ(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)), 0.0f);
    // crossXZ ignores y. (-1,7,3) is on the positive side because of its x alone, and (0,9,5) lies
    // on the line, giving exactly 0.
    EXPECT_GT(crossXZ(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(-1, 7, 3)), 0.0f);
    EXPECT_EQ(crossXZ(Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(0, 9, 5)), 0.0f);
}

TEST(MathHelpersTest, PlaneIntersections) {
    // Starting every component at -1 means the check passes only if the function writes all three.
    Vec3 out(-1.0f);
    // x = 1, y = 2, z = 3 written as a x + b y + c z + d = 0.
    EXPECT_EQ(intersectThreePlanes(Plane{1, 0, 0, -1}, Plane{0, 2, 0, -4}, Plane{0, 0, 1, -3}, out),
              1);
    expectNear(out, Vec3(1, 2, 3));
    // The first two planes are x = 1 and x = -2.5, with parallel normals, so there is no single
    // point and the result is 0.
    EXPECT_EQ(intersectThreePlanes(Plane{1, 0, 0, -1}, Plane{2, 0, 0, 5}, Plane{0, 0, 1, -3}, out),
              0);

    struct Row {
        const char* fault;
        Vec3 point;
        Vec3 dir;
        int result;
        Vec3 hit;
    };
    const Plane ground{0, 1, 0, -2};  // y = 2
    // The function returns 1 for a hit at or ahead of the start along dir, and 2 for a hit behind
    // the start, which is still written to hit. In the slanted row, (0,6,0) + t(1,-2,0) reaches y
    // = 2 at t = 2, giving (2,2,0).
    const Row rows[] = {
        {"hit ahead lies on the plane", {1, 5, 1}, {0, -1, 0}, 1, {1, 2, 1}},
        {"slanted line", {0, 6, 0}, {1, -2, 0}, 1, {2, 2, 0}},
        {"hit behind the start", {1, 5, 1}, {0, 1, 0}, 2, {1, 2, 1}},
        {"start on the plane", {3, 2, 3}, {0, 1, 0}, 1, {3, 2, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        Vec3 hit(99.0f);
        EXPECT_EQ(intersectPlaneLine(ground, r.point, r.dir, hit), r.result);
        expectNear(hit, r.hit);
    }
    Vec3 untouched(7.0f);
    // A direction parallel to the plane gives 0 and leaves the output unchanged.
    EXPECT_EQ(intersectPlaneLine(ground, Vec3(0, 5, 0), Vec3(1, 0, 0), untouched), 0);
    EXPECT_EQ(untouched, Vec3(7.0f));
}

TEST(MathHelpersTest, SlerpTakesTheShortArcAndRotationTranslationOrder) {
    Quat a = quatIdentity();
    Quat b = quatRotationAxis(Vec3(0, 1, 0), 0.4f);
    Vec3 forward(0, 0, 1);
    // -b is the same rotation; the halfway point must still be 0.2, not the
    // long way round.
    for (const Quat& target : {b, -b}) {
        // Halfway from identity to a 0.4 rotation about Y must turn forward by 0.2, whichever sign
        // the target quaternion has.
        Quat half = slerpShortest(a, target, 0.5f);
        expectNear(quatRotate(half, forward), directionFromYaw(0.2f));
    }
    Matrix m =
        matrixFromRotationTranslation(quatRotationAxis(Vec3(0, 1, 0), kHalfPi), Vec3(10, 0, 0));
    // Rotation is applied before translation: forward turns to (1,0,0) and then moves by 10 to
    // (11,0,0). Translating first would give (1,0,-10).
    expectNear(transformCoord(forward, m), Vec3(11, 0, 0));
}

TEST(MathHelpersTest, PackPairKeepsBothValues) {
    // The integer part comes from the first value times 255 (0.5 gives 127, 1 gives 255) and the
    // fraction from the second value. 0.5 and 0.25 stay as they are, but 1 becomes about 0.9961,
    // so the sum stays below 256.
    EXPECT_NEAR(packPair(0.5f, 1.0f), 127.9961f, 1e-4f);
    EXPECT_LT(packPair(1.0f, 1.0f), 256.0f);
    EXPECT_FLOAT_EQ(packPair(1.0f, 0.5f), 255.5f);
    EXPECT_FLOAT_EQ(packPair(0.0f, 0.25f), 0.25f);
    const float in[4] = {0.2f, 0.5f, 1.0f, 2.0f};
    float out[2];
    // in[0] and in[1] pack into out[0], and in[2] and in[3] pack into out[1]. 0.2 and 0.5 give 51
    // + 0.5. A second value of 2 is capped like 1 above, giving 255.9961.
    packRanges(in, out);
    EXPECT_FLOAT_EQ(out[0], 51.5f);
    EXPECT_NEAR(out[1], 255.9961f, 1e-4f);
}
