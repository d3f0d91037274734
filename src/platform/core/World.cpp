/*
 * Runs a scene of game objects frame by frame and controls when their components wake, start,
 * update and die. Step drives a frame in a fixed order: pending scene load, starts, fixed steps,
 * input, updates, sequences, late update and render, then destruction. Changes asked for during a
 * frame are mostly recorded in queues or flags and applied at a later point, so loops keep valid
 * indexes and pointers. Objects built by a scene builder or by Instantiate wake only when the
 * outermost build ends. Callbacks find their world through a thread-local current pointer.
 */
#include "core/World.h"

#include <algorithm>
#include <deque>

#include <atomic>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Trace.h"

namespace core {

namespace detail {
double GameClock() { return Time::time(); }
double RealClock() { return Time::realtimeSinceStartup(); }
uint64_t FrameCount() { return Time::frameCount(); }

// Atomic because worlds on different threads may ask for the slot of a new type at the same
// moment. The first type gets 0, the next 1, and so on.
int NextLocalSlot() {
    static std::atomic<int> next{0};
    return next++;
}
} // namespace detail

thread_local World* World::current = nullptr;

World* World::Current() { return current; }

namespace {
// The worlds alive on this thread, oldest first: when the current one goes, the newest of the
// others becomes current, so the pointer never names a destroyed world.
thread_local std::vector<World*> liveWorlds;
} // namespace

// Makes a world current while it runs its components' callbacks, so that a component reaching
// for "the" world (its singletons, its services, its clock) reaches its own even when another
// world was stepped last.
class World::Entered {
public:
    // Entries nest: each one remembers the world before it and puts it back at scope end, also
    // when a callback enters a second world.
    explicit Entered(World* world) : previous(World::current) { World::current = world; }
    ~Entered() { World::current = previous; }
    Entered(const Entered&) = delete;
    Entered& operator=(const Entered&) = delete;

private:
    World* previous;
};

// Binary search, so Seal must have run after the last Add. An original outside the copied
// hierarchy gives null, which Remap takes as "leave the reference alone". std::less gives a total
// order even for pointers into unrelated allocations, which a plain < does not promise.
Object* CloneMap::Find(const Object* original) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                               [](const auto& p, const Object* o) { return std::less<const Object*>()(p.first, o); });
    return it != pairs.end() && it->first == original ? it->second : nullptr;
}

void CloneMap::Seal() {
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
}

// The downcast holds because CloneRecursive pairs a game object with a game object and a component
// with a component.
GameObject* CloneMap::Copy(const GameObject* original) const { return static_cast<GameObject*>(Find(original)); }

Component* CloneMap::Copy(const Component* original) const { return static_cast<Component*>(Find(original)); }

World::World() {
    Random::InitState(randomBits, Random::kDefaultSeed);
    liveWorlds.push_back(this);
    current = this;
}

World::~World() {
    // While it shuts down this is the world its components and services reach.
    World* const wasCurrent = current;
    current = this;
    // Shut down like a scene unload: every object gets its OnDisable and OnDestroy.
    for (GameObject* root : std::vector<GameObject*>(roots)) Destroy(root);
    // Destroy only marks and queues. The flush runs the callbacks and frees the objects while
    // systems and local state still exist.
    FlushDestroyed();
    // The flush only flags sequences as cancelled. ResumeSequences, which normally frees them,
    // will not run again, so their frames are freed here.
    for (auto& s : sequences)
        if (s.handle) s.handle.destroy();
    sequences.clear();
    // The world's own state goes last, newest first: the objects that used it are gone.
    for (auto it = localOrder.rbegin(); it != localOrder.rend(); ++it) locals[*it].reset();
    // Systems are not owned by the world and may outlive it, so their back pointers to it are
    // removed.
    for (System* s : systems) std::erase(s->worlds, this);
    systems.clear();
    std::erase(liveWorlds, this);
    // With worlds A and B alive and B current, destroying B makes A current, while destroying A
    // leaves B current.
    current = wasCurrent != this ? wasCurrent : (liveWorlds.empty() ? nullptr : liveWorlds.back());
}

