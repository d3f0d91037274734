#pragma once
#include <cstdint>
#include <vector>

#include "core/Math.h"

class b2Body;

namespace core {

class Collider2D;
class GameObject;
class PhysicsWorld;
class Rigidbody2D;

// The physics side of one scene object: its Rigidbody2D and colliders as registered with the
// physics world, and the Box2D body built from them. Internal to the physics module.
//
// The Box2D body origin sits at the area centroid of the object's shapes (`anchor`, in the
// object's rotated frame), not at the object's pivot: the vertices stay near the origin, which
// keeps Box2D's inertia computation exact for small pieces far from their object's pivot.
class PhysicsBody {
public:
    PhysicsBody(PhysicsWorld& world, GameObject* object);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    // Before a step: build, rebuild, teleport, re-filter and apply queued forces and moves.
    void SyncBeforeStep(float dt);
    // The object's side only: build, rebuild, teleport, re-filter (no forces, no moves).
    void SyncWithObject();
    // After a step: end the sweep of a move, write a moved body's pose back to the object.
    void SyncAfterStep();
    void DestroyBody();
    void DestroyFixturesOf(Collider2D* collider);
    void ApplySettings(); // Rigidbody2D settings onto the Box2D body
    void EnsureMass();
    void WakeTouching();
    bool Empty() const { return !rigidbody && colliders.empty(); }

    // Object pivot <-> body origin.
    Vec2 PivotFromBody() const;
    float RotationFromBody() const;

    GameObject* const object;
    Rigidbody2D* rigidbody = nullptr;    // the registered (enabled) rigidbody, if any
    std::vector<Collider2D*> colliders;  // the registered (enabled) colliders
    b2Body* body = nullptr;
    int layer = 0;
    bool needsRebuild = true;
    // A dynamic body smaller than PhysicsWorld::kFragmentArea: fragments pass through each other.
    bool fragment = false;

private:
    void Rebuild();
    bool HasWaitingRigidbody() const; // a Rigidbody2D that is disabled, not one being removed
    void Teleport();
    void WriteBack(); // the body's pose onto the object, when it changed
    void ApplyPending(float dt);
    int SanitizedLayer();
    uint64_t ChainVersion() const;

    PhysicsWorld& physics;
    Vec2 anchor;
    Vec2 builtScale{1, 1};
    uint64_t syncedVersion = ~0ull;
    float writtenX = 0, writtenY = 0, writtenAngle = 0;
    bool layerWarned = false;
    // An active move: the velocities to restore once the step has swept the body to its target.
    bool moving = false;
    Vec2 restoreVelocity;
    float restoreAngular = 0;
};

} // namespace core
