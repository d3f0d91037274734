#pragma once
#include "core/Math.h"

namespace core {

class Collider2D;
class GameObject;
class Rigidbody2D;

// One point where two colliders touch, in world units.
struct ContactPoint2D {
    Vec2 point;
    // Unit vector pointing from the other collider towards the receiving one: the direction in
    // which the receiver is pushed.
    Vec2 normal;
};

// What a component hears in OnCollisionEnter2D. The pointers are valid for the duration of the
// call only; store a Ref if the object is needed later. The naming follows the usual engine
// convention: `collider`, `rigidbody` and `gameObject` describe the OTHER object (the one that was
// hit), `otherCollider` and `otherRigidbody` the receiver's own side of the contact.
struct Collision2D {
    Collider2D* collider = nullptr;        // the other object's collider
    Collider2D* otherCollider = nullptr;   // the receiver's collider that was touched
    Rigidbody2D* rigidbody = nullptr;      // the other object's body, null for a static collider
    Rigidbody2D* otherRigidbody = nullptr; // the receiver's body, null for a static collider
    GameObject* gameObject = nullptr;      // the other object
    // Velocity of the other body relative to the receiver at the first point, as the contact
    // began (before the contact was resolved).
    Vec2 relativeVelocity;
    int contactCount = 0;
    ContactPoint2D contacts[2];

    ContactPoint2D GetContact(int index) const {
        return index >= 0 && index < contactCount ? contacts[index] : ContactPoint2D{};
    }
};

} // namespace core
