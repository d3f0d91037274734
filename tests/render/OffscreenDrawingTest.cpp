/*
 * Draws small scenes off screen and checks single pixels, whole frames or the renderer's counters.
 * A test builds objects in the fixture's world, calls Frame() to draw them, and then reads the
 * result through PixelIs or ReadPixels; a change to a component shows up only after another
 * Frame(). Probe points are written in world units and turned into pixels by Sx and Sy, which hold
 * for the default output size and camera. The scenes go from sprites and polygons to trails,
 * drawables defined by the tests themselves, texture lifetime, PNG output and the choice between
 * covering and blending.
 */
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "OffscreenFixture.h"
#include "core/Log.h"
#include "render/PolygonRenderer.h"
#include "render/RenderContext.h"
#include "render/SpriteRenderer.h"
#include "render/TrailRenderer.h"

using namespace core;

namespace {

// With the default camera one world unit is 96 pixels and the origin is pixel (270, 480).
constexpr float kPx = 96;
// The 540 by 960 frame shows x from about -2.8 to 2.8 and y from -5 to 5, so probes have to stay
// within that. The cast drops the fraction: Sx(1.45) is 270 + 139.2, pixel 409.
int Sx(float wx) { return int(270 + wx * kPx); }
// World y grows upwards and pixel rows grow downwards, hence the minus: Sy(2) = 480 - 192 = 288.
int Sy(float wy) { return int(480 - wy * kPx); }

class SpriteDrawingTest : public OffscreenFixture {
protected:
    // The component is returned so that a test can change its settings before the next Frame().
    // The size is in world units, whatever the picture's pixel size.
    SpriteRenderer* AddSprite(const char* name, Vec2 at, Picture picture, Vec2 size = {1, 1}) {
        GameObject* o = world->CreateObject(name);
        o->SetPosition(Vec3(at));
        auto* s = o->AddComponent<SpriteRenderer>(std::move(picture));
        s->size = size;
        return s;
    }
};

TEST_F(SpriteDrawingTest, ASpriteCoversItsWorldRectangleAndNothingElse) {
    // Centred on (1, 2) and 1 by 0.5 units, it spans x 0.5 to 1.5 and y 1.75 to 2.25. The corner
    // probe is 0.05 units inside, about 5 pixels, and the one above it is 0.1 outside.
    AddSprite("red", {1, 2}, Picture::Own("red", Solid(8, 8, kRed)), {1, 0.5f});
    Frame();
    EXPECT_TRUE(PixelIs(Sx(1), Sy(2), kRed));
    EXPECT_TRUE(PixelIs(Sx(1.45f), Sy(2.2f), kRed)) << "inside near the corner";
    EXPECT_TRUE(PixelIs(Sx(1.6f), Sy(2), kBackground)) << "right of it";
    EXPECT_TRUE(PixelIs(Sx(1), Sy(2.35f), kBackground)) << "above it: half a unit high";
    EXPECT_TRUE(PixelIs(5, 5, kBackground));
}

TEST_F(SpriteDrawingTest, TintFlipRotationAndPivotApply) {
    // White tinted green.
    AddSprite("tinted", {-2, 3}, Picture::Own("white", Solid(4, 4, {1, 1, 1, 1})))->color = kGreen;
    // Red | blue halves, flipped: blue shows on the left.
    auto* flipped = AddSprite("flipped", {0, 0}, Picture::Own("halves", Halves(8, 8, kRed, kBlue)), {2, 2});
    flipped->flipX = true;
    // Rotated a quarter turn counter-clockwise: the left half (red) ends at the bottom.
    auto* turned = AddSprite("turned", {0, -3}, Picture::Own("halves2", Halves(8, 8, kRed, kBlue)), {2, 2});
    turned->gameObject()->SetRotation(90);
    // Pivot at the bottom-left corner: the sprite extends up and right of its position.
    auto* pivoted = AddSprite("pivot", {1.5f, 3}, Picture::Own("yellow", Solid(4, 4, kYellow)));
    // With size 1 the sprite now spans x 1.5 to 2.5 and y 3 to 4. The last probe, (1.3, 2.8),
    // would be covered if the sprite were still centred on its position.
    pivoted->pivot = {0, 0};
    Frame();
    EXPECT_TRUE(PixelIs(Sx(-2), Sy(3), kGreen));
    EXPECT_TRUE(PixelIs(Sx(-0.5f), Sy(0), kBlue));
    EXPECT_TRUE(PixelIs(Sx(0.5f), Sy(0), kRed));
    EXPECT_TRUE(PixelIs(Sx(0), Sy(-3.5f), kRed));
    EXPECT_TRUE(PixelIs(Sx(0), Sy(-2.5f), kBlue));
    EXPECT_TRUE(PixelIs(Sx(2), Sy(3.5f), kYellow));
    EXPECT_TRUE(PixelIs(Sx(1.3f), Sy(2.8f), kBackground));
}

TEST_F(SpriteDrawingTest, SortingLayerThenOrderDecideWhatIsOnTop) {
    // Created in the opposite order of the expected stacking.
    auto* top = AddSprite("top", {0, 0}, Picture::Own("r", Solid(4, 4, kRed)));
    auto* middle = AddSprite("middle", {0, 0}, Picture::Own("g", Solid(4, 4, kGreen)));
    auto* bottom = AddSprite("bottom", {0, 0}, Picture::Own("b", Solid(4, 4, kBlue)));
    // The layer outranks the order: this sprite has order 0, below the other two, and still has to
    // show.
    top->sortingLayer = SortingLayer::Foreground;
    middle->orderInLayer = 5;
    bottom->orderInLayer = 1;
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kRed));
    top->sortingLayer = SortingLayer::Default; // order 0: now lowest
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kGreen));
    // From here each step takes away the sprite that is on top, so the one beneath must appear:
    // green, then blue, then red.
    middle->gameObject()->SetActive(false);
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kBlue)) << "an inactive object is not drawn";
    bottom->SetEnabled(false);
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kRed)) << "a disabled renderer is not drawn";
}

