#pragma once

class CFrustum;
class CShader;
class TParticlesVB;

// A pool of billboard particles that registers itself with the renderer:
// aged once per frame, drawn in the accumulation pass.
class IParticlePool {
public:
    virtual ~IParticlePool() = default;
    // Returns the live particle count.
    virtual int update(float dt) = 0;
    // Drops every live particle.
    virtual void reset() = 0;
    // Whether a live particle may show in the view (a pool that cannot tell
    // says so).
    virtual bool anyInView(const CFrustum&) const { return true; }
    // Valid only inside the particle pass: the technique is begun, the
    // pass-wide parameters are set and the buffer's quads are bound.
    virtual void render(CShader& effect, TParticlesVB& buffer) = 0;
};
