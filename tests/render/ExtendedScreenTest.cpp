// A phone's screen taller than the design: the design space stands on the screen's bottom (less
// its bottom inset), the play field shows more of itself above, and the UI's area runs from the
// top inset to the bottom one. Other screens letterbox as before, the UI clear of the insets.
#include <gtest/gtest.h>

#include <ostream>

#include "CaseName.h"
#include "core/World.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "render/Viewport.h"
#include "render/WindowRenderer.h"

using namespace core;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;        // output pixels
    Viewport::Insets insets;  // output pixels
    bool extended;
    friend void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
};

class ExtendedScreen : public ::testing::TestWithParam<ScreenCase> {
protected:
    void TearDown() override { Screen::SetViewport(Viewport{}); }
};

TEST_P(ExtendedScreen, TheDesignStandsOnTheBottomAndTheUiSpansTheSafeArea) {
    const ScreenCase c = GetParam();
    const Viewport v = Viewport::Extend(540, 960, c.width, c.height, c.insets);
    const Viewport fit = Viewport::Fit(540, 960, c.width, c.height);
    ASSERT_EQ(v.extended, c.extended);
    if (c.extended) {
        EXPECT_FLOAT_EQ(v.scale, float(c.width) / 540.0f) << "as wide as the screen";
        EXPECT_EQ(v.offsetX, 0);
        // The design's bottom edge on the bottom inset, to within the whole-pixel rounding.
        EXPECT_NEAR(v.DesignToOutput({0, 960}).y, float(c.height) - c.insets.bottom, 1.0f);
        // The UI from the top inset to the design's bottom, across the screen less its sides.
        EXPECT_NEAR(v.DesignToOutput(v.safeMin).y, c.insets.top, 0.01f);
        EXPECT_NEAR(v.DesignToOutput(v.safeMin).x, c.insets.left, 0.01f);
        EXPECT_NEAR(v.DesignToOutput(v.safeMax).x, float(c.width) - c.insets.right, 0.01f);
        EXPECT_FLOAT_EQ(v.safeMax.y, 960);
        EXPECT_LT(v.safeMin.y, 0) << "the UI's top is above the design space";
    } else {
        // Placed as the letterbox places it; the UI inside the design space, clear of the insets.
        EXPECT_EQ(v.scale, fit.scale);
        EXPECT_EQ(v.offsetX, fit.offsetX);
        EXPECT_EQ(v.offsetY, fit.offsetY);
        EXPECT_GE(v.safeMin.x, 0);
        EXPECT_GE(v.safeMin.y, 0);
        EXPECT_LE(v.safeMax.x, 540);
        EXPECT_LE(v.safeMax.y, 960);
        EXPECT_GE(v.DesignToOutput(v.safeMin).y, c.insets.top - 0.01f);
        EXPECT_LE(v.DesignToOutput(v.safeMax).y, float(c.height) - c.insets.bottom + 0.01f);
    }
}

TEST_P(ExtendedScreen, ATouchLandsWhereThePictureWasDrawn) {
    const ScreenCase c = GetParam();
    World world;
    world.CreateObject("Main Camera")->AddComponent<Camera>();
    const Viewport v = Viewport::Extend(540, 960, c.width, c.height, c.insets);
    Screen::SetViewport(v);
    // Window points at a third of the pixels (a 3x phone).
    const Vec2 points{float(c.width) / 3, float(c.height) / 3};
    for (Vec2 design : {Vec2{270, 480}, Vec2{0, 960}, Vec2{540, 0}, v.safeMin, v.safeMax}) {
        const Vec2 touch = WindowRenderer::WindowToDesign(v.DesignToOutput(design) * (1.0f / 3), points, v);
        EXPECT_NEAR(touch.x, design.x, 1e-2f);
        EXPECT_NEAR(touch.y, design.y, 1e-2f);
    }
}

TEST(ExtendedScreenField, ThePhonesExtraHeightShowsTheFieldAboveTheDesign) {
    World world;
    const Camera* camera = world.CreateObject("Main Camera")->AddComponent<Camera>();
    const Viewport v = Viewport::Extend(540, 960, 1170, 2532, {});
    Screen::SetViewport(v);
    // The camera's view is unchanged; the screen's top row lies above its top edge.
    const float topOfDesign = camera->ScreenToWorldPoint(Vec2{270, 0}).y;
    const float topOfScreen = camera->ScreenToWorldPoint(v.OutputToDesign({585, 0})).y;
    EXPECT_NEAR(topOfDesign, camera->orthographicSize, 1e-4f);
    EXPECT_NEAR(topOfScreen - topOfDesign, (2532.0f / (1170.0f / 540.0f) - 960.0f) / 96.0f, 0.02f)
        << "the extra design pixels, at 96 per unit";
    Screen::SetViewport(Viewport{});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ExtendedScreen,
    ::testing::Values(ScreenCase{"phone 19.5:9 at 3x", 1170, 2532, {}, true},
                      ScreenCase{"phone with a notch and a home bar", 1170, 2532, {141, 0, 102, 0}, true},
                      ScreenCase{"phone on its side insets", 1170, 2532, {60, 30, 0, 30}, true},
                      ScreenCase{"exactly 9:16 with a notch", 1080, 1920, {90, 0, 0, 0}, false},
                      ScreenCase{"9:16 whose home bar leaves it shorter", 1080, 1920, {0, 0, 60, 0}, false},
                      ScreenCase{"tablet 3:4", 1536, 2048, {}, false},
                      ScreenCase{"desktop landscape", 1920, 1080, {}, false}),
    CaseName{});

} // namespace
