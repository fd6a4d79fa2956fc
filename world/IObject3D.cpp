/*
 * Turns an entity's targeting highlight on and off and animates it. setHighlight attaches the rim
 * and alpha shader parameters to the entity's render items and its trackers' items, or strips
 * them. updateHighlight moves both values along a sine each frame.
 */
#include "world/IObject3D.h"

#include "render/Renderer.h"
#include "world/Objeto_colision.h"
#include "world/TrackerManager.h"
#include "world/WorldServices.h"

#include <cmath>

IObject3D::IObject3D() = default;
IObject3D::~IObject3D() = default;

void IObject3D::setHighlight(bool on) {
    // Off is ignored too while inactive, so the parameters stay attached.
    if (!active) {
        return;
    }
    TWorldServices& services = worldServices();
    if (on) {
        highlightPhase = 0.0f;
        renderProxy.addShaderParam(&rimMultiplier);
        renderProxy.addShaderParam(&alphaMultiplier);
        if (services.renderer != nullptr) {
            renderProxy.refresh(*services.renderer);
        }
        if (services.trackers != nullptr) {
            services.trackers->addRenderParams(meshTrackers, {&rimMultiplier, &alphaMultiplier});
        }
        rimMultiplier.value = kHighlightRim;
        alphaMultiplier.value = kHighlightAlpha;
    } else {
        if (services.renderer != nullptr) {
            renderProxy.clearShaderParams(*services.renderer);
        } else {
            renderProxy.clearItemParams();
        }
        if (services.trackers != nullptr) {
            services.trackers->clearRenderParams(meshTrackers);
        }
    }
}

void IObject3D::updateHighlight(float dt) {
    highlightPhase += 3.0f * dt;
    float s = std::sin(highlightPhase);
    // Example: at phase 0, s is 0, giving rim 5 and alpha 0.5. At phase π/2, s is 1, giving rim 10
    // and alpha 1. At 3π/2, s is -1, giving rim 10 and alpha 0.
    rimMultiplier.value = std::fabs(s) * 5.0f + 5.0f;
    alphaMultiplier.value = (s + 1.0f) * 0.5f;
}
