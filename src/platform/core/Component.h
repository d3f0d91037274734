#pragma once
#include <memory>
#include <type_traits>

#include "core/Handle.h"
#include "core/Sequence.h"

namespace core {

class GameObject;
class CloneMap;
struct Collision2D;
class Collider2D;

// Base of every behaviour on a scene object. The hooks run in this order over a component's
// life: Awake (once, when its object first exists in an active hierarchy), OnEnable (every
// activation, the first included), Start (once, at the start of the frame after creation, before
// its first Update), Update (every frame), OnDisable, OnDestroy (at the end of the frame in which
// its object was destroyed). A component whose object is marked for destruction gets no further
// callbacks apart from OnDisable and OnDestroy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D*) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // A deep copy of this component's fields; the runtime resets the copy's lifecycle state.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called on a copy made by Instantiate, after the whole hierarchy has been copied, so that
    // references into the copied hierarchy can be pointed at the copies.
    virtual void RemapReferences(const CloneMap&) {}

    GameObject* gameObject() const { return owner; }
    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsMarkedForRemoval() const { return removed; }

    // Timed sequences: a sequence belongs to this component and ends when its object is
    // destroyed. The body runs at once up to its first wait.
    SequenceHandle StartCoroutine(Sequence sequence);
    void StopCoroutine(SequenceHandle handle);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran without a matching OnDisable
    bool wantsUpdate = false;
    bool removed = false; // DestroyComponent was called: gone at the end of the frame
    int updateSlot = -1;
};

// Behaviour<T> gives a component its copy operation; derive components from it:
//   class Knife : public core::Behaviour<Knife> { ... };
template <class T, class Base = Component>
class Behaviour : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<T>(static_cast<const T&>(*this));
    }
};

// True when T overrides Update (so idle components cost the frame nothing).
template <class T>
constexpr bool OverridesUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;

} // namespace core
