#pragma once

// A rigid-path object whose key poses are world matrices: scenery that moves
// along its animation (the level's rigid objects, the train's pieces).

#include "world/IModelRigidAnim.h"

class TModelRigidAnimStatic : public IModelRigidAnim {
public:
    TModelRigidAnimStatic() = default;
    ~TModelRigidAnimStatic() override;

    void setTransform(const Matrix& m) override;
};
