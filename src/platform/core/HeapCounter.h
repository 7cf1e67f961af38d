#pragma once
// Counts heap allocations made through operator new in this program, so the headless runner
// and the tests can prove that steady play allocates nothing.

#include <cstdint>

// Allocations since the program started.
uint64_t HeapAllocationCount();
