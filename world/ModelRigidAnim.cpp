/*
 * The world matrix is the rebuilt pose combined with the owner's matrix; position is its
 * homogeneous translation.
 */
#include "world/ModelRigidAnim.h"

TModelRigidAnim::~TModelRigidAnim() {
    deactivate();
    releaseModelAndTrackers();
}

void TModelRigidAnim::setTransform(const Matrix& m) {
    baseMatrix = m;
    updateWorldMatrix();
    world = matrixMultiply(m, world);
    position = Vec3(world[3]) / world[3][3];
}
