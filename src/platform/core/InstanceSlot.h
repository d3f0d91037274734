#pragma once
#include "core/Handle.h"
#include "core/World.h"

namespace core {

// The registration slot of a scene singleton, kept per world:
//
//     class GameManager : public core::Behaviour<GameManager> {
//     public:
//         static inline core::InstanceSlot<GameManager> Instance;
//
// Callers use it as a checked reference (Get(), ->, a test for a live instance); it reads the
// current world's registration, so two worlds side by side each have their own singletons, and
// it reads as empty once the registered object is gone.
template <class T>
class InstanceSlot {
public:
    T* Get() const {
        const World* world = World::Current();
        const Entry* entry = world ? world->FindLocal<Entry>() : nullptr;
        return entry ? entry->ref.Get() : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    operator Ref<T>() const { return Ref<T>(Get()); }
    ObjectId Id() const {
        T* t = Get();
        return t ? static_cast<const Object*>(t)->Id() : ObjectId{};
    }

    // Registers `object` in the current world (the world whose frame runs its Awake).
    InstanceSlot& operator=(T* object) {
        if (World* world = World::Current()) world->Local<Entry>().ref = Ref<T>(object);
        return *this;
    }
    void Reset() {
        if (World* world = World::Current())
            if (Entry* entry = world->FindLocal<Entry>()) entry->ref.Reset();
    }

private:
    struct Entry {
        Ref<T> ref;
    };
};

} // namespace core
