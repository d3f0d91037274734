/*
 * Draws widgets offscreen and checks the resulting pixels. The fixture adds a canvas to the world
 * that OffscreenFixture prepares; tests place widgets by their top-left corner, run Frame, and
 * then sample single pixels or count bright ones in a region. At the fixture's usual size a design
 * pixel is an output pixel, so rectangle numbers can be used directly as sample points. A change
 * to a widget shows up in the pixels only after another Frame. Samples sit a few pixels to either
 * side of an expected edge, which pins the edge without depending on how it is smoothed.
 */
#include <gtest/gtest.h>

#include "render/OffscreenFixture.h"
#include "render/SpriteRenderer.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

using namespace core;

namespace {

// `canvasObject` belongs to the current world, so a test that sets up another world has to make a
// new canvas before using Place or AddImage.
class UiDrawingTest : public OffscreenFixture {
protected:
    void SetUp() override {
        // Must come first, since the canvas is created in the world that the base sets up.
        OffscreenFixture::SetUp();
        canvasObject = world->CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
    }
    // A UI object with its top-left corner at `at`.
    GameObject* Place(const char* name, Vec2 at, Vec2 size, GameObject* parent = nullptr) {
        GameObject* o = world->CreateObject(name, parent ? parent : canvasObject);
        // Anchor and pivot are both the top-left corner, so `at` is an offset from the parent's
        // corner and later size changes leave that corner in place.
        o->AddComponent<RectTransform>(Vec2{0, 0}, at, size, Vec2{0, 0});
        return o;
    }
    Image* AddImage(const char* name, Vec2 at, Vec2 size, Picture picture, Color tint = Color::White()) {
        return Place(name, at, size)->AddComponent<Image>(std::move(picture), tint);
    }
    // Bright pixels (the text is white on the dark-blue background) in a row range.
    int BrightPixels(int x0, int y0, int x1, int y1) {
        // Reads back the whole frame, so the count reflects the last Frame call. The ranges are
        // half open: x1 and y1 are not counted, and neighbouring regions can share a bound without
        // counting a pixel twice.
        const art::Image frame = renderer->ReadPixels();
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (art::RedOf(frame.At(x, y)) > 200 && art::GreenOf(frame.At(x, y)) > 200) ++n;
        return n;
    }
    GameObject* canvasObject = nullptr;
};

TEST_F(UiDrawingTest, ImagesAreDrawnOverTheWorldWhereTheirRectanglesAre) {
    // Large enough to lie behind all the sample points, and in the foreground layer, to show that
    // the UI covers even that.
    auto* sprite = world->CreateObject("world")->AddComponent<SpriteRenderer>(Picture::Own("g", Solid(4, 4, kGreen)));
    sprite->size = {10, 10};
    sprite->sortingLayer = SortingLayer::Foreground;
    // The picture is white and the tint red, so red pixels also prove that the tint is multiplied
    // in. The image covers x 100..150 and y 200..240; the samples lie within two pixels of its
    // edges.
    AddImage("red", {100, 200}, {50, 40}, Picture::Own("w", Solid(4, 4, {1, 1, 1, 1})), kRed);
    Frame();
    EXPECT_TRUE(PixelIs(101, 201, kRed));
    EXPECT_TRUE(PixelIs(148, 238, kRed));
    EXPECT_TRUE(PixelIs(152, 220, kGreen)) << "the world shows around the image";
    EXPECT_TRUE(PixelIs(120, 242, kGreen));
}

TEST_F(UiDrawingTest, HiddenPanelsAndLaterSiblingsOrderTheDrawing) {
    GameObject* panel = Place("Panel", {0, 0}, {540, 960});
    auto* under = Place("Under", {100, 100}, {100, 100}, panel)->AddComponent<Image>(Picture::Own("r", Solid(4, 4, kRed)));
    // Overlaps the first image in x and y 150..200, so (175, 175) belongs to both and shows which
    // is on top.
    Place("Over", {150, 150}, {100, 100}, panel)->AddComponent<Image>(Picture::Own("b", Solid(4, 4, kBlue)));
    (void)under;
    Frame();
    EXPECT_TRUE(PixelIs(120, 120, kRed));
    EXPECT_TRUE(PixelIs(175, 175, kBlue)) << "the later child is drawn on top";
    // Hiding the parent alone must remove both children from the drawing.
    panel->SetActive(false);
    Frame();
    EXPECT_TRUE(PixelIs(175, 175, kBackground));
}

TEST_F(UiDrawingTest, FilledImagesDrawOnlyTheirShare) {
    struct Case {
        const char* name;
        Image::FillMethod method;
        Image::FillOrigin origin;
        float amount;
        // Measured from the image's top-left corner with y downwards, so "from the bottom" fills
        // the large y values.
        std::vector<Vec2> filled, empty; // offsets inside a 200 x 200 image
    };
    // Samples straddle the fill's edge: 0.25 from the left ends at x 50, tested at 45 and 55; 0.3
    // from the bottom starts at y 140, tested at 145 and 135. A radial 0.25 from the top is the
    // top-right quadrant, and 0.75 leaves just the top-left one empty.
    const Case cases[] = {
        {"horizontal from the left", Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f, {{10, 100}, {45, 10}}, {{55, 100}, {190, 190}}},
        {"horizontal from the right", Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.5f, {{190, 100}, {105, 5}}, {{95, 100}}},
        {"vertical from the bottom", Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.3f, {{100, 190}, {5, 145}}, {{100, 135}, {100, 10}}},
        {"vertical from the top", Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.3f, {{100, 10}}, {{100, 70}}},
        {"radial quarter from the top, clockwise", Image::FillMethod::Radial360, Image::FillOrigin::Top, 0.25f, {{150, 50}, {190, 10}}, {{50, 50}, {150, 150}, {50, 150}}},
        {"radial three quarters from the top", Image::FillMethod::Radial360, Image::FillOrigin::Top, 0.75f, {{150, 50}, {150, 150}, {50, 150}}, {{50, 50}}},
        {"empty", Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0, {}, {{5, 5}, {100, 100}, {195, 195}}},
        {"full", Image::FillMethod::Radial360, Image::FillOrigin::Bottom, 1, {{5, 5}, {195, 195}, {100, 100}}, {}},
    };
    // One image serves all the cases; each sets method, origin and amount, so nothing carries over
    // from the case before.
    auto* image = AddImage("bar", {100, 300}, {200, 200}, Picture::Own("y", Solid(8, 8, kYellow)));
    image->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->SetFillAmount(c.amount);
        Frame();
        for (Vec2 p : c.filled) EXPECT_TRUE(PixelIs(100 + int(p.x), 300 + int(p.y), kYellow));
        for (Vec2 p : c.empty) EXPECT_TRUE(PixelIs(100 + int(p.x), 300 + int(p.y), kBackground));
    }
}

