#pragma once
#include "physics/Collider2D.h"

namespace core {

// An axis-aligned rectangle in the object's local frame, centred on `offset`.
class BoxCollider2D final : public Behaviour<BoxCollider2D, Collider2D> {
public:
    BoxCollider2D() = default;
    explicit BoxCollider2D(Vec2 size) : sizeValue(size) {}

    Vec2 size() const { return sizeValue; }
    void SetSize(Vec2 value);

    void CollectShapes(Vec2 scale, ColliderShapes& out) const override;

private:
    Vec2 sizeValue{1, 1};
};

} // namespace core