// ---- objects ---------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string_view name, GameObject* parent) {
    auto* object = new GameObject(*this, std::string(name));
    object->parentObject = parent;
    if (parent) parent->childObjects.push_back(object);
    else roots.push_back(object);
    object->activeInHierarchyFlag = parent ? parent->activeInHierarchyFlag : true;
    // During a build the object waits in the wake list, so its components wake once the whole
    // build is in place.
    if (buildDepth > 0) DeferWake(object);
    return object;
}

// Copies an object, its components and then its children depth first, recording each original and
// copy in the map. References inside the copies still point at the originals until Instantiate
// remaps them, and the parent link of the top copy is left to the caller.
GameObject* World::CloneRecursive(const GameObject* original, CloneMap& map) {
    auto* copy = new GameObject(*this, original->name);
    copy->tag = original->tag;
    copy->layer = original->layer;
    copy->localPos = original->localPos;
    copy->localRot = original->localRot;
    copy->localScl = original->localScl;
    copy->activeSelfFlag = original->activeSelfFlag;
    map.Add(original, copy);
    DeferWake(copy);
    copy->components.reserve(original->components.size());
    for (const auto& c : original->components) {
        std::unique_ptr<Component> cc = c->Clone();
        map.Add(c.get(), cc.get());
        map.copiedComponents.push_back(cc.get());
        copy->Attach(std::move(cc), c->wantsUpdate);
    }
    for (const GameObject* child : original->childObjects) {
        // A child about to be destroyed gets no copy and no entry in the map.
        if (child->markedForDestroy) continue;
        GameObject* childCopy = CloneRecursive(child, map);
        childCopy->parentObject = copy;
        copy->childObjects.push_back(childCopy);
    }
    return copy;
}

// The order matters: copy the tree, link it to its parent, compute the active flags, seal the map,
// remap references, configure, and only then wake. Thus configure sees a complete copy whose
// references are settled, and Awake sees what configure changed. A null original gives null.
GameObject* World::Instantiate(const GameObject* original, GameObject* parent,
                               const std::function<void(GameObject*)>& configure) {
    if (!original) return nullptr;
    Entered entered(this);
    ++buildDepth;
    CloneMap map;
    // Room for an object without children, which is what a cut copies.
    map.pairs.reserve(1 + original->components.size());
    map.copiedComponents.reserve(original->components.size());
    GameObject* copy = CloneRecursive(original, map);
    copy->parentObject = parent;
    if (parent) parent->childObjects.push_back(copy);
    else roots.push_back(copy);
    // Active-in-hierarchy of the copies, without callbacks: nothing of the copy is awake yet.
    struct Flags {
        static void Set(GameObject* o, bool parentActive) {
            // An inactive object turns off everything below it: with an active parent and its own
            // flag false the result is false, and that false is passed on to its children.
            o->activeInHierarchyFlag = parentActive && o->activeSelfFlag;
            for (GameObject* c : o->childObjects) Set(c, o->activeInHierarchyFlag);
        }
    };
    Flags::Set(copy, parent ? parent->activeInHierarchyFlag : true);
    // Must follow the last Add and come before RemapReferences, whose lookups need the sorted
    // pairs.
    map.Seal();
    for (Component* c : map.copiedComponents) c->RemapReferences(map);
    if (configure) configure(copy);
    // Only the outermost build wakes anything. Inside a scene builder the depth goes 1, 2, 1 here,
    // so the copy waits until ApplySceneLoad brings it to 0.
    if (--buildDepth == 0) WakeDeferred();
    return copy;
}

// Only the last entry is compared, so A, B, A stays as three entries. The second visit to A does
// nothing for components already awoken.
void World::DeferWake(GameObject* object) {
    // Waking an object wakes every component it has by then: one entry in a row is enough (a
    // piece made by a cut would otherwise be listed once for itself and once per component).
    if (toWake.empty() || !(toWake.back().Id() == object->Id())) toWake.emplace_back(object);
}

void World::WakeDeferred() {
    // The list is handed over before anything wakes (a waking component may build more), and its
    // buffer comes back afterwards, so that a cut making hundreds of pieces allocates it once.
    std::vector<Ref<GameObject>> wake;
    wake.swap(toWake);
    for (auto& ref : wake)
        if (GameObject* o = ref.Get()) WakeHierarchy(o);
    // If entries were added meanwhile and are still waiting, the list is left alone, since
    // swapping would lose them.
    if (toWake.empty()) {
        wake.clear();
        toWake.swap(wake);
    }
}

