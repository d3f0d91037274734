#pragma once
#include "physics/Collider2D.h"

namespace core {

// A circle centred on `offset`. A non-uniform scale uses the larger of its two factors.
class CircleCollider2D final : public Behaviour<CircleCollider2D, Collider2D> {
public:
    CircleCollider2D() = default;
    explicit CircleCollider2D(float radius) : radiusValue(radius) {}

    float radius() const { return radiusValue; }
    void SetRadius(float value);

    void CollectShapes(Vec2 scale, ColliderShapes& out) const override;

private:
    float radiusValue = 0.5f;
};

} // namespace core
