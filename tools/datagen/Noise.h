#pragma once

// Deterministic randomness for the generator: every texture, sound and mesh
// must come out byte-identical on every run and every build, so nothing here
// touches the C runtime's generator or the clock.

#include <cstdint>

namespace datagen {

// xorshift64*: small, fast and the same everywhere.
class CRandom {
public:
    explicit CRandom(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next();
    // Uniform in [0, 1).
    float unit();
    // Uniform in [lo, hi).
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }

private:
    std::uint64_t m_state;
};

// A hash of integer lattice coordinates to [0, 1).
float hash2(int x, int y, std::uint32_t seed);

// Smooth value noise in [0, 1] over a lattice of period `period` (so the
// texture it fills tiles when its size is a multiple of the period).
float valueNoise(float x, float y, int period, std::uint32_t seed);

// Fractal sum of `octaves` value-noise layers, each twice the frequency of the
// previous one; tiles with the base period. Result in [0, 1].
float fractalNoise(float x, float y, int period, int octaves, std::uint32_t seed);

}  // namespace datagen
