#pragma once

// The managers an entity reaches while it initialises, activates and
// animates itself: the renderer its items go to, the tracker manager, the
// catalogue, the bounding radii and the model caches. The game fills the
// one instance at start-up; a test fills it for its own objects and puts
// the previous values back (TScopedWorldServices). A service left null
// makes the entity skip that part of its work (an entity built without a
// renderer flips its active flag but registers nothing).

#include "render/RenderItem.h"
#include "world/IEntity.h"

#include <functional>
#include <memory>
#include <string>

class CBoundingSphereTable;
class CInventario;
class CRenderer;
class CRigidAnimCache;
class CSkeletalModelCache;
class CTrackerManager;

struct TWorldServices {
    CRenderer* renderer = nullptr;
    CTrackerManager* trackers = nullptr;
    CInventario* catalogue = nullptr;
    CBoundingSphereTable* boundingSpheres = nullptr;
    CSkeletalModelCache* skeletalModels = nullptr;
    CRigidAnimCache* rigidAnims = nullptr;
    // Effect, textures and meshes the render items are built from.
    TRenderItemSources renderSources;
    // Builds a started, inactive effect for a catalogue record of category
    // 0; unset, such records build nothing.
    std::function<std::unique_ptr<IEntity>(const std::string& name)> createEffect;
};

TWorldServices& worldServices();

// Installs services for its lifetime and restores the previous ones.
class TScopedWorldServices {
public:
    explicit TScopedWorldServices(const TWorldServices& services) : saved_(worldServices()) {
        worldServices() = services;
    }
    ~TScopedWorldServices() { worldServices() = saved_; }
    TScopedWorldServices(const TScopedWorldServices&) = delete;
    TScopedWorldServices& operator=(const TScopedWorldServices&) = delete;

private:
    TWorldServices saved_;
};
