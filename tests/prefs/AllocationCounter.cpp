#include "PrefsTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global allocator of the test program to count allocations; kept in its own
// file so the compiler never sees these next to the code whose allocations they count.
namespace {
std::atomic<long> allocations{0};
}

long prefs::test::AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
