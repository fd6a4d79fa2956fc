#pragma once

// An entity the player can target: it can be highlighted (a rim light and
// an alpha pulse through two per-object shader parameters) and may own a
// hit volume.

#include "render/ShaderParam.h"
#include "world/IEntity3D.h"

#include <memory>

class CObjeto_colision;

class IObject3D : public IEntity3D {
public:
    static constexpr float kHighlightRim = 5.0f;
    static constexpr float kHighlightAlpha = 1.0f;

    IObject3D();
    ~IObject3D() override;

    // On: the phase restarts, the two parameters go onto every item and the
    // trackers' attached items, rim 5 and alpha 1. Off: every per-object
    // parameter of the items (also those added by addRenderParams) goes.
    // Nothing while inactive.
    virtual void setHighlight(bool on);
    virtual bool isHittable() = 0;

    // One step of the highlight pulse; the owner of a highlighted object
    // calls it each frame. Rim 5..10, alpha 0..1.
    void updateHighlight(float dt);
    bool isActiveWithCollision() const { return hitObject != nullptr && active; }

    TShaderParamFLOAT rimMultiplier{"rim_multiplier", 0.0f};
    TShaderParamFLOAT alphaMultiplier{"alpha_multiplier", 0.0f};
    float highlightPhase = 0.0f;
    // Height above the position the player's aim points at.
    float aimHeight = 0.75f;
    std::unique_ptr<CObjeto_colision> hitObject;
};
