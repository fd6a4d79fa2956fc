#include "base/Random.h"

namespace {

std::uint32_t gRandomState = 1;

}  // namespace

void randomSeed(std::uint32_t seed) {
    gRandomState = seed;
}

int randomNext() {
    gRandomState = gRandomState * 214013u + 2531011u;
    return static_cast<int>((gRandomState >> 16) & 0x7FFFu);
}

float randomFloat(float min, float max) {
    return static_cast<float>(min + (max - min) * (randomNext() / 32767.0));
}

int randomInt(int min, int max) {
    if (max < min) {
        return min;
    }
    // In 64 bits: the span of a range as wide as int's overflows int.
    std::int64_t span = static_cast<std::int64_t>(max) - min + 1;
    return static_cast<int>(randomNext() % span + min);
}
