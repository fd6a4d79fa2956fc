#pragma once

// The recipe of one kind of billboard particle and the particle records a
// pool keeps. Times in seconds, sizes in world units, colours RGBA in 0..1.

#include "base/Math.h"

#include <string>

struct TCoreParticle {
    float lifeMin = 0.0f, lifeMax = 1.0f;
    float fadeInFraction = 0.0f;   // fraction of the life where the fade-in ends
    float fadeOutFraction = 1.0f;  // fraction of the life where the fade-out starts
    float rotationSpeedMin = 0.0f, rotationSpeedMax = 0.0f;
    float startSizeMin = 0.0f, startSizeMax = 1.0f;
    float endSizeMin = 0.0f, endSizeMax = 1.0f;
    float gravityMin = 0.0f, gravityMax = 0.0f;  // along +Y
    Vec4 startColorMin{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 startColorMax{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 endColorMin{0.0f, 0.0f, 0.0f, 1.0f};
    Vec4 endColorMax{0.0f, 0.0f, 0.0f, 1.0f};
    std::string name;
};

// The first eight floats are what the shader reads per particle; keep them
// first and contiguous.
struct TParticle {
    static constexpr int kVertexFloats = 8;

    // position x, y, z; size; red+green; blue+alpha; rotation speed; unused
    float vertex[kVertexFloats] = {};
    Vec3 velocity{0.0f};
    Vec3 startPosition{0.0f};
    float life = 0.0f;
    float age = 0.0f;
    float startSize = 0.0f;
    float sizeGrowth = 0.0f;  // per second
    float fadeInEnd = 0.0f;   // seconds of age
    float fadeOutStart = 0.0f;
    float gravity = 0.0f;
    Vec4 startColor{0.0f};
    Vec4 endColor{0.0f};
    Vec4 currentColor{0.0f};
};

// 0..1: rising until fadeInEnd, 1 in between, falling from fadeOutStart to
// the end of the life. A fade-in that ends at age 0 counts as done.
float particleFade(float age, float life, float fadeInEnd, float fadeOutStart);
