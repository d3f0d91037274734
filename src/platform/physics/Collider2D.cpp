/*
 * Ties a collider's settings to the Box2D fixtures made from them. Enabling attaches the collider
 * to its world's physics and disabling detaches it; while attached, friction, restitution and hold
 * changes go straight to the live fixtures, and trigger, density and offset changes flag the body
 * for a rebuild.
 */
#include "physics/Collider2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "core/GameObject.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace core {

Collider2D::Collider2D(const Collider2D& other)
    : Component(other), trigger(other.trigger), frictionValue(other.frictionValue),
      restitutionValue(other.restitutionValue), densityValue(other.densityValue), offsetValue(other.offsetValue),
      holdGroupValue(other.holdGroupValue), holder(other.holder) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has already left the physics; this covers a component torn down without it.
    if (body)
        if (PhysicsWorld* p = PhysicsWorld::For(&gameObject()->world())) p->Detach(this);
}

void Collider2D::OnEnable() {
    if (PhysicsWorld* p = PhysicsWorld::For(&gameObject()->world())) p->Attach(this);
}

void Collider2D::OnDisable() {
    if (PhysicsWorld* p = PhysicsWorld::For(&gameObject()->world())) p->Detach(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return body ? body->rigidbody : nullptr; }

void Collider2D::ShapeChanged() {
    if (body) body->needsRebuild = true;
}

void Collider2D::SetTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    ShapeChanged();
}

void Collider2D::SetFriction(float value) {
    frictionValue = value;
    // The getter returns the value as given, while Box2D receives 0 for a negative or non-finite
    // one, as in PhysicsBody::Rebuild: -0.2 reads back as -0.2 but acts as 0.
    const float f = std::isfinite(value) && value > 0 ? value : 0.0f;
    for (b2Fixture* fixture : fixtures) fixture->SetFriction(f);
}

void Collider2D::SetHoldGroup(int group, bool isHolder) {
    holdGroupValue = group;
    // Group 0 means no group, so it can't hold anything.
    holder = isHolder && group != 0;
    // Contacts already made are judged again at the next step.
    for (b2Fixture* fixture : fixtures) fixture->Refilter();
}

bool Collider2D::HoldsAllow(const Collider2D& a, const Collider2D& b) {
    if (a.trigger || b.trigger) return true;
    // Either side can refuse. A holder of group 3 meets a collider of group 3 but not one of group
    // 0 or 5, while two non-holders of groups 3 and 5 still meet.
    if (a.holder && b.holdGroupValue != a.holdGroupValue) return false;
    if (b.holder && a.holdGroupValue != b.holdGroupValue) return false;
    return true;
}

void Collider2D::SetRestitution(float value) {
    restitutionValue = value;
    const float r = std::isfinite(value) && value > 0 ? value : 0.0f;
    for (b2Fixture* fixture : fixtures) fixture->SetRestitution(r);
}

void Collider2D::SetDensity(float value) {
    if (densityValue == value) return;
    densityValue = value;
    ShapeChanged(); // the body origin follows the centre of mass
}

void Collider2D::SetOffset(Vec2 value) {
    if (offsetValue == value) return;
    offsetValue = value;
    ShapeChanged();
}

} // namespace core
