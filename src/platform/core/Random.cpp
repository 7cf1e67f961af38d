/*
 * Implements the seeded generator and the Random functions that draw from the current engine's
 * instance. Draws advance one shared state, so adding, removing or reordering calls changes the
 * numbers that follow.
 */
#include "platform/core/Random.h"

#include "platform/core/Engine.h"

void Rng::Seed(uint64_t seed) {
    // PCG32 initialisation (O'Neill): the stream is fixed, the seed picks the state.
    m_state = 0;
    // The increment must be odd for the state to run through its full period of 2^64.
    m_inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    NextU32();
    m_state += seed;
    NextU32();
}

uint32_t Rng::NextU32() {
    const uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The left shift is (32 - rot) modulo 32; the mask turns the undefined shift by 32 at rot 0
    // into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

double Rng::NextDouble() {
    return NextU32() * (1.0 / 4294967296.0);
}

namespace Random {
namespace {
Rng& G() {
    return Engine::Current().rng();
}
}  // namespace

void InitState(uint64_t seed) {
    G().Seed(seed);
}

int Range(int minInclusive, int maxExclusive) {
    // An empty range returns without drawing, so it leaves the sequence untouched.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can exceed an int. For a span of 10, a draw of 2^31 yields an
    // offset of 5.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift keeps it unbiased enough for game use and identical everywhere.
    const uint64_t r = (static_cast<uint64_t>(G().NextU32()) * span) >> 32u;
    return static_cast<int>(minInclusive + static_cast<int64_t>(r));
}

float Range(float minInclusive, float maxInclusive) {
    // Divide by 2^32 - 1 so both ends are reachable.
    const double t = G().NextU32() / 4294967295.0;
    return static_cast<float>(minInclusive +
                              (static_cast<double>(maxInclusive) - minInclusive) * t);
}

float Value() {
    return Range(0.0f, 1.0f);
}

Vector3 InsideUnitSphere() {
    // Points outside the sphere are thrown away and redrawn, which keeps the density even but
    // makes the number of draws vary.
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 InsideUnitCircle() {
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace Random
