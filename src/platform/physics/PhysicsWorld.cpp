/*
 * Runs Box2D for one World and turns its contacts into component callbacks. Attaching a component
 * puts it on its object's record and marks that record for rebuilding; the new shapes reach Box2D
 * at the next sync. A fixed step drops removed components, syncs the records, steps Box2D, writes
 * the poses back and then delivers. During the step the listener fills `pending` and the filter
 * rules on pairs, so callbacks run later, against finished poses. `records` owns what `bodies`
 * walks, so an entry must enter and leave both together.
 */
#include "physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <map>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsBody.h"
#include "physics/Rigidbody2D.h"

namespace core {

namespace {

// Box2D keeps user data as an integer, so the cast back is unchecked: a fixture must carry a
// Collider2D pointer or zero, and a body a PhysicsBody pointer or zero. Callers test for zero.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
PhysicsBody* RecordOf(b2Body* b) { return reinterpret_cast<PhysicsBody*>(b->GetUserData().pointer); }

} // namespace

// A touch as Box2D reported it during the step, delivered after the step.
struct PhysicsWorld::PendingContact {
    // References rather than raw pointers, because a receiver called earlier in the same batch may
    // destroy either collider before this entry has its turn.
    Ref<Collider2D> a, b;
    bool trigger = false;
    int pointCount = 0;
    Vec2 points[2];
    Vec2 normal;           // from a towards b
    // They have to be taken in BeginContact: once the step is over, the solver has already changed
    // the bodies' velocities.
    Vec2 velocityA, velocityB; // at the first point, before the contact was resolved
};

// Box2D calls this inside the step: it only counts touching fixture pairs per collider pair and
// records the first touch of a pair. Nothing is created, destroyed or called back from here.
class PhysicsWorld::ContactListener : public b2ContactListener {
public:
    explicit ContactListener(PhysicsWorld& w) : physics(w) {}

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        // Fixtures without a collider are left out, and so are two parts of one collider.
        if (!ca || !cb || ca == cb) return;
        // Box2D reports convex parts one by one. If two parts of a polygon land on a floor, the
        // count goes to 1 and the touch is recorded, then to 2 and this returns. Two EndContact
        // calls bring it back to 0, so the next landing is recorded again.
        if (++touching[Key(ca, cb)] != 1) return;
        PendingContact e;
        e.a = ca;
        e.b = cb;
        e.trigger = fa->IsSensor() || fb->IsSensor();
        // Box2D computes no manifold for sensors, so a trigger entry keeps zero points.
        if (!e.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            // A Box2D manifold holds at most two points, which is also the size of `points`; the
            // clamp keeps the loop inside both arrays.
            e.pointCount = std::clamp(contact->GetManifold()->pointCount, 0, 2);
            for (int i = 0; i < e.pointCount; ++i) e.points[i] = {wm.points[i].x, wm.points[i].y};
            e.normal = {wm.normal.x, wm.normal.y};
            // Without a contact point the velocities are taken at the first body's centre of mass,
            // so they are still defined.
            const b2Vec2 at = e.pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
            const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
            const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
            e.velocityA = {va.x, va.y};
            e.velocityB = {vb.x, vb.y};
        }
        physics.pending.push_back(e);
    }

    // Box2D also calls this when a fixture or body is destroyed while touching, so the count of a
    // pair falls even if its shapes never moved apart.
    void EndContact(b2Contact* contact) override {
        Collider2D* ca = ColliderOf(contact->GetFixtureA());
        Collider2D* cb = ColliderOf(contact->GetFixtureB());
        if (!ca || !cb || ca == cb) return;
        auto it = touching.find(Key(ca, cb));
        // Looked up with find, since operator[] would insert an entry for a pair that is not being
        // counted.
        if (it != touching.end() && --it->second <= 0) touching.erase(it);
    }

    void Clear() { touching.clear(); }

private:
    using PairKey = std::pair<const Collider2D*, const Collider2D*>;
    // Which fixture comes first is Box2D's choice, so the pair is ordered by address and (a, b)
    // and (b, a) share one count. PendingContact keeps Box2D's own order instead, because its
    // normal depends on it.
    static PairKey Key(const Collider2D* a, const Collider2D* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

    PhysicsWorld& physics;
    std::map<PairKey, int> touching;
};

// The project's layer matrix, on the objects' current layers.
class PhysicsWorld::ContactFilter : public b2ContactFilter {
public:
    explicit ContactFilter(const LayerCollisionMatrix& matrix) : matrix(matrix) {}
    // Box2D asks when two fixtures' boxes start to overlap and then keeps the contact without
    // asking again. A changed layer or matrix therefore has no effect on existing contacts until
    // the fixtures are refiltered.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const PhysicsBody* ra = RecordOf(fa->GetBody());
        const PhysicsBody* rb = RecordOf(fb->GetBody());
        if (!ra || !rb) return true;
        // Pairs with a sensor skip this test and go on to the layer matrix, so a small piece can
        // still set off a trigger.
        if (ra->fragment && rb->fragment && !fa->IsSensor() && !fb->IsSensor()) return false;
        const Collider2D* ca = ColliderOf(fa);
        const Collider2D* cb = ColliderOf(fb);
        if (ca && cb && !Collider2D::HoldsAllow(*ca, *cb)) return false;
        return matrix.Collide(ra->layer, rb->layer);
    }

private:
    const LayerCollisionMatrix& matrix; // the world's, which outlives its physics
};