// Children are not visited, as each object made in a build has its own entry in the wake list. The
// loop reads the size again each time because an Awake may add components. An inactive object is
// passed over and its components stay unawoken.
void World::WakeHierarchy(GameObject* object) {
    if (!object->activeInHierarchyFlag || object->markedForDestroy) return;
    for (size_t i = 0; i < object->components.size() && !object->markedForDestroy; ++i)
        WakeComponent(object->components[i].get());
}

void World::WakeComponent(Component* c) {
    Entered entered(this);
    if (c->awoken) return;
    // Set before the call, so that a wake reaching this component again from inside Awake returns
    // early.
    c->awoken = true;
    c->Awake();
    // Awake may have destroyed its own object, and then OnEnable must not follow.
    if (c->owner->markedForDestroy) return;
    if (c->enabled && c->owner->activeInHierarchyFlag) EnableComponent(c);
}

// enabledCalled pairs the callbacks: OnEnable does not repeat without an OnDisable between, and
// DisableComponent does nothing unless OnEnable was called.
void World::EnableComponent(Component* c) {
    Entered entered(this);
    if (c->enabledCalled || !c->awoken || c->owner->markedForDestroy) return;
    c->enabledCalled = true;
    c->OnEnable();
    // Start waits for RunStarts. A component that has already started is not queued again when it
    // is re-enabled.
    if (!c->started) QueueStart(c);
}

void World::DisableComponent(Component* c) {
    Entered entered(this);
    if (!c->enabledCalled) return;
    c->enabledCalled = false;
    c->OnDisable();
}

void World::QueueStart(Component* c) { startQueue.emplace_back(c); }

// The component remembers its index, so unregistering needs no search.
void World::RegisterUpdate(Component* c) {
    c->updateSlot = static_cast<int>(updateList.size());
    updateList.push_back(c);
}

// The entry is nulled rather than erased, which keeps the other slots right and lets RunUpdates
// continue when a component goes during the loop. Compact closes the holes later. Slot -1 makes a
// second call do nothing.
void World::UnregisterUpdate(Component* c) {
    if (c->updateSlot < 0) return;
    updateList[static_cast<size_t>(c->updateSlot)] = nullptr;
    c->updateSlot = -1;
    ++updateHoles;
}

// The whole subtree is marked at once, so Find and RunUpdates skip it from now on, but the
// callbacks and the deletion wait for FlushDestroyed. Only the top object is queued, and a second
// call on it or on a marked child returns early.
void World::Destroy(GameObject* object) {
    if (!object || object->markedForDestroy) return;
    MarkForDestroy(object);
    destroyQueue.push_back(object);
}

void World::MarkForDestroy(GameObject* object) {
    object->markedForDestroy = true;
    for (GameObject* child : object->childObjects) MarkForDestroy(child);
}

void World::DestroyComponent(Component* component) {
    if (!component || !component->owner || component->removed) return;
    component->removed = true;
    componentRemovals.emplace_back(component);
}

void World::DetachFromParent(GameObject* object) {
    auto& list = object->parentObject ? object->parentObject->childObjects : roots;
    auto it = std::find(list.begin(), list.end(), object);
    if (it != list.end()) list.erase(it);
    object->parentObject = nullptr;
}

void World::DestroyNow(GameObject* object) {
    // Callbacks for the whole subtree first, then the memory.
    std::vector<GameObject*> subtree{object};
    // The list grows while it is walked, which puts parents before their children.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* child : subtree[i]->childObjects) subtree.push_back(child);
    for (GameObject* o : subtree) {
        for (size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            DisableComponent(c);
            // A component that never woke gets no OnDestroy. Clearing the flag first keeps the
            // call from being repeated.
            if (c->awoken) {
                c->awoken = false;
                c->OnDestroy();
            }
        }
    }
    // The update list holds raw pointers, so each slot must be emptied before the components are
    // deleted.
    for (GameObject* o : subtree)
        for (auto& c : o->components) {
            StopSequencesOf(c.get());
            UnregisterUpdate(c.get());
        }
    DetachFromParent(object);
    delete object;
}

