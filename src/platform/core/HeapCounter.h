#pragma once
// Counts heap allocations made through operator new in this program, so the headless runner
// and the tests can prove that steady play allocates nothing.

#include <cstdint>

// Allocations since the program started.
uint64_t HeapAllocationCount();

// Bytes the C allocator holds for the program's live allocations (0 where it cannot say): a
// long run that keeps this flat frees what it takes, whatever its resident memory does.
uint64_t HeapBytesInUse();
