/*
 * Computes angles, directions, distances, plane and line intersections and shader packing as
 * stateless free functions over Vec3, Quat, Plane and Matrix. directionFromYaw and
 * yawFromDirection share the yaw convention (sin a, 0, cos a), so one inverts the other on the XZ
 * plane. packRanges packs its four inputs through packPair two at a time.
 */
#include "base/MathHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstring>

Vec3 directionFromYaw(float yaw) {
    // Yaw 0 gives +Z (0, 0, 1) and yaw pi/2 gives +X (1, 0, 0).
    return Vec3(std::sin(yaw), 0.0f, std::cos(yaw));
}

float yawFromDirection(const Vec3& v) {
    // The length of v does not matter: (2, 0, 0) and (1, 0, 0) both give pi/2.
    return std::atan2(v.x, v.z);
}

float pitchFromDirection(const Vec3& v) {
    return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z));
}

Vec3 directionFromYawPitch(float yaw, float pitch) {
    float c = std::cos(pitch);
    // Scaling the horizontal part by cos(pitch) keeps the result at unit length for any yaw and
    // pitch.
    return Vec3(std::sin(yaw) * c, std::sin(pitch), std::cos(yaw) * c);
}

void yawPitchFromDirection(const Vec3& v, float& yaw, float& pitch) {
    yaw = yawFromDirection(v);
    pitch = pitchFromDirection(v);
}

float angleDifference(float from, float to) {
    float d = to - from;
    // Example: from 0.1 to 6.2 gives d = 6.1, which is above pi, so the result is 6.1 - 2 pi ≈
    // -0.18, the short way round.
    if (d > kPi) {
        return d - kTwoPi;
    }
    if (d < -kPi) {
        return d + kTwoPi;
    }
    return d;
}

float sign(float x) {
    if (x > 0.0f) {
        return 1.0f;
    }
    if (x == 0.0f) {
        return 0.0f;
    }
    return -1.0f;
}

Quat slerpShortest(const Quat& a, const Quat& b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return quatSlerp(a, dot < 0.0f ? -b : b, t);
}

Matrix matrixFromRotationTranslation(const Quat& q, const Vec3& p) {
    Matrix m = matrixRotationQuaternion(q);
    // Rotation rows 0 to 2 stay as they are; writing row 3 sets the translation, following the
    // Math.h layout.
    m[3] = Vec4(p, 1.0f);
    return m;
}

float distance(const Vec3& a, const Vec3& b) {
    return vec3Length(a - b);
}

float distanceXZ(const Vec3& a, const Vec3& b) {
    float dx = a.x - b.x;
    float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float manhattanDistance(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
}

float manhattanDistanceXZ(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.z - b.z);
}

float crossXZ(const Vec3& o, const Vec3& a, const Vec3& b) {
    // Example: o at the origin, a = (1, 0, 0) and b = (0, 0, 1) give 1 * 1 - 0 * 0 = 1; the
    // opposite side gives a negative value.
    return (b.z - o.z) * (a.x - o.x) - (a.z - o.z) * (b.x - o.x);
}

float distancePointSegmentXZ(const Vec3& a, const Vec3& b, const Vec3& p) {
    float lengthSq = (b.x - a.x) * (b.x - a.x) + (b.z - a.z) * (b.z - a.z);
    if (lengthSq == 0.0f) {
        return distanceXZ(p, a);
    }
    // u is the projection parameter along a-b, 0 at a and 1 at b. Example: a = (0,0,0), b =
    // (2,0,0), p = (1,0,3) gives u = 0.5, closest (1,0,0) and a result of 3.
    float u = ((p.x - a.x) * (b.x - a.x) + (p.z - a.z) * (b.z - a.z)) / lengthSq;
    if (u < 0.0f || u > 1.0f) {
        return 0.0f;
    }
    Vec3 closest = a + u * (b - a);
    return distanceXZ(p, closest);
}

int intersectThreePlanes(const Plane& p0, const Plane& p1, const Plane& p2, Vec3& out) {
    Vec3 n0 = p0.normal();
    Vec3 n1 = p1.normal();
    Vec3 n2 = p2.normal();
    Vec3 c12 = vec3Cross(n1, n2);
    // det is the triple product n0 . (n1 x n2); it is exactly 0 whenever the three normals are
    // linearly dependent.
    float det = vec3Dot(n0, c12);
    if (det == 0.0f) {
        return 0;
    }
    // Cramer's rule written with cross products; dividing by det scales the combination onto the
    // single common point.
    out = (-p0.d * c12 - p1.d * vec3Cross(n2, n0) - p2.d * vec3Cross(n0, n1)) / det;
    return 1;
}

int intersectPlaneLine(const Plane& plane, const Vec3& point, const Vec3& dir, Vec3& out) {
    Vec3 n = plane.normal();
    float den = vec3Dot(n, dir);
    if (den == 0.0f) {
        return 0;
    }
    // point + t dir lies on the plane for this t (negated, or the point found
    // would be the hit mirrored through the line's start).
    float t = -(vec3Dot(n, point) + plane.d) / den;
    out = point + t * dir;
    return t < 0.0f ? 2 : 1;
}

float packPair(float a, float b) {
    if (b >= 1.0f) {
        // Just below 1, so the fraction never carries into a's integer part.
        const std::uint32_t bits = 0x3F7F0069u;
        std::memcpy(&b, &bits, sizeof(b));
    }
    // Example: a = 0.5 and b = 0.25 give floor(127.5) + 0.25 = 127.25.
    return std::floor(a * 255.0f) + b;
}

void packRanges(const float in[4], float out[2]) {
    out[0] = packPair(in[0], in[1]);
    out[1] = packPair(in[2], in[3]);
}
