/*
 * Checks when an object's body enters and leaves the simulation, and how poses travel between the
 * object's transform and its body. The tests share the fixture's world and physics and move time
 * on with Frames. Additions and changes wait for the next fixed step or for SyncBodies, while
 * deactivating takes a body out at once. A step lasts 0.02 s and 6 frames hold 5 steps, so a
 * single frame may contain no step. That is why many tests run two or three frames before they
 * look at the result.
 */
#include "PhysicsTestSupport.h"

using namespace core;

namespace {

using Activation = PhysicsTest;

TEST_F(Activation, AnInactiveObjectLeavesTheSimulationAndComesBackWhereItStands) {
    GameObject* box = Box({0, 5});
    Frames(30);
    ASSERT_TRUE(Body(box)->IsInSimulation());
    const float fallenTo = box->position().y;
    ASSERT_LT(fallenTo, 5.0f);
    ASSERT_LT(Body(box)->velocity().y, -1.0f);

    box->SetActive(false);
    EXPECT_FALSE(Body(box)->IsInSimulation());
    // Read with no frame in between: the body must be gone as soon as SetActive returns.
    EXPECT_EQ(physics->BodyCount(), 0);
    Frames(30);
    EXPECT_FLOAT_EQ(box->position().y, fallenTo) << "an inactive object does not fall";

    box->SetPosition({3, 8, 0}); // moved while inactive
    box->SetRotation(30);
    box->SetActive(true);
    Frames(1); // rebuilt at the next step
    Frames(1);
    EXPECT_TRUE(Body(box)->IsInSimulation());
    EXPECT_NEAR(box->position().x, 3.0f, 1e-4f);
    // The tolerance tells rest from a kept fall. The box was falling at more than 1 unit per
    // second, which would carry it over 0.02 in a single step.
    EXPECT_NEAR(box->position().y, 8.0f, 0.02f) << "starts at rest where it stands";
    EXPECT_NEAR(box->rotation(), 30.0f, 1e-3f);
    Frames(30);
    EXPECT_LT(box->position().y, 7.0f) << "and falls again from there";
}

TEST_F(Activation, SyncBodiesBuildsWithoutStepping) {
    GameObject* box = Box({1, 2});
    EXPECT_FALSE(Body(box)->IsInSimulation()) << "bodies are built at the next step";
    // Builds the waiting bodies without moving time on, so position and mass can be read while the
    // velocity is still zero.
    physics->SyncBodies();
    ASSERT_TRUE(Body(box)->IsInSimulation());
    EXPECT_FLOAT_EQ(Body(box)->position().y, 2.0f);
    EXPECT_FLOAT_EQ(Body(box)->velocity().y, 0.0f);
    EXPECT_NEAR(Body(box)->mass(), 1.0f, 1e-5f);
}

TEST_F(Activation, DeactivatingAParentTakesItsChildrenOut) {
    auto* level = world.CreateObject("Level");
    GameObject* piece = Box({0, 5});
    piece->SetParent(level, true);
    Frames(10);
    ASSERT_EQ(physics->BodyCount(), 1);
    // Only the parent is switched off. The piece's own active flag is not touched, so its body
    // must follow the state it inherits.
    level->SetActive(false);
    EXPECT_EQ(physics->BodyCount(), 0);
    level->SetActive(true);
    // Two frames last longer than one step, so the rebuild is sure to have happened.
    Frames(2);
    EXPECT_EQ(physics->BodyCount(), 1);
}

TEST_F(Activation, ADeactivatedResterReturnsWithoutAnEntryStorm) {
    GameObject* ground = Ground();
    GameObject* box = Box({0, 1});
    // The probe sits on the ground, which stays active throughout, so its count runs across the
    // box's absence: one for the first landing and one for the return.
    ContactProbe* g = Probe(ground);
    Frames(30);
    ASSERT_EQ(g->Collisions(), 1);
    box->SetActive(false);
    Frames(5);
    box->SetActive(true);
    Frames(30);
    EXPECT_EQ(g->Collisions(), 2) << "coming back on the ground is one new contact";
}

// Unlike deactivation, which brings a body back at rest, switching the simulation off only pauses
// it. With gravity off, the speed of 2 over 30 frames, or 0.5 s, gives the expected 1 unit of
// travel.
TEST_F(Activation, SimulatedOffAndOnKeepsTheVelocity) {
    GameObject* box = Box({0, 0});
    Body(box)->SetGravityScale(0);
    Body(box)->SetVelocity({2, 0});
    Frames(6);
    Body(box)->SetSimulated(false);
    const float x = box->position().x;
    Frames(30);
    EXPECT_FLOAT_EQ(box->position().x, x);
    Body(box)->SetSimulated(true);
    Frames(30);
    EXPECT_NEAR(Body(box)->velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(box->position().x, x + 1.0f, 0.05f);
}

TEST_F(Activation, DisablingTheRigidbodyKeepsItsCollidersOut) {
    GameObject* box = Box({0, 5});
    Frames(10);
    // A collider without a Rigidbody2D acts as a static shape. A disabled Rigidbody2D must not be
    // treated like a missing one, or the box would hang in the air as an obstacle.
    Body(box)->SetEnabled(false);
    Frames(10);
    EXPECT_EQ(physics->BodyCount(), 0) << "not a static body either";
    Body(box)->SetEnabled(true);
    Frames(2);
    EXPECT_EQ(physics->BodyCount(), 1);
    // Only x is compared, because gravity may already have changed y by now.
    EXPECT_FLOAT_EQ(Body(box)->velocity().x, 0.0f);
}

TEST_F(Activation, ADestroyedObjectLeavesTheSimulationInTheSameFrame) {
    // Destruction is deferred to the frame's end, but a marked object must not collide any more
    // in the fixed steps still to come.
    GameObject* ground = Ground();
    ContactProbe* g = Probe(ground);
    // The box reaches 0.01 into the ground, whose top is at 0.5, so a body built for it would
    // report a contact. It is destroyed before the first frame, while it is still waiting to be
    // built.
    GameObject* box = Box({0, 0.99f});
    world.Destroy(box);
    Frames(5);
    EXPECT_EQ(g->Collisions(), 0);
    EXPECT_EQ(physics->BodyCount(), 1);
}

TEST_F(Activation, ATransformSetByCodeTeleportsTheBody) {
    GameObject* box = Box({0, 0});
    Body(box)->SetGravityScale(0);
    Body(box)->SetVelocity({1, 0});
    Frames(12);
    box->SetPosition({-5, 2, 0.5f});
    box->SetRotation(45);
    Frames(6); // 5 steps = 0.1 s
    // The new place plus 0.1 s at speed 1: -5 + 0.1 = -4.9. The tolerance leaves room for one step
    // of 0.02 more or less.
    EXPECT_NEAR(box->position().x, -4.9f, 0.03f) << "keeps its velocity from the new place";
    EXPECT_NEAR(box->position().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(box->position().z, 0.5f) << "the physics leaves z alone";
    EXPECT_NEAR(box->rotation(), 45.0f, 1e-3f);
    EXPECT_NEAR(Body(box)->velocity().x, 1.0f, 1e-4f);
}

TEST_F(Activation, MovingAParentByCodeMovesTheChildBodies) {
    auto* level = world.CreateObject("Level");
    GameObject* box = Box({1, 0});
    box->SetParent(level, true);
    Body(box)->SetGravityScale(0);
    Frames(3);
    // The box's local position does not change here. The physics has to notice that its world
    // position did, and move the body from 1 to 11.
    level->SetPosition({10, 0, 0});
    Frames(3);
    EXPECT_NEAR(box->position().x, 11.0f, 1e-4f);
    EXPECT_NEAR(box->localPosition().x, 1.0f, 1e-4f);
}

TEST_F(Activation, PosesAreWrittenBackThroughTheParentsTransform) {
    auto* level = world.CreateObject("Level");
    level->SetPosition({2, 3, 0});
    level->SetRotation(90);
    level->SetLocalScale({2, 2, 1});
    GameObject* box = Box({2, 5});
    // Keeps the box's world position, but its size now follows the parent's scale, as the mass at
    // the end shows.
    box->SetParent(level, true);
    ASSERT_NEAR(box->position().y, 5.0f, 1e-4f);
    Frames(30); // falls in world space
    EXPECT_NEAR(box->position().x, 2.0f, 1e-3f);
    EXPECT_LT(box->position().y, 4.0f);
    // Local coordinates are in the rotated, scaled parent frame: the box started at local (1, 0)
    // and down in the world is -x there, at half the distance.
    const float fallen = 5.0f - box->position().y;
    EXPECT_NEAR(box->localPosition().x, 1.0f - fallen / 2, 1e-3f);
    EXPECT_NEAR(box->localPosition().y, 0.0f, 1e-3f);
    // The parent's scale applies to the shape: a 2 x 2 box of density 1.
    EXPECT_NEAR(Body(box)->mass(), 4.0f, 1e-3f);
}

TEST_F(Activation, AStaticColliderMovedByCodeFollowsAndWakesWhatRestsOnIt) {
    GameObject* ground = Ground();
    GameObject* box = Box({5, 2});
    Frames(120);
    ASSERT_NEAR(box->position().y, 1.0f, 0.05f);
    ASSERT_FALSE(Body(box)->IsAwake()) << "resting long enough to sleep";
    // The floor's top is now at -4.5, so a box that wakes and falls comes to rest with its centre
    // at -4.
    ground->SetPosition({0, -5, 0}); // the floor drops away
    Frames(60);
    EXPECT_NEAR(box->position().y, -4.0f, 0.05f);
}

// Box2D leaves a sleeping body asleep when its support goes; every way of taking a support away
// must wake what rests on it.
struct SupportCase {
    // Serves as the failure message and, with spaces replaced, as the last part of the test's
    // name.
    const char* name;
    // A plain function pointer, so the lambdas in the list below cannot capture anything. What
    // they need comes in as arguments.
    void (*takeAway)(World&, GameObject* support);
};

// Runs the same test body once for each SupportCase. A new way of losing a support needs only a
// new entry in the list.
class SupportRemoval : public PhysicsTest, public ::testing::WithParamInterface<SupportCase> {};

TEST_P(SupportRemoval, APieceAsleepOnItFallsWhenItsSupportGoes) {
    GameObject* support = Box({0, 0}, {4, 1}, "Support");
    // Kinematic, so the support hangs in place without a floor of its own.
    Body(support)->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* piece = Box({0, 1.0f}, {1, 1}, "Piece");
    Frames(150);
    // The piece has to be asleep first. An awake piece would fall anyway and the test would prove
    // nothing.
    ASSERT_FALSE(Body(piece)->IsAwake());
    const float restY = piece->position().y;
    GetParam().takeAway(world, support);
    Frames(30);
    EXPECT_LT(piece->position().y, restY - 0.5f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SupportRemoval,
    ::testing::Values(
        SupportCase{"deactivated", [](World&, GameObject* s) { s->SetActive(false); }},
        SupportCase{"destroyed", [](World& w, GameObject* s) { w.Destroy(s); }},
        SupportCase{"collider removed", [](World& w, GameObject* s) { w.DestroyComponent(s->GetComponent<BoxCollider2D>()); }},
        SupportCase{"collider disabled", [](World&, GameObject* s) { s->GetComponent<BoxCollider2D>()->SetEnabled(false); }},
        SupportCase{"shape moved away", [](World&, GameObject* s) { s->GetComponent<BoxCollider2D>()->SetOffset({10, 0}); }},
        SupportCase{"moved layer", [](World&, GameObject* s) {
            // Both objects start on layer 0. Ignoring the pair 0 and 7 changes nothing until the
            // support moves to layer 7 on the next line.
            Physics2D::IgnoreLayerCollision(0, 7);
            s->layer = 7;
        }},
        SupportCase{"matrix changed", [](World&, GameObject*) { Physics2D::IgnoreLayerCollision(0, 0); }}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so
        // "collider removed" becomes "collider_removed".
        std::string n = info.param.name;
        for (char& c : n)
            if (c == ' ') c = '_';
        return n;
    });

TEST_F(Activation, ScaleChangesRebuildTheShape) {
    GameObject* box = Box({0, 0});
    Body(box)->SetGravityScale(0);
    Frames(3);
    EXPECT_NEAR(Body(box)->mass(), 1.0f, 1e-4f);
    box->SetLocalScale({2, 3, 1});
    Frames(3);
    EXPECT_NEAR(Body(box)->mass(), 6.0f, 1e-3f);
    // The sign must not reach the area: -2 x 3 still has to weigh 6, although mirroring reverses
    // the order of the outline's corners.
    box->SetLocalScale({-2, 3, 1}); // mirrored
    Frames(3);
    EXPECT_NEAR(Body(box)->mass(), 6.0f, 1e-3f);
}

TEST_F(Activation, ACopiedObjectGetsItsOwnBodyAndStartsAtRest) {
    GameObject* box = Box({0, 5});
    Body(box)->SetGravityScale(0.5f);
    Frames(30);
    GameObject* copy = world.Instantiate(box);
    // Placed before the next step, so the copy's body is built at its new position and not inside
    // the original.
    copy->SetPosition({4, 5, 0});
    Frames(2);
    EXPECT_EQ(physics->BodyCount(), 2);
    EXPECT_FLOAT_EQ(Body(copy)->gravityScale(), 0.5f);
    // Down is negative, so the greater velocity is the slower fall. The box has been falling for
    // 30 frames longer than its copy.
    EXPECT_GT(Body(copy)->velocity().y, Body(box)->velocity().y) << "the copy does not inherit the fall";
    EXPECT_NEAR(copy->position().x, 4.0f, 1e-4f);
}

} // namespace
