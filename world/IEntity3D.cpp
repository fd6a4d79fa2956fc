/*
 * Gives rendered entities their shared activation, shader parameters, placement and
 * catalogue-driven setup. Each service comes from worldServices() and may be null, and a null
 * service's step is skipped. Activation moves the trackers' attached items and the render items in
 * or out, then sets the flag. buildRenderItems and createTrackers are the steps an init runs with
 * a catalogue record. The destructor deactivates before it releases the model and the trackers.
 */
#include "world/IEntity3D.h"

#include "base/MathHelpers.h"
#include "render/MeshManager.h"
#include "render/Renderer.h"
#include "render/VertexBuffer.h"
#include "world/Inventario.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

IEntity3D::IEntity3D() {
    // The world matrix matches the default position and yaw before anything moves the entity.
    updateWorldMatrix();
}

IEntity3D::~IEntity3D() {
    commonDeactivate();
    releaseModelAndTrackers();
}

void IEntity3D::commonActivate() {
    // The early return makes a second call change nothing, as the interface requires.
    if (active) {
        return;
    }
    TWorldServices& services = worldServices();
    if (services.trackers != nullptr) {
        services.trackers->activateAttached(meshTrackers);
    }
    if (services.renderer != nullptr) {
        renderProxy.registerItems(*services.renderer);
    }
    active = true;
}

void IEntity3D::commonDeactivate() {
    if (!active) {
        return;
    }
    TWorldServices& services = worldServices();
    if (services.trackers != nullptr) {
        services.trackers->deactivateAttached(meshTrackers);
    }
    if (services.renderer != nullptr) {
        renderProxy.unregister(*services.renderer);
    }
    active = false;
}

void IEntity3D::addRenderParams(const std::vector<IShaderParam*>& params) {
    // Parameters offered while inactive are dropped, not kept for a later activation.
    if (!active) {
        return;
    }
    for (IShaderParam* param : params) {
        renderProxy.addShaderParam(param);
    }
    // Without a renderer the parameters sit on the proxy and are not refreshed.
    if (CRenderer* renderer = worldServices().renderer) {
        renderProxy.refresh(*renderer);
    }
}

void IEntity3D::clearRenderParams() {
    if (!active) {
        return;
    }
    if (CRenderer* renderer = worldServices().renderer) {
        renderProxy.clearShaderParams(*renderer);
    } else {
        // With no renderer only the items' own parameter lists are emptied.
        renderProxy.clearItemParams();
    }
}

void IEntity3D::setPosition(const Vec3& newPosition) {
    position = newPosition;
    updateWorldMatrix();
}

void IEntity3D::moveForward(float distance) {
    position += directionFromYaw(yaw) * distance;
    updateWorldMatrix();
}

const TEntidadData* IEntity3D::lookUp(const std::string& catalogueName, const std::string& group) {
    CInventario* catalogue = worldServices().catalogue;
    return catalogue != nullptr ? catalogue->get(catalogueName, group) : nullptr;
}

void IEntity3D::buildRenderItems(const TEntidadData& record) {
    name = record.mesh;
    const TRenderItemSources& sources = worldServices().renderSources;
    std::vector<TRenderItem> items;
    IVertexBuffer* buffer = sources.meshes != nullptr && !record.mesh.empty()
                                ? sources.meshes->getMesh(record.mesh)
                                : nullptr;
    // The loop runs zero times with no mesh manager, an empty mesh name or an unknown mesh, which
    // leaves the entity with no items.
    for (int range = 0; buffer != nullptr && range < buffer->rangeCount(); ++range) {
        const TTexturaData* textures = pickRandomTextureSet(record, range);
        TRenderItem item;
        item.init(sources, record.renderKind, this, record.mesh,
                  textures != nullptr ? *textures : TTexturaData(), range, itemModel());
        items.push_back(std::move(item));
    }
    // Items built while registered would never reach the render lists.
    bool wasActive = active;
    // An active entity leaves the lists and comes back once its new items are set.
    commonDeactivate();
    renderProxy.setItems(std::move(items));
    if (wasActive) {
        commonActivate();
    }
}

void IEntity3D::createTrackers(const TEntidadData& record) {
    CTrackerManager* trackers = worldServices().trackers;
    if (trackers != nullptr) {
        // The old trackers go before new ones are made. With no tracker manager the handles are
        // only forgotten.
        trackers->removeTrackers(meshTrackers);
    }
    meshTrackers.clear();
    if (trackers == nullptr) {
        return;
    }
    for (const TTrackerEntry& entry : record.trackers) {
        meshTrackers.push_back(trackers->createTracker(entry, this));
    }
}

void IEntity3D::releaseModelAndTrackers() {
    // The model goes first, then the trackers.
    calModel.reset();
    if (CTrackerManager* trackers = worldServices().trackers) {
        trackers->removeTrackers(meshTrackers);
    }
    meshTrackers.clear();
}