TEST_F(SpriteDrawingTest, SpritesSharingAPictureBatchIntoOneDrawCall) {
    // AddSprite takes the picture by value, so the 40 sprites hold copies of these two; grouping
    // has to recognise copies of one picture as the same.
    Picture a = Picture::Own("a", Solid(4, 4, kRed));
    Picture b = Picture::Own("b", Solid(4, 4, kBlue));
    // Interleaved in the hierarchy, same layer and order: grouped by picture.
    for (int i = 0; i < 40; ++i) AddSprite("s", {float(i % 8) * 0.6f - 2.5f, float(i / 8) - 2}, i % 2 ? a : b, {0.5f, 0.5f});
    Frame();
    // Each picture has 20 sprites and each sprite is two triangles, so 80 triangles go out in two
    // calls. Drawn in creation order, the alternating pictures would need 40.
    EXPECT_EQ(renderer->LastFrame().drawables, 40);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 2);
    EXPECT_EQ(renderer->LastFrame().triangles, 80);
}

TEST_F(SpriteDrawingTest, TheLetterboxBarsShowAroundThePortraitField) {
    // In a square output the height limits the scale: 1000 / 960 is about 1.042, the field is
    // 562.5 pixels wide, and a bar of about 219 pixels is left on each side.
    SetUpWorld(1000, 1000);
    renderer->letterboxColor = {0, 0, 0, 1};
    auto* s = AddSprite("wide", {0, 0}, Picture::Own("r", Solid(4, 4, kRed)), {40, 2});
    (void)s;
    Frame();
    const Viewport& v = renderer->viewport();
    EXPECT_NEAR(v.scale, 1000.0f / 960.0f, 1e-5f);
    // The sprite is wider than the field but stops at its edge; the bars stay black.
    EXPECT_TRUE(PixelIs(int(v.offsetX) + 3, 500, kRed));
    EXPECT_TRUE(PixelIs(int(v.offsetX) - 3, 500, {0, 0, 0, 1}));
    EXPECT_TRUE(PixelIs(int(v.offsetX + v.ContentWidth()) + 3, 500, {0, 0, 0, 1}));
    // Column 500 is inside the field and row 20 is far above the sprite, so the field's own
    // background shows here, not the bar colour.
    EXPECT_TRUE(PixelIs(500, 20, kBackground));
}