// Single components go first, then whole objects. Both loops run until their queue is empty,
// because OnDisable and OnDestroy may ask for more removals.
void World::FlushDestroyed() {
    Entered entered(this);
    while (!componentRemovals.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(componentRemovals);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            GameObject* o = c->owner;
            DisableComponent(c);
            if (c->awoken) {
                c->awoken = false;
                c->OnDestroy();
            }
            StopSequencesOf(c);
            UnregisterUpdate(c);
            auto it = std::find_if(o->components.begin(), o->components.end(),
                                   [&](const auto& p) { return p.get() == c; });
            // Erasing the owning pointer deletes the component, so this comes after its callbacks,
            // sequences and update slot are dealt with.
            if (it != o->components.end()) o->components.erase(it);
        }
    }
    while (!destroyQueue.empty()) {
        // Held as references, so an entry whose object is already gone by its turn is skipped.
        std::vector<Ref<GameObject>> batch(destroyQueue.begin(), destroyQueue.end());
        destroyQueue.clear();
        for (auto& ref : batch)
            if (GameObject* o = ref.Get()) DestroyNow(o);
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // The flag goes on the root because ApplySceneLoad checks only roots, so keeping a child keeps
    // its whole tree.
    object->Root()->persistent = true;
}

namespace {
// Depth-first walks reuse their stacks (one per nesting level), so per-frame lookups such as
// Find allocate nothing once warm.
struct ScratchStack {
    static inline thread_local std::deque<std::vector<GameObject*>> pool; // a deque: growing keeps references
    static inline thread_local size_t depth = 0;
    std::vector<GameObject*>& stack;
    ScratchStack() : stack(Take()) {}
    ~ScratchStack() { --depth; }
    // A Find called from within a ForEachObject visit takes the vector at depth 1 while the outer
    // walk still uses the one at depth 0.
    static std::vector<GameObject*>& Take() {
        if (pool.size() <= depth) pool.resize(depth + 1);
        auto& v = pool[depth++];
        v.clear();
        return v;
    }
};
} // namespace

GameObject* World::Find(std::string_view name) const {
    ScratchStack scratch;
    auto& stack = scratch.stack;
    // Pushed in reverse so the first root is popped first: for roots A and B, A and everything
    // below it come before B.
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping here also skips the children, which are never pushed.
        if (!o->activeInHierarchyFlag || o->markedForDestroy) continue;
        if (o->name == name) return o;
        for (auto it = o->childObjects.rbegin(); it != o->childObjects.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

// Unlike Find, this also visits inactive objects and those marked for destruction. The visit must
// not free the object it is given, since its children are read right afterwards.
void World::ForEachObject(const std::function<void(GameObject*)>& visit) const {
    ScratchStack scratch;
    auto& stack = scratch.stack;
    stack.assign(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        visit(o);
        for (auto it = o->childObjects.rbegin(); it != o->childObjects.rend(); ++it) stack.push_back(*it);
    }
}

// Collects first and calls afterwards, because a callback may change the hierarchy. Components
// that are gone or whose object was marked in the meantime are skipped.
void World::ForEachComponent(const std::function<void(Component*)>& visit) const {
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject* o) {
        if (o->markedForDestroy) return;
        for (auto& c : o->components)
            if (c->awoken && !c->removed) all.emplace_back(c.get());
    });
    for (auto& ref : all)
        if (Component* c = ref.Get(); c && !c->owner->markedForDestroy) visit(c);
}

size_t World::ObjectCount() const {
    size_t n = 0;
    ForEachObject([&](GameObject*) { ++n; });
    return n;
}

// ---- scenes ----------------------------------------------------------------------------------

void World::RegisterScene(int buildIndex, SceneBuilder builder) { scenes[buildIndex] = std::move(builder); }

// Only records the request, so the last valid call before the boundary wins. An unknown index is
// logged and leaves an earlier request in place.
void World::LoadScene(int buildIndex) {
    if (!scenes.count(buildIndex)) {
        Log::Error("LoadScene: no scene has build index " + std::to_string(buildIndex) +
                   "; register it with World::RegisterScene first");
        return;
    }
    pendingScene = buildIndex;
}

