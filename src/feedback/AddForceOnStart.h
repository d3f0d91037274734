#pragma once
#include "core/Component.h"
#include "core/Handle.h"

namespace core {
class Rigidbody2D;
} // namespace core

// Gives its object's 2D body one random push every time the object is switched on (the first
// activation included). An object without a body gets none.
class AddForceOnStart : public core::Behaviour<AddForceOnStart> {
public:
    // The body of this object, looked up when the component is created.
    core::Ref<core::Rigidbody2D> rb;

    void Awake() override;
    void OnEnable() override;
};
