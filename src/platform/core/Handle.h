#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class Object;

// Identity of a live engine object: a slot index and the generation of that slot. Once the
// object is removed the slot's generation moves on, so old ids resolve to nothing.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names an object
    constexpr bool operator==(const ObjectId&) const = default;
};

// The ids of this thread's objects: an object and the world it belongs to live on one thread.
class HandleTable {
public:
    static ObjectId Register(Object* object);
    static void Unregister(ObjectId id);
    static Object* Resolve(ObjectId id) {
        auto& s = Slots();
        if (id.generation == 0 || id.index >= s.size()) return nullptr;
        const Slot& slot = s[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }
    static size_t LiveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static std::vector<Slot>& Slots();
    static std::vector<uint32_t>& FreeList();
};

// Base of everything a handle can refer to (scene objects and components).
class Object {
public:
    Object() : id(HandleTable::Register(this)) {}
    Object(const Object&) : id(HandleTable::Register(this)) {}
    Object& operator=(const Object&) { return *this; } // identity is never copied
    virtual ~Object() { HandleTable::Unregister(id); }
    ObjectId Id() const { return id; }

private:
    ObjectId id;
};

// A checked reference: reads as empty once its object is gone, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id(object ? static_cast<const Object*>(object)->Id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return static_cast<T*>(HandleTable::Resolve(id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
    void Reset() { id = {}; }
    ObjectId Id() const { return id; }

private:
    ObjectId id;
};

} // namespace core
