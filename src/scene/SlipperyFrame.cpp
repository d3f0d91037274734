#include "scene/SlipperyFrame.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/PhysicsLayers.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"

namespace {

// How long a piece that left the frame is remembered.
constexpr float kMemorySeconds = 1.5f;

core::Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<core::Collider2D*>(f->GetUserData().pointer); }
uint64_t Key(const core::GameObject* o) { return (uint64_t{o->Id().index} << 32) | o->Id().generation; }

// A dynamic body of a piece cut from an item, not a whole item.
core::Rigidbody2D* CutPiece(const core::Collider2D* c) {
    core::Rigidbody2D* body = c->attachedRigidbody();
    if (!body || body->bodyType() != core::RigidbodyType2D::Dynamic) return nullptr;
    const core::GameObject* o = c->gameObject();
    if (!IsPieceLayer(o->layer)) return nullptr;
    const Item* item = o->GetComponent<Item>();
    const ItemSizeTracker* size = o->GetComponent<ItemSizeTracker>();
    return item && size && item->currentArea < size->fullItemArea * 0.999 ? body : nullptr;
}

} // namespace

void SlipperyFrame::RemapReferences(const core::CloneMap& map) {
    for (auto& p : parts) p = map.Remap(p);
}

bool SlipperyFrame::IsPart(const core::Collider2D* c) const {
    return std::any_of(parts.begin(), parts.end(), [c](const auto& p) { return p.Get() == c; });
}

void SlipperyFrame::Update() {
    core::PhysicsWorld* physics = core::PhysicsWorld::For(&gameObject()->world());
    const float dt = core::Time::deltaTime();
    if (!physics || !(dt > 0)) return; // paused: nothing moves, nothing rests longer

    // The still pieces against the frame, and how hard the frame pushes on each.
    touches.clear();
    for (b2Contact* c = physics->Native().GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        core::Collider2D* a = ColliderOf(c->GetFixtureA());
        core::Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) continue;
        const bool partA = IsPart(a);
        if (!partA && !IsPart(b)) continue;
        core::Rigidbody2D* body = CutPiece(partA ? b : a);
        if (!body || body->velocity().Length() >= stillSpeed) continue;
        b2WorldManifold m;
        c->GetWorldManifold(&m);
        // Box2D's normal points from A to B.
        const core::Vec2 n = partA ? core::Vec2{m.normal.x, m.normal.y} : core::Vec2{-m.normal.x, -m.normal.y};
        const b2Manifold* manifold = c->GetManifold();
        float impulse = 0;
        for (int i = 0; i < manifold->pointCount; ++i) impulse += manifold->points[i].normalImpulse;
        const uint64_t key = Key(body->gameObject());
        auto t = std::find_if(touches.begin(), touches.end(), [key](const Touch& x) { return x.key == key; });
        if (t == touches.end()) t = touches.insert(touches.end(), Touch{key, body, n});
        t->impulse += impulse;
    }
    if (touches.empty() && resting.empty()) return;
    const float weight = physics->gravity().Length() * core::Time::fixedDeltaTime(); // per unit mass and step

    next.clear();
    slipped.clear();
    for (const Touch& t : touches) {
        if (t.impulse < bearing * weight * t.body->mass()) continue; // lying on something else beside the frame
        auto it = std::find_if(resting.begin(), resting.end(), [&](const Rest& r) { return r.key == t.key; });
        Rest rest = it != resting.end() ? *it : Rest{t.key};
        rest.seconds += dt;
        rest.away = 0;
        if (rest.seconds >= restSeconds) {
            // A hop up, a little off the part, turning one way and the next hop the other, each
            // higher than the last: a piece wedged between the frame and the scenery comes loose
            // in another attitude.
            const float strength = push * (1.0f + 0.75f * float(std::min(rest.hops, 4)));
            t.body->SetVelocity(t.body->velocity() + t.normal * (strength * (0.3f + 0.2f * float(std::min(rest.hops, 3)))) + core::Vec2{0, strength});
            t.body->SetAngularVelocity(t.body->angularVelocity() + (rest.hops % 2 ? -spin : spin));
            t.body->WakeUp();
            // And it loses its grip: one clamped between the frame and an item slips out.
            for (core::Collider2D* c : t.body->gameObject()->GetComponents<core::Collider2D>()) c->SetFriction(0);
            slipped.push_back(t.key);
            rest.seconds = 0;
            ++rest.hops;
        }
        next.push_back(rest);
    }
    // Contacts keep the friction they were made with: those of the pieces that lost their grip
    // take the new one now.
    for (b2Contact* c = slipped.empty() ? nullptr : physics->Native().GetContactList(); c; c = c->GetNext()) {
        const core::Collider2D* a = ColliderOf(c->GetFixtureA());
        const core::Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) continue;
        const uint64_t ka = Key(a->gameObject()), kb = Key(b->gameObject());
        if (std::any_of(slipped.begin(), slipped.end(), [&](uint64_t k) { return k == ka || k == kb; })) c->ResetFriction();
    }
    // A piece in the air after a hop is remembered a while, so it hops higher if it lands back.
    for (Rest& r : resting) {
        if (std::any_of(next.begin(), next.end(), [&](const Rest& n) { return n.key == r.key; })) continue;
        r.away += dt;
        if (r.away < kMemorySeconds) next.push_back(r);
    }
    std::swap(resting, next);
}
