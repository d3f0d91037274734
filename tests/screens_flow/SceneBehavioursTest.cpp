// The small scene behaviours in a headless world with physics and no gravity: the push on every
// activation, the placement at a screen edge, and the two steady rotations on game time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "feedback/AddForceOnStart.h"
#include "feedback/AdjustBounds.h"
#include "feedback/Rotate.h"
#include "feedback/RotateRigidbody.h"
#include "physics/BoxCollider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/Screen.h"

using namespace core;

namespace {

// Each test builds objects in a bare world, steps it by fixed frame times and reads back
// positions, angles, velocities or log text. Gravity is zero, so a body moves only by what the
// behaviour under test gives it. Frames last 0.01 s unless a test says otherwise, while physics
// advances in steps of 0.02 s, which is why results from bodies are read a frame or more later.
// Rows of a case table share one world, so their objects are destroyed before the next row.
class SceneBehaviours : public ::testing::Test {
protected:
    World world;
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(world, Vec2{0, 0});
    LogCapture log;

    // The physics world was built on the world, so it goes first, while the world and the log
    // capture are still alive.
    void TearDown() override { physics.reset(); }
    void Frames(int n, float dt = 1.0f / 100) { world.RunFrames(n, dt); }

    // A 1 x 1 box of density 1: mass 1, so its velocity is the impulse it got. Put together
    // switched off and then switched on, as a scene object is.
    GameObject* PushedBox(bool withBody = true) {
        GameObject* o = world.CreateObject("Pushed");
        o->SetActive(false);
        o->AddComponent<AddForceOnStart>();
        if (withBody) {
            o->AddComponent<Rigidbody2D>();
            o->AddComponent<BoxCollider2D>(Vec2{1, 1});
        }
        o->SetActive(true);
        return o;
    }
    // The push the component should give with the next draws: x, then y, then the scale.
    static Vec2 NextPush() {
        // Must make the same calls in the same order as the component, because both read one
        // shared random stream. An extra or swapped draw would shift every later push too.
        const int x = Random::Range(1, -1);
        const float y = Random::Range(-1.0f, 0.7f);
        const float s = Random::Range(0.1f, 1.0f);
        return Vec2{float(x) * s, y * s};
    }
};

TEST_F(SceneBehaviours, EveryActivationGivesANewPush) {
    Random::InitState(99);
    const Vec2 first = NextPush(), second = NextPush(), third = NextPush();
    // Seeding again rewinds the stream, so the component now draws the very numbers just used to
    // work out the three pushes.
    Random::InitState(99);
    GameObject* o = PushedBox();
    auto* rb = o->GetComponent<Rigidbody2D>();
    Frames(2);
    // Impulse and velocity are equal only at mass 1, so the comparisons below depend on this.
    ASSERT_NEAR(rb->mass(), 1.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, first.x, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, first.y, 1e-5f);

    for (const Vec2& expected : {second, third}) {
        // Switching off and on must start from rest. If the old motion were kept, the velocity
        // would be the sum of two pushes.
        o->SetActive(false);
        Frames(1);
        o->SetActive(true);
        Frames(2);
        EXPECT_NEAR(rb->velocity().x, expected.x, 1e-5f) << "a push of its own, not added to the old motion";
        EXPECT_NEAR(rb->velocity().y, expected.y, 1e-5f);
    }
    // Half a second more: a force applied on each step would have changed the velocity by now.
    Frames(50);
    EXPECT_NEAR(rb->velocity().x, third.x, 1e-5f) << "one impulse, not a lasting force";
}

TEST_F(SceneBehaviours, ThePushStaysWithinItsDrawnRanges) {
    // The scale s shrinks the whole vector (x, y): |vx| is s itself, vy / vx is the drawn y.
    Random::InitState(7);
    GameObject* o = PushedBox();
    auto* rb = o->GetComponent<Rigidbody2D>();
    // Both start outside the possible range, so the first push replaces them.
    float smallest = 10, largest = 0;
    for (int i = 0; i < 200; ++i) {
        o->SetActive(false);
        o->SetActive(true);
        Frames(2); // the body is built at the next fixed step
        const Vec2 v = rb->velocity();
        ASSERT_GE(std::fabs(v.x), 0.1f - 1e-5f);
        ASSERT_LE(std::fabs(v.x), 1.0f + 1e-5f);
        // For example, y = 0.5 with s = 0.4 gives a velocity of (0.4, 0.2), and the ratio brings
        // back 0.5. The check on |vx| above stops the test before a division by zero could happen.
        ASSERT_GE(v.y / v.x, -1.0f - 1e-4f);
        ASSERT_LE(v.y / v.x, 0.7f + 1e-4f);
        smallest = std::min(smallest, std::fabs(v.x));
        largest = std::max(largest, std::fabs(v.x));
    }
    // Staying within the limits would also pass with a constant push. Coming near both ends over
    // 200 draws shows that the whole range is used.
    EXPECT_LT(smallest, 0.15f);
    EXPECT_GT(largest, 0.95f);
}

TEST_F(SceneBehaviours, AnObjectWithoutABodyGetsNoPushAndSaysNothing) {
    // Leaves out the collider along with the body, so the physics world is expected to hold no
    // bodies at all.
    GameObject* o = PushedBox(false);
    Frames(2);
    o->SetActive(false);
    o->SetActive(true);
    Frames(2);
    EXPECT_EQ(o->GetComponent<AddForceOnStart>()->rb.Get(), nullptr);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(physics->BodyCount(), 0);
}

struct BoundsCase {
    const char* name;
    BoundType type;
    float cameraX, orthographicSize;
    float expectedX;
};

TEST_F(SceneBehaviours, AdjustBoundsPlacesTheObjectAtAnEdgeOnce) {
    // The orthographic size is half the view's height, so half its width is that size times width
    // over height.
    const float halfWidthAtFive = 5.0f * float(Screen::width()) / float(Screen::height());
    // The same relation solved for the size: multiplied by width over height it gives a half width
    // of 2.8 whatever the screen's shape.
    const float sizeFor2_8 = 2.8f * float(Screen::height()) / float(Screen::width());
    const BoundsCase cases[] = {
        {"left", BoundType::LEFT, 0, 5, -halfWidthAtFive},
        {"right", BoundType::RIGHT, 0, 5, halfWidthAtFive},
        {"left of a corner at 2.8", BoundType::LEFT, 0, sizeFor2_8, -2.8f},
        {"right, camera moved: the corner", BoundType::RIGHT, 1, 5, 1 + halfWidthAtFive},
        {"left, camera moved: the mirror of the right edge", BoundType::LEFT, 1, 5, -(1 + halfWidthAtFive)},
    };
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->SetPosition({c.cameraX, 0.5f, -10});
        cam->AddComponent<Camera>()->orthographicSize = c.orthographicSize;
        GameObject* o = world.CreateObject("Wall");
        o->SetPosition({0.3f, 1.5f, 2});
        auto* b = o->AddComponent<AdjustBounds>();
        // Set before the first frame, because the placement happens once and a later change would
        // have no effect.
        b->boundType = c.type;
        Frames(1);
        EXPECT_NEAR(o->position().x, c.expectedX, 1e-4f);
        EXPECT_FLOAT_EQ(o->position().y, 1.5f);
        EXPECT_FLOAT_EQ(o->position().z, 2.0f);
        // The camera sits at y = 0.5, so a size of 5 puts the top edge at 5.5. This shows that the
        // camera's position is added in.
        EXPECT_NEAR(b->screenBounds.y, 0.5f + c.orthographicSize, 1e-4f) << "the top edge";
        EXPECT_EQ(b->myPosition.x, o->position().x);

        o->SetPosition({0, 0, 0});
        Frames(3);
        EXPECT_EQ(o->position().x, 0.0f) << "placed once only";
        // The camera is removed with the wall, so the next row's lookup finds its own camera and
        // not this one.
        world.Destroy(cam);
        world.Destroy(o);
        Frames(1);
    }
}

