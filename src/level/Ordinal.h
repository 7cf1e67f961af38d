#pragma once
// Places as a player reads them: 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th ... 21st, 22nd.

#include <algorithm>
#include <cstdio>
#include <string_view>

// The suffix of place `n` (>= 1): "st", "nd", "rd" or "th".
inline std::string_view OrdinalSuffix(int n) {
    const int tens = (n / 10) % 10;
    if (tens == 1) return "th";
    switch (n % 10) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// Writes "7th" into `buf` (no heap); returns the characters written, 0 for a place below 1.
inline int WriteOrdinal(char* buf, size_t size, int n) {
    if (n < 1 || size == 0) return 0;
    const std::string_view s = OrdinalSuffix(n);
    const int w = std::snprintf(buf, size, "%d%.*s", n, static_cast<int>(s.size()), s.data());
    return w < 0 ? 0 : std::min(w, static_cast<int>(size) - 1);
}
