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
    std::unordered_map<const Object*, Object*> map;
};

// The scene runtime: owns the scene objects, runs the frame, loads scenes by build index.
// One World is current per thread of control (the game, or a test).
class World {
public:
    using SceneBuilder = std::function<void(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current; }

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

    // Input: queued events are delivered in the frame's input phase.
    void PushTouch(TouchEvent event) { touchQueue.push_back(event); }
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

    struct RunningSequence {
        Sequence::Handle handle;
        Ref<Component> owner;
        uint64_t id = 0;
        bool cancelled = false;
        bool running = false;
    };

    void WakeHierarchy(GameObject* object);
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

    static inline World* current = nullptr;
    World* previous = nullptr;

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