void World::ApplySceneLoad() {
    if (pendingScene < 0) return;
    const int index = pendingScene;
    // Cleared before any callback or builder runs, so a LoadScene made from one of them stays
    // pending for the next frame.
    pendingScene = -1;
    for (GameObject* root : std::vector<GameObject*>(roots))
        if (!root->persistent) Destroy(root);
    // The old objects finish their callbacks and are freed before systems hear of the unload and
    // the new scene is built.
    FlushDestroyed();
    ForEachSystem([&](System* s) { s->SceneUnloaded(); });
    activeScene = index;
    Trace::Emit("scene", {{"op", "load"}, {"index", index}});
    // Holds back every Awake until the builder returns, so components can find objects the builder
    // created after their own.
    ++buildDepth;
    scenes[index](*this);
    if (--buildDepth == 0) WakeDeferred();
}

// ---- the frame -------------------------------------------------------------------------------

void World::Step(float frameSeconds) {
    // Stays set after the step, unlike the temporary change made by Entered.
    current = this;
    if (frameSeconds < 0) frameSeconds = 0;
    auto& t = timeState;
    ++t.frameCount;
    t.unscaledDeltaTime = frameSeconds;
    // A long hitch must not make the game jump: game time advances by at most a quarter second.
    t.deltaTime = std::min(static_cast<double>(frameSeconds) * t.timeScale, 0.25);
    t.gameTime += t.deltaTime;
    // Real time is neither scaled nor capped: a 0.5 second frame at scale 1 adds 0.5 here but 0.25
    // to game time.
    t.realTime += frameSeconds;

    ForEachSystem([&](System* s) { s->BeginFrame(); });
    ApplySceneLoad();
    // Runs after the scene load, so components woken by a new scene can start in the same frame,
    // before their first Update.
    RunStarts();

    fixedAccumulator += t.deltaTime;
    const double fixed = Time::fixedDeltaTime();
    // Leftover time carries over: with a fixed step of 0.02 and 0.05 accumulated, two steps run
    // and 0.01 remains. The small tolerance keeps rounding from delaying a step that is due.
    while (fixedAccumulator >= fixed - 1e-9) {
        fixedAccumulator -= fixed;
        ForEachSystem([&](System* s) { s->FixedStep(static_cast<float>(fixed)); });
    }
    ForEachSystem([&](System* s) { s->AfterFixedSteps(); });

    DeliverInput();
    RunUpdates();
    ResumeSequences();
    ForEachSystem([&](System* s) { s->LateUpdate(); });
    ForEachSystem([&](System* s) { s->Render(); });
    // Frees objects only after updates, sequences and rendering are done with them. Compact
    // follows because this leaves holes in the update list.
    FlushDestroyed();
    Compact();
    ForEachSystem([&](System* s) { s->EndFrame(); });
}

void World::RunFrames(int count, float frameSeconds) {
    for (int i = 0; i < count; ++i) Step(frameSeconds);
}

// Runs whole frames, so it may overshoot: 1.0 second in frames of 0.3 takes four steps and ends at
// 1.2. The frame time must be positive for the clock to reach the end.
void World::RunFor(float realSeconds, float frameSeconds) {
    const double end = timeState.realTime + realSeconds - 1e-9;
    while (timeState.realTime < end) Step(frameSeconds);
}

void World::RunStarts() {
    std::vector<Ref<Component>> queue;
    // Components enabled by a Start go into the fresh queue and start next frame.
    queue.swap(startQueue);
    for (auto& ref : queue) {
        Component* c = ref.Get();
        // A component enabled twice before starting is queued twice, and the started check drops
        // the second entry. One that is inactive now is dropped too, and EnableComponent queues it
        // again later.
        if (!c || c->started || c->owner->markedForDestroy || !c->IsActiveAndEnabled()) continue;
        c->started = true;
        c->Start();
    }
}

void World::RunUpdates() {
    ++updateDepth;
    // The count is fixed up front, so components registered during the loop wait for the next
    // frame. Indexing stays valid if the vector reallocates.
    const size_t n = updateList.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList[i];
        if (c && c->started && c->enabled && !c->removed && c->owner->activeInHierarchyFlag &&
            !c->owner->markedForDestroy)
            c->Update();
    }
    --updateDepth;
}

