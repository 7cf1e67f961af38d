#pragma once
// How many seeds the balance tests play: a few in every test run, so the suite stays quick on
// a small machine, and as many as WOBBLE_BALANCE_SEEDS asks for the balance sweep
// (`./dev balance` asks for 20, the figure the levels are tuned against). A sanitised build runs
// about ten times slower: it plays one seed of each level without the quota as a memory check
// of long levels and leaves the balance figures, and the runs with the quota, to the plain build.

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// Seeds 1..BalanceSeeds() are played; at least 1.
inline uint64_t BalanceSeeds() {
    if (kSanitized) return 1;
    if (const char* s = std::getenv("WOBBLE_BALANCE_SEEDS")) {
        const int n = std::atoi(s);
        if (n >= 1) return static_cast<uint64_t>(n);
    }
    return 4;
}
