/*
 * Checks which contacts are reported, how often, and to whom. Probes on the objects record their
 * notifications while Frames runs the simulation, and the tests then compare the counts and
 * details. A notification marks the beginning of a touch: staying in contact adds nothing, while
 * parting and touching again counts as new. Solid contacts and trigger entries are counted
 * separately.
 */
#include "PhysicsTestSupport.h"

using namespace core;

namespace {

using Contacts = PhysicsTest;

TEST_F(Contacts, FallingBoxNotifiesBothSidesOnceAndNotWhileResting) {
    GameObject* ground = Ground();
    GameObject* box = Box({0, 3});
    ContactProbe* g = Probe(ground);
    ContactProbe* b = Probe(box);
    Frames(90); // falls about 2.5 units and settles
    ASSERT_EQ(b->Collisions(), 1);
    ASSERT_EQ(g->Collisions(), 1);
    EXPECT_EQ(b->Triggers() + g->Triggers(), 0);
    EXPECT_EQ(b->hits[0].other, "Ground");
    EXPECT_EQ(g->hits[0].other, "Box");
    EXPECT_NEAR(box->position().y, 1.0f, 0.05f) << "rests on the ground's top face at y = 0.5";

    // Who is who in the notification.
    const Collision2D& onBox = b->hits[0].collision;
    // The names are seen from the receiver: collider and rigidbody belong to the object it met,
    // otherCollider and otherRigidbody to itself.
    EXPECT_EQ(onBox.collider, ground->GetComponent<BoxCollider2D>());
    EXPECT_EQ(onBox.otherCollider, box->GetComponent<BoxCollider2D>());
    EXPECT_EQ(onBox.rigidbody, nullptr) << "the ground is static";
    EXPECT_EQ(onBox.otherRigidbody, Body(box));
    ASSERT_GE(onBox.contactCount, 1);
    EXPECT_NEAR(onBox.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_NEAR(onBox.GetContact(0).normal.y, 1.0f, 1e-3f) << "the box is pushed up";
    // This is the other object's velocity minus the receiver's own. For a box landing at 5 units
    // per second the box reads 0 - (-5) = 5, and the ground reads -5.
    EXPECT_GT(onBox.relativeVelocity.y, 1.0f) << "the ground comes up at the falling box";
    const Collision2D& onGround = g->hits[0].collision;
    EXPECT_EQ(onGround.rigidbody, Body(box));
    EXPECT_NEAR(onGround.GetContact(0).normal.y, -1.0f, 1e-3f) << "the ground is pushed down";
    EXPECT_LT(onGround.relativeVelocity.y, -1.0f);

    Frames(120); // resting contact: nothing new
    EXPECT_EQ(b->Collisions(), 1);
    EXPECT_EQ(g->Collisions(), 1);
}

TEST_F(Contacts, EveryBounceIsANewContact) {
    GameObject* ground = Ground();
    auto* ball = world.CreateObject("Ball");
    ball->SetPosition({0, 4, 0});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>(0.5f)->SetRestitution(0.8f);
    // Both sides get the same restitution, so the bounce does not hinge on how two different
    // values are combined.
    ground->GetComponent<BoxCollider2D>()->SetRestitution(0.8f);
    ContactProbe* p = Probe(ball);
    ContactProbe* g = Probe(ground);
    Frames(240);
    // Only a lower limit, since the exact number of bounces depends on the simulation. What must
    // hold exactly is that both sides count the same.
    EXPECT_GE(p->Collisions(), 3);
    EXPECT_EQ(g->Collisions(), p->Collisions());
}

TEST_F(Contacts, AConcavePieceTouchingWithSeveralPartsIsOneContact) {
    GameObject* ground = Ground();
    auto* u = world.CreateObject("U");
    u->SetPosition({0, 2, 0});
    u->AddComponent<Rigidbody2D>();
    // A "U" whose two legs and base are separate convex parts; it lands on both legs at once.
    auto* poly = u->AddComponent<PolygonCollider2D>(
        geom::Polygon{{{-1, -0.5f}, {-0.6f, -0.5f}, {-0.6f, 0.2f}, {0.6f, 0.2f}, {0.6f, -0.5f}, {1, -0.5f}, {1, 0.6f}, {-1, 0.6f}}, {}});
    // With a single part the test would pass without showing that contacts of several parts are
    // merged into one.
    ASSERT_GE(poly->PartCount(), 2);
    ContactProbe* p = Probe(u);
    ContactProbe* g = Probe(ground);
    Frames(120);
    EXPECT_EQ(p->Collisions(), 1);
    EXPECT_EQ(g->Collisions(), 1);
    // The legs reach 0.5 below the centre and the ground's top is at 0.5, which puts the centre at
    // 1.
    EXPECT_NEAR(u->position().y, 1.0f, 0.05f);
}

TEST_F(Contacts, TriggerZoneNotifiesEntryOnceOnBothObjectsAndLetsThePieceThrough) {
    GameObject* zone = Zone({0, 0}, {4, 1});
    GameObject* box = Box({0, 3}, {0.5f, 0.5f});
    ContactProbe* z = Probe(zone);
    ContactProbe* b = Probe(box);
    Frames(120);
    ASSERT_EQ(z->Triggers(), 1);
    ASSERT_EQ(b->Triggers(), 1);
    EXPECT_EQ(z->Collisions() + b->Collisions(), 0);
    EXPECT_EQ(z->hits[0].other, "Box");
    EXPECT_EQ(b->hits[0].other, "Zone");
    // The zone covers y from -0.5 to 0.5, so the box has passed right through it.
    EXPECT_LT(box->position().y, -3.0f) << "a trigger does not stop anything";
}

TEST_F(Contacts, AnObjectStayingInsideATriggerIsNotNotifiedAgain) {
    GameObject* zone = Zone({0, 0}, {10, 10});
    GameObject* box = Box({0, 0});
    Body(box)->SetGravityScale(0);
    ContactProbe* z = Probe(zone);
    Frames(60);
    EXPECT_EQ(z->Triggers(), 1);
    // Leaving and coming back is a new entry.
    box->SetPosition({30, 0, 0});
    // Time for at least one step with the box outside. If it came back before any step ran, the
    // physics would not see it leave and would report no new entry.
    Frames(3);
    box->SetPosition({0, 0, 0});
    Frames(3);
    EXPECT_EQ(z->Triggers(), 2);
}

TEST_F(Contacts, DisabledComponentsHearNothingButTheirNeighboursDo) {
    Ground();
    GameObject* box = Box({0, 2});
    // Two probes on one object show that the enabled state is checked for each component and not
    // for the object as a whole.
    ContactProbe* off = box->AddComponent<ContactProbe>();
    ContactProbe* on = box->AddComponent<ContactProbe>();
    off->SetEnabled(false);
    Frames(90);
    EXPECT_EQ(off->Collisions(), 0);
    EXPECT_EQ(on->Collisions(), 1);
}

TEST_F(Contacts, KinematicAndStaticBodiesDoNotTouchEachOther) {
    Ground();
    // The box overlaps the ground from the start, so a contact would show at once if this pair of
    // body types could make one.
    GameObject* k = Box({0, 0.5f});
    Body(k)->SetBodyType(RigidbodyType2D::Kinematic);
    Body(k)->SetVelocity({0, -1});
    ContactProbe* p = Probe(k);
    Frames(60);
    EXPECT_EQ(p->Collisions(), 0);
    EXPECT_LT(k->position().y, 0.0f) << "a kinematic body goes where its velocity takes it";
}

} // namespace
