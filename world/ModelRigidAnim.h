#pragma once

// A rigid-path object placed by its owner: each key pose applies in the
// frame of the entity's own position and heading, so the owner places it
// again every frame before updating it.

#include "world/IModelRigidAnim.h"

class TModelRigidAnim : public IModelRigidAnim {
public:
    TModelRigidAnim() = default;
    ~TModelRigidAnim() override;

    void setTransform(const Matrix& m) override;
};
