#pragma once

#include "base/Math.h"

// What the passes read of the entity that owns a render item: where it is,
// the sphere it is culled by and, for skinned items, its skinning palette.
class IRenderOwner {
public:
    virtual ~IRenderOwner() = default;
    virtual const Matrix& getWorldMatrix() const = 0;
    virtual Vec3 getBoundingCentre() const = 0;
    virtual float getBoundingRadius() const = 0;
    // The world-space bone matrices of a skinned owner ("bones"); count 0 and
    // null for owners without a skeleton.
    virtual const Matrix* getSkinningMatrices(int& count) const {
        count = 0;
        return nullptr;
    }
};