// ---- polygons ------------------------------------------------------------------------------

geom::Polygon Square(float half, float holeHalf = 0) {
    geom::Polygon p;
    // The argument is half the side, so Square(2) is 4 units wide. The corners run
    // counter-clockwise from the bottom left.
    p.outer = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    // The hole runs in the same direction as the outer ring, so the renderer must tell holes by
    // their list and not by their winding. A holeHalf of 0 leaves the square solid.
    if (holeHalf > 0) p.holes.push_back({{-holeHalf, -holeHalf}, {holeHalf, -holeHalf}, {holeHalf, holeHalf}, {-holeHalf, holeHalf}});
    return p;
}

class PolygonDrawingTest : public OffscreenFixture {
protected:
    // Without a picture the polygon is filled with its plain colour.
    PolygonRenderer* AddPolygon(const char* name, Vec2 at, geom::Polygon outline, Picture picture = {}) {
        GameObject* o = world->CreateObject(name);
        o->SetPosition(Vec3(at));
        auto* p = o->AddComponent<PolygonRenderer>();
        p->picture = std::move(picture);
        p->SetOutline(std::move(outline));
        // Hard edges keep probes close to a boundary at the pure colour; tests about soft edges
        // set this again afterwards.
        p->edgeSoftness = 0;
        return p;
    }
};

TEST_F(PolygonDrawingTest, AHoleShowsTheBackgroundAndTheRingTheFill) {
    // Around (0, 1) the ring spans y -1 to 3 and the hole y 0 to 2, so the probe at (0.8, 1.8) is
    // 0.2 units from the hole's corner on both axes.
    auto* p = AddPolygon("ring", {0, 1}, Square(2, 1));
    p->color = kGreen;
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(1), kBackground)) << "hole";
    EXPECT_TRUE(PixelIs(Sx(1.5f), Sy(1), kGreen));
    EXPECT_TRUE(PixelIs(Sx(-1.5f), Sy(2.5f), kGreen));
    EXPECT_TRUE(PixelIs(Sx(0.8f), Sy(1.8f), kBackground)) << "inside the hole near its corner";
    EXPECT_TRUE(PixelIs(Sx(2.3f), Sy(1), kBackground)) << "outside";
}

TEST_F(PolygonDrawingTest, ThePictureIsMappedInLocalSpaceAndTurnsWithTheObject) {
    auto* p = AddPolygon("item", {0, 0}, Square(2, 0.5f), Picture::Own("halves", Halves(16, 16, kRed, kBlue)));
    // The argument is the side of the local square that the whole picture covers, centred on the
    // local origin: 4 for Square(2).
    p->uvTransform = PolygonRenderer::ItemSquareMapping(4);
    Frame();
    EXPECT_TRUE(PixelIs(Sx(-1.5f), Sy(0), kRed));
    EXPECT_TRUE(PixelIs(Sx(1.5f), Sy(0), kBlue));
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kBackground));
    p->gameObject()->SetRotation(90); // the red left half turns to the bottom
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(-1.5f), kRed));
    EXPECT_TRUE(PixelIs(Sx(0), Sy(1.5f), kBlue));
}