// Keeps the update order: A, null, B becomes A, B, and the slot of B changes from 2 to 1. Does
// nothing during RunUpdates, where moving entries would make the loop skip some.
void World::Compact() {
    if (updateHoles == 0 || updateDepth > 0) return;
    size_t out = 0;
    for (Component* c : updateList) {
        if (!c) continue;
        c->updateSlot = static_cast<int>(out);
        updateList[out++] = c;
    }
    updateList.resize(out);
    updateHoles = 0;
}

void World::ForEachSystem(const std::function<void(System*)>& call) {
    // A system may add or remove systems from its hook: walk a snapshot, kept in a reused
    // buffer per nesting level so a frame allocates nothing.
    if (systemSnapshots.size() <= systemDepth) systemSnapshots.resize(systemDepth + 1);
    std::vector<System*>& snapshot = systemSnapshots[systemDepth];
    snapshot.assign(systems.begin(), systems.end());
    ++systemDepth;
    // A system removed by an earlier hook is no longer in the live list and is skipped; one added
    // by a hook waits for the next walk.
    for (System* s : snapshot)
        if (std::find(systems.begin(), systems.end(), s) != systems.end()) call(s);
    --systemDepth;
}

void World::AddSystem(System* system) {
    if (!system || HasSystem(system)) return;
    systems.push_back(system);
    system->worlds.push_back(this);
    // Makes the cached answers of FindSystem stale. The version starts at 1 and a new cache at 0,
    // so the first lookup always searches.
    ++systemsVersion;
}

void World::RemoveSystem(System* system) {
    if (!HasSystem(system)) return;
    std::erase(systems, system);
    std::erase(system->worlds, this);
    ++systemsVersion;
}

bool World::HasSystem(const System* system) const {
    return std::find(systems.begin(), systems.end(), system) != systems.end();
}

// ---- input -----------------------------------------------------------------------------------

void World::AddTouchHandler(TouchHandler* handler) {
    if (std::find(touchHandlers.begin(), touchHandlers.end(), handler) != touchHandlers.end()) return;
    touchHandlers.push_back(handler);
    // Highest priority first; the stable sort keeps handlers of equal priority in their existing
    // order.
    std::stable_sort(touchHandlers.begin(), touchHandlers.end(),
                     [](TouchHandler* a, TouchHandler* b) { return a->TouchPriority() > b->TouchPriority(); });
}

void World::CancelTouch() {
    TouchHandler* owner = touchOwner;
    // Cleared before the callback, so the handler already sees the touch as over and may call back
    // into the world.
    touchOwner = nullptr;
    if (owner) owner->OnTouchCancelled();
}

void World::RemoveTouchHandler(TouchHandler* handler) {
    touchHandlers.erase(std::remove(touchHandlers.begin(), touchHandlers.end(), handler), touchHandlers.end());
    // The removed handler gets no callback for a touch it still held.
    if (touchOwner == handler) touchOwner = nullptr;
}

void World::DeliverInput() {
    std::vector<TouchEvent> events;
    // Touches pushed by a handler during delivery wait for the next frame.
    events.swap(touchQueue);
    for (const TouchEvent& e : events) {
        switch (e.phase) {
        case TouchPhase::Began: {
            if (touchOwner) { // a press without a release: end the old touch first
                TouchHandler* old = touchOwner;
                touchOwner = nullptr;
                old->OnTouchEnded(e.screen);
            }
            // Priorities may have changed since the handlers were added (a canvas reordered).
            std::vector<TouchHandler*> snapshot = touchHandlers;
            std::stable_sort(snapshot.begin(), snapshot.end(),
                             [](TouchHandler* a, TouchHandler* b) { return a->TouchPriority() > b->TouchPriority(); });
            for (TouchHandler* h : snapshot) {
                // A handler removed by one called before it must not be called any more.
                if (std::find(touchHandlers.begin(), touchHandlers.end(), h) == touchHandlers.end()) continue;
                // The first handler to return true owns the touch and gets its moves and release;
                // those after it never hear of it.
                if (h->OnTouchBegan(e.screen)) {
                    touchOwner = h;
                    break;
                }
            }
            break;
        }
        case TouchPhase::Moved:
            // Without an owner the move is dropped, as when no handler took the press or the touch
            // was cancelled.
            if (touchOwner) touchOwner->OnTouchMoved(e.screen);
            break;
        case TouchPhase::Ended:
            if (TouchHandler* h = touchOwner) {
                touchOwner = nullptr;
                h->OnTouchEnded(e.screen);
            }
            break;
        }
    }
}

