/*
 * Keeps a rigidbody's settings, velocity and queued pushes, and works directly on the Box2D body
 * while there is one. `body` is the record in PhysicsWorld and `body->body` the Box2D body inside
 * it; either can be null, so both are checked. Without them, getters fall back on stored values,
 * the object's pose or zero, and pushes wait for the next build. Angles are degrees for callers
 * but angular velocity is stored in radians, as Box2D has it.
 */
#include "physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "core/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace core {

// Only the settings are copied. The record pointer, velocities, queued pushes and moves are left
// out, since two components must not claim one record; the copy has to attach by itself.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other)
    : Behaviour(other), type(other.type), gravity(other.gravity), linearDrag(other.linearDrag),
      angularDragValue(other.angularDragValue), fixedRotation(other.fixedRotation), bullet(other.bullet),
      simulatedFlag(other.simulatedFlag) {}

Rigidbody2D::~Rigidbody2D() {
    // `body` is tested first, so the object is not touched for a component that was never
    // registered or whose physics is already gone.
    if (body)
        if (PhysicsWorld* p = PhysicsWorld::For(&gameObject()->world())) p->Detach(this, false);
}

void Rigidbody2D::OnEnable() {
    // With no physics world yet this does nothing; the PhysicsWorld constructor picks up enabled
    // components later.
    if (PhysicsWorld* p = PhysicsWorld::For(&gameObject()->world())) p->Attach(this);
}

void Rigidbody2D::OnDisable() {
    // Out of the simulation, and at rest when it comes back.
    if (PhysicsWorld* p = PhysicsWorld::For(&gameObject()->world())) p->Detach(this, false);
    // Detach resets these too, but returns early for an unregistered component, so they are
    // cleared here as well. Queued pushes and moves go with them, or they would act on
    // re-enabling.
    storedVelocity = {};
    storedAngularVelocity = 0;
    pendingForce = pendingImpulse = {};
    pendingTorque = pendingAngularImpulse = 0;
    pendingPointPushes.clear();
    hasMovePosition = hasMoveRotation = false;
}

void Rigidbody2D::SettingsChanged() {
    if (body) body->ApplySettings();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    if (type == value) return;
    type = value;
    SettingsChanged();
}

void Rigidbody2D::SetGravityScale(float value) {
    gravity = value;
    SettingsChanged();
}

void Rigidbody2D::SetDrag(float value) {
    linearDrag = value;
    SettingsChanged();
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDragValue = value;
    SettingsChanged();
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    fixedRotation = value;
    SettingsChanged();
}

void Rigidbody2D::SetBullet(bool value) {
    bullet = value;
    SettingsChanged();
}

void Rigidbody2D::SetSimulated(bool value) {
    if (simulatedFlag == value) return;
    simulatedFlag = value;
    if (!body) return;
    // The record and its registrations stay, so switching back on needs only a rebuild at the next
    // sync.
    if (!value) body->DestroyBody(); // keeps the velocity for when it comes back
    else body->needsRebuild = true;
}

Vec2 Rigidbody2D::velocity() const {
    // The live body comes first, because a step changes Box2D's velocity and not `storedVelocity`.
    if (body && body->body) {
        const b2Vec2 v = body->body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return storedVelocity;
}

void Rigidbody2D::SetVelocity(Vec2 value) {
    // One NaN or infinity would spread through the solver into poses and touching bodies, so the
    // whole call is ignored.
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    storedVelocity = value;
    if (body && body->body) body->body->SetLinearVelocity(b2Vec2(value.x, value.y));
}

float Rigidbody2D::angularVelocity() const {
    const float w = body && body->body ? body->body->GetAngularVelocity() : storedAngularVelocity;
    return w * kRad2Deg;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    // A call with 180 stores about 3.1416, and angularVelocity() turns it back into 180.
    storedAngularVelocity = degreesPerSecond * kDeg2Rad;
    if (body && body->body) body->body->SetAngularVelocity(storedAngularVelocity);
}

float Rigidbody2D::mass() const { return body && body->body ? body->body->GetMass() : 0.0f; }

float Rigidbody2D::inertia() const {
    if (!body || !body->body) return 0.0f;
    // The parallel axis theorem: with mass 2, a centre 0.5 from the origin and a reported inertia
    // of 1, the result is 1 - 2 * 0.25 = 0.5.
    const b2Body* b = body->body;
    // Box2D reports inertia about the body origin; ours is about the centre of mass.
    return b->GetInertia() - b->GetMass() * b2Dot(b->GetLocalCenter(), b->GetLocalCenter());
}

Vec2 Rigidbody2D::worldCenterOfMass() const {
    if (body && body->body) {
        const b2Vec2 c = body->body->GetWorldCenter();
        return {c.x, c.y};
    }
    return position();
}

Vec2 Rigidbody2D::position() const {
    // The Box2D origin is not the object's pivot, so its raw position would be off by the rotated
    // anchor.
    if (body && body->body) return body->PivotFromBody();
    return gameObject() ? gameObject()->position().XY() : Vec2{};
}

float Rigidbody2D::rotation() const {
    if (body && body->body) return body->RotationFromBody();
    return gameObject() ? gameObject()->rotation() : 0.0f;
}

bool Rigidbody2D::IsAwake() const { return body && body->body && body->body->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body && body->body) body->body->SetAwake(true);
}

bool Rigidbody2D::IsInSimulation() const { return body && body->body; }

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y)) return;
    b2Body* b = body ? body->body : nullptr;
    // Applied straight away when the body exists; otherwise when it is built at the next step.
    if (mode == ForceMode2D::Impulse) {
        // An impulse changes the velocity at once, whatever the step length; `true` wakes a
        // sleeping body, which would otherwise ignore it.
        if (b) b->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
        else pendingImpulse += force;
    } else {
        // Box2D adds forces up and clears them after the step, so a lasting push must be repeated
        // every step. At mass 1 and a step of 0.02, a force of 10 adds 0.2 to the velocity, an
        // impulse of 10 adds 10.
        if (b) b->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
        else pendingForce += force;
    }
}

void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(point.x) || !std::isfinite(point.y)) return;
    b2Body* b = body ? body->body : nullptr;
    const bool impulse = mode == ForceMode2D::Impulse;
    if (!b) {
        // Kept one by one rather than summed, because the turning effect of each push depends on
        // its own point.
        pendingPointPushes.push_back({force, point, impulse});
        return;
    }
    if (impulse) b->ApplyLinearImpulse(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
    else b->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(point.x, point.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!std::isfinite(torque)) return;
    b2Body* b = body ? body->body : nullptr;
    if (mode == ForceMode2D::Impulse) {
        if (b) b->ApplyAngularImpulse(torque, true);
        else pendingAngularImpulse += torque;
    } else {
        if (b) b->ApplyTorque(torque, true);
        else pendingTorque += torque;
    }
}

void Rigidbody2D::MovePosition(Vec2 worldPosition) {
    if (!std::isfinite(worldPosition.x) || !std::isfinite(worldPosition.y)) return;
    // Only the target is noted; the pose stays as it is until a step carries the move out. A
    // second call before then replaces the first.
    hasMovePosition = true;
    movePositionTarget = worldPosition;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!std::isfinite(degrees)) return;
    // Has its own flag, so a turn can be requested without a change of position, and the other way
    // round.
    hasMoveRotation = true;
    moveRotationTarget = degrees;
}

} // namespace core
