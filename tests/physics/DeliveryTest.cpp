#include "PhysicsTestSupport.h"

using namespace core;

namespace {

// Receivers that change the scene from inside a notification. Run these under the sanitizer
// build as well: a dangling collider, object or fixture shows up there.
using Delivery = PhysicsTest;

TEST_F(Delivery, AReceiverDestroyingTheOtherObjectStopsItsNotification) {
    GameObject* ground = Ground();
    GameObject* box = Box({0, 2});
    Ref<GameObject> boxRef = box;
    int groundHeard = 0, boxHeard = 0; // counted outside: the box's probe goes with the box
    // Whichever side hears first destroys the other; the other must then hear nothing.
    Probe(ground)->onHit = [&](ContactProbe&, GameObject* other) {
        ++groundHeard;
        world.Destroy(other);
    };
    Probe(box)->onHit = [&](ContactProbe&, GameObject* other) {
        ++boxHeard;
        world.Destroy(other);
    };
    Frames(90);
    EXPECT_EQ(groundHeard + boxHeard, 1);
    EXPECT_NE(static_cast<bool>(boxRef), groundHeard == 1) << "the box is gone exactly when the ground heard first";
}

TEST_F(Delivery, AReceiverDestroyingItselfSilencesItsOtherComponentsAndTheOtherSide) {
    GameObject* ground = Ground();
    GameObject* box = Box({0, 2});
    Ref<GameObject> boxRef = box;
    int firstHeard = 0, secondHeard = 0, groundHeard = 0;
    box->AddComponent<ContactProbe>()->onHit = [&](ContactProbe& self, GameObject*) {
        ++firstHeard;
        world.Destroy(self.gameObject());
    };
    box->AddComponent<ContactProbe>()->onHit = [&](ContactProbe&, GameObject*) { ++secondHeard; };
    // The ground may be told first (then the box hears too) or after the box (then the box is
    // already destroyed and the ground hears nothing of it).
    Probe(ground)->onHit = [&](ContactProbe&, GameObject*) {
        ++groundHeard;
        EXPECT_EQ(firstHeard, 0);
    };
    Frames(90);
    EXPECT_EQ(firstHeard, 1);
    EXPECT_EQ(secondHeard, 0);
    EXPECT_LE(groundHeard, 1);
    EXPECT_FALSE(boxRef);
    EXPECT_EQ(physics->BodyCount(), 1) << "the ground's";
}

TEST_F(Delivery, ABlenderDestroyingEveryPieceOnContactIsSafe) {
    GameObject* blender = Ground({0, 0}, {20, 1}, "Blender");
    ContactProbe* p = Probe(blender);
    int destroyed = 0;
    p->onHit = [&](ContactProbe&, GameObject* other) {
        world.Destroy(other);
        ++destroyed;
    };
    std::vector<Ref<GameObject>> pieces;
    for (int i = 0; i < 30; ++i) pieces.emplace_back(Box({-7.5f + i * 0.5f, 1.0f + 0.3f * (i % 5)}, {0.4f, 0.4f}, "Piece"));
    Frames(120);
    EXPECT_EQ(destroyed, 30);
    for (auto& r : pieces) EXPECT_FALSE(r);
    EXPECT_EQ(physics->BodyCount(), 1) << "only the blender is left";
}

TEST_F(Delivery, DeactivatingTheOtherObjectTakesItOutAtOnce) {
    GameObject* ground = Ground();
    GameObject* box = Box({0, 2});
    ContactProbe* g = Probe(ground);
    ContactProbe* b = Probe(box);
    g->onHit = [](ContactProbe&, GameObject* other) { other->SetActive(false); };
    b->onHit = [](ContactProbe&, GameObject* other) { other->SetActive(false); };
    Frames(90);
    EXPECT_EQ(g->Collisions() + b->Collisions(), 1);
    EXPECT_EQ(physics->BodyCount(), 1);
    EXPECT_NE(ground->activeSelf(), box->activeSelf()) << "exactly one of them was switched off";
}

TEST_F(Delivery, RemovingCollidersDuringDeliveryIsSafe) {
    GameObject* ground = Ground();
    GameObject* a = Box({-1, 2}, {1, 1}, "A");
    GameObject* b = Box({1, 2}, {1, 1}, "B");
    ContactProbe* g = Probe(ground);
    // The ground removes the other's collider and then its own. The components go at the end of
    // the frame, but they are out of the physics at once: no notification, no further contact.
    int calls = 0;
    g->onHit = [&](ContactProbe& self, GameObject* other) {
        ++calls;
        world.DestroyComponent(other->GetComponent<BoxCollider2D>());
        if (calls == 1) world.DestroyComponent(self.gameObject()->GetComponent<BoxCollider2D>());
    };
    Probe(a);
    Probe(b);
    Frames(120);
    EXPECT_EQ(calls, 1) << "the ground lost its collider with the first contact";
    EXPECT_EQ(a->GetComponent<ContactProbe>()->Collisions() + b->GetComponent<ContactProbe>()->Collisions(), 0)
        << "both boxes are told after the ground: by then the contact was gone";
    // Without colliders the boxes are bodies of mass 1 that no longer meet the ground.
    EXPECT_LT(a->position().y, -5.0f);
    EXPECT_LT(b->position().y, -5.0f);
    EXPECT_FLOAT_EQ(Body(a)->mass(), 1.0f);
}

TEST_F(Delivery, RemovingTheRigidbodyLeavesAStaticCollider) {
    GameObject* ground = Ground();
    GameObject* box = Box({0, 2});
    Probe(ground)->onHit = [&](ContactProbe&, GameObject* other) { world.DestroyComponent(Body(other)); };
    Frames(60);
    EXPECT_EQ(Body(box), nullptr);
    const float y = box->position().y;
    Frames(60);
    EXPECT_FLOAT_EQ(box->position().y, y) << "its collider stays, as a static shape";
    EXPECT_EQ(physics->BodyCount(), 2);
}

TEST_F(Delivery, SpawningAndDestroyingPiecesInsideNotificationsIsSafe) {
    // The shredder pattern: a touched piece is replaced by two smaller ones at once.
    GameObject* ground = Ground();
    ContactProbe* g = Probe(ground);
    int replaced = 0;
    g->onHit = [&](ContactProbe&, GameObject* other) {
        if (other->localScale().x < 0.2f) return;
        const Vec3 p = other->position();
        for (float dx : {-0.25f, 0.25f}) {
            GameObject* copy = world.Instantiate(other, nullptr, [&](GameObject* c) {
                c->SetPosition({p.x + dx, p.y + 1.0f, 0});
                c->SetLocalScale(other->localScale() * 0.5f);
            });
            ASSERT_NE(copy, nullptr);
        }
        world.Destroy(other);
        ++replaced;
    };
    Box({0, 2});
    Frames(240);
    EXPECT_EQ(replaced, 1 + 2 + 4);
    int settled = 0;
    world.ForEachObject([&](GameObject* o) {
        if (o->name == "Box") {
            ++settled;
            EXPECT_NEAR(o->position().y, 0.5f + 0.5f * o->localScale().y, 0.05f);
        }
    });
    EXPECT_EQ(settled, 8);
}

TEST_F(Delivery, NotificationsComeAfterTheStepNeverFromInsideIt) {
    // Changing bodies in a notification would assert inside Box2D if it came from its callback.
    GameObject* ground = Ground();
    GameObject* box = Box({0, 2});
    Probe(ground)->onHit = [&](ContactProbe&, GameObject* other) {
        Body(other)->SetBodyType(RigidbodyType2D::Kinematic);
        other->GetComponent<BoxCollider2D>()->SetSize({2, 2});
        physics->SetGravity({0, -1});
    };
    Frames(90);
    EXPECT_EQ(Body(box)->bodyType(), RigidbodyType2D::Kinematic);
}

TEST_F(Delivery, PhysicsDestroyedBeforeTheWorldLeavesComponentsHarmless) {
    Ground();
    GameObject* box = Box({0, 2});
    Frames(10);
    physics.reset();
    Frames(10); // no physics: nothing moves, nothing crashes
    EXPECT_FALSE(Body(box)->IsInSimulation());
    world.Destroy(box);
    Frames(1);
}

TEST_F(Delivery, ComponentsEnabledBeforeThePhysicsExistedJoinIt) {
    physics.reset();
    Ground();
    GameObject* box = Box({0, 2});
    Frames(5);
    physics = std::make_unique<PhysicsWorld>(world);
    Frames(90);
    EXPECT_NEAR(box->position().y, 1.0f, 0.05f);
    EXPECT_EQ(physics->BodyCount(), 2);
}

} // namespace
