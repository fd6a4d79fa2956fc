#pragma once

#include <cstdint>

// The game's one random sequence: a 15-bit linear congruential generator
// (x = x * 214013 + 2531011, output bits 16..30 of x) that starts from seed 1
// and is never reseeded by the game, so a run's draws depend only on their
// order. Not thread-safe; the game draws from the main thread only.

constexpr int kRandomMax = 32767;

// Restarts the sequence (tests; the game never calls it).
void randomSeed(std::uint32_t seed);
// The next raw draw, 0 to kRandomMax.
int randomNext();
// min + (max - min) * draw / 32767: both ends reachable.
float randomFloat(float min, float max);
// draw mod (max - min + 1) + min, both ends included; min when max < min.
int randomInt(int min, int max);