TEST_F(PolygonDrawingTest, APieceCopiedFromItsItemShowsExactlyThePartItCovered) {
    // A picture with a different colour in every pixel column and row, so any shift shows.
    art::Image image;
    image.width = image.height = 64;
    // Pixels are stored row by row. The largest value is 63 * 4 = 252, which fits a byte, and
    // neighbouring texels differ by 4 levels, the tolerance used in the comparison below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.pixels.push_back(art::PackRgba(uint8_t(x * 4), uint8_t(y * 4), 128, 255));
    auto* item = AddPolygon("item", {0.3f, 0.2f}, Square(2), Picture::Own("gradient", std::move(image)));
    item->uvTransform = PolygonRenderer::ItemSquareMapping(4);
    item->gameObject()->SetRotation(20);
    Frame();
    const art::Image whole = renderer->ReadPixels();

    // Two pieces made the way a cut makes them: copies of the item with new outlines.
    geom::Polygon left, right;
    // The two outlines share the slanted edge from (0.5, -2) to (-0.5, 2) and together make up the
    // item's square.
    left.outer = {{-2, -2}, {0.5f, -2}, {-0.5f, 2}, {-2, 2}};
    right.outer = {{0.5f, -2}, {2, -2}, {2, 2}, {-0.5f, 2}};
    for (const geom::Polygon* piece : {&left, &right}) {
        GameObject* copy = world->Instantiate(item->gameObject());
        // Only the outline is replaced. The picture mapping copied from the item stays tied to
        // local space; fitting the picture to each new outline would stretch or move it.
        copy->GetComponent<PolygonRenderer>()->SetOutline(*piece);
    }
    // The item is hidden, or its own picture would fill in for a piece that drew wrongly.
    item->gameObject()->SetActive(false);
    Frame();
    const art::Image pieces = renderer->ReadPixels();

    // Away from the cut line and the outer edge every pixel is the same.
    int compared = 0;
    // The inverse of the item's placement, used to tell where on the item a screen pixel falls.
    const Affine2 toLocal = Affine2::TRS({0.3f, 0.2f}, 20, {1, 1}).Inverse();
    for (int y = 0; y < 960; y += 7)
        for (int x = 0; x < 540; x += 7) {
            // This undoes Sx and Sy for the centre of the pixel, hence the half: pixel (270, 479)
            // gives about (0.005, 0.005) in world units.
            const Vec2 local = toLocal.Apply({(float(x) + 0.5f - 270) / kPx, (480 - float(y) - 0.5f) / kPx});
            // The cut's x at a given local y: 0.5 at y = -2, 0 at y = 0 and -0.5 at y = 2.
            const float cut = local.x - (0.5f - (local.y + 2) / 4); // signed distance along x to the cut
            // Both margins are 0.05 units, about 5 pixels, which keeps edge pixels out of the
            // comparison.
            if (std::fabs(local.x) > 1.95f || std::fabs(local.y) > 1.95f || std::fabs(cut) < 0.05f) continue;
            // Sampling may round to the neighbouring texel (4 levels apart); a shifted or
            // re-mapped picture differs by far more.
            const uint32_t a = whole.At(x, y), b = pieces.At(x, y);
            ASSERT_LE(std::abs(int(art::RedOf(a)) - int(art::RedOf(b))), 4) << "at " << x << "," << y;
            ASSERT_LE(std::abs(int(art::GreenOf(a)) - int(art::GreenOf(b))), 4) << "at " << x << "," << y;
            ++compared;
        }
    // Guards against a loop that skips nearly everything and passes without comparing; roughly
    // 2800 points are expected.
    EXPECT_GT(compared, 500);
}

