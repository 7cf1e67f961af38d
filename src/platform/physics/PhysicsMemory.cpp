// Bullet's memory. Its broadphase frees and remakes tree nodes whenever a body falls asleep or
// wakes, and contact bookkeeping comes and goes with the pairs: small blocks that would
// reach the heap every few steps. Its per-step lists (island manifolds, pair tables) double
// on a new peak of contacts, which a crowd reaches mid-level. Blocks of up to 4 KiB are
// carved from slabs and kept on free lists, so a running level stops allocating once the
// slabs cover its peak: a list that doubles takes the block another list gave back.
//
// Installed while the program starts, before any Bullet object exists; a block made before
// that (by nothing we know of) is not in a slab and goes back to free().

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace {

constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kClassBytes[] = {64, 128, 256, 512, 1024, 2048, 4096};
constexpr int kClassCount = 7;

struct Slab {
    char* begin;
    char* end;
    int sizeClass;
};

struct Pool {
    std::mutex mutex;
    void* freeList[kClassCount] = {};
    // In address order, so a block finds its slab by a binary search: a world of many
    // thousand objects (many slabs) frees a block as fast as a small one.
    std::vector<Slab> slabs;
    std::atomic<uint64_t> heapAllocations{0};
};

// Never destroyed: Bullet objects may still be freed while the program exits.
Pool& ThePool() {
    static Pool* pool = [] {
        auto* p = new Pool;
        p->slabs.reserve(256);
        return p;
    }();
    return *pool;
}

int ClassOf(size_t size) {
    for (int i = 0; i < kClassCount; ++i)
        if (size <= kClassBytes[i]) return i;
    return -1;
}

void* Allocate(size_t size) {
    Pool& pool = ThePool();
    const int c = ClassOf(size);
    if (c < 0) {
        pool.heapAllocations.fetch_add(1, std::memory_order_relaxed);
        return std::malloc(size);
    }
    std::lock_guard<std::mutex> lock(pool.mutex);
    if (!pool.freeList[c]) {
        pool.heapAllocations.fetch_add(1, std::memory_order_relaxed);
        char* mem = static_cast<char*>(std::malloc(kSlabBytes));
        if (!mem) return nullptr;
        const Slab slab{mem, mem + kSlabBytes, c};
        pool.slabs.insert(std::upper_bound(pool.slabs.begin(), pool.slabs.end(), slab,
                                           [](const Slab& a, const Slab& b) {
                                               return std::less<const char*>()(a.begin, b.begin);
                                           }),
                          slab);
        for (size_t at = 0; at + kClassBytes[c] <= kSlabBytes; at += kClassBytes[c]) {
            void* block = mem + at;
            *static_cast<void**>(block) = pool.freeList[c];
            pool.freeList[c] = block;
        }
    }
    void* block = pool.freeList[c];
    pool.freeList[c] = *static_cast<void**>(block);
    return block;
}

void Release(void* p) {
    if (!p) return;
    Pool& pool = ThePool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        const char* q = static_cast<const char*>(p);
        // The last slab that begins at or before the block.
        auto it = std::upper_bound(
            pool.slabs.begin(), pool.slabs.end(), q,
            [](const char* at, const Slab& s) { return std::less<const char*>()(at, s.begin); });
        if (it != pool.slabs.begin()) {
            const Slab& s = *(it - 1);
            if (!std::less<const char*>()(q, s.begin) && std::less<const char*>()(q, s.end)) {
                *static_cast<void**>(p) = pool.freeList[s.sizeClass];
                pool.freeList[s.sizeClass] = p;
                return;
            }
        }
    }
    std::free(p);
}

[[maybe_unused]] const bool g_installed = [] {
    btAlignedAllocSetCustom(&Allocate, &Release);
    return true;
}();

}  // namespace

uint64_t LibraryHeapAllocations() {
    return ThePool().heapAllocations.load(std::memory_order_relaxed);
}
