#pragma once

#include "base/Math.h"

// Where the level's render settings go besides the effect parameters: the
// light's position, the renderer's z-prepass flag and the glow's blur. The
// renderer implements it and wires the light and the glow behind it.
class IRenderSettingsSink {
public:
    virtual ~IRenderSettingsSink() = default;
    // The light then looks from there at the player.
    virtual void setLightPosition(const Vec3& position) = 0;
    virtual void setZPrepass(bool enabled) = 0;
    virtual void setGlowBlur(float amount) = 0;
};
