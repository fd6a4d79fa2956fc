#pragma once

// Billboard particles on the device: a static buffer of capacity quads whose
// corners carry, in z, the index of their particle's first float4 in the
// shader's "particle_data" array; a pool is drawn in batches of at most
// capacity particles, one constant upload and one indexed draw each.

#include "render/VertexBuffer.h"

#include <vector>

class CShader;
class ICamera;
class TParticlePool;

class TParticlesVB : public TVertexBuffer<PARTICLE_VERTEX> {
public:
    // Rebuilds the quad buffer and the staging array on the device; false
    // when the device refuses (nothing is drawn then).
    bool setCapacity(IRenderDevice& device, int count);
    int getCapacity() const { return capacity_; }
    float* staging() { return staging_.data(); }

private:
    int capacity_ = 0;
    std::vector<float> staging_;
};

// "camera_left", "camera_up", "current_time" (the running game time) and
// "view_proj", then binds the quad buffer.
void setParticleShaderParams(CShader& effect, const ICamera& camera, float gameTime,
                             TParticlesVB& buffer);
void setupParticleBatches(TParticlesVB& buffer, CShader& effect, const TParticlePool& pool);