// A copy takes the settings and the outline and makes its own mesh when it is first drawn.
TEST_F(PolygonDrawingTest, AnUnchangedCopyOfADrawnPolygonDrawsTheSame) {
    auto* item = AddPolygon("item", {0.5f, -0.5f}, Square(1.5f, 0.5f), Picture::Own("halves", Halves(16, 16, kRed, kBlue)));
    item->uvTransform = PolygonRenderer::ItemSquareMapping(3);
    // Being translucent, the polygon would come out different if both the item and its copy were
    // drawn.
    item->color = {1, 1, 1, 0.8f};
    item->edgeSoftness = 1;
    item->outlineWidth = 0.05f;
    item->outlineColor = kYellow;
    Frame();
    const art::Image original = renderer->ReadPixels();
    // The copy is made after the item has been drawn, so the item already has a mesh at this
    // point.
    world->Instantiate(item->gameObject());
    item->gameObject()->SetActive(false);
    Frame();
    // The copy has the same place and settings, so the pixels must match exactly, with no
    // tolerance.
    EXPECT_EQ(renderer->ReadPixels().pixels, original.pixels);
}

TEST_F(PolygonDrawingTest, ShiftingTheLocalOriginKeepsThePictureInPlace) {
    auto* p = AddPolygon("item", {0, 0}, Square(2), Picture::Own("halves", Halves(16, 16, kRed, kBlue)));
    p->uvTransform = PolygonRenderer::ItemSquareMapping(4);
    // Re-centre the outline on (1, 0): points move by -1 in x, the object by +1.
    geom::Polygon shifted = Square(2);
    for (auto& v : shifted.outer) v.x -= 1;
    p->SetOutline(shifted);
    // Makes up for the moved points in the picture mapping. World x 1.5 is now local 0.5, which
    // must show what local 1.5 showed before: blue.
    p->ShiftLocalOrigin({1, 0});
    p->gameObject()->SetPosition({1, 0, 0});
    Frame();
    EXPECT_TRUE(PixelIs(Sx(-1.5f), Sy(0), kRed));
    EXPECT_TRUE(PixelIs(Sx(1.5f), Sy(0), kBlue));
}

TEST_F(PolygonDrawingTest, SoftEdgesAndOutlineStayAtTheBoundary) {
    auto* p = AddPolygon("soft", {0, 0}, Square(1));
    p->color = kRed;
    p->edgeSoftness = 1.5f;
    p->outlineWidth = 0.1f; // about 10 pixels, centred on the edge
    p->outlineColor = {0, 0, 0, 1};
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kRed));
    EXPECT_TRUE(PixelIs(Sx(1.0f) - 1, Sy(0), {0, 0, 0, 1})) << "the stroke covers the edge";
    // The edge is at pixel 366. Half the stroke is 4.8 pixels and the softness 1.5, so drawing
    // ends near 372, well before the probe at 378.
    EXPECT_TRUE(PixelIs(Sx(1.0f) + 12, Sy(0), kBackground)) << "nothing beyond stroke and fringe";
}

TEST_F(PolygonDrawingTest, DegenerateOutlinesDrawNothingAndDoNotCrash) {
    geom::Polygon line;
    // Three points on one line enclose no area; the next outline has a coordinate that is not a
    // number, and the last has no points at all.
    line.outer = {{0, 0}, {1, 1}, {2, 2}};
    geom::Polygon nan;
    nan.outer = {{0, 0}, {NAN, 1}, {1, 0}};
    geom::Polygon empty;
    AddPolygon("line", {0, 0}, line)->color = kRed;
    AddPolygon("nan", {0, 0}, nan)->color = kRed;
    AddPolygon("empty", {0, 0}, empty)->color = kRed;
    Frame();
    // This point lies on the line outline, and the next one just above the second outline's valid
    // edge from (0, 0) to (1, 0).
    EXPECT_TRUE(PixelIs(Sx(0.5f), Sy(0.5f), kBackground));
    EXPECT_TRUE(PixelIs(Sx(0.5f), Sy(0.2f), kBackground));
}

// ---- trails and custom drawables -----------------------------------------------------------

