#pragma once

#include "base/Math.h"

// The six planes of a camera's view volume, for sphere culling. A camera owns
// one and points it at its own view and projection matrices; update() must
// run after either changes. Planes face inwards and are normalised, in the
// order left, right, top, bottom, near, far.
class CFrustum {
public:
    enum PlaneIndex { kLeft = 0, kRight, kTop, kBottom, kNear, kFar, kPlaneCount };

    CFrustum() = default;
    // The matrices must outlive the frustum (they are a camera's own members).
    CFrustum(const Matrix* view, const Matrix* projection) : view_(view), projection_(projection) {}

    // Planes from view x projection; does nothing while either matrix is unset.
    void update();
    // Planes from a combined view-projection matrix.
    void setFromMatrix(const Matrix& viewProjection);

    // False as soon as the sphere lies on the outer side of a plane or just
    // touches it from outside (signed distance + radius <= 0).
    bool isSphereVisible(const Vec3& center, float radius) const;

    const Plane& getPlane(int index) const { return planes_[index]; }

private:
    const Matrix* view_ = nullptr;
    const Matrix* projection_ = nullptr;
    Plane planes_[kPlaneCount];
};
