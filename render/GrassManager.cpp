#include "render/GrassManager.h"

#include "base/Log.h"
#include "platform/Effect.h"
#include "render/Camera.h"
#include "render/MeshManager.h"
#include "render/Shader.h"
#include "render/TextureManager.h"
#include "render/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <functional>

void CGrassManager::build(const std::vector<TGrassPatchData>& patches,
                          const std::string& meshFolder, CShader& effect, CTextureManager& textures,
                          CMeshManager& meshes, bool complete) {
    groups_.clear();
    active_.clear();
    complete_ = complete;
    const unsigned technique = effect.getTechniqueIndex(kTechnique);
    for (const TGrassPatchData& patch : patches) {
        groups_[patch.idGrupo] =
            TBatch{patch.idGrupo, technique, textures.getTexture(patch.textura),
                   meshes.getMesh(meshFolder + patch.mesh)};
    }
}

void CGrassManager::enableGroup(int id) {
    auto group = groups_.find(id);
    if (group == groups_.end()) {
        if (complete_) {
            LOG_WARNING("render", "grass: no group %d", id);
        }
        return;
    }
    const bool active = std::any_of(active_.begin(), active_.end(),
                                    [id](const TBatch& batch) { return batch.id == id; });
    if (!active) {
        active_.push_back(group->second);
    }
}

void CGrassManager::enableGroupRange(int first, int last) {
    applyToRange(first, last, &CGrassManager::enableGroup);
}

void CGrassManager::disableGroup(int id) {
    auto it = std::find_if(active_.begin(), active_.end(),
                           [id](const TBatch& batch) { return batch.id == id; });
    if (it != active_.end()) {
        active_.erase(it);
    }
}

void CGrassManager::disableGroupRange(int first, int last) {
    applyToRange(first, last, &CGrassManager::disableGroup);
}

void CGrassManager::applyToRange(int first, int last, void (CGrassManager::*apply)(int)) {
    // Only the groups that exist are walked: a script's range may reach the
    // top of the int range.
    bool any = false;
    if (first <= last) {
        for (auto it = groups_.lower_bound(first); it != groups_.end() && it->first <= last; ++it) {
            (this->*apply)(it->first);
            any = true;
        }
    }
    if (!any && complete_) {
        LOG_WARNING("render", "grass: no group from %d to %d", first, last);
    }
}

namespace {

// How far the effect may move a blade of the patch: it sways by
// "grass_sway" times the blade's height above its root, on both
// horizontal axes, and no blade is taller than the patch's sphere is wide.
float swayReach(CShader& effect, const IVertexBuffer::TBounds& bounds) {
    const CEffect* fx = effect.getEffect();
    const std::vector<float> sway =
        fx != nullptr ? fx->getFloats("grass_sway") : std::vector<float>{};
    const float amount = sway.empty() ? 0.0f : std::abs(sway[0]);
    return amount * 2.0f * bounds.radius * 1.41422f;
}

}  // namespace

void CGrassManager::render(CShader& effect, const ICamera* camera) {
    if (active_.empty()) {
        return;
    }
    std::sort(active_.begin(), active_.end(), [](const TBatch& a, const TBatch& b) {
        if (a.texture != b.texture) {
            return std::less<const TTexture*>()(a.texture, b.texture);
        }
        return std::less<IVertexBuffer*>()(a.mesh, b.mesh);
    });
    const TTexture* bound = nullptr;
    for (const TBatch& batch : active_) {
        // A texture that failed to load (logged when it was asked for) draws
        // nothing: the effect would keep the diffuse texture it drew last.
        if (batch.texture == nullptr || !batch.texture->handle.valid() || batch.mesh == nullptr) {
            continue;
        }
        // Patches lie in world coordinates.
        const IVertexBuffer::TBounds& bounds = batch.mesh->rangeBounds(0);
        if (camera != nullptr && bounds.known() &&
            !camera->getFrustum().isSphereVisible(bounds.centre,
                                                  bounds.radius + swayReach(effect, bounds))) {
            continue;
        }
        if (bound == nullptr) {
            effect.beginTechnique(batch.technique);
        }
        if (batch.texture != bound) {
            effect.setTexture(batch.texture->handle, "DiffuseTexture");
            effect.commitChanges();
            bound = batch.texture;
        }
        batch.mesh->bindIndexed();
        batch.mesh->setFVF();
        batch.mesh->drawSubset(0);
    }
}
