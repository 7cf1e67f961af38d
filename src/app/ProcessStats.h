#pragma once
// What the process holds, for the soak's report: resident memory now and at its peak, and
// open file descriptors. Read from /proc; zero where it cannot be read.

#include <cstdint>

struct ProcessStats {
    uint64_t rssBytes = 0;
    uint64_t peakRssBytes = 0;
    int openFiles = 0;
    // Bytes of live heap allocations (HeapBytesInUse).
    uint64_t heapBytes = 0;
};

ProcessStats ReadProcessStats();
