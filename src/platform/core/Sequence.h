#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace core {

namespace detail {
// Coroutine frames of timed sequences; see Sequence.cpp.
void* AllocateFrame(std::size_t size);
void FreeFrame(void* frame, std::size_t size) noexcept;
} // namespace detail

// A timed sequence is a C++20 coroutine returning Sequence:
//   Sequence StopMoving() { co_await WaitForSeconds(0.15f); ...; co_await NextFrame(); }
// started with Component::StartCoroutine. It runs at once up to its first wait; the runtime
// resumes it after Update in the first frame whose clock has passed the wait's end.
enum class WaitKind { None, GameTime, RealTime, NextFrame };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;        // clock value at which the wait ends
    uint64_t afterFrame = 0; // never resumes in the frame the wait began
};

class Sequence {
public:
    struct promise_type {
        WaitState wait;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Levels start sequences every few seconds; their frames come from a small pool so that
        // a steady frame does not reach the heap.
        static void* operator new(std::size_t size) { return detail::AllocateFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

// Identifies a started sequence so it can be stopped; 0 names nothing.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

namespace detail {
double GameClock();
double RealClock();
uint64_t FrameCount();
} // namespace detail

// Waits in game time: at time scale 0 it never ends until the scale rises again.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {WaitKind::GameTime, detail::GameClock() + seconds, detail::FrameCount()};
    }
    void await_resume() const noexcept {}
};

// Waits in real (unscaled) time.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {WaitKind::RealTime, detail::RealClock() + seconds, detail::FrameCount()};
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's sequence pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = {WaitKind::NextFrame, 0, detail::FrameCount()};
    }
    void await_resume() const noexcept {}
};

} // namespace core
