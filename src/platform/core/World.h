#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/System.h"
#include "core/Time.h"

namespace core {

// Maps originals to their copies during Instantiate.
class CloneMap {
public:
    GameObject* Copy(const GameObject* original) const;
    Component* Copy(const Component* original) const;
    template <class T>
    T* CopyOf(const T* original) const { return static_cast<T*>(Copy(static_cast<const Component*>(original))); }
    // A reference into the copied hierarchy points at the copy; others stay as they are.
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        T* target = ref.Get();
        if (!target) return ref;
        if constexpr (std::is_base_of_v<GameObject, T>) {
            GameObject* c = Copy(target);
            return c ? Ref<T>(static_cast<T*>(c)) : ref;
        } else {
            Component* c = Copy(static_cast<const Component*>(target));
            return c ? Ref<T>(static_cast<T*>(c)) : ref;
        }
    }

private:
    friend class World;
    Object* Find(const Object* original) const;
    void Add(const Object* original, Object* copy) { pairs.emplace_back(original, copy); }
    void Seal(); // sorts the pairs once the hierarchy is copied, for the lookups that follow

    // Original -> copy, sorted by original once sealed. A flat list: a piece is one object with
    // a handful of components, and a cut makes hundreds of them in one frame.
    std::vector<std::pair<const Object*, Object*>> pairs;
    std::vector<Component*> copiedComponents;
};

namespace detail {
// A small number per type, the same in every world: where a world keeps its state of that type.
int NextLocalSlot();
template <class T>
int LocalSlot() {
    static const int slot = NextLocalSlot();
    return slot;
}
struct LocalBase {
    virtual ~LocalBase() = default;
};
template <class T>
struct LocalOf final : LocalBase {
    T value{};
};
template <class T>
struct ServiceSlot {
    T* service = nullptr;
};
template <class T>
struct SystemCache {
    T* system = nullptr;
    uint64_t version = 0;
};
} // namespace detail

