/*
 * Measures how long pieces lie still on scenery and how long the field takes to calm down after a
 * cut. Until the first cut, Observe learns from the physics contacts which places each item starts
 * on; afterwards it times slow pieces touching any other place. Settled, Following and Figures
 * only read what Observe left behind, so it has to run every frame: a rest broken between two
 * calls would go unnoticed.
 */
#include "levelbot/JamWatch.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "core/GameObject.h"
#include "core/Time.h"
#include "game/Destroyer.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/PhysicsLayers.h"
#include "levelbot/BotSession.h"
#include "levels/FieldNames.h"
#include "levels/LevelBuilder.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"

namespace levelbot {
namespace {

// The physics module keeps each fixture's collider in the fixture's user data.
core::Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<core::Collider2D*>(fixture->GetUserData().pointer);
}

bool IsPiece(const core::GameObject* o) {
    return IsPieceLayer(o->layer) && o->GetComponent<Item>() && o->GetComponent<core::Rigidbody2D>();
}

// Static shapes, and turning scenery (kinematic: it moves, nothing moves it).
bool IsScenery(const core::Collider2D* c) {
    const core::GameObject* o = c->gameObject();
    const core::Rigidbody2D* body = c->attachedRigidbody();
    // A collider without a body counts as static. Pieces and destroyers are left out, so lying on
    // them is not timed.
    return !c->isTrigger() && (!body || body->bodyType() != core::RigidbodyType2D::Dynamic) && !IsPieceLayer(o->layer) &&
           !o->GetComponent<Destroyer>();
}

// A level's scenery piece is the child of its "Scenery" folder (a pedestal's top is part of the
// pedestal); the field's own shapes stand for themselves.
const core::GameObject* PlaceOf(const core::GameObject* o) {
    // Climbs until the parent is the scenery folder, so all parts of one pedestal give the same
    // place. Reaching the root without meeting it returns the object itself.
    for (const core::GameObject* up = o; up->parent(); up = up->parent())
        if (up->parent()->name == LevelBuilder::kSceneryFolder) return up;
    return o;
}

// The walls and the way down: the field's side walls, chute and jug walls, and a level's walls.
bool IsWallOrChute(const core::GameObject* place) {
    const std::string& n = place->name;
    if (n == field::kWallLeft || n == field::kWallRight || n == field::kChuteLeft || n == field::kChuteRight ||
        n == field::kJugWall)
        return true;
    // The leading space matters: "left wall" matches, "drywall" does not.
    return place->parent() && place->parent()->name == LevelBuilder::kSceneryFolder && n.ends_with(" wall");
}

} // namespace

bool JamWatch::PiecesAtRest(BotSession& session) {
    core::PhysicsWorld* physics = core::PhysicsWorld::For(&session.world());
    if (!physics) return true;
    for (b2Body* b = physics->Native().GetBodyList(); b; b = b->GetNext()) {
        // A body's first fixture is enough to find its object; one without fixtures leads to none.
        if (b->GetType() != b2_dynamicBody || !b->GetFixtureList()) continue;
        const core::Collider2D* c = ColliderOf(b->GetFixtureList());
        const core::GameObject* o = c ? c->gameObject() : nullptr;
        if (!o || !IsPieceLayer(o->layer) || !o->activeInHierarchy() || o->IsMarkedForDestroy()) continue;
        const b2Vec2 v = b->GetLinearVelocity();
        if (v.Length() > GameManager::kRestSpeed) return false;
    }
    return true;
}

