/*
 * Shared fixture and contact recorder for the physics tests. The fixture owns a world with physics
 * attached and builds simple scenery and boxes in it; tests advance it with Frames and then read
 * positions or the hits a probe has gathered. Objects belong to the world, so the pointers the
 * helpers return are not to be deleted.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/World.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/Collision2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

// Records what a scene object hears from the physics, and can act from inside a notification.
class ContactProbe : public core::Behaviour<ContactProbe> {
public:
    struct Hit {
        std::string other;  // name of the other object
        bool trigger = false;
        core::Collision2D collision; // copy; pointers are only for comparison after the call
    };
    std::vector<Hit> hits;
    // Called for collisions and triggers alike, after the hit is stored, so a callback already
    // finds it in hits. May be left empty.
    std::function<void(ContactProbe&, core::GameObject* other)> onHit;

    void OnCollisionEnter2D(const core::Collision2D& c) override {
        EXPECT_FALSE(gameObject()->IsMarkedForDestroy());
        EXPECT_TRUE(gameObject()->activeInHierarchy());
        // A failed ASSERT returns from the handler, so a null pointer is neither read nor
        // recorded.
        ASSERT_NE(c.gameObject, nullptr);
        ASSERT_NE(c.collider, nullptr);
        EXPECT_FALSE(c.gameObject->IsMarkedForDestroy());
        hits.push_back({c.gameObject->name, false, c});
        if (onHit) onHit(*this, c.gameObject);
    }
    void OnTriggerEnter2D(core::Collider2D* other) override {
        EXPECT_FALSE(gameObject()->IsMarkedForDestroy());
        EXPECT_TRUE(gameObject()->activeInHierarchy());
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->gameObject()->IsMarkedForDestroy());
        hits.push_back({other->gameObject()->name, true, {}});
        if (onHit) onHit(*this, other->gameObject());
    }
    int Collisions() const { return Count(false); }
    int Triggers() const { return Count(true); }
    int Count(bool trigger) const {
        int n = 0;
        for (const auto& h : hits) n += h.trigger == trigger;
        return n;
    }
};

// A headless world with physics; every test starts from a matrix where everything collides
// (each world has its own).
class PhysicsTest : public ::testing::Test {
protected:
    // The physics holds on to the world it was built with, so it goes first, while the world and
    // its objects still exist.
    ~PhysicsTest() override { physics.reset(); }

    // Sixty frames make one second of game time.
    void Frames(int n) { world.RunFrames(n, 1 / 60.f); }

    // Has no Rigidbody2D, so it stays where it is put; size is the full width and height, and the
    // default top is at y 0.5.
    core::GameObject* Ground(core::Vec2 at = {0, 0}, core::Vec2 size = {20, 1}, const char* name = "Ground") {
        auto* g = world.CreateObject(name);
        g->SetPosition({at.x, at.y, 0});
        g->AddComponent<core::BoxCollider2D>(size);
        return g;
    }
    core::GameObject* Box(core::Vec2 at, core::Vec2 size = {1, 1}, const char* name = "Box") {
        auto* b = world.CreateObject(name);
        b->SetPosition({at.x, at.y, 0});
        b->AddComponent<core::Rigidbody2D>();
        b->AddComponent<core::BoxCollider2D>(size);
        return b;
    }
    core::GameObject* Zone(core::Vec2 at, core::Vec2 size, const char* name = "Zone") {
        auto* z = world.CreateObject(name);
        z->SetPosition({at.x, at.y, 0});
        z->AddComponent<core::BoxCollider2D>(size)->SetTrigger(true);
        return z;
    }
    // Reuses a probe already on the object, so repeated calls share one list of hits.
    static ContactProbe* Probe(core::GameObject* o) {
        if (auto* p = o->GetComponent<ContactProbe>()) return p;
        return o->AddComponent<ContactProbe>();
    }
    // Null for what Ground and Zone create, as neither adds a Rigidbody2D.
    static core::Rigidbody2D* Body(core::GameObject* o) { return o->GetComponent<core::Rigidbody2D>(); }

    // Must be declared before physics, whose initializer uses it.
    core::World world;
    std::unique_ptr<core::PhysicsWorld> physics = std::make_unique<core::PhysicsWorld>(world);
};
