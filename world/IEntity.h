#pragma once

// Root of every actor of the world. It fixes the operations the managers
// call without knowing the concrete class, and the placement every entity
// carries. Entities are built inactive; their owner activates, updates and
// destroys them. Anything that must refer to an entity across frames holds
// an EntityHandle from the entity manager, or registers a forget-hook
// there, never a bare pointer that could outlive it.

#include "base/Math.h"

#include <string>
#include <vector>

class IShaderParam;

class IEntity {
public:
    IEntity() = default;
    virtual ~IEntity() = default;
    IEntity(const IEntity&) = delete;
    IEntity& operator=(const IEntity&) = delete;

    virtual void update(float dt) = 0;
    // Both are idempotent: a second call changes nothing.
    virtual void deactivate() = 0;
    virtual void activate() = 0;
    // Per-object shader parameters on every render item; nothing while
    // inactive. The parameters are shared, never owned by the items.
    virtual void addRenderParams(const std::vector<IShaderParam*>& params) = 0;
    virtual void clearRenderParams() = 0;
    // An empty name takes a random record of the group.
    virtual void initFromCatalogue(const std::string& name, const std::string& group) = 0;

    // world := RotationY(yaw) x Translation(position). Every mover calls it
    // after changing the position or the yaw.
    void updateWorldMatrix();
    // The direction (normalised here) gives the yaw and a pitch; the world
    // matrix tilts the model's +Z up or down by the pitch, then turns it by
    // the yaw, so +Z ends up along the direction.
    void setPositionAndDirection(const Vec3& newPosition, const Vec3& direction);
    void setPositionDirectionScale(const Vec3& newPosition, const Vec3& direction, float scale);

    Matrix world{1.0f};
    Vec3 position{0.0f};
    // Heading about the vertical axis: yaw a faces (sin a, 0, cos a).
    float yaw = 0.0f;
    // True while the render items are in the render lists.
    bool active = false;
    float boundingRadius = 1.0f;
};
