/*
 * Checks widget geometry as plain numbers, with nothing drawn: how a fill amount is limited, and
 * where Canvas::RectOf places an object. A rectangle comes from the object's anchors, pivot, size
 * and scale together with its parent's rectangle, up to the canvas. The tests ask for it straight
 * after a change, without stepping the world, so it must be worked out from the current state. The
 * area the canvas spans depends on the viewport held globally by Screen, which a test that changes
 * it must put back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/World.h"
#include "render/Screen.h"
#include "render/Viewport.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"

using namespace core;

namespace {

TEST(FillAmountTest, IsClampedToZeroToOne) {
    struct Case {
        float in, out;
    };
    // The order matters for NaN: it follows an input that left the amount at 1, so a setter that
    // merely ignored NaN would fail. NaN also compares false with both limits, so an ordinary
    // clamp could let it through.
    const Case cases[] = {{-1, 0},   {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.0001f, 1}, {7, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 1},
                          {-std::numeric_limits<float>::infinity(), 0}};
    Image image;
    for (const Case& c : cases) {
        image.SetFillAmount(c.in);
        EXPECT_EQ(image.fillAmount(), c.out) << "in " << c.in;
    }
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // For objects that must have a rectangle. EXPECT is used because ASSERT cannot return from a
    // non-void function; on failure the test goes on with a default rectangle.
    UiRect RectOf(GameObject* o) {
        UiRect r;
        EXPECT_TRUE(canvas->RectOf(o, r));
        return r;
    }
    // `min` and `max` are in the rectangle's own space and `toCanvas` carries position and scale,
    // so corners can be compared only after Apply. With a rotation these two would no longer be
    // the top-left and bottom-right points.
    static Vec2 TopLeft(const UiRect& r) { return r.toCanvas.Apply(r.min); }
    static Vec2 BottomRight(const UiRect& r) { return r.toCanvas.Apply(r.max); }

    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, AnchorsPivotsAndStretchPlaceRectanglesInDesignPixels) {
    struct Case {
        const char* name;
        RectTransform rt;
        Vec2 topLeft, bottomRight;
    };
    // Built ahead of the table because Stretch changes an existing object and does not fit in an
    // initialiser.
    RectTransform stretched;
    stretched.Stretch(10);
    // The canvas is 540 x 960. The bottom-right case: anchor (540, 960) plus (-20, -30) puts the
    // pivot at (520, 930), which is the rectangle's own bottom-right corner, and taking off the
    // size gives (420, 880). Without a pivot argument the pivot is the centre: (270, 60) with size
    // 200 x 80 spans y 20..100.
    const Case cases[] = {
        {"centred", RectTransform({0.5f, 0.5f}, {0, 0}, {100, 50}), {220, 455}, {320, 505}},
        {"top-left corner, pivot top-left", RectTransform({0, 0}, {20, 30}, {100, 50}, {0, 0}), {20, 30}, {120, 80}},
        {"bottom-right corner, pivot bottom-right", RectTransform({1, 1}, {-20, -30}, {100, 50}, {1, 1}), {420, 880}, {520, 930}},
        {"top centre, moved down", RectTransform({0.5f, 0}, {0, 60}, {200, 80}), {170, 20}, {370, 100}},
        {"stretched with an inset", stretched, {10, 10}, {530, 950}},
    };
    for (const Case& c : cases) {
        GameObject* o = world.CreateObject(c.name, canvasObject);
        o->AddComponent<RectTransform>(c.rt);
        const UiRect r = RectOf(o);
        EXPECT_NEAR(TopLeft(r).x, c.topLeft.x, 1e-3f) << c.name;
        EXPECT_NEAR(TopLeft(r).y, c.topLeft.y, 1e-3f) << c.name;
        EXPECT_NEAR(BottomRight(r).x, c.bottomRight.x, 1e-3f) << c.name;
        EXPECT_NEAR(BottomRight(r).y, c.bottomRight.y, 1e-3f) << c.name;
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentAndObjectsWithoutRectFillIt) {
    GameObject* panel = world.CreateObject("Panel", canvasObject);
    // Centred in the canvas, it spans x 70..470 and y 330..630.
    panel->AddComponent<RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{400, 300});
    GameObject* plain = world.CreateObject("Plain", panel); // no RectTransform
    GameObject* corner = world.CreateObject("Corner", plain);
    // Anchored to the top-right corner of the plain object, (470, 330), and moved by (-10, 10), so
    // its own top-right corner is at (460, 340). This works only if the object between passes the
    // panel's rectangle on.
    corner->AddComponent<RectTransform>(Vec2{1, 0}, Vec2{-10, 10}, Vec2{40, 40}, Vec2{1, 0});
    const UiRect p = RectOf(plain);
    EXPECT_NEAR(TopLeft(p).x, 70, 1e-3f);
    EXPECT_NEAR(BottomRight(p).y, 630, 1e-3f);
    const UiRect c = RectOf(corner);
    EXPECT_NEAR(BottomRight(c).x, 460, 1e-3f);
    EXPECT_NEAR(TopLeft(c).y, 340, 1e-3f);
    // Scale applies about the pivot.
    panel->SetLocalScale({0.5f, 0.5f, 1});
    const UiRect scaled = RectOf(panel);
    EXPECT_NEAR(TopLeft(scaled).x, 170, 1e-3f);
    EXPECT_NEAR(BottomRight(scaled).y, 555, 1e-3f);
    // Hidden objects have no rectangle.
    panel->SetActive(false);
    UiRect none;
    // The corner itself is still active; a hidden ancestor is enough. Asked of the canvas
    // directly, as the helper expects success.
    EXPECT_FALSE(canvas->RectOf(corner, none));
}

TEST_F(LayoutTest, NativeSizeTakesThePicturesPixelSize) {
    art::Image pixels;
    // Width and height differ, so swapping them would be noticed.
    pixels.width = 37;
    pixels.height = 21;
    pixels.pixels.resize(37 * 21, 0xFFFFFFFFu);
    GameObject* o = world.CreateObject("Icon", canvasObject);
    auto* image = o->AddComponent<Image>(Picture::Own("icon", pixels));
    image->SetNativeSize();
    const RectTransform* rt = o->GetComponent<RectTransform>();
    ASSERT_NE(rt, nullptr) << "a rectangle is added when missing";
    EXPECT_EQ(rt->sizeDelta, (Vec2{37, 21}));
}

} // namespace

namespace {

// On a phone's taller screen the canvas spans the screen less its notch and home bar: the HUD
// keeps its distance from the top of that area, the banner from its bottom, a centred panel sits
// in its middle.
TEST_F(LayoutTest, OnATallPhoneTheUiFollowsTheSafeAreaNotTheDesignSpace) {
    GameObject* hud = world.CreateObject("Hud", canvasObject);
    hud->AddComponent<RectTransform>(Vec2{0.5f, 0}, Vec2{0, 40}, Vec2{300, 60});
    GameObject* banner = world.CreateObject("Banner", canvasObject);
    banner->AddComponent<RectTransform>(Vec2{0.5f, 1}, Vec2{0, -30}, Vec2{540, 60});
    GameObject* panel = world.CreateObject("Panel", canvasObject);
    panel->AddComponent<RectTransform>(Vec2{0.5f, 0.5f}, Vec2{0, 0}, Vec2{400, 400});
    // Taken while the default viewport is in force, as the reference: y is 40, 930 and 480.
    const Vec2 hudAt = RectOf(hud).Centre(), bannerAt = RectOf(banner).Centre(), panelAt = RectOf(panel).Centre();

    // The insets are in output pixels: 141 at the top and 102 at the bottom.
    const Viewport tall = Viewport::Extend(540, 960, 1170, 2532, {141, 0, 102, 0});
    // Stops before the global viewport is touched, so a failure here leaves nothing behind for
    // other tests.
    ASSERT_TRUE(tall.extended);
    Screen::SetViewport(tall);
    EXPECT_NEAR(RectOf(hud).Centre().y - tall.safeMin.y, hudAt.y, 1e-3f);
    // Both sides are -30: the banner's centre keeps its distance from the bottom edge, whichever
    // edge that is.
    EXPECT_NEAR(RectOf(banner).Centre().y - tall.safeMax.y, bannerAt.y - 960, 1e-3f);
    EXPECT_NEAR(RectOf(panel).Centre().y, (tall.safeMin.y + tall.safeMax.y) * 0.5f, 1e-3f);
    EXPECT_NEAR(RectOf(panel).Centre().x, panelAt.x, 1e-3f);
    // On the screen: the HUD below the notch, the banner above the home bar.
    EXPECT_GT(tall.DesignToOutput(TopLeft(RectOf(hud))).y, 141);
    // The banner's centre is 30 above the bottom of the area and its half height is 30, so its
    // lower edge lies exactly on the limit; the half pixel allows for rounding.
    EXPECT_LE(tall.DesignToOutput(BottomRight(RectOf(banner))).y, 2532 - 102 + 0.5f);
    // The viewport is shared by the whole process, and later layout tests count on the 540 x 960
    // canvas. The checks above are EXPECTs, so this line is reached even when one fails.
    Screen::SetViewport(Viewport{});
}

} // namespace
