#include "world/IEntity.h"

#include "base/MathHelpers.h"

void IEntity::updateWorldMatrix() {
    world = matrixMultiply(matrixRotationY(yaw), matrixTranslation(position));
}

void IEntity::setPositionAndDirection(const Vec3& newPosition, const Vec3& direction) {
    setPositionDirectionScale(newPosition, direction, 1.0f);
}

void IEntity::setPositionDirectionScale(const Vec3& newPosition, const Vec3& direction,
                                        float scale) {
    position = newPosition;
    float pitch = 0.0f;
    yawPitchFromDirection(vec3Normalize(direction), yaw, pitch);
    // A positive rotation about X turns +Z downwards; the pitch is positive
    // for a rising direction, so the tilt takes its opposite to point the
    // model's +Z along the direction.
    world = matrixMultiply(
        matrixMultiply(matrixMultiply(matrixScaling(scale, scale, scale), matrixRotationX(-pitch)),
                       matrixRotationY(yaw)),
        matrixTranslation(position));
}