PhysicsWorld::PhysicsWorld(World& world, Vec2 gravity)
    : ownerWorld(world), box2d(std::make_unique<b2World>(b2Vec2(gravity.x, gravity.y))),
      listener(std::make_unique<ContactListener>(*this)),
      filter(std::make_unique<ContactFilter>(Physics2D::MatrixOf(world))) {
    if (world.FindSystem<PhysicsWorld>())
        Log::Error("PhysicsWorld: this World already has a physics world; the first one is used");
    // Box2D stores plain pointers to both objects, so they must stay alive for as long as bodies
    // can still be stepped or destroyed.
    box2d->SetContactListener(listener.get());
    box2d->SetContactFilter(filter.get());
    world.AddSystem(this);
    // Components that were enabled before the physics existed join now.
    world.ForEachObject([&](GameObject* o) {
        // Only active objects with enabled components are taken; the rest have to attach when they
        // are enabled.
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy()) return;
        for (const auto& c : o->Components()) {
            if (!c->IsEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && !rb->body) Attach(rb);
            if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && !col->body) Attach(col);
        }
    });
}

// Components can outlive the physics, so their `body` pointers are cleared before the records go;
// a later Detach then finds null and returns. The Box2D bodies are destroyed first, while the
// world, and the listener that hears their contacts end, still exist.
PhysicsWorld::~PhysicsWorld() {
    for (PhysicsBody* r : bodies) {
        r->DestroyBody();
        for (Collider2D* c : r->colliders) c->body = nullptr;
        if (r->rigidbody) r->rigidbody->body = nullptr;
    }
    bodies.clear();
    records.clear();
    pending.clear();
    listener->Clear();
    box2d.reset();
}

PhysicsWorld* PhysicsWorld::For(World* world) { return world ? world->FindSystem<PhysicsWorld>() : nullptr; }

PhysicsWorld* PhysicsWorld::Current() { return For(World::Current()); }

Vec2 PhysicsWorld::gravity() const {
    const b2Vec2 g = box2d->GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 value) {
    box2d->SetGravity(b2Vec2(value.x, value.y));
    // Box2D does not integrate sleeping bodies, so without this a resting body would ignore the
    // new gravity until something else woke it.
    for (b2Body* b = box2d->GetBodyList(); b; b = b->GetNext()) b->SetAwake(true);
}

int PhysicsWorld::BodyCount() const { return box2d->GetBodyCount(); }

// Finds or creates the object's record. Each record is allocated on its own, so the raw pointers
// in `bodies` and in the components stay valid when the map rehashes.
PhysicsBody* PhysicsWorld::RecordFor(GameObject* object) {
    auto& slot = records[object];
    if (!slot) {
        slot = std::make_unique<PhysicsBody>(*this, object);
        bodies.push_back(slot.get());
    }
    return slot.get();
}

// Frees the record once it has neither rigidbody nor colliders. Callers must make this their last
// use of the pointer. The entry leaves `bodies` first, because erasing it from `records` deletes
// the object.
void PhysicsWorld::DropIfEmpty(PhysicsBody* record) {
    if (!record->Empty()) return;
    record->DestroyBody();
    bodies.erase(std::find(bodies.begin(), bodies.end(), record));
    records.erase(record->object);
}

void PhysicsWorld::Attach(Collider2D* collider) {
    // A non-null `body` means registered, so attaching twice changes nothing and the collider
    // cannot be listed twice.
    if (collider->body || collider->IsMarkedForRemoval()) return;
    PhysicsBody* r = RecordFor(collider->gameObject());
    r->colliders.push_back(collider);
    collider->body = r;
    r->needsRebuild = true;
}

void PhysicsWorld::Detach(Collider2D* collider) {
    PhysicsBody* r = collider->body;
    if (!r) return;
    // The fixtures go at once instead of at the rebuild, so the collider stops colliding even if
    // no sync comes before the next query or step.
    r->DestroyFixturesOf(collider);
    r->colliders.erase(std::find(r->colliders.begin(), r->colliders.end(), collider));
    collider->body = nullptr;
    r->needsRebuild = true;
    DropIfEmpty(r);
}

void PhysicsWorld::Attach(Rigidbody2D* rb) {
    if (rb->body || rb->IsMarkedForRemoval()) return;
    PhysicsBody* r = RecordFor(rb->gameObject());
    if (r->rigidbody) {
        Log::Error("Physics: object '" + rb->gameObject()->name +
                   "' has more than one Rigidbody2D; only the first one is simulated");
        DropIfEmpty(r);
        return;
    }
    r->DestroyBody(); // its colliders were static until now
    r->rigidbody = rb;
    rb->body = r;
    r->needsRebuild = true;
}

