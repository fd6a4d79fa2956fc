#pragma once

// An entity with render items, trackers and, for animated ones, a Cal3D
// model. It is the owner its render items point at, so the renderer reads
// its world matrix and bounding sphere. Destroying an entity that is still
// active takes its items out of the render lists first, so the renderer
// never holds an item whose owner is gone.

#include "render/IRenderOwner.h"
#include "render/RenderProxy.h"
#include "world/AnimationSet.h"
#include "world/IEntity.h"

#include <cstdint>
#include <string>
#include <vector>

struct TEntidadData;

class IEntity3D : public IEntity, public IRenderOwner {
public:
    // What a blow that does no harm returns: alive.
    static constexpr int kUnharmed = 1;

    IEntity3D();
    ~IEntity3D() override;

    void addRenderParams(const std::vector<IShaderParam*>& params) override;
    void clearRenderParams() override;

    virtual float getSpeed() const { return 0.0f; }
    // source points at the world position the hit came from; what a hit
    // does is each character's business. Both return the life left, and
    // 0 or less means the blow killed (the player's melee pays a bullet for
    // it), so an entity that takes no harm answers 1.
    virtual int hit(int /*damage*/, const Vec3* /*source*/) { return kUnharmed; }
    virtual int receiveDamage(int /*damage*/) { return kUnharmed; }
    virtual void debugHook() {}

    void setPosition(const Vec3& newPosition);
    // Along the heading (sin yaw, 0, cos yaw).
    void moveForward(float distance);
    // name := the record's mesh name; the items of the record's mesh, one
    // per sub-mesh, each with a texture set of its submaterial.
    void buildRenderItems(const TEntidadData& record);
    // Replaces the entity's trackers by those the record asks for.
    void createTrackers(const TEntidadData& record);
    void releaseModelAndTrackers();

    // IRenderOwner
    const Matrix& getWorldMatrix() const override { return world; }
    Vec3 getBoundingCentre() const override { return position; }
    float getBoundingRadius() const override { return boundingRadius; }

    std::vector<std::uint32_t> meshTrackers;
    TCalModelPtr calModel;
    TRenderProxy renderProxy;
    // The mesh name of the catalogue record (bounding radii are found by it).
    std::string name;

protected:
    // The shared activation bodies: trackers' attached items and render
    // items in or out of the lists, then the flag. Idempotent.
    void commonActivate();
    void commonDeactivate();
    // Looks the record up through the world's catalogue; null when there is
    // no catalogue or no such record.
    static const TEntidadData* lookUp(const std::string& catalogueName, const std::string& group);
    // The animation set the render items of a skinned entity draw with.
    virtual const CAnimationSet* itemModel() const { return nullptr; }
};