TEST_F(UiDrawingTest, NineSliceKeepsItsCornersAtPixelSize) {
    // 30 x 30 picture, 10-pixel borders: red corners, green edges, blue centre.
    art::Image pixels;
    pixels.width = pixels.height = 30;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // True in the outer ten columns or rows: both make a corner, one makes an edge,
            // neither makes the centre.
            const bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
            pixels.pixels.push_back(ex && ey ? art::PackRgba(255, 0, 0, 255)
                                    : ex || ey ? art::PackRgba(0, 255, 0, 255)
                                               : art::PackRgba(0, 0, 255, 255));
        }
    auto* panel = AddImage("panel", {50, 100}, {300, 120}, Picture::Own("nine", pixels, {10, 10, 10, 10}));
    panel->type = Image::Type::Sliced;
    Frame();
    EXPECT_TRUE(PixelIs(55, 105, kRed));
    EXPECT_TRUE(PixelIs(344, 214, kRed));
    // Tells slicing from plain stretching: stretched to 300 pixels, the 10-pixel corner would be
    // 100 wide and this point, 15 from the left, would still be red.
    EXPECT_TRUE(PixelIs(65, 105, kGreen)) << "past the 10-pixel corner the edge begins";
    EXPECT_TRUE(PixelIs(200, 160, kBlue));
    EXPECT_TRUE(PixelIs(55, 160, kGreen));
    // Smaller than its borders: the corners shrink evenly and still meet.
    panel->gameObject()->GetComponent<RectTransform>()->sizeDelta = {10, 10};
    Frame();
    EXPECT_TRUE(PixelIs(52, 102, kRed));
    EXPECT_TRUE(PixelIs(58, 108, kRed));
}

TEST_F(UiDrawingTest, TextIsDrawnInsideItsRectangleAtItsAlignment) {
    GameObject* o = Place("Title", {40, 100}, {460, 80});
    auto* text = o->AddComponent<Text>("Level 12", 48);
    Frame();
    const int inside = BrightPixels(40, 100, 500, 180);
    // An assertion, because with no text drawn the check for stray pixels outside would pass for
    // nothing. The count is also the yardstick for the shorter string at the end.
    ASSERT_GT(inside, 300) << "the text is drawn (font " << renderer->Fonts().FontPath() << ")";
    EXPECT_EQ(BrightPixels(0, 0, 540, 95) + BrightPixels(0, 185, 540, 960), 0);
    // Centred: about as much ink left of the middle as right of it.
    const int left = BrightPixels(40, 100, 270, 180), right = BrightPixels(270, 100, 500, 180);
    // The halves meet at x 270, the middle of 40..500. The tolerance is wide because the letters
    // on the two sides carry different amounts of ink.
    EXPECT_NEAR(double(left) / double(right), 1.0, 0.35);

    text->alignment = Text::Anchor::MiddleLeft;
    Frame();
    EXPECT_GT(BrightPixels(40, 100, 270, 180), 3 * BrightPixels(270, 100, 500, 180));
    text->alignment = Text::Anchor::MiddleRight;
    Frame();
    EXPECT_GT(BrightPixels(270, 100, 500, 180), 3 * BrightPixels(40, 100, 270, 180));

    // A changed string is drawn anew.
    text->alignment = Text::Anchor::MiddleCenter;
    text->SetText("1");
    Frame();
    // One glyph in place of seven. If the old text were kept or drawn over, the count could not
    // drop below a third.
    EXPECT_LT(BrightPixels(40, 100, 500, 180), inside / 3);
}