// The missing camera is reported in the log and the object keeps its authored place.
TEST_F(SceneBehaviours, AdjustBoundsWithoutACameraLeavesTheObject) {
    GameObject* o = world.CreateObject("Wall");
    o->SetPosition({0.3f, 1.5f, 2});
    o->AddComponent<AdjustBounds>()->boundType = BoundType::RIGHT;
    Frames(1);
    EXPECT_FLOAT_EQ(o->position().x, 0.3f);
    EXPECT_TRUE(log.Contains("no camera"));
}

struct RotateCase {
    float degreesPerSecond, timeScale, seconds, expected;
};

// The expected angle is speed * scale * seconds, within a full turn: 90 * 0.5 * 2 = 90, and 400
// leaves 40 after one turn.
TEST_F(SceneBehaviours, RotateTurnsOnGameTimeOnly) {
    const RotateCase cases[] = {{90, 1, 1, 90}, {90, 0, 1, 0}, {-45, 1, 2, -90}, {90, 0.5f, 2, 90}, {400, 1, 1, 40}};
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degreesPerSecond << " deg/s at time scale " << c.timeScale);
        GameObject* o = world.CreateObject("Fan");
        o->AddComponent<::Rotate>()->rotationVector = {0, 0, c.degreesPerSecond};
        Frames(1); // its first update comes after its start
        const float start = o->localRotation();
        Time::SetTimeScale(c.timeScale);
        Frames(int(std::lround(c.seconds * 100)));
        Time::SetTimeScale(1);
        // Folds the difference into -180 to 180, so an angle reported as 270 still matches an
        // expected -90, and 359.99 counts as close to 0.
        const float turned = std::remainder(o->localRotation() - start - c.expected, 360.0f);
        EXPECT_NEAR(turned, 0.0f, 1e-2f) << o->localRotation();
        world.Destroy(o);
    }
}

