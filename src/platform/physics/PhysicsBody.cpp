/*
 * Keeps one Box2D body in step with a game object and its colliders. Before a step, SyncBeforeStep
 * removes, rebuilds or moves the body to match the object, then applies queued pushes and move
 * targets; after it, SyncAfterStep ends a sweep and writes the pose back. The body's origin lies
 * at the weighted centre of its shapes, and `anchor` is the unrotated offset from the object's
 * pivot to it. The synced version and the last written pose separate moves made by code from those
 * made by the simulation.
 */
#include "physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "physics/Box2DPolygon.h"
#include "physics/Collider2D.h"
#include "physics/ColliderShapes.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"

namespace core {

namespace {

b2BodyType ToBox2D(RigidbodyType2D t) {
    switch (t) {
    case RigidbodyType2D::Dynamic: return b2_dynamicBody;
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    }
    return b2_staticBody;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A negative or non-finite density counts as 0, so one such collider can't spoil the weighted sums
// of the whole body.
float SafeDensity(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }

} // namespace

PhysicsBody::PhysicsBody(PhysicsWorld& world, GameObject* o) : object(o), physics(world) {}

PhysicsBody::~PhysicsBody() { DestroyBody(); }

// Hashes version and address from the object up to its root; the multiplication after each xor
// makes the order count. The result is only good for an equality test against syncedVersion.
uint64_t PhysicsBody::ChainVersion() const {
    // Any transform write on the object or an ancestor, and any change of parent, changes this.
    uint64_t h = 1469598103934665603ull;
    for (const GameObject* o = object; o; o = o->parent()) {
        h = (h ^ o->TransformVersion()) * 1099511628211ull;
        h = (h ^ reinterpret_cast<uintptr_t>(o)) * 1099511628211ull;
    }
    return h;
}

int PhysicsBody::SanitizedLayer() {
    const int l = object->layer;
    if (l >= 0 && l < Physics2D::kLayerCount) return l;
    if (!layerWarned) {
        layerWarned = true;
        Log::Error("Physics: object '" + object->name + "' has layer " + std::to_string(l) +
                   "; physics layers are 0..31, so it collides as layer 0 until its layer is fixed");
    }
    return 0;
}

// Undoes origin = pivot + Rotate(anchor, rotation). A body at (5, 3) turned 180 degrees with
// anchor (1, 0) has its pivot at (6, 3).
Vec2 PhysicsBody::PivotFromBody() const {
    if (!body) return object->position().XY();
    const b2Vec2 p = body->GetPosition();
    return Vec2{p.x, p.y} - Rotate(anchor, body->GetAngle() * kRad2Deg);
}

float PhysicsBody::RotationFromBody() const { return body ? body->GetAngle() * kRad2Deg : object->rotation(); }

void PhysicsBody::WakeTouching() {
    // Box2D wakes the bodies of a touching contact it destroys (a body or a fixture going), but
    // not those resting on a body moved with SetTransform: without this a piece asleep on a
    // teleported piece would hang in the air. Waking awake neighbours costs nothing.
    if (!body) return;
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

void PhysicsBody::DestroyBody() {
    moving = false;
    // Raised even when there is no body, so that the next sync that wants one builds it. Rebuild
    // lowers it again where it gives up on purpose.
    needsRebuild = true;
    if (!body) return;
    // Has to come before the destruction, since the neighbours are found through the contact list
    // that goes with the body.
    WakeTouching();
    if (rigidbody) {
        // The motion outlives the body: Rebuild starts the next one with these velocities.
        const b2Vec2 v = body->GetLinearVelocity();
        rigidbody->storedVelocity = {v.x, v.y};
        rigidbody->storedAngularVelocity = body->GetAngularVelocity();
    }
    // Box2D frees the fixtures together with their body, so the colliders must drop their
    // pointers.
    for (Collider2D* c : colliders) c->fixtures.clear();
    b2Body* b = body;
    body = nullptr;
    physics.box2d->DestroyBody(b); // ends its contacts (the listener only updates its pair counts)
}

void PhysicsBody::DestroyFixturesOf(Collider2D* collider) {
    if (body && !collider->fixtures.empty()) WakeTouching();
    if (body)
        for (b2Fixture* f : collider->fixtures) body->DestroyFixture(f);
    collider->fixtures.clear();
}

void PhysicsBody::EnsureMass() {
    // Box2D leaves a dynamic body without density massless, and a massless body ignores gravity
    // and forces. It weighs 1 instead, turning like a unit disc about its origin.
    if (!body || body->GetType() != b2_dynamicBody || body->GetMass() > 0) return;
    b2MassData data;
    data.mass = 1.0f;
    data.center.SetZero();
    data.I = 0.5f;
    body->SetMassData(&data);
}

void PhysicsBody::ApplySettings() {
    if (!body) return;
    const b2BodyType t = rigidbody ? ToBox2D(rigidbody->type) : b2_staticBody;
    if (body->GetType() != t) body->SetType(t);
    if (!rigidbody) return;
    // A negative gravity scale is passed on, while negative drag becomes 0. Non-finite values fall
    // back to 1 for gravity and 0 for drag.
    body->SetGravityScale(std::isfinite(rigidbody->gravity) ? rigidbody->gravity : 1.0f);
    body->SetLinearDamping(std::isfinite(rigidbody->linearDrag) && rigidbody->linearDrag > 0 ? rigidbody->linearDrag : 0.0f);
    body->SetAngularDamping(std::isfinite(rigidbody->angularDragValue) && rigidbody->angularDragValue > 0
                                ? rigidbody->angularDragValue : 0.0f);
    if (body->IsFixedRotation() != rigidbody->fixedRotation) body->SetFixedRotation(rigidbody->fixedRotation);
    body->SetBullet(rigidbody->bullet);
    EnsureMass(); // changing the type or fixed rotation recomputes the mass
}

// A Rigidbody2D already marked for removal doesn't count, so the colliders it leaves behind can
// become static shapes.
bool PhysicsBody::HasWaitingRigidbody() const {
    for (Rigidbody2D* rb : object->GetComponents<Rigidbody2D>())
        if (!rb->IsMarkedForRemoval()) return true;
    return false;
}

// Collects the shapes, derives the anchor from them, places the body, makes the fixtures relative
// to the anchor and finally sets the mass. An existing b2Body is reused with new fixtures;
// otherwise one is created with the stored velocities.
void PhysicsBody::Rebuild() {
    needsRebuild = false;
    const Vec2 scale = object->lossyScale();
    builtScale = scale;
    // Recorded before the early exits, so a build that gives up is not repeated at every step but
    // waits for a transform change or a new rebuild request.
    syncedVersion = ChainVersion();
    layer = SanitizedLayer();

    // A disabled Rigidbody2D on the object keeps its colliders out of the simulation, rather than
    // turning them into static shapes.
    if (!rigidbody && HasWaitingRigidbody()) {
        DestroyBody();
        // DestroyBody has just raised the flag; left up, it would bring a fruitless rebuild at
        // each step.
        needsRebuild = false;
        return;
    }

    // The world's scratch list: rebuilding hundreds of pieces in one step allocates it once.
    std::vector<ColliderShapes>& shapes = physics.shapeScratch;
    // The list only grows and is shared between bodies, so it may be longer than this body's
    // colliders and still hold another body's parts. Hence the clearing, and loops bounded by
    // colliders.size().
    if (shapes.size() < colliders.size()) shapes.resize(colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i) shapes[i].Clear();
    double weight = 0, wx = 0, wy = 0, area = 0, ax = 0, ay = 0;
    bool any = false;
    for (size_t i = 0; i < colliders.size(); ++i) {
        colliders[i]->CollectShapes(scale, shapes[i]);
        if (shapes[i].Empty()) continue;
        any = true;
        const double a = shapes[i].TotalArea();
        const Vec2 c = shapes[i].Centroid();
        // Areas 1 and 3 of density 1 with centres at x 0 and 4 give weight 4 and wx 12, so the
        // anchor is at x 3. The plain area sums serve when no collider has a usable density.
        const double w = a * SafeDensity(colliders[i]->densityValue);
        weight += w, wx += w * c.x, wy += w * c.y;
        area += a, ax += a * c.x, ay += a * c.y;
    }
    // Colliders alone need at least one usable shape. A Rigidbody2D gets its body even without
    // any, with a zero anchor and, if dynamic, the mass set by EnsureMass.
    if (!rigidbody && !any) {
        DestroyBody();
        needsRebuild = false;
        return;
    }
    fragment = rigidbody && rigidbody->type == RigidbodyType2D::Dynamic && area < PhysicsWorld::kFragmentArea;
    Vec2 newAnchor;
    if (weight > 0) newAnchor = {static_cast<float>(wx / weight), static_cast<float>(wy / weight)};
    else if (area > 0) newAnchor = {static_cast<float>(ax / area), static_cast<float>(ay / area)};

    const Vec2 pivot = object->position().XY();
    const float rot = object->rotation();
    const Vec2 origin = pivot + Rotate(newAnchor, rot);
    if (!Finite(origin) || !std::isfinite(rot)) {
        Log::Error("Physics: object '" + object->name +
                   "' has a position or rotation that is not a finite number; it leaves the simulation "
                   "until it is moved somewhere finite");
        DestroyBody();
        needsRebuild = false;
        return;
    }

    if (!body) {
        b2BodyDef def;
        def.type = rigidbody ? ToBox2D(rigidbody->type) : b2_staticBody;
        def.position.Set(origin.x, origin.y);
        def.angle = rot * kDeg2Rad;
        if (rigidbody) {
            def.linearVelocity.Set(rigidbody->storedVelocity.x, rigidbody->storedVelocity.y);
            def.angularVelocity = rigidbody->storedAngularVelocity;
        }
        // Leads from the b2Body back to this object, whose address must therefore stay the same
        // while the body exists.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        body = physics.box2d->CreateBody(&def);
    } else {
        for (Collider2D* c : colliders) DestroyFixturesOf(c);
        body->SetTransform(b2Vec2(origin.x, origin.y), rot * kDeg2Rad);
    }
    anchor = newAnchor;

    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        b2FixtureDef fd;
        fd.friction = std::isfinite(c->frictionValue) && c->frictionValue > 0 ? c->frictionValue : 0.0f;
        fd.restitution = std::isfinite(c->restitutionValue) && c->restitutionValue > 0 ? c->restitutionValue : 0.0f;
        fd.isSensor = c->trigger;
        fd.density = 0; // set below, then the mass is computed once for the whole body
        fd.userData.pointer = reinterpret_cast<uintptr_t>(c);
        // Moves part coordinates from the list's origin to the anchor: origin (100, 0) and anchor
        // (101, 0) give shift (-1, 0), so a point stored at (0.5, 0) lands at (-0.5, 0) on the
        // body.
        const Vec2 shift = shapes[i].origin() - anchor; // small: both lie near the same parts
        for (const auto& part : shapes[i].polygons()) {
            Vec2 pts[ColliderShapes::kMaxVertices];
            for (int k = 0; k < part.count; ++k) pts[k] = part.points[k] + shift;
            b2PolygonShape shape;
            // The shift can round the points differently from when they were checked. A polygon
            // refused here is left out and the other parts are still built.
            if (!Box2DPolygon::Make(pts, part.count, shape)) continue;
            fd.shape = &shape;
            c->fixtures.push_back(body->CreateFixture(&fd));
        }
        for (const auto& circle : shapes[i].circles()) {
            b2CircleShape shape;
            const Vec2 p = circle.center + shift;
            shape.m_p.Set(p.x, p.y);
            shape.m_radius = circle.radius;
            fd.shape = &shape;
            c->fixtures.push_back(body->CreateFixture(&fd));
        }
        const float d = SafeDensity(c->densityValue);
        for (b2Fixture* f : c->fixtures) f->SetDensity(d);
    }
    // Type and fixed rotation enter into the mass, so they are set before it is computed.
    // EnsureMass comes last because ResetMassData would discard the mass it gives.
    ApplySettings();
    body->ResetMassData();
    EnsureMass();
    body->SetAwake(true);
    const b2Vec2 p = body->GetPosition();
    // WriteBack compares against this pose, so the object's transform is left alone until the
    // simulation really moves the body.
    writtenX = p.x, writtenY = p.y, writtenAngle = body->GetAngle();
}

// Needs an existing body and an unchanged scale: fixtures and anchor are reused, and only the pose
// is replaced.
void PhysicsBody::Teleport() {
    const Vec2 pivot = object->position().XY();
    const float rot = object->rotation();
    syncedVersion = ChainVersion();
    const Vec2 origin = pivot + Rotate(anchor, rot);
    if (!Finite(origin) || !std::isfinite(rot)) {
        Rebuild(); // reports the bad pose and takes the body out
        return;
    }
    WakeTouching();
    body->SetTransform(b2Vec2(origin.x, origin.y), rot * kDeg2Rad);
    writtenX = origin.x, writtenY = origin.y, writtenAngle = body->GetAngle();
}

void PhysicsBody::SyncBeforeStep(float dt) {
    SyncWithObject();
    // While there is no body, queued pushes and move targets stay on the Rigidbody2D.
    if (body && rigidbody) ApplyPending(dt);
}

void PhysicsBody::SyncWithObject() {
    // With a Rigidbody2D its own flag decides, even if there are no colliders; without one, at
    // least one collider must be registered.
    const bool wanted = !object->IsMarkedForDestroy() && object->activeInHierarchy() &&
                        (rigidbody ? rigidbody->simulatedFlag : !colliders.empty());
    if (!wanted) {
        if (body) DestroyBody();
        return;
    }
    if (needsRebuild) Rebuild();
    // Tested after the rebuild, which records the current version, so the same change isn't
    // handled twice. Scale is baked into the fixtures and needs a rebuild, while a move or turn
    // only needs Teleport. A missing body, for instance after a non-finite pose, gets another try
    // here.
    if (ChainVersion() != syncedVersion) {
        const Vec2 s = object->lossyScale();
        if (!body || s.x != builtScale.x || s.y != builtScale.y) Rebuild();
        else Teleport();
    }
    if (!body) return;
    const int l = SanitizedLayer();
    // The layer is not stored in the fixtures, so a change keeps them and only has their contacts
    // filtered again.
    if (l != layer) {
        layer = l;
        WakeTouching();
        for (Collider2D* c : colliders)
            for (b2Fixture* f : c->fixtures) f->Refilter();
    }
}

void PhysicsBody::ApplyPending(float dt) {
    Rigidbody2D& rb = *rigidbody;
    if (body->GetType() == b2_dynamicBody) {
        // The zero tests matter because the last argument wakes the body: applying an empty push
        // at each step would never let it sleep.
        if (rb.pendingForce.x != 0 || rb.pendingForce.y != 0)
            body->ApplyForceToCenter(b2Vec2(rb.pendingForce.x, rb.pendingForce.y), true);
        if (rb.pendingImpulse.x != 0 || rb.pendingImpulse.y != 0)
            body->ApplyLinearImpulseToCenter(b2Vec2(rb.pendingImpulse.x, rb.pendingImpulse.y), true);
        if (rb.pendingTorque != 0) body->ApplyTorque(rb.pendingTorque, true);
        if (rb.pendingAngularImpulse != 0) body->ApplyAngularImpulse(rb.pendingAngularImpulse, true);
        for (const auto& push : rb.pendingPointPushes) {
            const b2Vec2 f(push.amount.x, push.amount.y), p(push.point.x, push.point.y);
            if (push.impulse) body->ApplyLinearImpulse(f, p, true);
            else body->ApplyForce(f, p, true);
        }
    }
    // Cleared for kinematic and static bodies too, which ignore pushes; otherwise the pile would
    // be released at once if the type became dynamic.
    rb.pendingForce = rb.pendingImpulse = {};
    rb.pendingTorque = rb.pendingAngularImpulse = 0;
    rb.pendingPointPushes.clear();

    if (!rb.hasMovePosition && !rb.hasMoveRotation) return;
    const float angle = body->GetAngle();
    float targetAngle = angle;
    // Takes the shorter way round: from 350 degrees to a target of 10, the remainder of -340 by
    // 360 is +20, so the target angle becomes 370.
    if (rb.hasMoveRotation) targetAngle = angle + std::remainder(rb.moveRotationTarget * kDeg2Rad - angle, 2.0f * kPi);
    // Without a move target the body turns about the object's pivot where it is now, not about its
    // own origin.
    const Vec2 pivot = rb.hasMovePosition ? rb.movePositionTarget : PivotFromBody();
    const Vec2 targetOrigin = pivot + Rotate(anchor, targetAngle * kRad2Deg);
    const bool translate = rb.hasMovePosition;
    // Lowered before the finite check, so an unusable target is dropped instead of being tried
    // again at the next step.
    rb.hasMovePosition = rb.hasMoveRotation = false;
    if (!Finite(targetOrigin) || !std::isfinite(targetAngle)) return;
    if (body->GetType() == b2_staticBody) {
        // Placed at once; a static body is never written back after a step, so tell the object.
        WakeTouching();
        body->SetTransform(b2Vec2(targetOrigin.x, targetOrigin.y), targetAngle);
        WriteBack();
        return;
    }
    // Sweep there over the step, so that what is in the way is pushed, then restore the velocity.
    moving = true;
    restoreVelocity = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
    restoreAngular = body->GetAngularVelocity();
    // Box2D moves a body by its centre of mass, so the velocity comes from that point's path
    // rather than the origin's. A path of 0.1 with dt 0.02 gives speed 5; dt must be above 0.
    const b2Vec2 comNow = body->GetWorldCenter();
    const b2Vec2 comTarget = b2Vec2(targetOrigin.x, targetOrigin.y) + b2Mul(b2Rot(targetAngle), body->GetLocalCenter());
    b2Vec2 v = (1.0f / dt) * (comTarget - comNow);
    if (!translate) v += b2Vec2(restoreVelocity.x, restoreVelocity.y); // a turn keeps the body's drift
    body->SetLinearVelocity(v);
    body->SetAngularVelocity((targetAngle - angle) / dt);
    body->SetAwake(true);
}

void PhysicsBody::SyncAfterStep() {
    if (!body) return;
    // Puts back the velocities from before the sweep, so whatever contacts did to them during this
    // step does not last.
    if (moving) {
        moving = false;
        body->SetLinearVelocity(b2Vec2(restoreVelocity.x, restoreVelocity.y));
        body->SetAngularVelocity(restoreAngular);
    }
    if (body->GetType() == b2_staticBody) return;
    WriteBack();
}

void PhysicsBody::WriteBack() {
    const b2Vec2 p = body->GetPosition();
    const float a = body->GetAngle();
    // Exact equality is enough: a sleeping body returns the very same numbers, so its object isn't
    // written and its transform version stays put.
    if (p.x == writtenX && p.y == writtenY && a == writtenAngle) return;
    writtenX = p.x, writtenY = p.y, writtenAngle = a;
    const float degrees = a * kRad2Deg;
    const Vec2 pivot = Vec2{p.x, p.y} - Rotate(anchor, degrees);
    object->SetPosition({pivot, object->position().z});
    object->SetRotation(degrees);
    syncedVersion = ChainVersion(); // our own write is not a move by code
}

} // namespace core
