#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Handle.h"

namespace core {
class Rigidbody2D;
} // namespace core

// Turns its object's 2D body steadily on game time, through the body's move-rotation, every
// frame. The angle restarts from 0 once it reaches a full turn.
class RotateRigidbody : public core::Behaviour<RotateRigidbody> {
public:
    std::int32_t speed = 0; // degrees per second
    float val = 0;          // the current angle in degrees

    // The body of this object, looked up when the component is created.
    core::Ref<core::Rigidbody2D> rb;

    void Awake() override;
    void Update() override;
};