struct SpinCase {
    int speed;
    // The frame in which the angle reaches or passes 360. At 90 it grows by 22.5 a frame and gets
    // there at 16 * 22.5 = 360. At 100 it grows by 25, with 350 after 14 frames and 375 at the
    // 15th.
    int framesToWrap; // of 0.25 s
};

TEST_F(SceneBehaviours, RotateRigidbodyRestartsFromZeroAtAFullTurn) {
    // 90 deg/s reaches exactly 360 after 4 s; 100 deg/s passes it (375) and drops the 15.
    const SpinCase cases[] = {{90, 16}, {100, 15}};
    for (const SpinCase& c : cases) {
        SCOPED_TRACE(c.speed);
        GameObject* o = world.CreateObject("Spinner");
        o->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
        o->AddComponent<BoxCollider2D>(Vec2{1, 1});
        auto* spin = o->AddComponent<RotateRigidbody>();
        spin->speed = c.speed;
        // A frame of zero length lets the component start without using up any of the counted
        // turn.
        Frames(1, 0.0f); // start: nothing turns
        EXPECT_EQ(spin->val, 0.0f);
        // Stops one frame short of the wrap, so every value checked here is still a plain sum.
        for (int i = 1; i < c.framesToWrap; ++i) {
            Frames(1, 0.25f);
            ASSERT_FLOAT_EQ(spin->val, 0.25f * float(c.speed * i));
        }
        Frames(1, 0.25f);
        EXPECT_EQ(spin->val, 0.0f);
        Frames(1, 0.25f);
        // One step from zero. Had the 15 degrees beyond a full turn been kept, the second row
        // would read 40 and not 25.
        EXPECT_FLOAT_EQ(spin->val, 0.25f * float(c.speed));
        world.Destroy(o);
        Frames(1);
    }
}

TEST_F(SceneBehaviours, RotateRigidbodyTurnsTheBodyAndStandsStillWithTheClock) {
    GameObject* o = world.CreateObject("Spinner");
    auto* rb = o->AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    o->AddComponent<BoxCollider2D>(Vec2{1, 1});
    auto* spin = o->AddComponent<RotateRigidbody>();
    spin->speed = 90;
    Frames(1);
    Frames(50); // 0.5 s
    // The body follows the angle through move-rotation, one frame behind the update that asked.
    // (Fixed steps of 0.02 s come every other 0.01 s frame: one to three frames behind.)
    EXPECT_LE(rb->rotation(), spin->val - 0.9f + 1e-3f);
    EXPECT_GE(rb->rotation(), spin->val - 3 * 0.9f - 1e-3f);
    // About 45 degrees were asked for, less at most three frames of 0.9, so the body must be past
    // 40. This keeps the bounds above from passing on a body that never turned.
    EXPECT_GT(rb->rotation(), 40.0f);

    Time::SetTimeScale(0);
    const float val = spin->val, angle = o->rotation();
    // A full second of frames, which would be 90 degrees with the clock running.
    Frames(100);
    EXPECT_EQ(spin->val, val);
    EXPECT_NEAR(o->rotation(), angle, 1e-3f);
}

} // namespace
