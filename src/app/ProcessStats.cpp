/*
 * Takes a snapshot of the process: resident memory from /proc/self/status, live heap from the heap
 * counter, and descriptors by listing /proc/self/fd.
 */
#include "app/ProcessStats.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/core/HeapCounter.h"

namespace {

// "VmRSS:     1234 kB" and "VmHWM: ..." of /proc/self/status.
uint64_t StatusKilobytes(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    uint64_t kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0) {
            // The number follows the key: for "VmRSS:     1234 kB" the scan skips the spaces and
            // gives 1234, which ReadProcessStats turns into 1263616 bytes.
            unsigned long long v = 0;
            if (std::sscanf(line + n, " %llu", &v) == 1) kb = v;
            break;
        }
    std::fclose(f);
    return kb;
}

}  // namespace

ProcessStats ReadProcessStats() {
    ProcessStats s;
    s.rssBytes = StatusKilobytes("VmRSS:") * 1024;
    s.peakRssBytes = StatusKilobytes("VmHWM:") * 1024;
    s.heapBytes = HeapBytesInUse();
    // With an error code, a failed open or step ends the loop instead of throwing.
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
         it.increment(ec))
        ++s.openFiles;
    // The listing's own descriptor was open while it counted.
    if (s.openFiles > 0) --s.openFiles;
    return s;
}
