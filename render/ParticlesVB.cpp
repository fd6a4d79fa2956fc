/*
 * Builds a static, index-drawn buffer of camera-facing quads, one per particle slot, and draws a
 * particle pool through it. setCapacity must run first: it writes each slot's four corners and six
 * indices to the device and sizes the staging array. setParticleShaderParams then sets the camera
 * and time constants and binds the buffer. setupParticleBatches copies the particles into staging,
 * uploads each batch to the shader's particle_data array and draws it.
 */
#include "render/ParticlesVB.h"

#include "platform/Effect.h"
#include "render/Camera.h"
#include "render/ParticlePool.h"
#include "render/Shader.h"

#include <algorithm>
#include <cstring>

bool TParticlesVB::setCapacity(IRenderDevice& device, int count) {
    release();
    capacity_ = std::max(count, 0);
    // A negative count counts as zero. The staging array is sized from the count before the 16-bit
    // limit below is applied, so it always holds at least as many particles as one batch copies.
    staging_.assign(std::size_t(capacity_) * TParticle::kVertexFloats, 0.0f);
    if (capacity_ == 0) {
        return false;
    }
    // 16-bit indices reach 65536 vertices: 16384 quads.
    capacity_ = std::min(capacity_, 16384);
    const auto slots = std::uint32_t(capacity_);
    PARTICLE_VERTEX* vertices = create(slots * 4, true);
    auto indices = std::make_unique<TIndexBuffer>(slots * 6);
    // The quads are written through the pointer create returns. When that pointer is null, the
    // index buffer just made is dropped and nothing is attached.
    if (vertices == nullptr) {
        return false;
    }
    static const float kCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    static const std::uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    std::uint16_t* index = indices->cpuIndices();
    for (std::uint32_t s = 0; s < slots; ++s) {
        for (int c = 0; c < 4; ++c) {
            // z = 2*s is the first float4 of slot s's data, two float4s per particle; slot 3's
            // corners carry 6.
            vertices[s * 4 + c] = PARTICLE_VERTEX{kCorners[c][0], kCorners[c][1], 2.0f * float(s)};
        }
        for (int i = 0; i < 6; ++i) {
            // Slot 2 gets indices 8, 9, 10 and 8, 10, 11: two triangles over its four corners. The
            // last slot's highest index is 65535.
            index[s * 6 + i] = std::uint16_t(s * 4 + kQuad[i]);
        }
    }
    // The upload is tried only when the index buffer was made. The CPU copies are freed and the
    // index buffer is attached either way.
    const bool ok = indices->create(device) && upload(device);
    indices->freeCpuCopy();
    attachIndexBuffer(std::move(indices));
    freeSystemCopy();
    return ok;
}

void setParticleShaderParams(CShader& effect, const ICamera& camera, float gameTime,
                             TParticlesVB& buffer) {
    const Vec3 left = -camera.getRight();
    const Vec3 up = camera.getCameraUp();
    const float leftValues[3] = {left.x, left.y, left.z};
    const float upValues[3] = {up.x, up.y, up.z};
    effect.setFloat3(leftValues, "camera_left");
    effect.setFloat3(upValues, "camera_up");
    effect.setFloat(gameTime, "current_time");
    effect.setMatrix(matrixMultiply(camera.getView(), camera.getProjection()), "view_proj");
    effect.commitChanges();
    buffer.setFVF();
    buffer.bindIndexed();
}

void setupParticleBatches(TParticlesVB& buffer, CShader& effect, const TParticlePool& pool) {
    const int capacity = buffer.getCapacity();
    const std::vector<TParticle>& particles = pool.particles();
    if (capacity <= 0 || particles.empty()) {
        return;
    }
    const bool hasData =
        effect.getEffect() != nullptr && effect.getEffect()->hasParameter("particle_data");
    std::size_t first = 0;
    while (first < particles.size()) {
        // With capacity 1000 and 2500 particles, the batches hold 1000, 1000 and 500.
        const int m = int(std::min<std::size_t>(std::size_t(capacity), particles.size() - first));
        float* staging = buffer.staging();
        for (int i = 0; i < m; ++i) {
            std::memcpy(staging + i * TParticle::kVertexFloats, particles[first + i].vertex,
                        sizeof(particles[first + i].vertex));
        }
        // Without a particle_data parameter the batch is still drawn, with no new constants
        // uploaded.
        if (hasData) {
            effect.setFloatArray(staging, m * TParticle::kVertexFloats, "particle_data");
            effect.commitChanges();
        }
        // Two triangles per particle.
        buffer.drawIndexed(std::uint32_t(2 * m));
        first += std::size_t(m);
    }
}
