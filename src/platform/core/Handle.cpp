/*
 * Hands out slots for live objects and recycles them, most recently freed first. After the object
 * in slot 3, generation 1, is gone, the next one there gets generation 2, so the old id no longer
 * matches.
 */
#include "core/Handle.h"

namespace core {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
    thread_local std::vector<Slot> slots;
    return slots;
}

std::vector<uint32_t>& HandleTable::FreeList() {
    thread_local std::vector<uint32_t> free;
    return free;
}

ObjectId HandleTable::Register(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void HandleTable::Unregister(ObjectId id) {
    auto& slots = Slots();
    if (id.generation == 0 || id.index >= slots.size()) return;
    Slot& slot = slots[id.index];
    // A stale or repeated id stops here, which keeps a slot from entering the free list twice.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // On wrap-around 0 is skipped, as it marks an empty id.
    if (++slot.generation == 0) slot.generation = 1;
    FreeList().push_back(id.index);
}

size_t HandleTable::LiveCount() { return Slots().size() - FreeList().size(); }

} // namespace core
