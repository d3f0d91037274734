#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "core/System.h"
#include "physics/ColliderShapes.h"

class b2World;

namespace core {

class Collider2D;
class GameObject;
class PhysicsBody;
class Rigidbody2D;
class World;

// The 2D physics of one World. The embedding program (the scene set-up, a test) creates it after
// its World and destroys it before:
//
//     core::World world;
//     core::PhysicsWorld physics(world);
//
// It registers itself as a System of that world and, in every fixed step: builds or updates the
// Box2D bodies of objects whose physics components changed, teleports bodies whose objects were
// moved by code, steps Box2D with fixed iterations, writes the new poses of moving bodies back to
// their objects, and then delivers the contact-begin and trigger-enter notifications of that step.
//
// Notifications go to every enabled component of both objects, outside Box2D's callbacks. A
// receiver may destroy or deactivate any object, its own included: each call is preceded by a
// fresh check, and a side that was destroyed, deactivated or had its collider removed meanwhile
// takes part in no further notification (as receiver or as the other party). Each collider pair
// is notified once when it starts touching, however many convex parts touch, and again only after
// it has separated.
class PhysicsWorld : public System {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    // Dynamic bodies whose shapes cover less than this (world units squared: a square of about
    // 0.14) are fragments, and two fragments never collide with each other. Box2D grows every
    // shape's box by a fixed 0.1 on each side, and more along its motion; in a pile of fragments
    // every neighbour became a contact that each step walks (and Box2D's continuous pass walks
    // all of them again for each impact it finds), so the frame grew with the square of the
    // pieces. Fragments still meet larger pieces, the scenery and triggers.
    static constexpr float kFragmentArea = 0.02f;

    explicit PhysicsWorld(World& world, Vec2 gravity = {0.0f, -9.81f});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of a world, or null when it has none.
    static PhysicsWorld* For(World* world);
    // The physics of World::Current().
    static PhysicsWorld* Current();

    Vec2 gravity() const;
    void SetGravity(Vec2 value);
    World& world() const { return ownerWorld; }

    // Box2D bodies currently in the simulation (diagnostics, tests, benchmarks).
    int BodyCount() const;
    // Box2D underneath, for diagnostics and benchmarks; game code goes through the components.
    b2World& Native() { return *box2d; }

    // Brings the Box2D bodies up to date with the scene now (creation, activation, transforms
    // set by code, layers) without stepping; FixedStep does this itself before every step.
    void SyncBodies();

    // Tests every fixture's filter again at the next step and wakes resting bodies (after a
    // change of the layer matrix).
    void RefilterAll();

    void FixedStep(float dt) override;

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class PhysicsBody;
    class ContactListener;
    class ContactFilter;
    struct PendingContact;

    void Attach(Collider2D* collider);
    void Detach(Collider2D* collider);
    void Attach(Rigidbody2D* body);
    void Detach(Rigidbody2D* body, bool keepVelocity);
    PhysicsBody* RecordFor(GameObject* object);
    void DropIfEmpty(PhysicsBody* record);
    void DetachRemovedComponents();
    void Deliver();
    void DeliverSide(const PendingContact& e, bool sideA);
    static bool Live(const Collider2D* collider);

    World& ownerWorld;
    std::unique_ptr<b2World> box2d;
    std::unique_ptr<ContactListener> listener;
    std::unique_ptr<ContactFilter> filter;
    std::unordered_map<const GameObject*, std::unique_ptr<PhysicsBody>> records;
    std::vector<PhysicsBody*> bodies; // records in creation order, walked every step
    std::vector<PendingContact> pending;
    std::vector<ColliderShapes> shapeScratch; // PhysicsBody::Rebuild's, kept between rebuilds
    float lastStep = 0.02f;
};

} // namespace core
