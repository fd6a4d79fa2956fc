#pragma once

// The game's vector, matrix, quaternion and plane types and the matrix
// builders, with the conventions every subsystem relies on:
// - row vectors: a point is transformed as v * M (use transformCoord);
// - a world matrix is rotation then translation: matrixMultiply(R, T);
// - a yaw angle a gives the direction (sin a, 0, cos a); +Z is forward;
// - clip depth runs from 0 (near) to 1 (far);
// - cameras use the right-handed look-at and projections.
//
// Matrix is a glm::mat4 holding the bytes of a row-vector matrix: element
// (row r, column c), counted from 0, is m[r][c], and the translation is the
// last row m[3]. Never multiply Matrix values with glm's operator*: its order
// is the reverse of ours. Use matrixMultiply and transformCoord.
//
// Quat is glm::quat. quatMultiply(a, b) means "rotate by a, then by b".

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Matrix = glm::mat4;

// a x + b y + c z + d = 0
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    Vec3 normal() const { return Vec3(a, b, c); }
};

// Angle constants, single precision.
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = kTwoPi * 0.5f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// --- vectors ---

// Zero for a zero vector (never NaN).
inline Vec3 vec3Normalize(const Vec3& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0.0f ? v / len : Vec3(0.0f);
}
inline float vec3Length(const Vec3& v) {
    return std::sqrt(glm::dot(v, v));
}
inline float vec3Dot(const Vec3& a, const Vec3& b) {
    return glm::dot(a, b);
}
inline Vec3 vec3Cross(const Vec3& a, const Vec3& b) {
    return glm::cross(a, b);
}
inline Vec3 vec3Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

// --- matrices ---

inline Matrix matrixIdentity() {
    return Matrix(1.0f);
}

// "a, then b": the row-vector product a * b.
inline Matrix matrixMultiply(const Matrix& a, const Matrix& b) {
    return b * a;
}

inline Matrix matrixTranslation(float x, float y, float z) {
    Matrix m(1.0f);
    m[3] = Vec4(x, y, z, 1.0f);
    return m;
}
inline Matrix matrixTranslation(const Vec3& p) {
    return matrixTranslation(p.x, p.y, p.z);
}
inline Matrix matrixScaling(float x, float y, float z) {
    Matrix m(1.0f);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
    return m;
}

// Rotations about the axes; matrixRotationY(a) maps +Z to (sin a, 0, cos a).
Matrix matrixRotationX(float angle);
Matrix matrixRotationY(float angle);
Matrix matrixRotationZ(float angle);
Matrix matrixRotationAxis(const Vec3& axis, float angle);
Matrix matrixRotationQuaternion(const Quat& q);
Matrix matrixInverse(const Matrix& m);
Matrix matrixTranspose(const Matrix& m);

// Right-handed view and projections (clip z in [0, 1]).
Matrix matrixLookAtRH(const Vec3& eye, const Vec3& at, const Vec3& up);
Matrix matrixPerspectiveFovRH(float fovY, float aspect, float zNear, float zFar);
Matrix matrixOrthoRH(float width, float height, float zNear, float zFar);
Matrix matrixOrthoOffCenterRH(float left, float right, float bottom, float top, float zNear,
                              float zFar);

// v * M with w = 1, divided by the resulting w.
Vec3 transformCoord(const Vec3& v, const Matrix& m);
// v * M with w = 0 (directions).
Vec3 transformNormal(const Vec3& v, const Matrix& m);
// v * M with w = 1, the full 4-component result.
Vec4 transform(const Vec3& v, const Matrix& m);
inline Vec3 matrixGetTranslation(const Matrix& m) {
    return Vec3(m[3]);
}
// Row r (0..3) of the row-vector matrix: rows 0, 1, 2 are the local X, Y, Z axes.
inline Vec3 matrixRow(const Matrix& m, int r) {
    return Vec3(m[r]);
}

// --- quaternions ---

Quat quatIdentity();
Quat quatRotationAxis(const Vec3& axis, float angle);
// "a, then b".
Quat quatMultiply(const Quat& a, const Quat& b);
// Plain slerp between a and b (the caller picks the path; see slerpShortest).
Quat quatSlerp(const Quat& a, const Quat& b, float t);
Quat quatFromMatrix(const Matrix& m);
// Rotates v by q.
Vec3 quatRotate(const Quat& q, const Vec3& v);

// --- planes ---

Plane planeNormalize(const Plane& p);
Plane planeFromPointNormal(const Vec3& point, const Vec3& normal);
inline float planeDotCoord(const Plane& p, const Vec3& v) {
    return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}
