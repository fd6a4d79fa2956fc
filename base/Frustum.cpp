#include "base/Frustum.h"

namespace {

Plane planeFrom(const Vec4& v) {
    return planeNormalize(Plane{v.x, v.y, v.z, v.w});
}

}  // namespace

void CFrustum::update() {
    if (view_ == nullptr || projection_ == nullptr) {
        return;
    }
    setFromMatrix(matrixMultiply(*view_, *projection_));
}

void CFrustum::setFromMatrix(const Matrix& m) {
    // Column j of the row-vector matrix: what a point's clip coordinate j is
    // made of. Clip x, y in [-w, w] and z in [0, w] bound the view volume.
    auto column = [&m](int j) { return Vec4(m[0][j], m[1][j], m[2][j], m[3][j]); };
    Vec4 c1 = column(0);
    Vec4 c2 = column(1);
    Vec4 c3 = column(2);
    Vec4 c4 = column(3);
    planes_[kLeft] = planeFrom(c4 + c1);
    planes_[kRight] = planeFrom(c4 - c1);
    planes_[kTop] = planeFrom(c4 - c2);
    planes_[kBottom] = planeFrom(c4 + c2);
    planes_[kNear] = planeFrom(c3);
    planes_[kFar] = planeFrom(c4 - c3);
}

bool CFrustum::isSphereVisible(const Vec3& center, float radius) const {
    for (const Plane& plane : planes_) {
        if (planeDotCoord(plane, center) + radius <= 0.0f) {
            return false;
        }
    }
    return true;
}
