#pragma once
// A small keyframed float curve for tuning tables (speed against slope angle, ...): cubic
// Hermite between keys with each key's tangents, holding the first and last key's value
// outside them. Scene data: {"keys": [{"time": -90, "value": 1.5}, {"time": 0, "value": 1}]}.

#include <vector>

struct FloatKey {
    // Position on the curve's axis (whatever the curve maps from), increasing key to key.
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per unit of time) arriving at and leaving the key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

struct FloatCurve {
    std::vector<FloatKey> keys;

    // The value at `t`; 0 for a curve without keys.
    float Evaluate(float t) const;
};
