/*
 * Gives the object's rigid body, if it has one, the stored velocity.
 */
#include "levels/LaunchOnStart.h"

#include "core/GameObject.h"
#include "physics/Rigidbody2D.h"

void LaunchOnStart::Start() {
    if (auto* body = gameObject()->GetComponent<core::Rigidbody2D>()) body->SetVelocity(velocity);
}
