/*
 * Cuts items with Slicer::LinearCut and checks the pieces it returns: that they keep the item's
 * motion, that even a sliver gets a body that falls, and that they are drawn as the item was. The
 * physics tests attach a PhysicsWorld to the World before building an item, then step frames
 * before and after the cut. The picture test has no physics, so nothing moves between its two
 * renderings. The last test drives a StrokeController with touches and catches its cuts in a hook.
 * Each test builds its own World, so they share no state.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "art/Image.h"
#include "core/World.h"
#include "geometry/Polygon.h"
#include "physics/CircleCollider2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/PolygonRenderer.h"
#include "render/TrailRenderer.h"
#include "slicing/Slicer.h"
#include "slicing/StrokeController.h"

using namespace core;

namespace {

// Takes half sizes: Box(1, 0.5f) is 2 wide and 1 high, centred on the origin, counter-clockwise
// and without holes.
geom::Polygon Box(float hw, float hh) { return {{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}, {}}; }

// An item as the game builds one: outline, collider, body and textured look.
GameObject* MakeItem(World& w, const geom::Polygon& outline, Vec3 at) {
    GameObject* o = w.CreateObject("Item");
    // Held inactive until the outline, collider and body are all there, so the item goes live
    // complete.
    o->SetActive(false);
    o->SetLocalPosition(at);
    o->AddComponent<Sliceable2D>()->SetOutline(outline);
    o->AddComponent<PolygonCollider2D>(outline);
    o->AddComponent<Rigidbody2D>();
    o->SetActive(true);
    return o;
}

TEST(Pieces, KeepFallingAsTheItemDidAndEveryOneHasABody) {
    World w;
    PhysicsWorld physics(w);
    GameObject* item = MakeItem(w, Box(1, 0.5f), {0, 0, 0});
    w.RunFrames(30, 1 / 60.f);
    const float vy = item->GetComponent<Rigidbody2D>()->velocity().y;
    ASSERT_LT(vy, -3.0f);
    // The cut reaches from y 5 down to y -5, so it still crosses the item after its half second of
    // falling.
    SliceResult r = Slicer::LinearCut(*item->GetComponent<Sliceable2D>(), {{0.2f, 5}, {-0.2f, -5}}, true);
    ASSERT_EQ(r.newObjects.size(), 2u);
    w.RunFrames(3, 1 / 60.f);
    for (auto& piece : r.newObjects) {
        auto* body = piece->GetComponent<Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsInSimulation());
        // A piece starting from rest would have only about a tenth of vy after these 3 frames,
        // against the item's 30, so passing means the speed was handed over.
        EXPECT_LT(body->velocity().y, vy) << "a piece carries on falling, faster under gravity";
        EXPECT_TRUE(piece->GetComponent<PolygonCollider2D>()->HasShape());
    }
}

TEST(Pieces, ASliverTooThinForAShapeStillFallsOnARoundStandIn) {
    World w;
    PhysicsWorld physics(w);
    GameObject* item = MakeItem(w, Box(1, 1), {0, 0, 0});
    // A cut a hair inside the right edge leaves a sliver no physics shape can hold.
    SliceResult r = Slicer::LinearCut(*item->GetComponent<Sliceable2D>(), {{0.99999f, 5}, {0.99999f, -5}}, true);
    // The strip is about 0.00001 wide and 2 high, an area near 0.00002, which the cut may count as
    // nothing. Then there is no sliver to test.
    if (r.newObjects.size() < 2) GTEST_SKIP() << "the cut dropped the sliver as having no area";
    GameObject* sliver = nullptr;
    for (auto& p : r.newObjects)
        if (p->GetComponent<PolygonCollider2D>()->IsSliver()) sliver = p.Get();
    ASSERT_NE(sliver, nullptr);
    auto* proxy = sliver->GetComponent<CircleCollider2D>();
    ASSERT_NE(proxy, nullptr);
    EXPECT_GT(proxy->radius(), 0.0f);
    const float y0 = sliver->position().y;
    w.RunFrames(20, 1 / 60.f);
    // The sliver starts from rest, as no frame ran before the cut. A drop of 0.1 in a third of a
    // second shows that it falls, not how fast.
    EXPECT_LT(sliver->position().y, y0 - 0.1f);
    // Its area is still carried by its outline.
    EXPECT_GT(sliver->GetComponent<Sliceable2D>()->WorldArea(), 0.0);
}

TEST(Pieces, LookExactlyLikeThePartOfTheItemTheyCovered) {
    World w;
    auto* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    OffscreenRenderer renderer(w, 270, 480);
    // A picture with four coloured quadrants, mapped over the item.
    art::Image image;
    image.width = image.height = 64;
    image.pixels.resize(64 * 64);
    // Red changes at column 32 and green at row 32, while blue climbs by 4 a column. A sideways
    // shift of 3 texels thus moves blue by 12, beyond the tolerance of 8 used below.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.pixels[size_t(y * 64 + x)] = art::PackRgba(x < 32 ? 250 : 20, y < 32 ? 250 : 20, uint8_t(x * 4), 255);
    GameObject* item = w.CreateObject("Item");
    item->SetLocalPosition({0.3f, -0.2f, 0});
    item->SetLocalRotation(20);
    const geom::Polygon outline{{{-2, -1.5f}, {2, -1.5f}, {2.2f, 1.5f}, {-1.8f, 1.6f}}, {{{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}}}};
    item->AddComponent<Sliceable2D>()->SetOutline(outline);
    auto* look = item->AddComponent<PolygonRenderer>();
    look->picture = Picture::Own("quadrants", image);
    // 4.4 is twice 2.2, the outline's furthest reach from its origin along either axis.
    look->uvTransform = PolygonRenderer::ItemSquareMapping(4.4f);
    look->SetOutline(outline);
    look->edgeSoftness = 0;
    w.Step(1 / 60.f);
    const art::Image before = renderer.ReadPixels();
    // Set the variable to a path prefix to keep both pictures for a look by eye; unset, nothing is
    // written.
    if (const char* dump = std::getenv("SLICE_TEST_DUMP")) {
        EXPECT_TRUE(renderer.SavePng(std::string(dump) + "-before.png"));
    }

    // At the item's centre, x 0.3, the line is at y 3 - 4.3 * 5.5 / 8 = 0.04, only 0.24 above the
    // centre. It therefore runs through the hole, and the pieces' outlines take in parts of its
    // border.
    SliceResult r = Slicer::LinearCut(*item->GetComponent<Sliceable2D>(), {{-4, 3}, {4, -2.5f}}, true);
    ASSERT_GE(r.newObjects.size(), 2u);
    w.Step(1 / 60.f); // the origin is gone, the pieces are drawn where it was
    const art::Image after = renderer.ReadPixels();
    if (const char* dump = std::getenv("SLICE_TEST_DUMP")) {
        EXPECT_TRUE(renderer.SavePng(std::string(dump) + "-after.png"));
    }
    ASSERT_EQ(before.pixels.size(), after.pixels.size());

    // Away from the cut line every pixel is the same as before.
    int compared = 0, differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 270; ++x) {
            // Each picture pixel stands for 2 by 2 screen units and is sampled at their middle:
            // pixel 0 at 1, pixel 269 at 539.
            const Vec2 p = cam->GetComponent<Camera>()->ScreenToWorldPoint(Vec2{x * 2.0f + 1, y * 2.0f + 1});
            // The cut's end minus its start: 4 - (-4) and -2.5 - 3.
            const geom::Vec2 d{8, -5.5f};
            // Cross product over length gives the distance from the line. For the world origin: |8
            // * -3 + 5.5 * 4| / 9.71 = 0.21, so that pixel is compared.
            const float dist = std::abs(geom::Cross(d, geom::Vec2{p.x + 4, p.y - 3})) / d.Length();
            if (dist < 0.1f) continue;
            ++compared;
            const uint32_t a = before.pixels[size_t(y * 270 + x)], b = after.pixels[size_t(y * 270 + x)];
            differing += std::abs(int(art::RedOf(a)) - int(art::RedOf(b))) > 8 ||
                         std::abs(int(art::GreenOf(a)) - int(art::GreenOf(b))) > 8 ||
                         std::abs(int(art::BlueOf(a)) - int(art::BlueOf(b))) > 8;
        }
    // Of 270 * 480 = 129600 pixels, enough must remain outside the skipped band for the next check
    // to mean something.
    EXPECT_GT(compared, 50000);
    // Only pixels on the item's own edges may land differently, the pieces being triangulated
    // anew; a re-coloured or shifted picture would change thousands.
    EXPECT_LT(differing, compared / 200) << "pieces are drawn with the item's picture, mapped the same way";
}

} // namespace

namespace {

TEST(StrokeControllerOnScreen, CutsInTheMainCamerasWorldAndShowsItsTrailOnItsRenderer) {
    World w;
    auto* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    OffscreenRenderer renderer(w, 270, 480);
    GameObject* o = w.CreateObject("Stroke");
    auto* stroke = o->AddComponent<StrokeController>(); // no mapping of its own
    std::vector<geom::Segment> cuts;
    // Stands in for the slicing: it notes the segment and returns no results, so the test needs no
    // item.
    stroke->sliceHook = [&](geom::Segment s, int, bool) {
        cuts.push_back(s);
        return std::vector<SliceResult>{};
    };
    auto* trail = o->AddComponent<TrailRenderer>();
    const Vec2 a{-1, 2}, b{1.5f, -1};
    w.PushTouch({TouchPhase::Began, camera->WorldToScreenPoint(a)});
    // Start and move are queued together, so a single step handles both and leaves the stroke
    // held.
    w.PushTouch({TouchPhase::Moved, camera->WorldToScreenPoint(b)});
    w.Step(1 / 60.f);
    EXPECT_FALSE(trail->mesh.Empty()) << "the held stroke's trail is on the renderer";
    EXPECT_EQ(trail->mesh.vertices.size(), stroke->CurrentTrail().vertices.size());
    w.PushTouch({TouchPhase::Ended, camera->WorldToScreenPoint(b)});
    w.Step(1 / 60.f);
    EXPECT_TRUE(trail->mesh.Empty());
    // One stroke gives one cut, and the count must hold before cuts[0] is read.
    ASSERT_EQ(cuts.size(), 1u);
    // The points went from world to screen and back in floats, hence a tolerance rather than
    // equality.
    EXPECT_NEAR(cuts[0].a.x, a.x, 1e-3);
    EXPECT_NEAR(cuts[0].a.y, a.y, 1e-3);
    EXPECT_NEAR(cuts[0].b.x, b.x, 1e-3);
    EXPECT_NEAR(cuts[0].b.y, b.y, 1e-3);
}

} // namespace