TEST_F(UiDrawingTest, TooLongTextShrinksIntoItsRectangleAndOutlinesShow) {
    GameObject* o = Place("Long", {170, 400}, {200, 40});
    // At size 40 these 29 characters are far wider than the 200-pixel rectangle, so they fit only
    // if the text is scaled down.
    auto* text = o->AddComponent<Text>("Required Stars: 3 of 3 please", 40);
    text->outlineWidth = 3;
    text->outlineColor = {0, 0, 0, 1};
    Frame();
    EXPECT_GT(BrightPixels(170, 400, 370, 440), 50);
    // The strips to the left and right, where overflow would land, start two pixels outside the
    // rectangle.
    EXPECT_EQ(BrightPixels(0, 380, 168, 460) + BrightPixels(372, 380, 540, 460), 0);
    // The outline darkens pixels around the letters: some black pixels in the rectangle.
    const art::Image frame = renderer->ReadPixels();
    int dark = 0;
    for (int y = 400; y < 440; ++y)
        for (int x = 170; x < 370; ++x)
            if (art::RedOf(frame.At(x, y)) < 20 && art::BlueOf(frame.At(x, y)) < 20) ++dark;
    EXPECT_GT(dark, 50);
}

TEST_F(UiDrawingTest, APressedButtonLooksPressedAndADisabledOneDimmed) {
    GameObject* o = Place("Button", {200, 600}, {100, 100});
    // Moves the pivot to the centre and the position with it, so the rectangle stays x 200..300, y
    // 600..700. The held button then shrinks away from all its corners; with the pivot at the top
    // left, (202, 602) would stay covered.
    o->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    o->GetComponent<RectTransform>()->anchoredPosition = {250, 650};
    o->AddComponent<Image>(Picture::Own("w", Solid(4, 4, {1, 1, 1, 1})));
    auto* button = o->AddComponent<Button>([] {});
    Frame();
    EXPECT_TRUE(PixelIs(202, 602, {1, 1, 1, 1}));
    world->PushTouch({TouchPhase::Began, {250, 650}});
    Frame();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(PixelIs(202, 602, kBackground)) << "smaller while held";
    // The picture is white, so the tint itself is the expected colour.
    const Color pressed = button->pressedTint;
    EXPECT_TRUE(PixelIs(250, 650, pressed)) << "and darker";
    world->PushTouch({TouchPhase::Ended, {250, 650}});
    // Set before the queued release is delivered, so one frame both ends the press and shows the
    // dimmed look at full size.
    button->interactable = false;
    Frame();
    // Grey 0.6 at 0.8 over the background (0.2, 0.4, 0.6): red 0.2 + 0.8 * 0.4 = 0.52, green 0.4 +
    // 0.8 * 0.2 = 0.56, and blue stays 0.6.
    EXPECT_TRUE(PixelIs(202, 602, {0.2f + 0.8f * (0.6f - 0.2f), 0.4f + 0.8f * (0.6f - 0.4f), 0.6f, 1}, 8))
        << "dimmed: 60% grey at 80% over the background";
}

TEST_F(UiDrawingTest, TheUiScalesWithTheScreenAndStaysInsideTheLetterbox) {
    SetUpWorld(1080, 1920); // a 2x screen: everything twice as many pixels
    canvasObject = world->CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    AddImage("corner", {0, 0}, {20, 20}, Picture::Own("r", Solid(4, 4, kRed)));
    Frame();
    // The 20-pixel square ends at output pixel 40; the samples are two pixels to either side.
    EXPECT_TRUE(PixelIs(38, 38, kRed));
    EXPECT_TRUE(PixelIs(42, 42, kBackground));

    SetUpWorld(1000, 1000); // square: bars left and right; the UI follows the design space
    canvasObject = world->CreateObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    AddImage("corner", {0, 0}, {20, 20}, Picture::Own("r", Solid(4, 4, kRed)));
    Frame();
    // The scale is 1000 / 960, so the 540-wide design space takes 562.5 pixels and begins at
    // 218.75. The samples at 223 and 213 lie in the square and in the bar.
    const Viewport& v = renderer->viewport();
    EXPECT_TRUE(PixelIs(int(v.offsetX) + 5, 5, kRed));
    EXPECT_FALSE(PixelIs(int(v.offsetX) - 5, 5, kRed));
}

} // namespace
