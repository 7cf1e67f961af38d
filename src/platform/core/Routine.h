#pragma once
// Routines: C++20 coroutines that run across frames on a component.
//
//   Routine ActiveInput(float t) {
//       CanInput = false;
//       co_await WaitForSeconds(t);   // game time; a time scale of 0 holds it
//       CanInput = true;
//   }
//   StartRoutine(ActiveInput(0.5f));
//
// The first step runs at once when the routine is made, up to its first wait. The engine then
// resumes it between Update and animation once its wait is over. A routine stops when its
// component is destroyed or its object is deactivated. Frames come from a pool, so starting
// routines in steady play does not touch the heap.

#include <coroutine>
#include <cstddef>

class Component;

namespace RoutinePool {
void* Allocate(std::size_t size);
void Deallocate(void* p, std::size_t size);
// Gives every size class its first batch of frames (once per process; engines call it when
// made), so the first routine of a kind that only starts in play (a tile's fall, a ragdoll's
// recovery) finds its frame waiting instead of asking the heap.
void Reserve();
}  // namespace RoutinePool

class Routine {
public:
    struct promise_type {
        // Game time at which the routine wants to go on (or the frame, for NextFrame).
        double wakeTime = 0.0;
        long long wakeFrame = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        static void* operator new(std::size_t size) { return RoutinePool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) { RoutinePool::Deallocate(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool done() const { return !m_handle || m_handle.done(); }
    // Hands the coroutine over (the engine's scheduler takes it).
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

private:
    Handle m_handle;
};

// Waits the given seconds of game time; at least until the next frame.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
