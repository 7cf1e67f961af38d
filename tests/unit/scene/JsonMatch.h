#pragma once
// Compares JSON the way a designer reads it: numbers within float precision, objects by the
// keys of `expected` only (a record written back carries its untouched fields too).

#include <cmath>
#include <nlohmann/json.hpp>

inline bool JsonMatches(const nlohmann::json& expected, const nlohmann::json& actual) {
    if (expected.is_number() && actual.is_number()) {
        const double e = expected.get<double>(), a = actual.get<double>();
        return std::fabs(e - a) <= 1e-4 * std::fmax(1.0, std::fabs(e));
    }
    if (expected.is_array()) {
        if (!actual.is_array() || actual.size() != expected.size()) return false;
        for (size_t i = 0; i < expected.size(); ++i)
            if (!JsonMatches(expected[i], actual[i])) return false;
        return true;
    }
    if (expected.is_object()) {
        if (!actual.is_object()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            if (!actual.contains(it.key()) || !JsonMatches(it.value(), actual[it.key()]))
                return false;
        return true;
    }
    return expected == actual;
}
