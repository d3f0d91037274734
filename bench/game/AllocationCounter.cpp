// The replaced global allocation functions of the probe executable: malloc underneath, and a
// count of every call made while counting is on.
#include "AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so an operator new that runs during static initialization, before main,
// already finds valid values here.
std::atomic<bool> counting{false};
std::atomic<uint64_t> calls{0};
// Sums the sizes as callers asked for them, before a zero is raised to one or a size is rounded up
// to its alignment.
std::atomic<uint64_t> bytes{0};

// Shared by every operator new below. An alignment of 0 stands for the forms without one and leads
// to malloc.
void* Allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    if (counting.load(std::memory_order_relaxed)) {
        calls.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(size, std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would pass for a failed allocation and throw below.
    if (size == 0) size = 1;
    void* p = nullptr;
    // For example, size 40 at alignment 32 takes the other branch and asks for (40 + 31) / 32 * 32
    // = 64 bytes.
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else {
        // aligned_alloc wants a size that is a multiple of the alignment.
        p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    // The nothrow forms are noexcept, so an exception leaving here would end the program; they
    // hand the null back instead.
    if (!p && !nothrow) throw std::bad_alloc();
    return p;
}

} // namespace

namespace AllocationCounter {

// The figures are cleared before the switch goes on; the other way round, calls counted in between
// would be lost.
void Start() {
    calls.store(0);
    bytes.store(0);
    counting.store(true);
}

// Switches counting off before reading, and leaves the figures in place until the next Start
// clears them.
Figures Stop() {
    counting.store(false);
    return {calls.load(), bytes.load()};
}

} // namespace AllocationCounter

void* operator new(std::size_t size) { return Allocate(size, 0, false); }
void* operator new[](std::size_t size) { return Allocate(size, 0, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new(std::size_t size, std::align_val_t a) { return Allocate(size, std::size_t(a), false); }
void* operator new[](std::size_t size, std::align_val_t a) { return Allocate(size, std::size_t(a), false); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(size, std::size_t(a), true); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return Allocate(size, std::size_t(a), true); }

// Every delete form ends in free, which takes memory from malloc and aligned_alloc alike, so the
// size and alignment arguments can be ignored. Frees are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
