#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace geom::detail {

// Hands out memory for the nodes of one short-lived container and frees it all at once when the
// arena goes: the sweep's status set inserts and erases a node per edge, and a heap call per node
// cost more than the rest of the sweep. Freed nodes are not reused.
class NodeArena {
public:
    explicit NodeArena(std::size_t firstBlock) : next_(firstBlock < 256 ? 256 : firstBlock) {}
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;

    void* Allocate(std::size_t bytes, std::size_t align) {
        std::size_t at = (used_ + align - 1) / align * align;
        if (blocks_.empty() || at + bytes > size_) {
            size_ = bytes + align > next_ ? bytes + align : next_;
            next_ = size_ * 2;
            blocks_.push_back(std::make_unique<std::byte[]>(size_));
            at = 0;
            // A fresh block starts aligned for anything new[] returns; finer alignment is all a
            // node needs.
        }
        used_ = at + bytes;
        return blocks_.back().get() + at;
    }

private:
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t size_ = 0, used_ = 0, next_;
};

// A standard allocator over a NodeArena, for node-based containers.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    NodeArena* arena;

    explicit ArenaAllocator(NodeArena& a) : arena(&a) {}
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>& other) : arena(other.arena) {}

    T* allocate(std::size_t n) { return static_cast<T*>(arena->Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T*, std::size_t) {}

    template <class U>
    bool operator==(const ArenaAllocator<U>& other) const { return arena == other.arena; }
};

} // namespace geom::detail
