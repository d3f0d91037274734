#include "feedback/RotateRigidbody.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "physics/Rigidbody2D.h"

void RotateRigidbody::Awake() { rb = gameObject()->GetComponent<core::Rigidbody2D>(); }

void RotateRigidbody::Update() {
    if (!rb) rb = gameObject()->GetComponent<core::Rigidbody2D>(); // a body added after creation
    if (core::Rigidbody2D* body = rb.Get()) body->MoveRotation(val);
    val += core::Time::deltaTime() * static_cast<float>(speed);
    // Restart from 0, not from the remainder: the fraction beyond the full turn is dropped. A
    // negative speed restarts the same way at a full turn backwards.
    if (val >= 360.0f || val <= -360.0f) val = 0.0f;
}
