#pragma once

#include "base/Math.h"

// Angles, directions, distances, plane and line intersections and the
// particle packing shared by every subsystem. Angles are radians; a yaw a is
// the direction (sin a, 0, cos a) in the XZ plane.

// --- angles and directions ---

Vec3 directionFromYaw(float yaw);
// atan2(x, z)
float yawFromDirection(const Vec3& v);
// atan2(y, length of (x, z))
float pitchFromDirection(const Vec3& v);
Vec3 directionFromYawPitch(float yaw, float pitch);
void yawPitchFromDirection(const Vec3& v, float& yaw, float& pitch);
// to - from, brought into [-pi, pi] by one correction of 2 pi at most (so a
// difference beyond 3 pi stays outside the range).
float angleDifference(float from, float to);
// 1 for x > 0, 0 for x == 0 (also -0), -1 otherwise.
float sign(float x);
// Slerp from a to b along the shorter arc (b negated when a . b < 0).
Quat slerpShortest(const Quat& a, const Quat& b, float t);
// Rotation of q, then the translation p.
Matrix matrixFromRotationTranslation(const Quat& q, const Vec3& p);

// --- distances (the XZ forms ignore y) ---

float distance(const Vec3& a, const Vec3& b);
float distanceXZ(const Vec3& a, const Vec3& b);
float manhattanDistance(const Vec3& a, const Vec3& b);
float manhattanDistanceXZ(const Vec3& a, const Vec3& b);
// (b.z - o.z)(a.x - o.x) - (a.z - o.z)(b.x - o.x): which side of the line o-a
// the point b lies on.
float crossXZ(const Vec3& o, const Vec3& a, const Vec3& b);
// Distance on XZ from p to its projection on the segment a-b; 0 when the
// projection falls beyond either end (callers read 0 as "not beside the
// segment"). A segment of zero length gives the distance to a.
float distancePointSegmentXZ(const Vec3& a, const Vec3& b, const Vec3& p);

// --- planes and lines ---

// 1 and the common point in out, or 0 when two of the planes are parallel.
int intersectThreePlanes(const Plane& p0, const Plane& p1, const Plane& p2, Vec3& out);
// The line point + t dir against the plane: 0 when parallel (out untouched),
// 1 when t >= 0, 2 when the hit lies behind the point (t < 0).
int intersectPlaneLine(const Plane& plane, const Vec3& point, const Vec3& dir, Vec3& out);

// --- packing for the particle shaders ---

// The integer part of a * 255 plus b, with b kept below 1 so the integer part
// carries a and the fraction b (a and b in [0, 1]).
float packPair(float a, float b);
void packRanges(const float in[4], float out[2]);