void PhysicsWorld::Detach(Rigidbody2D* rb, bool keepVelocity) {
    PhysicsBody* r = rb->body;
    if (!r) return;
    // Destroying the body saves its velocity in the rigidbody, so the reset below has to come
    // afterwards or it would be overwritten. Colliders that remain are rebuilt without a rigidbody
    // at the next sync.
    r->DestroyBody();
    if (!keepVelocity) {
        rb->storedVelocity = {};
        rb->storedAngularVelocity = 0;
    }
    r->rigidbody = nullptr;
    rb->body = nullptr;
    r->needsRebuild = true;
    DropIfEmpty(r);
}

void PhysicsWorld::RefilterAll() {
    for (b2Body* b = box2d->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_staticBody) b->SetAwake(true); // resting pairs may now separate
        // Refilter flags the fixture's contacts for a new test and also touches its broad-phase
        // entries, so pairs that were refused earlier are considered again.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
}

void PhysicsWorld::DetachRemovedComponents() {
    // A component given to DestroyComponent stays until the frame ends, but it must not collide
    // in the fixed steps left before then.
    std::vector<Component*> removed;
    // Collected first and detached afterwards, because Detach erases from the very lists walked
    // here and may free the record.
    for (PhysicsBody* r : bodies) {
        if (r->rigidbody && r->rigidbody->IsMarkedForRemoval()) removed.push_back(r->rigidbody);
        for (Collider2D* c : r->colliders)
            if (c->IsMarkedForRemoval()) removed.push_back(c);
    }
    for (Component* c : removed) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) Detach(rb, false);
        else Detach(static_cast<Collider2D*>(c));
    }
}

void PhysicsWorld::SyncBodies() {
    DetachRemovedComponents();
    for (PhysicsBody* r : bodies) r->SyncWithObject();
}

void PhysicsWorld::FixedStep(float dt) {
    // Written this way round so that NaN is refused along with zero and negative steps.
    if (!(dt > 0)) return;
    lastStep = dt;
    DetachRemovedComponents();
    // Records are only added or removed by component callbacks, which none of these calls make.
    for (PhysicsBody* r : bodies) r->SyncBeforeStep(dt);
    box2d->Step(dt, kVelocityIterations, kPositionIterations);
    for (PhysicsBody* r : bodies) r->SyncAfterStep();
    // Comes after both loops over `bodies`, because receivers may attach or detach components and
    // so change that list.
    Deliver();
}

void PhysicsWorld::Deliver() {
    if (pending.empty()) return;
    std::vector<PendingContact> batch;
    // The entries are moved out first, so nothing a receiver does to `pending` can disturb the
    // loop. For each touch, all receivers on side A are called before those on side B.
    batch.swap(pending);
    for (const PendingContact& e : batch) {
        DeliverSide(e, true);
        DeliverSide(e, false);
    }
}

// A collider still takes part: registered, on a live, active object.
bool PhysicsWorld::Live(const Collider2D* c) {
    if (!c || !c->body || c->IsMarkedForRemoval()) return false;
    const GameObject* o = c->gameObject();
    return o && o->activeInHierarchy() && !o->IsMarkedForDestroy();
}

void PhysicsWorld::DeliverSide(const PendingContact& e, bool sideA) {
    const Ref<Collider2D>& selfRef = sideA ? e.a : e.b;
    const Ref<Collider2D>& otherRef = sideA ? e.b : e.a;
    if (!Live(selfRef.Get()) || !Live(otherRef.Get())) return;
    // A stable list: receivers may add or remove components while we walk it.
    std::vector<Ref<Component>> receivers;
    // A reference to a component destroyed during the walk yields null and is skipped; a component
    // added during the walk hears nothing of this touch.
    for (const auto& c : selfRef->gameObject()->Components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& ref : receivers) {
        Collider2D* self = selfRef.Get();
        Collider2D* other = otherRef.Get();
        if (!Live(self) || !Live(other)) return; // re-checked before every call
        Component* receiver = ref.Get();
        if (!receiver || !receiver->IsEnabled() || receiver->IsMarkedForRemoval()) continue;
        if (e.trigger) {
            receiver->OnTriggerEnter2D(other);
            continue;
        }
        // Built anew for each receiver, since an earlier one may have changed which rigidbody a
        // collider is attached to.
        Collision2D collision;
        collision.collider = other;
        collision.otherCollider = self;
        collision.rigidbody = other->attachedRigidbody();
        collision.otherRigidbody = self->attachedRigidbody();
        collision.gameObject = other->gameObject();
        const Vec2 vSelf = sideA ? e.velocityA : e.velocityB;
        const Vec2 vOther = sideA ? e.velocityB : e.velocityA;
        // The other's velocity as seen from the receiver: a box falling at (0, -5) onto a still
        // floor gets (0, 0) - (0, -5) = (0, 5), while the floor gets (0, -5).
        collision.relativeVelocity = vOther - vSelf;
        // With the floor as a and the box as b, the stored normal is (0, 1): the box receives (0,
        // 1) and the floor (0, -1).
        const Vec2 normal = sideA ? -e.normal : e.normal; // towards the receiver
        collision.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i) collision.contacts[i] = {e.points[i], normal};
        receiver->OnCollisionEnter2D(collision);
    }
}

} // namespace core