TEST_F(OffscreenFixture, ATrailDrawsItsMeshAndIgnoresABrokenOne) {
    auto* trail = world->CreateObject("trail")->AddComponent<TrailRenderer>();
    trail->mesh.vertices = {{-2, 0}, {2, 0}, {2, 0.5f}, {-2, 0.5f}};
    trail->mesh.colors = {kYellow, kYellow, kYellow, kYellow};
    trail->mesh.indices = {0, 1, 2, 0, 2, 3};
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0.25f), kYellow));
    // There are four vertices, so 3 is the highest valid index. One bad index drops the whole
    // mesh.
    trail->mesh.indices = {0, 1, 7}; // out of range: not drawn
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0.25f), kBackground));
    trail->mesh.Clear();
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0.25f), kBackground));
}

// What a particle or liquid renderer looks like from outside the module.
class BlobRenderer : public Behaviour<BlobRenderer>, public Drawable {
public:
    art::Image pixels;
    // Starts true so that the first Draw uploads the image. Whoever changes the pixels later has
    // to set it again, because Draw clears it.
    bool changed = true;
    void Draw(RenderContext& context) override {
        // The key joins the component's index (high half) and generation (low half), so ids that
        // differ in either get separate images. The cast comes first because the shift by 32 needs
        // a 64-bit value.
        const Texture* t = context.UploadImage((uint64_t(Id().index) << 32) | Id().generation, pixels, changed);
        changed = false;
        // Image rows run from the top down, so the lower corners take v = 1 and the upper ones v =
        // 0.
        const Vertex v[4] = {{{-1, -1}, Color::White(), {0, 1}}, {{1, -1}, Color::White(), {1, 1}},
                             {{1, 1}, Color::White(), {1, 0}}, {{-1, 1}, Color::White(), {0, 0}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        context.DrawGeometry(t, v, idx);
    }
};

// Not a component, so it belongs to no object in the world; the test registers it with the
// renderer and removes it again.
struct FreeDrawable : Drawable {
    void Draw(RenderContext& context) override {
        const Vertex v[3] = {{{0, 3}, kGreen, {}}, {{1, 3}, kGreen, {}}, {{0, 4}, kGreen, {}}};
        // No texture means the plain vertex colours, and with no indices the three vertices are
        // taken in order as one triangle.
        context.DrawGeometry(nullptr, v, {});
    }
};

TEST_F(OffscreenFixture, CustomDrawablesUploadTheirOwnImagesAndDrawInOrder) {
    auto* blob = world->CreateObject("blob")->AddComponent<BlobRenderer>();
    blob->pixels = Solid(8, 8, kRed);
    FreeDrawable free;
    free.sortingLayer = SortingLayer::Effects;
    // The renderer is given the address of a local variable, so it must be removed before the test
    // returns; the fixture's renderer outlives it.
    renderer->AddDrawable(&free);
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kRed));
    EXPECT_TRUE(PixelIs(Sx(0.2f), Sy(3.2f), kGreen));
    // New pixels in the same image are uploaded again.
    blob->pixels = Solid(8, 8, kBlue);
    blob->changed = true;
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kBlue));
    renderer->RemoveDrawable(&free);
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0.2f), Sy(3.2f), kBackground));
}

TEST_F(OffscreenFixture, PicturesMadeAtRunTimeReleaseTheirTextureWhenDropped) {
    auto* s = world->CreateObject("s")->AddComponent<SpriteRenderer>(Picture::Own("tmp", Solid(4, 4, kRed)));
    Frame();
    EXPECT_EQ(renderer->CachedTextureCount(), 1u);
    // The component held the first picture's last reference, so assigning a new one drops it. If
    // its texture stayed in the cache, the count after the next frame would be 2.
    s->picture = Picture::Own("tmp2", Solid(4, 4, kBlue));
    Frame();
    EXPECT_TRUE(PixelIs(Sx(0), Sy(0), kBlue));
    EXPECT_EQ(renderer->CachedTextureCount(), 1u) << "the first picture is gone, so is its texture";
}

