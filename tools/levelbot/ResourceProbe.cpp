/*
 * Takes one reading of object, handle and memory use, with the played level's own hierarchy
 * subtracted from the world's totals. The heap figure and its label are chosen by the same
 * compile-time switch and must stay in step.
 */
#include "levelbot/ResourceProbe.h"

#include <malloc.h>
#include <sys/resource.h>

#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/World.h"

#if defined(__SANITIZE_ADDRESS__)
#define LEVELBOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEVELBOT_ASAN 1
#endif
#endif

#ifdef LEVELBOT_ASAN
// The sanitizer runtime's count of bytes allocated and not yet freed (quarantine excluded).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace levelbot {

namespace {

void CountHierarchy(const core::GameObject* o, size_t& objects, size_t& handles) {
    ++objects;
    // One handle for the object itself and one per component: an object with three components and
    // a child with two add 2 objects and 7 handles.
    handles += 1 + o->GetComponents<core::Component>().size();
    for (const core::GameObject* child : o->children()) CountHierarchy(child, objects, handles);
}

} // namespace

ResourceSample ResourceProbe::Take(const core::World& world, const core::GameObject* level) {
    ResourceSample s;
    if (level) CountHierarchy(level, s.levelObjects, s.levelHandles);
    const size_t objects = world.ObjectCount(), handles = core::HandleTable::LiveCount();
    // The counts are unsigned, so a plain subtraction below zero would wrap to a huge number.
    s.objects = objects > s.levelObjects ? objects - s.levelObjects : 0;
    s.handles = handles > s.levelHandles ? handles - s.levelHandles : 0;
    s.heapBytes = HeapBytes();
    s.maxRssKb = MaxRssKb();
    return s;
}

size_t ResourceProbe::HeapBytes() {
#ifdef LEVELBOT_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps directly are counted in hblkhd, not in uordblks.
    return info.uordblks + info.hblkhd;
#endif
}

long ResourceProbe::MaxRssKb() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;
}

const char* ResourceProbe::HeapSource() {
#ifdef LEVELBOT_ASAN
    return "address sanitizer allocator";
#else
    return "mallinfo2";
#endif
}

} // namespace levelbot