// ---- application events ----------------------------------------------------------------------

void World::SetApplicationPaused(bool paused) {
    Entered entered(this);
    ForEachComponent([&](Component* c) { c->OnApplicationPause(paused); });
    ForEachSystem([&](System* s) { s->ApplicationPause(paused); });
}

void World::Quit() {
    // Needed because this can be called outside Step, when another world may be current.
    Entered entered(this);
    ForEachComponent([](Component* c) { c->OnApplicationQuit(); });
    ForEachSystem([&](System* s) { s->ApplicationQuit(); });
    // Only a flag is set, after the callbacks; nothing is destroyed here.
    quitRequested = true;
}

// ---- sequences -------------------------------------------------------------------------------

SequenceHandle World::StartSequence(Component* owner, Sequence sequence) {
    // Release hands over the coroutine, so from here the world must destroy it on every path.
    Sequence::Handle h = sequence.Release();
    if (!h) return {};
    if (h.done() || !owner || !owner->owner || owner->owner->markedForDestroy) {
        h.destroy();
        return {};
    }
    // Ids are not reused, so an old handle cannot stop a newer sequence.
    const uint64_t id = nextSequenceId++;
    sequences.push_back({h, Ref<Component>(owner), id, false, false});
    return {id};
}

// Only flags the entry, since the sequence may be stopping itself and its frame must survive until
// it suspends. ResumeSequences frees it.
void World::StopSequence(SequenceHandle handle) {
    if (!handle) return;
    for (auto& s : sequences)
        if (s.id == handle.id) s.cancelled = true;
}

// Also cancels sequences whose owner no longer exists.
void World::StopSequencesOf(const Component* owner) {
    for (auto& s : sequences)
        if (s.owner.Get() == owner || !s.owner) s.cancelled = true;
}

size_t World::RunningSequenceCount() const {
    return static_cast<size_t>(std::count_if(sequences.begin(), sequences.end(),
                                             [](const RunningSequence& s) { return !s.cancelled; }));
}

void World::ResumeSequences() {
    const auto& t = timeState;
    // Sequences started by a resumed one are appended past this count and get their first turn
    // here next frame.
    const size_t n = sequences.size();
    for (size_t i = 0; i < n; ++i) {
        if (sequences[i].cancelled) continue;
        Component* owner = sequences[i].owner.Get();
        if (!owner || owner->removed || owner->owner->markedForDestroy) {
            sequences[i].cancelled = true;
            continue;
        }
        const WaitState& w = sequences[i].handle.promise().wait;
        // Every wait needs a later frame, and timed waits also need their clock: with afterFrame
        // 10 and until 2.0, frame 11 at time 1.9 is still too early. At time scale 0 only
        // real-time waits can come due.
        bool due = t.frameCount > w.afterFrame;
        if (w.kind == WaitKind::GameTime) due = due && t.gameTime >= w.until;
        else if (w.kind == WaitKind::RealTime) due = due && t.realTime >= w.until;
        if (!due) continue;
        // Copied out because the resumed code may start sequences and reallocate the vector.
        Sequence::Handle h = sequences[i].handle;
        sequences[i].running = true;
        h.resume();
        sequences[i].running = false; // index still valid: new sequences are only appended
        if (h.done()) sequences[i].cancelled = true;
    }
    // Finished and stopped sequences move to the back (the others keep their order) and go;
    // done in place, as a stable partition would take a temporary buffer every frame.
    size_t kept = 0;
    for (size_t i = 0; i < sequences.size(); ++i)
        if (!sequences[i].cancelled) {
            // For dead, A, dead, B the swaps give A, B and then the two dead entries, so no handle
            // is lost before it is destroyed.
            if (kept != i) std::swap(sequences[kept], sequences[i]);
            ++kept;
        }
    const auto dead = sequences.begin() + static_cast<std::ptrdiff_t>(kept);
    // Erasing the entries alone would not free the coroutine frames.
    for (auto it = dead; it != sequences.end(); ++it) it->handle.destroy();
    sequences.erase(dead, sequences.end());
}

} // namespace core
