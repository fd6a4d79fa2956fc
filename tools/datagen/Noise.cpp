/*
 * Seeded, platform-independent randomness: CRandom steps a 64-bit xorshift state and scrambles it
 * to 32 bits, hash2 maps lattice points straight to [0, 1), and valueNoise blends those hashes
 * between lattice corners, which fractalNoise stacks into octaves.
 */
#include "tools/datagen/Noise.h"

#include <cmath>

namespace datagen {

std::uint32_t CRandom::next() {
    m_state ^= m_state >> 12;
    m_state ^= m_state << 25;
    m_state ^= m_state >> 27;
    return static_cast<std::uint32_t>((m_state * 0x2545F4914F6CDD1Dull) >> 32);
}

float CRandom::unit() {
    // Keeps the top 24 bits, which a float holds exactly, and scales them by 2^-24, so the largest
    // result is 1 - 2^-24 and never 1.
    return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

float hash2(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

namespace {

int wrap(int v, int period) {
    // C++ % keeps the dividend's sign, so -1 % 4 is -1; adding the period turns it into 3.
    const int m = v % period;
    return m < 0 ? m + period : m;
}

float smooth(float t) {
    // Smoothstep has zero slope at 0 and 1, so neighbouring cells join without creases.
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float valueNoise(float x, float y, int period, std::uint32_t seed) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const float tx = smooth(x - fx);
    const float ty = smooth(y - fy);
    // Wrapping the corner indices makes the last cell blend back into cell 0, which is what lets
    // the result tile.
    const int xa = wrap(x0, period), xb = wrap(x0 + 1, period);
    const int ya = wrap(y0, period), yb = wrap(y0 + 1, period);
    const float a = hash2(xa, ya, seed), b = hash2(xb, ya, seed);
    const float c = hash2(xa, yb, seed), d = hash2(xb, yb, seed);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int period, int octaves, std::uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * valueNoise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u);
        total += amplitude;
        x *= 2.0f;
        y *= 2.0f;
        period *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}

}  // namespace datagen
