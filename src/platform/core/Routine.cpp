#include "platform/core/Routine.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace RoutinePool {
namespace {
// Size classes of coroutine frames. Freed frames go on a free list and are handed out again,
// so routines started in steady play reuse memory instead of asking the heap. The heap is
// asked for frames a batch at a time: a crowd starting routines together (a bar sweeping
// twenty characters at once) reaches a new peak seldom, not at every routine.
constexpr std::array<std::size_t, 6> kClasses{128, 256, 512, 1024, 2048, 4096};
constexpr std::size_t kBatchFrames = 32;
struct FreeNode {
    FreeNode* next;
};
std::array<FreeNode*, kClasses.size()> g_free{};

int ClassOf(std::size_t size) {
    for (size_t i = 0; i < kClasses.size(); ++i)
        if (size <= kClasses[i]) return static_cast<int>(i);
    return -1;
}

void AddBatch(int c) {
    // Frames of a batch are never given back to the heap: the lists hold at most what the
    // game ever ran at once.
    auto* batch = static_cast<unsigned char*>(::operator new(kClasses[c] * kBatchFrames));
    for (std::size_t i = 0; i < kBatchFrames; ++i) {
        auto* n = reinterpret_cast<FreeNode*>(batch + i * kClasses[c]);
        n->next = g_free[c];
        g_free[c] = n;
    }
}
}  // namespace

void* Allocate(std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) return ::operator new(size);
    if (!g_free[c]) AddBatch(c);
    FreeNode* n = g_free[c];
    g_free[c] = n->next;
    return n;
}

void Reserve() {
    static bool reserved = false;
    if (reserved) return;
    reserved = true;
    // Small frames come in crowds (a jump pulse per bot, overlapping): more of them.
    constexpr std::array<std::size_t, kClasses.size()> kBatches{8, 8, 4, 2, 1, 1};
    for (size_t c = 0; c < kClasses.size(); ++c)
        for (std::size_t b = 0; b < kBatches[c]; ++b) AddBatch(static_cast<int>(c));
}

void Deallocate(void* p, std::size_t size) {
    const int c = ClassOf(size);
    if (c < 0) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = g_free[c];
    g_free[c] = n;
}

}  // namespace RoutinePool

void Routine::promise_type::unhandled_exception() {
    // Game code raises no errors of its own; an exception escaping a routine is a bug.
    std::fprintf(stderr, "routine: unhandled exception\n");
    std::terminate();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    const Engine::Clock& c = Engine::Current().clock();
    h.promise().wakeTime = c.time + static_cast<double>(seconds);
    h.promise().wakeFrame = c.frameCount + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    const Engine::Clock& c = Engine::Current().clock();
    h.promise().wakeTime = c.time;
    h.promise().wakeFrame = c.frameCount + 1;
}
