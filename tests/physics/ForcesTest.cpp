/*
 * Checks forces, impulses, torques and direct moves on bodies, along with input that cannot be
 * simulated. Gravity is off by default, so motion comes only from what a test applies. An impulse
 * changes the velocity of a built body at once, whereas forces and the Move calls take effect in
 * the next step. Most expected values follow from the slab's mass of 3 and the step of 0.02 s,
 * with 6 frames holding 5 steps.
 */
#include "PhysicsTestSupport.h"

#include "core/Log.h"
#include "core/Time.h"

using namespace core;

namespace {

class Forces : public PhysicsTest {
protected:
    // The base class has already created the physics at this point. A test that needs gravity
    // turns it on again itself.
    Forces() { physics->SetGravity({0, 0}); }
    // A 2 x 1 box of density 1.5 (mass 3).
    GameObject* Slab(Vec2 at = {0, 0}) {
        GameObject* o = Box(at, {2, 1}, "Slab");
        // The body is built at the next step, so it starts with this density. A test that needs
        // the mass has to run frames first.
        o->GetComponent<BoxCollider2D>()->SetDensity(1.5f);
        return o;
    }
};

TEST_F(Forces, AnImpulseChangesVelocityByImpulseOverMass) {
    GameObject* o = Slab();
    Frames(2);
    ASSERT_NEAR(Body(o)->mass(), 3.0f, 1e-4f);
    // Impulse over mass: 6 / 3 = 2 and -3 / 3 = -1.
    Body(o)->AddForce({6, -3}, ForceMode2D::Impulse);
    EXPECT_NEAR(Body(o)->velocity().x, 2.0f, 1e-5f) << "at once, not at the next step";
    EXPECT_NEAR(Body(o)->velocity().y, -1.0f, 1e-5f);
    Frames(30); // 25 steps, 0.5 s
    EXPECT_NEAR(o->position().x, 1.0f, 0.03f);
    EXPECT_NEAR(o->position().y, -0.5f, 0.03f);
}

TEST_F(Forces, AnImpulseGivenBeforeTheBodyExistsUsesTheFinalMass) {
    // The push-on-activation pattern: the impulse comes in OnEnable, before the first step.
    GameObject* o = world.CreateObject("Pushed");
    auto* rb = o->AddComponent<Rigidbody2D>();
    // There is no body yet, so the impulse has to wait. Dividing it now by the mass of 1 that a
    // body without shapes has would give a speed of 6 in place of 2.
    rb->AddForce({6, 0}, ForceMode2D::Impulse);
    o->AddComponent<BoxCollider2D>(Vec2{2, 1})->SetDensity(1.5f); // the collider comes after
    EXPECT_FALSE(rb->IsInSimulation());
    Frames(2);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

TEST_F(Forces, AForceActsForOneStepAndIsThenCleared) {
    GameObject* o = Slab();
    Frames(2);
    Body(o)->AddForce({30, 0}); // 30 N on 3 kg for one 0.02 s step
    // 12 frames hold 10 steps. One step gives 30 / 3 * 0.02 = 0.2, while a force that was not
    // cleared would reach about 2.
    Frames(12);
    EXPECT_NEAR(Body(o)->velocity().x, 0.2f, 1e-4f);
}

TEST_F(Forces, ATorqueImpulseTurnsByImpulseOverInertia) {
    GameObject* o = Slab();
    Frames(2);
    const float inertia = 3.0f * (4 + 1) / 12; // m (w^2 + h^2) / 12
    EXPECT_NEAR(Body(o)->inertia(), inertia, 1e-4f);
    // The speed wanted is 90 degrees per second. The impulse needs it in radians, while
    // angularVelocity and rotation are read in degrees. Over 5 steps, or 0.1 s, the slab turns by
    // 9 degrees.
    Body(o)->AddTorque(inertia * 90 * kDeg2Rad, ForceMode2D::Impulse);
    EXPECT_NEAR(Body(o)->angularVelocity(), 90.0f, 1e-3f);
    Frames(6); // 5 steps
    EXPECT_NEAR(o->rotation(), 9.0f, 0.1f);
}

TEST_F(Forces, AnImpulseOnAKinematicOrStaticBodyDoesNothing) {
    for (RigidbodyType2D t : {RigidbodyType2D::Kinematic, RigidbodyType2D::Static}) {
        GameObject* o = Slab();
        Body(o)->SetBodyType(t);
        Frames(2);
        Body(o)->AddForce({6, 0}, ForceMode2D::Impulse);
        Frames(6);
        EXPECT_FLOAT_EQ(o->position().x, 0.0f);
        world.Destroy(o);
        // Destruction completes at the end of a frame, so this clears the first slab away before
        // the next one is created in the same place.
        Frames(1);
    }
}

TEST_F(Forces, MoveRotationTurnsAKinematicBodyThereInOneStep) {
    GameObject* o = Slab();
    Rigidbody2D* rb = Body(o);
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    Frames(2);
    rb->MoveRotation(30);
    EXPECT_FLOAT_EQ(o->rotation(), 0.0f) << "not before the step";
    Frames(2);
    EXPECT_NEAR(o->rotation(), 30.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity(), 0.0f, 1e-5f) << "the sweep ends at the target";
    // Further steps must not carry the turn on past the target.
    Frames(10);
    EXPECT_NEAR(o->rotation(), 30.0f, 1e-3f);
}

TEST_F(Forces, MoveRotationTakesTheShortWayRound) {
    GameObject* o = Slab();
    Body(o)->SetBodyType(RigidbodyType2D::Kinematic);
    o->SetRotation(350);
    Frames(2);
    // The rotation is not wrapped into 0 to 360: from 350 the nearest angle equal to 0 is 360, and
    // that is the value read back.
    Body(o)->MoveRotation(0); // a steady rotation wrapping from 360 back to 0
    Frames(2);
    EXPECT_NEAR(o->rotation(), 360.0f, 1e-3f) << "+10 degrees, not -350";
}

TEST_F(Forces, SteadyMoveRotationEveryFrameSweepsAndPushesAPiece) {
    // A paddle turning at 90 degrees per second about its pivot, set from the frame update.
    GameObject* paddle = Box({0, 0}, {4, 0.2f}, "Paddle");
    // The paddle now reaches from x = 0 to x = 4, so it sweeps like a hand around its own
    // position.
    paddle->GetComponent<BoxCollider2D>()->SetOffset({2, 0}); // pivot at one end
    Body(paddle)->SetBodyType(RigidbodyType2D::Kinematic);
    GameObject* piece = Box({3, 1}, {0.5f, 0.5f}, "Piece");
    float val = 0;
    for (int i = 0; i < 60; ++i) {
        // Some frames contain no step, and the next call then sets a newer target. The last target
        // is 59 * 1.5 = 88.5 degrees, and the tolerance below allows for the step that may still
        // be due.
        Body(paddle)->MoveRotation(val);
        val += (1 / 60.f) * 90;
        Frames(1);
    }
    EXPECT_NEAR(paddle->rotation(), 87.0f, 2.0f);
    EXPECT_NEAR(paddle->position().x, 0.0f, 1e-4f) << "turns about its pivot";
    EXPECT_NEAR(paddle->position().y, 0.0f, 1e-4f);
    EXPECT_GT(Vec2::Distance(piece->position().XY(), {3, 1}), 0.5f) << "the sweep pushed the piece";
}

TEST_F(Forces, MovePositionSweepsAKinematicBodyThere) {
    GameObject* o = Slab();
    Body(o)->SetBodyType(RigidbodyType2D::Kinematic);
    Frames(2);
    // Getting there in one step takes a speed of 50 units per second along x. The velocity check
    // below makes sure that none of it is left afterwards.
    Body(o)->MovePosition({1, 0.5f});
    Frames(2);
    EXPECT_NEAR(o->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(o->position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(Body(o)->velocity().x, 0.0f, 1e-5f);
}

TEST_F(Forces, MovePositionPlacesAStaticBody) {
    GameObject* o = Slab();
    Body(o)->SetBodyType(RigidbodyType2D::Static);
    Frames(2);
    // A static body has no velocity to sweep with, so it has to be put in place directly.
    Body(o)->MovePosition({-3, 0});
    Body(o)->MoveRotation(45);
    Frames(2);
    EXPECT_NEAR(Body(o)->position().x, -3.0f, 1e-4f);
    EXPECT_NEAR(Body(o)->rotation(), 45.0f, 1e-3f);
    EXPECT_NEAR(o->position().x, -3.0f, 1e-4f) << "the object goes with it";
    EXPECT_NEAR(o->rotation(), 45.0f, 1e-3f);
    Frames(3);
    EXPECT_NEAR(o->position().x, -3.0f, 1e-4f) << "and is not taken for a move by code";
}

TEST_F(Forces, AtTimeScaleZeroNothingMoves) {
    // Gravity is back on, so the check also covers the fall, which must stop along with everything
    // else.
    physics->SetGravity({0, -9.81f});
    GameObject* o = Slab({0, 5});
    Frames(10);
    const float y = o->position().y;
    Time::SetTimeScale(0);
    // Given while time stands still, the impulse must be kept: 50 / 3 is nearly 17 units per
    // second upwards once time runs again.
    Body(o)->AddForce({0, 50}, ForceMode2D::Impulse);
    Frames(60);
    EXPECT_FLOAT_EQ(o->position().y, y);
    Time::SetTimeScale(1);
    Frames(10);
    EXPECT_GT(o->position().y, y);
}

TEST_F(Forces, ShapesWithoutAreaAreReportedAndLeftOut) {
    // Has to exist before the frames run, because the shapes are reported when the bodies are
    // built.
    LogCapture log;
    GameObject* flat = Box({0, 0}, {0, 1}, "Flat");
    auto* dot = world.CreateObject("Dot");
    dot->AddComponent<CircleCollider2D>(0.0f);
    Frames(2);
    EXPECT_TRUE(log.Contains("BoxCollider2D on 'Flat'"));
    EXPECT_TRUE(log.Contains("CircleCollider2D on 'Dot'"));
    EXPECT_EQ(flat->GetComponent<BoxCollider2D>()->FixtureCount(), 0);
    // The body itself is still built. With no shape to weigh, it gets a mass of 1.
    EXPECT_FLOAT_EQ(Body(flat)->mass(), 1.0f);
    EXPECT_EQ(dot->GetComponent<CircleCollider2D>()->FixtureCount(), 0);
}

TEST_F(Forces, NonFiniteInputIsIgnored) {
    GameObject* o = Slab();
    Frames(2);
    const float inf = std::numeric_limits<float>::infinity();
    // Each of these three calls must be dropped whole. If one bad number reached the body, its
    // position would no longer be 0.
    Body(o)->AddForce({inf, 0}, ForceMode2D::Impulse);
    Body(o)->SetVelocity({std::nanf(""), 0});
    Body(o)->MovePosition({inf, 0});
    Frames(3);
    EXPECT_FLOAT_EQ(o->position().x, 0.0f);
    LogCapture log;
    // The transform does accept the bad value, so the physics reports it and takes the body out
    // until the position is finite again.
    o->SetPosition({std::nanf(""), 0, 0});
    Frames(3);
    EXPECT_TRUE(log.Contains("not a finite number"));
    EXPECT_FALSE(Body(o)->IsInSimulation());
    o->SetPosition({1, 1, 0});
    Frames(3);
    EXPECT_TRUE(Body(o)->IsInSimulation());
}

} // namespace