TEST_F(OffscreenFixture, TheFrameSavesAsAPngAndABadPathIsReported) {
    world->CreateObject("s")->AddComponent<SpriteRenderer>(Picture::Own("r", Solid(4, 4, kRed)));
    Frame();
    const std::string path = (std::filesystem::temp_directory_path() / "render_tests_frame.png").string();
    ASSERT_TRUE(renderer->SavePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any platform, so px[0] is red
    // whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows are pitch bytes apart, which can be more than width times 4. This is pixel (270, 480),
    // the world origin.
    const auto* px = static_cast<const uint8_t*>(rgba->pixels) + 480 * rgba->pitch + 270 * 4;
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    std::remove(path.c_str());

    LogCapture log;
    EXPECT_FALSE(renderer->SavePng("/nonexistent-folder/frame.png"));
    EXPECT_TRUE(log.Contains("/nonexistent-folder/frame.png"));
}



// ---- opaque layers --------------------------------------------------------------------------

// What is opaque (picture and tint) is drawn without blending and covers what lies under it;
// anything with transparency still blends.
struct LayerCase {
    // Used as the test's name, so it must be unique and free of spaces and punctuation.
    const char* name;
    bool polygon;        // a polygon with the picture, or a sprite
    float pictureAlpha;  // every pixel of the picture
    float tintAlpha;
    bool pictured = true; // false: a polygon of plain colour
};

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would bring in a second one.
class OpaqueLayers : public OffscreenFixture, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(OpaqueLayers, CoverOrBlendAsTheirAlphaSays) {
    const LayerCase c = GetParam();
    GameObject* o = world->CreateObject("layer");
    const Picture picture = Picture::Own("red", Solid(8, 8, {1, 0, 0, c.pictureAlpha}));
    if (c.polygon) {
        auto* p = o->AddComponent<PolygonRenderer>();
        if (c.pictured) p->picture = picture;
        p->SetOutline(Square(1));
        p->uvTransform = PolygonRenderer::ItemSquareMapping(2);
        p->edgeSoftness = 0;
        // A white tint leaves the red picture as it is, while a plain polygon has to be red
        // itself; either way the same expected colour applies.
        p->color = c.pictured ? Color{1, 1, 1, c.tintAlpha} : Color{1, 0, 0, c.tintAlpha};
    } else {
        auto* s = o->AddComponent<SpriteRenderer>(picture);
        s->size = {2, 2};
        s->color = {1, 1, 1, c.tintAlpha};
    }
    Frame();
    const float a = c.pictureAlpha * c.tintAlpha;
    // Red laid over the background in proportion to its alpha. With a picture alpha of 1 and a
    // tint of 0.5, a is 0.5 and the result is half red, half background.
    const Color expected{a + kBackground.r * (1 - a), kBackground.g * (1 - a), kBackground.b * (1 - a), 1};
    // Inside the 2 by 2 layer and off both diagonals, where the triangles of a square can meet.
    EXPECT_TRUE(PixelIs(Sx(0.3f), Sy(-0.2f), expected));
    if (a == 1) {
        EXPECT_EQ(Pixel(Sx(0.3f), Sy(-0.2f)).a, 255) << "an opaque layer leaves the frame opaque";
    }
    EXPECT_TRUE(PixelIs(Sx(1.4f), Sy(0), kBackground)) << "outside the layer";
}

// The plain-colour rows give a picture alpha of 1, so that the expected alpha is the tint's alone.
INSTANTIATE_TEST_SUITE_P(Rows, OpaqueLayers,
                         ::testing::Values(LayerCase{"OpaqueSprite", false, 1, 1}, LayerCase{"TranslucentPictureSprite", false, 0.5f, 1},
                                           LayerCase{"TranslucentTintSprite", false, 1, 0.5f},
                                           LayerCase{"OpaquePicturedPolygon", true, 1, 1},
                                           LayerCase{"TranslucentPicturedPolygon", true, 0.5f, 1},
                                           LayerCase{"TranslucentTintPolygon", true, 1, 0.5f},
                                           LayerCase{"OpaqueColourPolygon", true, 1, 1, false},
                                           LayerCase{"TranslucentColourPolygon", true, 1, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
