/*
 * Times how long pieces stay on the named parts, working from the physics engine's contact list. A
 * sample adds up the parts' push on each touching piece, keeps the pieces pushed hard enough,
 * carries on the stays that still hold and then opens new ones. Stays live on between samples
 * under a key made from the piece's handle, so no pointer to a piece outlives the call.
 */
#include "RestWatch.h"

#include <box2d/box2d.h>

#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"

namespace playfield {

namespace {
core::Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<core::Collider2D*>(f->GetUserData().pointer); }
// Index in the high 32 bits, generation in the low ones; Sample splits the key the same way to
// resolve the piece again.
uint64_t Key(const core::GameObject* o) { return (uint64_t{o->Id().index} << 32) | o->Id().generation; }
} // namespace

void RestWatch::Sample(core::World& world, float seconds) {
    core::PhysicsWorld* physics = core::PhysicsWorld::For(&world);
    if (!physics) return;
    struct Touch {
        core::GameObject* piece = nullptr;
        std::string part;
        float partImpulse = 0; // the parts' push on it in the last physics step
    };
    std::map<uint64_t, Touch> touching, held;
    std::set<uint64_t> inBlender;
    for (b2Contact* c = physics->Native().GetContactList(); c; c = c->GetNext()) {
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        core::Collider2D* a = ColliderOf(c->GetFixtureA());
        core::Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) continue;
        if (a->isTrigger() || b->isTrigger()) continue;
        // The engine may list the pair either way round, so both fixtures are tried as the part.
        for (int side = 0; side < 2; ++side) {
            core::GameObject* part = (side ? b : a)->gameObject();
            core::GameObject* piece = (side ? a : b)->gameObject();
            if (!piece->activeInHierarchy() || !piece->GetComponent<Item>()) continue;
            if (part->name == "Blender") inBlender.insert(Key(piece));
            if (!parts.count(part->name) || !part->activeInHierarchy()) continue;
            Touch& t = held[Key(piece)];
            t.piece = piece;
            t.part = part->name;
            // Adds over points, contacts and parts, so a piece wedged between two walls counts the
            // push of both; t.part keeps the last one seen.
            for (int i = 0; i < c->GetManifold()->pointCount; ++i) t.partImpulse += c->GetManifold()->points[i].normalImpulse;
        }
    }
    // On the frame: it bears a fair share of the piece's weight.
    const float weight = physics->gravity().Length() * 0.02f; // per unit mass and physics step
    for (auto& [key, t] : held) {
        const core::Rigidbody2D* body = t.piece->GetComponent<core::Rigidbody2D>();
        // With gravity 10 and mass 2 a step's weight is 0.4, so a push of 0.04 is enough.
        if (body && t.partImpulse >= kBearing * weight * body->mass()) touching[key] = t;
    }

    std::map<uint64_t, Stay> next;
    // Stays go on while their pieces live, keep near where they began and touch the frame now and then.
    for (auto& [key, stay] : staying) {
        auto* piece = dynamic_cast<core::GameObject*>(core::HandleTable::Resolve({uint32_t(key >> 32), uint32_t(key)}));
        if (!piece || !piece->activeInHierarchy() || inBlender.count(key)) continue;
        if (core::Vec2::Distance(piece->position().XY(), stay.rest.at) > kStayRadius) continue;
        stay.sinceTouch = touching.count(key) ? 0.0f : stay.sinceTouch + seconds;
        if (stay.sinceTouch > kLetGoSeconds) continue;
        stay.rest.seconds += seconds;
        Rest& record = stay.rest.whole ? longestWhole : longest;
        if (stay.rest.seconds > record.seconds) record = stay.rest;
        next[key] = stay;
    }
    // New stays: pieces lying still against the frame.
    for (auto& [key, t] : touching) {
        // A piece whose stay ended above may begin a new one here from its present place, at zero
        // seconds.
        if (next.count(key) || inBlender.count(key)) continue;
        const core::Rigidbody2D* body = t.piece->GetComponent<core::Rigidbody2D>();
        if (body && body->velocity().Length() >= kStillSpeed) continue;
        Stay stay;
        stay.rest.part = t.part;
        stay.rest.piece = t.piece->name;
        const ItemSizeTracker* size = t.piece->GetComponent<ItemSizeTracker>();
        const Item* item = t.piece->GetComponent<Item>();
        // The 0.999 leaves room for rounding in the area; a piece lacking either component counts
        // as cut.
        stay.rest.whole = size && item && item->currentArea >= size->fullItemArea * 0.999;
        stay.rest.at = t.piece->position().XY();
        next[key] = stay;
    }
    // Stays not copied into next end here.
    staying = std::move(next);
}

} // namespace playfield
