#pragma once
// The game's random numbers: one seeded generator per engine, so a headless run is a pure
// function of scene, seed and input. The generator is our own (PCG32) so a seed gives the
// same numbers on every compiler and standard library.

#include <cstdint>

#include "platform/core/Math.h"

class Rng {
public:
    explicit Rng(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1).
    double NextDouble();

private:
    uint64_t m_state = 0;
    uint64_t m_inc = 0;
};

namespace Random {

// Reseeds the current engine's generator.
void InitState(uint64_t seed);
// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive]; both ends can come up.
float Range(float minInclusive, float maxInclusive);
// Float in [0, 1].
float Value();
// A point inside (or on) the unit sphere, uniform by volume.
Vector3 InsideUnitSphere();
// A point inside the unit circle.
Vector2 InsideUnitCircle();

}  // namespace Random
