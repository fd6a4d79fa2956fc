#pragma once

#include <algorithm>

class ICamera;
class CShader;
class TParticlesVB;

// A part of the screen in fractions of its size, (0, 0) top left to (1, 1)
// bottom right; empty until something grows it.
struct TScreenBounds {
    float left = 1.0f;
    float top = 1.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool empty() const { return right <= left || bottom <= top; }
    void grow(float x, float y) {
        left = std::max(0.0f, std::min(left, x));
        top = std::max(0.0f, std::min(top, y));
        right = std::min(1.0f, std::max(right, x));
        bottom = std::min(1.0f, std::max(bottom, y));
    }
    void growWhole() { *this = TScreenBounds{0.0f, 0.0f, 1.0f, 1.0f}; }
};

// A pool of billboard particles that registers itself with the renderer:
// aged once per frame, drawn in the accumulation pass.
class IParticlePool {
public:
    virtual ~IParticlePool() = default;
    // Returns the live particle count.
    virtual int update(float dt) = 0;
    // Drops every live particle.
    virtual void reset() = 0;
    // Grows the bounds over the screen that the live particles may cover in
    // the camera's view (a pool that cannot tell grows them to the whole).
    virtual void growScreenBounds(const ICamera&, TScreenBounds& bounds) const {
        bounds.growWhole();
    }
    // Whether any live particle may cover part of the rectangle of the screen
    // (fractions, top left to bottom right) in the camera's view; a pool that
    // cannot tell says yes.
    virtual bool mayCover(const ICamera&, const TScreenBounds&) const { return true; }
    // Valid only inside the particle pass: the technique is begun, the
    // pass-wide parameters are set and the buffer's quads are bound.
    virtual void render(CShader& effect, TParticlesVB& buffer) = 0;
};
