#include "world/IndicadorSuelo.h"

#include "render/Renderer.h"
#include "render/TextureManager.h"
#include "world/Inventario.h"
#include "world/WorldServices.h"

#include <cmath>

TIndicadorSuelo::~TIndicadorSuelo() {
    deactivate();
    frames.clear();
}

void TIndicadorSuelo::activate() {
    if (active) {
        return;
    }
    if (CRenderer* renderer = worldServices().renderer) {
        renderProxy.registerItems(*renderer);
    }
    active = true;
}

void TIndicadorSuelo::deactivate() {
    if (!active) {
        return;
    }
    if (CRenderer* renderer = worldServices().renderer) {
        renderProxy.unregister(*renderer);
    }
    active = false;
}

void TIndicadorSuelo::initFromCatalogue(const std::string& catalogueName,
                                        const std::string& group) {
    const TEntidadData* record = lookUp(catalogueName, group);
    if (record == nullptr) {
        return;
    }
    buildRenderItems(*record);
    frames.clear();
    CTextureManager* textures = worldServices().renderSources.textures;
    if (textures == nullptr) {
        return;
    }
    const TTexturaData* set = pickRandomTextureSet(*record, 0);
    frames.push_back(set != nullptr ? textures->getTexture(set->diffuse) : nullptr);
    frames.push_back(textures->getTexture(kSecondFrame));
    frames.push_back(textures->getTexture(kThirdFrame));
}

void TIndicadorSuelo::update(float dt) {
    frameTimer += dt;
    pulsePhase += dt;
    if (frameTimer > frameInterval) {
        frameTimer = 0.0f;
        ++frameIndex;
        if (frameIndex >= static_cast<int>(frames.size())) {
            frameIndex = 0;
        }
        if (!frames.empty()) {
            const TTexture* frame = frames[static_cast<std::size_t>(frameIndex)];
            // The proxy's own item too, so a later registration shows it.
            if (!renderProxy.items.empty()) {
                renderProxy.items[0].diffuse = frame;
            }
            if (CRenderer* renderer = worldServices().renderer; renderer != nullptr && active) {
                std::vector<TRenderItem*> registered;
                renderProxy.getItems(*renderer, registered);
                if (!registered.empty()) {
                    registered[0]->diffuse = frame;
                }
            }
        }
    }
    yaw += dt * spinSpeed;
    updateWorldMatrix();
    pulseValue = std::sin(pulsePhase);
    const float s = pulseValue + baseScale;
    world = matrixMultiply(matrixScaling(s, 1.0f, s), world);
    position = Vec3(world[3]) / world[3][3];
}
