/*
 * Wraps glm behind the engine's row-vector math names. The matrix builders return glm's result
 * unchanged, relying on the layout note below. The quaternion and plane helpers add operand
 * ordering and handling of degenerate input.
 */
#include "base/Math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

// glm's builders produce column-vector matrices. Stored column-major, their
// bytes are exactly the row-vector matrices of our convention, so they can
// be used as they are.

Matrix matrixRotationX(float angle) {
    return glm::rotate(Matrix(1.0f), angle, Vec3(1.0f, 0.0f, 0.0f));
}
Matrix matrixRotationY(float angle) {
    return glm::rotate(Matrix(1.0f), angle, Vec3(0.0f, 1.0f, 0.0f));
}
Matrix matrixRotationZ(float angle) {
    return glm::rotate(Matrix(1.0f), angle, Vec3(0.0f, 0.0f, 1.0f));
}
Matrix matrixRotationAxis(const Vec3& axis, float angle) {
    Vec3 n = vec3Normalize(axis);
    // When the normalised axis comes out as zero, the identity is returned instead of a rotation.
    if (n == Vec3(0.0f)) {
        return Matrix(1.0f);
    }
    return glm::rotate(Matrix(1.0f), angle, n);
}
Matrix matrixRotationQuaternion(const Quat& q) {
    return glm::mat4_cast(q);
}
Matrix matrixInverse(const Matrix& m) {
    return glm::inverse(m);
}
Matrix matrixTranspose(const Matrix& m) {
    return glm::transpose(m);
}

Matrix matrixLookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    return glm::lookAtRH(eye, at, up);
}
Matrix matrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar) {
    // ZO maps view depth to [0, 1], the clip range the frustum planes assume.
    return glm::perspectiveRH_ZO(fovY, aspect, zNear, zFar);
}
Matrix matrixOrthoRH(float width, float height, float zNear, float zFar) {
    // Centred volume: width 800 gives x from -400 to 400.
    return glm::orthoRH_ZO(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, zNear, zFar);
}
Matrix matrixOrthoOffCenterRH(float left, float right, float bottom, float top, float zNear,
                              float zFar) {
    return glm::orthoRH_ZO(left, right, bottom, top, zNear, zFar);
}

Vec4 transform(const Vec3& v, const Matrix& m) {
    return m * Vec4(v, 1.0f);
}
Vec3 transformCoord(const Vec3& v, const Matrix& m) {
    Vec4 r = m * Vec4(v, 1.0f);
    // Divides by w for a projective result; a zero w returns the undivided xyz.
    return r.w != 0.0f ? Vec3(r) / r.w : Vec3(r);
}
Vec3 transformNormal(const Vec3& v, const Matrix& m) {
    // w = 0 drops the translation, so only rotation and scale apply.
    return Vec3(m * Vec4(v, 0.0f));
}

Quat quatIdentity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}
Quat quatRotationAxis(const Vec3& axis, float angle) {
    Vec3 n = vec3Normalize(axis);
    if (n == Vec3(0.0f)) {
        return quatIdentity();
    }
    return glm::angleAxis(angle, n);
}
Quat quatMultiply(const Quat& a, const Quat& b) {
    // The reversed product applies a first and then b.
    return b * a;
}
Quat quatSlerp(const Quat& a, const Quat& b, float t) {
    // glm::slerp picks the short path itself; mix does not, like D3DX.
    return glm::mix(a, b, t);
}
Quat quatFromMatrix(const Matrix& m) {
    return glm::quat_cast(m);
}
Vec3 quatRotate(const Quat& q, const Vec3& v) {
    return q * v;
}

Plane planeNormalize(const Plane& p) {
    float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    // A zero-length normal leaves the plane unchanged rather than dividing by zero.
    if (len <= 0.0f) {
        return p;
    }
    return Plane{p.a / len, p.b / len, p.c / len, p.d / len};
}
Plane planeFromPointNormal(const Vec3& point, const Vec3& normal) {
    // d = -point·normal puts the point on the plane: for normal (0,1,0) and point (0,5,0), d = -5.
    return Plane{normal.x, normal.y, normal.z, -glm::dot(point, normal)};
}