// The scene runtime: owns the scene objects, runs the frame, loads scenes by build index.
//
// A World is one running app, and everything the app would otherwise keep process-wide lives in
// it: its clocks and time scale, its random numbers, its frame-rate target, its services (the
// systems it runs, and the preference store, haptics and link opener installed in it) and the
// state of its platform seams (Local<T>: cameras, water particles, the physics layer matrix, the
// registered singletons of the game). Two worlds side by side share nothing; each is stepped on
// the thread that made it, and the world a thread stepped or made last is its Current(), whatever
// order worlds are destroyed in.
class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // The clocks of this world (the Time facade reads the current world's).
    TimeState& clock() { return timeState; }
    const TimeState& clock() const { return timeState; }
    // This world's random number state (the Random facade draws from the current world's).
    uint64_t* randomState() { return randomBits; }
    // Frames per second the app asks for; -1: the platform's default.
    int targetFrameRate = -1;

    // World-local state: one T per world, value-initialized on first use and destroyed with the
    // world, after its objects, in the reverse order of first use.
    template <class T>
    T& Local() {
        const auto slot = static_cast<size_t>(detail::LocalSlot<T>());
        if (locals.size() <= slot) locals.resize(slot + 1);
        if (!locals[slot]) {
            locals[slot] = std::make_unique<detail::LocalOf<T>>();
            localOrder.push_back(slot);
        }
        return static_cast<detail::LocalOf<T>*>(locals[slot].get())->value;
    }
    // The world's T if it was ever made, else null.
    template <class T>
    T* FindLocal() const {
        const auto slot = static_cast<size_t>(detail::LocalSlot<T>());
        if (slot >= locals.size() || !locals[slot]) return nullptr;
        return &static_cast<detail::LocalOf<T>*>(locals[slot].get())->value;
    }
    // A service installed in this world (the preference store, haptics, the link opener); the
    // installer keeps it alive and removes it (nullptr) before it goes.
    template <class T>
    void SetService(T* service) { Local<detail::ServiceSlot<T>>().service = service; }
    template <class T>
    T* Service() const {
        const auto* slot = FindLocal<detail::ServiceSlot<T>>();
        return slot ? slot->service : nullptr;
    }
    // The first registered system that is a T (physics, audio, the ad SDK, push), or null.
    template <class T>
    T* FindSystem() {
        auto& cache = Local<detail::SystemCache<T>>();
        if (cache.version != systemsVersion) {
            cache.system = nullptr;
            for (System* s : systems)
                if (auto* t = dynamic_cast<T*>(s)) {
                    cache.system = t;
                    break;
                }
            cache.version = systemsVersion;
        }
        return cache.system;
    }

    // Objects
    GameObject* CreateObject(std::string_view name, GameObject* parent = nullptr);
    // Deep copy of a hierarchy with every component's fields. `configure` runs on the copy before
    // any of its components wakes (a slicer gives a piece its outline there).
    GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr,
                            const std::function<void(GameObject*)>& configure = {});
    void Destroy(GameObject* object);
    // Removes one component at the end of the frame; it gets no further callbacks but
    // OnDisable and OnDestroy.
    void DestroyComponent(Component* component);
    void DontDestroyOnLoad(GameObject* object);
    GameObject* Find(std::string_view name) const; // active objects only, depth first
    const std::vector<GameObject*>& Roots() const { return roots; }
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachObject([&](GameObject* o) {
            if (!found && o->activeInHierarchy() && !o->IsMarkedForDestroy()) found = o->GetComponent<T>();
        });
        return found;
    }
    void ForEachObject(const std::function<void(GameObject*)>& visit) const;
    size_t ObjectCount() const;

    // Scenes
    void RegisterScene(int buildIndex, SceneBuilder builder);
    void LoadScene(int buildIndex); // takes effect at the next frame boundary
    int ActiveSceneIndex() const { return activeScene; }
    bool IsSceneLoadPending() const { return pendingScene >= 0; }

    // Frames. `frameSeconds` is the real time the frame took; game time advances by it times
    // the time scale.
    void Step(float frameSeconds);
    void RunFrames(int count, float frameSeconds = 1.0f / 60.0f);
    void RunFor(float realSeconds, float frameSeconds = 1.0f / 60.0f);

    // Services
    void AddSystem(System* system);
    void RemoveSystem(System* system);
    bool HasSystem(const System* system) const;

    // Input: queued events are delivered in the frame's input phase.
    void PushTouch(TouchEvent event) { touchQueue.push_back(event); }
    // Ends the touch in progress without its action (OnTouchCancelled); the finger's further
    // moves and its release go nowhere. Queued touches of this frame are left as they are.
    void CancelTouch();
    void AddTouchHandler(TouchHandler* handler);
    void RemoveTouchHandler(TouchHandler* handler);

    // Application events, forwarded to every component and system.
    void SetApplicationPaused(bool paused);
    void Quit();
    bool IsQuitRequested() const { return quitRequested; }
    void RequestQuit() { quitRequested = true; }

    // Sequences (used by Component)
    SequenceHandle StartSequence(Component* owner, Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopSequencesOf(const Component* owner);
    size_t RunningSequenceCount() const;

private:
    friend class GameObject;
    friend class Component;

    class Entered;
    struct RunningSequence {
        Sequence::Handle handle;
        Ref<Component> owner;
        uint64_t id = 0;
        bool cancelled = false;
        bool running = false;
    };

    void WakeHierarchy(GameObject* object);
    // An object made or given a component while waking is deferred, and the deferred ones woken.
    void DeferWake(GameObject* object);
    void WakeDeferred();
    void WakeComponent(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void QueueStart(Component* c);
    void RegisterUpdate(Component* c);
    void UnregisterUpdate(Component* c);
    void MarkForDestroy(GameObject* object);
    void FlushDestroyed();
    void DestroyNow(GameObject* object);
    void ApplySceneLoad();
    void RunStarts();
    void DeliverInput();
    void RunUpdates();
    void ResumeSequences();
    void Compact();
    void DetachFromParent(GameObject* object);
    GameObject* CloneRecursive(const GameObject* original, CloneMap& map);
    void ForEachComponent(const std::function<void(Component*)>& visit) const;
    void ForEachSystem(const std::function<void(System*)>& call);

    static thread_local World* current;

    TimeState timeState;
    uint64_t randomBits[4] = {};
    std::vector<std::unique_ptr<detail::LocalBase>> locals;
    std::vector<size_t> localOrder;
    uint64_t systemsVersion = 1;

    std::vector<GameObject*> roots;
    std::vector<GameObject*> destroyQueue;
    std::vector<Ref<Component>> componentRemovals;
    std::vector<Ref<Component>> startQueue;
    std::vector<Component*> updateList; // null entries are removed components
    size_t updateHoles = 0;
    int updateDepth = 0;
    std::vector<RunningSequence> sequences;
    uint64_t nextSequenceId = 1;
    std::vector<System*> systems;
    std::deque<std::vector<System*>> systemSnapshots; // growing keeps references
    size_t systemDepth = 0;
    std::vector<TouchHandler*> touchHandlers;
    std::vector<TouchEvent> touchQueue;
    TouchHandler* touchOwner = nullptr;
    std::map<int, SceneBuilder> scenes;
    int activeScene = -1;
    int pendingScene = -1;
    int buildDepth = 0;                   // >0 while a scene builder or Instantiate runs
    std::vector<Ref<GameObject>> toWake;  // objects made while waking was deferred
    double fixedAccumulator = 0;
    bool quitRequested = false;
};

// Shorthands on the current world, as game components use them.
inline GameObject* Find(std::string_view name) { return World::Current()->Find(name); }
inline void Destroy(GameObject* object) { World::Current()->Destroy(object); }
inline GameObject* Instantiate(const GameObject* original, GameObject* parent = nullptr) {
    return World::Current()->Instantiate(original, parent);
}

} // namespace core
