#include "core/Sequence.h"

#include <new>

namespace core::detail {

namespace {

// Under the address sanitizer every frame goes to the heap, so that a use after a sequence ended
// is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Frames are kept per thread in size classes of 64 bytes up to 1 KiB, at most 256 a class (the
// most sequences a level has running at once is far below); larger frames, and frames beyond
// that, come from and go back to the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 16;
constexpr unsigned kKeepPerClass = 256;

struct FreeFrameBlock {
    FreeFrameBlock* next;
};

// Plain thread-local data: it stays readable while the thread ends, when a frame may still be
// freed after the pool has been emptied (a world destroyed at exit).
thread_local FreeFrameBlock* freeLists[kClasses];
thread_local unsigned freeCounts[kClasses];
thread_local bool poolClosed = false;

struct PoolCloser {
    ~PoolCloser() {
        poolClosed = true;
        for (std::size_t c = 0; c < kClasses; ++c)
            while (FreeFrameBlock* block = freeLists[c]) {
                freeLists[c] = block->next;
                ::operator delete(block);
            }
    }
};

// Empties the pool when the thread ends; made before the first frame enters the pool.
void EnsureCloser() noexcept {
    thread_local PoolCloser closer;
    (void)closer;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }

} // namespace

void* AllocateFrame(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || poolClosed) return ::operator new(size);
    if (FreeFrameBlock* block = freeLists[c]) {
        freeLists[c] = block->next;
        --freeCounts[c];
        return block;
    }
    return ::operator new((c + 1) * kGranule);
}

void FreeFrame(void* frame, std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (!kPooled || c >= kClasses || poolClosed || freeCounts[c] >= kKeepPerClass) {
        ::operator delete(frame);
        return;
    }
    EnsureCloser();
    auto* block = static_cast<FreeFrameBlock*>(frame);
    block->next = freeLists[c];
    freeLists[c] = block;
    ++freeCounts[c];
}

} // namespace core::detail
