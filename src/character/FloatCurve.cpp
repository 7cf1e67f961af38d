/*
 * Interpolates a keyed curve: Evaluate holds the end keys' values outside the range, then finds
 * the segment around `t` and blends its two keys by their values and slopes.
 */
#include "character/FloatCurve.h"

#include <cstddef>

#include "platform/scene/Reflect.h"

WOBBLE_RECORD(FloatKey) {
    WOBBLE_FIELD(time);
    WOBBLE_FIELD(value);
    WOBBLE_FIELD(inTangent);
    WOBBLE_FIELD(outTangent);
}

WOBBLE_RECORD(FloatCurve) {
    WOBBLE_FIELD(keys);
}

float FloatCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const FloatKey& a = keys[i - 1];
        const FloatKey& b = keys[i];
        if (t > b.time) continue;
        const float span = b.time - a.time;
        // Keys at the same time: a step, taking the later key's value.
        if (span <= 0.0f) return b.value;
        // Position within the segment, 0 to 1. Between keys (0, 1) and (90, 0) with flat tangents,
        // t = 30 gives u = 0.333 and h00 = 0.741, so the result is 0.741.
        const float u = (t - a.time) / span;
        const float u2 = u * u;
        const float u3 = u2 * u;
        const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
        const float h10 = u3 - 2.0f * u2 + u;
        const float h01 = -2.0f * u3 + 3.0f * u2;
        const float h11 = u3 - u2;
        // Tangents are slopes per unit of time; `span` turns them into slopes per unit of `u`.
        return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
    }
    return keys.back().value;
}
