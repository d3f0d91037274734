#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"

class b2Fixture;

namespace core {

class ColliderShapes;
class PhysicsBody;
class PhysicsWorld;
class Rigidbody2D;

// Base of the 2D colliders. A collider takes part in the simulation while it is enabled and its
// object is active: on the Rigidbody2D of its own object when it has one, otherwise as a static
// shape at the object's transform that follows the transform when code moves it (or a parent).
// Only the same object's Rigidbody2D counts: a collider on a child of a body is a static shape
// of its own, not part of the parent's body. The object's world scale is applied to the shape.
// Box2D fixtures are (re)built at the next physics step after a change.
class Collider2D : public Component {
public:
    Collider2D() = default;
    // Copies the settings; the copy has no fixtures of its own until it is enabled.
    Collider2D(const Collider2D& other);
    ~Collider2D() override;

    bool isTrigger() const { return trigger; }
    void SetTrigger(bool value);
    float friction() const { return frictionValue; }
    void SetFriction(float value);
    float restitution() const { return restitutionValue; }
    void SetRestitution(float value);
    // Mass per unit area; a dynamic body's mass is the sum of density x area over its colliders.
    float density() const { return densityValue; }
    void SetDensity(float value);
    Vec2 offset() const { return offsetValue; }
    void SetOffset(Vec2 value);
    // A hold: a peg holds only what hangs on it. A holder meets only colliders of its own
    // group (and triggers), so the pieces of other items pass behind it instead of catching
    // on it; colliders of a group meet everything else as usual. 0: no group.
    int holdGroup() const { return holdGroupValue; }
    bool isHolder() const { return holder; }
    void SetHoldGroup(int group, bool isHolder = false);
    // Whether two colliders' holds let them meet.
    static bool HoldsAllow(const Collider2D& a, const Collider2D& b);

    // The body this collider is simulated on, or null (static collider, or not simulated).
    Rigidbody2D* attachedRigidbody() const;
    // Box2D fixtures currently built for this collider (0 while disabled, before the first step,
    // or for a shape that has nothing Box2D can represent).
    int FixtureCount() const { return static_cast<int>(fixtures.size()); }

    // The convex parts of the shape in the object's frame: `scale` applied, not rotated, not
    // translated. Parts that Box2D could not represent are left out.
    virtual void CollectShapes(Vec2 scale, ColliderShapes& out) const = 0;

    void OnEnable() final;
    void OnDisable() final;

protected:
    // The shape changed: rebuild the fixtures at the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    PhysicsBody* body = nullptr;        // set while registered with a physics world
    std::vector<b2Fixture*> fixtures;   // owned by Box2D; cleared whenever the body goes
    bool trigger = false;
    float frictionValue = 0.4f;
    float restitutionValue = 0.0f;
    float densityValue = 1.0f;
    Vec2 offsetValue;
    int holdGroupValue = 0;
    bool holder = false;
};

} // namespace core
