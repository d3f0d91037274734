/*
 * Checks that touches and world positions agree through the letterboxed viewport and the
 * orthographic camera, and that the main camera is looked up correctly. The parameterised test
 * fits a 540 by 960 design space into several window sizes, then sends probe points from design to
 * pixels to window points and back, and on into world units. The camera tests use a moved, zoomed
 * camera and then a changing set of cameras in one world. The viewport is shared state on Screen,
 * so the fixture resets it after each case.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "render/Viewport.h"
#include "render/WindowRenderer.h"

using namespace core;

namespace {

void ExpectNear(Vec2 actual, Vec2 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

// Window sizes in points and pixels; the portrait design space must stay 9:16 and centred.
struct WindowCase {
    const char* name;
    int pointsW, pointsH; // window size in points
    int pixelsW, pixelsH; // drawable size (high-DPI: more pixels than points)
    bool pillarbox;       // bars left and right (else top and bottom, or none)
};

class LetterboxTest : public ::testing::TestWithParam<WindowCase> {
protected:
    // Screen keeps the viewport beyond the life of one test, so without this reset a later test
    // would inherit the last window's bars.
    void TearDown() override { Screen::SetViewport(Viewport{}); }
};

TEST_P(LetterboxTest, WindowPointsMapToTheWorldThroughTheLetterbox) {
    const WindowCase c = GetParam();
    World world;
    GameObject* camObject = world.CreateObject("Main Camera");
    Camera* camera = camObject->AddComponent<Camera>();
    // For 1000x1000 the height limits the scale to 1000 / 960, giving content of 562.5 by 1000
    // pixels and 437.5 pixels of bars to share between left and right.
    const Viewport v = Viewport::Fit(540, 960, c.pixelsW, c.pixelsH);
    Screen::SetViewport(v);

    // The design space keeps its aspect and touches at least two opposite edges.
    EXPECT_NEAR(v.ContentWidth() / v.ContentHeight(), 540.0f / 960.0f, 1e-4f);
    if (c.pillarbox) {
        EXPECT_NEAR(v.ContentHeight(), float(c.pixelsH), 0.01f);
        EXPECT_GT(v.offsetX, 0);
    } else {
        EXPECT_NEAR(v.ContentWidth(), float(c.pixelsW), 0.01f);
        EXPECT_EQ(v.offsetX, 0);
    }
    // Centred to within a pixel (the offset is a whole pixel).
    EXPECT_NEAR(v.offsetX * 2 + v.ContentWidth(), float(c.pixelsW), 2.01f);
    EXPECT_NEAR(v.offsetY * 2 + v.ContentHeight(), float(c.pixelsH), 2.01f);

    // One factor serves both axes because width and height have the same pixel ratio in each case,
    // for example 500 / 1000 = 0.5 for the high-DPI square.
    const float toPoints = float(c.pointsW) / float(c.pixelsW);
    // The 5 is the half height the camera is expected to have by default, since this test never
    // sets orthographicSize.
    const float halfWidth = 5.0f * 540.0f / 960.0f; // 2.8125 units
    struct Probe {
        Vec2 design;
        Vec2 world;
    };
    // Design y grows downwards and world y upwards, so the design origin is the top left corner at
    // world y = +5.
    const Probe probes[] = {{{0, 0}, {-halfWidth, 5}}, {{540, 960}, {halfWidth, -5}}, {{270, 480}, {0, 0}},
                            {{540, 0}, {halfWidth, 5}}};
    for (const Probe& p : probes) {
        const Vec2 pixel = v.DesignToOutput(p.design);
        const Vec2 point = pixel * toPoints;
        const Vec2 design = WindowRenderer::WindowToDesign(point, {float(c.pointsW), float(c.pointsH)}, v);
        ExpectNear(design, p.design, 1e-3f, c.name);
        ExpectNear(camera->ScreenToWorldPoint(design), p.world, 1e-4f, c.name);
    }
    // A point in the bar lies outside the design space (touches there are not clamped onto it).
    if (c.pillarbox) {
        const Vec2 design = WindowRenderer::WindowToDesign({1, float(c.pointsH) / 2}, {float(c.pointsW), float(c.pointsH)}, v);
        EXPECT_LT(design.x, 0);
        EXPECT_LT(camera->ScreenToWorldPoint(design).x, -halfWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(WindowCase{"square 1000x1000", 1000, 1000, 1000, 1000, true},
                                           WindowCase{"exact 540x960", 540, 960, 540, 960, false},
                                           WindowCase{"high-DPI 540x960 at 2x", 540, 960, 1080, 1920, false},
                                           WindowCase{"high-DPI square at 2x", 500, 500, 1000, 1000, true},
                                           WindowCase{"tall phone 540x1200", 540, 1200, 540, 1200, false},
                                           WindowCase{"landscape 1920x1080", 1920, 1080, 1920, 1080, true}),
                         CaseName{});

TEST(CameraTest, ScreenAndWorldPointsRoundTripForAMovedZoomedCamera) {
    World world;
    GameObject* o = world.CreateObject("cam");
    o->SetPosition({1.5f, -2, -10});
    Camera* camera = o->AddComponent<Camera>();
    // A half height of 8 makes the view 16 units high, so one unit is 960 / 16 = 60 design pixels.
    camera->orthographicSize = 8;
    // The camera's position is the screen centre; the top edge is orthographicSize above it.
    ExpectNear(camera->ScreenToWorldPoint(Vec2{270, 480}), {1.5f, -2}, 1e-4f, "centre");
    ExpectNear(camera->ScreenToWorldPoint(Vec2{270, 0}), {1.5f, 6}, 1e-4f, "top");
    // Half the width is 8 * 0.5625 = 4.5 units, so the left edge lies at x = 1.5 - 4.5 = -3.
    ExpectNear(camera->ScreenToWorldPoint(Vec2{0, 480}), {1.5f - 8 * 0.5625f, -2}, 1e-4f, "left");
    for (Vec2 w : {Vec2{0, 0}, Vec2{3, 4}, Vec2{-7.25f, 1e3f}}) {
        // The point at y = 1000 lands near -59640 design pixels, far off the screen, so this also
        // shows that neither conversion clamps.
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(w)), w, 1e-2f, "round trip");
    }
    const Vec3 s = camera->WorldToScreenPoint(Vec3{1.5f, -1, 5});
    EXPECT_NEAR(s.y, 480 - 60, 1e-3f) << "one unit up is 960 / 16 pixels up";
    EXPECT_EQ(s.z, 0);
}

TEST(CameraTest, MainIsTheTaggedCameraOfTheCurrentWorldAndEmptiesWhenItGoes) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* plain = world.CreateObject("other");
    Camera* other = plain->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), other) << "without a tagged camera the first enabled one serves";
    GameObject* tagged = world.CreateObject("Main Camera");
    tagged->tag = "MainCamera";
    Camera* mainCamera = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), mainCamera);
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), other) << "an inactive camera is not the main camera";
    // Reactivated before it is destroyed, so that the fallback checked below comes from its
    // removal and not from its being inactive.
    tagged->SetActive(true);
    world.Destroy(tagged);
    // The lookup is checked after a step has followed Destroy, so the test makes no demand on what
    // it returns in between.
    world.Step(0.016f);
    EXPECT_EQ(Camera::main(), other);
    world.Destroy(plain);
    world.Step(0.016f);
    EXPECT_EQ(Camera::main(), nullptr);
}

} // namespace