void JamWatch::Observe(BotSession& session) {
    const GameManager* gm = GameManager::Instance.Get();
    core::PhysicsWorld* physics = core::PhysicsWorld::For(&session.world());
    if (!gm || !physics) return;
    now = core::Time::time();

    // A cut shows as a drop in the moves left. It restarts the wait for calm, so settling is
    // measured from the latest cut.
    if (lastMoves >= 0 && gm->currentMoves < lastMoves) {
        lastCut = now;
        atRestSince = -1;
    }
    lastMoves = gm->currentMoves;
    const bool beforeFirstCut = lastCut < 0;
    // Must come before the contacts below are judged, because they are checked against the places
    // shared here.
    if (!beforeFirstCut && !stacksShared) ShareStacks();

    if (lastCut >= 0) {
        // One moving piece discards the calm so far; atRestSince marks the start of the current
        // unbroken one.
        if (!PiecesAtRest(session)) atRestSince = -1;
        else if (atRestSince < 0) atRestSince = now;
    }

    // Built anew each frame: a contact missing now drops out, and if it returns its time starts
    // from zero.
    std::map<RestKey, double> next;
    for (b2Contact* c = physics->Native().GetContactList(); c; c = c->GetNext()) {
        // Box2D also lists pairs whose bounding boxes merely overlap.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        core::Collider2D* a = ColliderOf(c->GetFixtureA());
        core::Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) continue;
        // Puts the piece in a when either side is one; if neither is, the checks below drop the
        // pair.
        if (!IsPiece(a->gameObject())) std::swap(a, b);
        const core::GameObject* piece = a->gameObject();
        if (beforeFirstCut && IsPiece(piece) && IsPiece(b->gameObject()) && piece->name != b->gameObject()->name) {
            // Linked both ways, so ShareStacks can walk a stack from any of its items.
            stackedWith[piece->name].insert(b->gameObject()->name);
            stackedWith[b->gameObject()->name].insert(piece->name);
            continue;
        }
        if (!IsPiece(piece) || !IsScenery(b) || !piece->activeInHierarchy() || piece->IsMarkedForDestroy()) continue;
        const PlaceKey place = PlaceOf(b->gameObject());
        if (beforeFirstCut) {
            own[piece->name].insert(place);
            continue;
        }
        // Lying where the item began is no jam. The lookup goes by name, so it covers every piece
        // bearing the item's name.
        if (own[piece->name].count(place)) continue;
        const auto* body = piece->GetComponent<core::Rigidbody2D>();
        if (body->velocity().Length() > GameManager::kRestSpeed) continue;
        const RestKey key{{piece->Id().index, piece->Id().generation}, place};
        if (next.count(key)) continue; // two parts of one collider pair
        const auto it = resting.find(key);
        // A contact first seen at 10.0 and still there at 12.5 has been held for 2.5 seconds.
        const double since = it != resting.end() ? it->second : now;
        next[key] = since;
        const float held = static_cast<float>(now - since);
        rests.KeepRest(held, place->name);
        if (IsWallOrChute(place)) rests.KeepWallRest(held, place->name);
    }
    resting = std::move(next);
}

// Gives every item of a stack the starting places of all the others. If B lies on A and A on a
// pedestal, cutting A away may drop B onto that pedestal, which should not count as a jam.
void JamWatch::ShareStacks() {
    stacksShared = true;
    std::set<std::string> seen;
    for (const auto& [first, links] : stackedWith) {
        if (seen.count(first)) continue;
        // One stack: every item reached through items touching items.
        std::vector<std::string> stack{first}, open{first};
        seen.insert(first);
        while (!open.empty()) {
            const std::string name = open.back();
            open.pop_back();
            for (const std::string& next : stackedWith[name])
                if (seen.insert(next).second) {
                    stack.push_back(next);
                    open.push_back(next);
                }
        }
        std::set<PlaceKey> places;
        for (const std::string& name : stack) places.insert(own[name].begin(), own[name].end());
        for (const std::string& name : stack) own[name] = places;
    }
}

bool JamWatch::Settled() const { return atRestSince >= 0 && now - atRestSince >= GameManager::kRestSeconds; }

// True while some rest is younger than the limit; older ones stop counting, so a piece stuck for
// good does not hold it true for ever.
bool JamWatch::Following() const {
    return std::any_of(resting.begin(), resting.end(), [&](const auto& r) { return now - r.second < kFollowSeconds; });
}

JamFigures JamWatch::Figures() const {
    JamFigures f = rests;
    if (lastCut >= 0) {
        f.cut = true;
        f.settled = Settled();
        // Once settled, the wait ends where the calm began, not where it was confirmed. For a cut
        // at 10 and calm since 14 it is 4; with pieces still moving at 20 it is 10 so far.
        f.settleSeconds = static_cast<float>((f.settled ? atRestSince : now) - lastCut);
    }
    return f;
}

} // namespace levelbot
