#pragma once
#include <cstddef>

namespace core {
class GameObject;
class World;
} // namespace core

namespace levelbot {

// What the soak watches for growth, taken at the same point of every level.
// Object counts leave out the level being played (its copy of the template, its items and
// pieces): levels differ in size, and what must not grow is everything around them.
struct ResourceSample {
    size_t objects = 0;   // scene objects of the world (World::ObjectCount) outside the level
    size_t handles = 0;   // live engine objects (HandleTable::LiveCount) outside the level
    size_t levelObjects = 0; // the level's own objects and handles, left out above
    size_t levelHandles = 0;
    size_t heapBytes = 0; // bytes the program holds on the heap now
    long maxRssKb = 0;    // peak resident memory so far
};

class ResourceProbe {
public:
    // `level`: the root of the level being played, or null.
    static ResourceSample Take(const core::World& world, const core::GameObject* level);
    // Heap bytes in use: the sanitizer allocator's count under the address sanitizer (its
    // quarantine keeps freed blocks that the C library would count as free), mallinfo2 otherwise.
    static size_t HeapBytes();
    static long MaxRssKb();
    // "address sanitizer" or "malloc", for the report.
    static const char* HeapSource();
};

} // namespace levelbot
