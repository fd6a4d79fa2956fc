/*
 * Pins down the conventions of the core Math types. transformCoord applies the left operand of
 * matrixMultiply first, and a rotation about Y turns +Z towards +X. The right-handed look-at with
 * a perspective projection maps depth from near to far onto 0..1. Quaternion multiplication order
 * matches matrix order, and the zero-vector and plane normalization cases are covered.
 */
#include "base/Math.h"

#include <gtest/gtest.h>

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, YawRotationMapsForwardToSinCos) {
    expectNear(transformCoord(Vec3(0, 0, 1), matrixRotationY(kHalfPi)), Vec3(1, 0, 0));
    float a = 0.7f;
    // Forward maps to sin in x and cos in z: at 0.7 it becomes about (0.644, 0, 0.765).
    expectNear(transformNormal(Vec3(0, 0, 1), matrixRotationY(a)),
               Vec3(std::sin(a), 0, std::cos(a)));
}

TEST(MathTest, WorldMatrixIsRotationThenTranslation) {
    Matrix world = matrixMultiply(matrixRotationY(kHalfPi), matrixTranslation(10, 0, 0));
    expectNear(transformCoord(Vec3(0, 0, 1), world), Vec3(11, 0, 0));
    expectNear(matrixGetTranslation(world), Vec3(10, 0, 0));
    expectNear(matrixRow(world, 2), Vec3(1, 0, 0));  // local +Z in world
}

TEST(MathTest, LookAtAndProjectionOfAKnownPoint) {
    // The camera sits at z = 10 looking at the origin, and the projection has near 1 and far 100.
    // So z = 9 lies on the near plane and z = -90 on the far plane.
    Matrix view = matrixLookAtRH(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0));
    Matrix proj = matrixPerspectiveFovRH(kHalfPi, 1.0f, 1.0f, 100.0f);
    Matrix vp = matrixMultiply(view, proj);
    Vec3 target = transformCoord(Vec3(0, 0, 0), vp);
    EXPECT_NEAR(target.x, 0.0f, 1e-5f);
    EXPECT_NEAR(target.y, 0.0f, 1e-5f);
    EXPECT_GT(target.z, 0.0f);
    EXPECT_LT(target.z, 1.0f);
    // Near plane maps to 0, far plane to 1.
    EXPECT_NEAR(transformCoord(Vec3(0, 0, 9), vp).z, 0.0f, 1e-5f);
    EXPECT_NEAR(transformCoord(Vec3(0, 0, -90), vp).z, 1.0f, 1e-4f);
    // A point to the camera's right lands right of centre.
    EXPECT_GT(transformCoord(Vec3(1, 0, 0), vp).x, 0.0f);
}

TEST(MathTest, QuaternionOrderAndMatrixAgree) {
    Quat yaw = quatRotationAxis(Vec3(0, 1, 0), kHalfPi);
    Quat pitch = quatRotationAxis(Vec3(1, 0, 0), kHalfPi);
    Quat both = quatMultiply(yaw, pitch);  // yaw first, then pitch
    Vec3 v(0, 0, 1);
    expectNear(quatRotate(both, v), quatRotate(pitch, quatRotate(yaw, v)));
    // Multiplying the matrices in the same order as the quaternions gives the same rotation, so
    // either form can be used.
    Matrix m = matrixMultiply(matrixRotationQuaternion(yaw), matrixRotationQuaternion(pitch));
    expectNear(transformNormal(v, m), quatRotate(both, v));
}

TEST(MathTest, NormalizeOfZeroIsZeroAndPlaneNormalizeScalesD) {
    expectNear(vec3Normalize(Vec3(0.0f)), Vec3(0.0f));
    // All four coefficients are divided by the length of the normal: (0,2,0,4), the plane y = -2,
    // becomes (0,1,0,2), the same plane.
    Plane p = planeNormalize(Plane{0, 2, 0, 4});
    EXPECT_FLOAT_EQ(p.b, 1.0f);
    EXPECT_FLOAT_EQ(p.d, 2.0f);
}
