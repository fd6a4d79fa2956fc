/*
 * Key poses become the world matrix directly; position is its translation row divided by w.
 */
#include "world/ModelRigidAnimStatic.h"

TModelRigidAnimStatic::~TModelRigidAnimStatic() {
    deactivate();
    releaseModelAndTrackers();
}

void TModelRigidAnimStatic::setTransform(const Matrix& m) {
    baseMatrix = m;
    world = m;
    position = Vec3(m[3]) / m[3][3];
}
