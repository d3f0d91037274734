/*
 * Cuts square and ring-shaped items in a World and checks the pieces, then follows a touch stroke
 * to its slice hook and a point list to its trail mesh. The fixture's tests build items with
 * MakeItem, send strokes in world coordinates through Slicer, and step the world when a removal
 * has to take effect. Results hold references that can outlive their objects, so an origin must be
 * read before that step. The last two tests need no items: one pushes touches into a
 * StrokeController, the other calls TrailBuilder directly.
 */
#include <gtest/gtest.h>

#include "core/World.h"
#include "geometry/Box2DParts.h"
#include "geometry/LinearCut.h"
#include "geometry/Polygon.h"
#include "slicing/Slicer.h"
#include "slicing/StrokeController.h"

using namespace core;

namespace {

// A component standing in for the game's item data: copied onto every piece.
class Payload : public Behaviour<Payload> {
public:
    int colour = 0;
    // No area can be -1, so a Payload that never woke cannot pass the area check by accident.
    double areaAtWake = -1;
    // Reads the sibling's outline at the moment of waking, which needs the Sliceable2D to be
    // present and its outline set by then.
    void Awake() override { areaAtWake = gameObject()->GetComponent<Sliceable2D>()->WorldArea(); }
};

// Corners run counter-clockwise from the lower left, without holes. The side is twice the
// argument, so Square(1) has an area of 4.
geom::Polygon Square(float half) { return {{{-half, -half}, {half, -half}, {half, half}, {-half, half}}, {}}; }

struct SlicerFixture : ::testing::Test {
    World w;
    GameObject* MakeItem(const char* name, Vec3 at, float half, int layer = 0) {
        GameObject* o = w.CreateObject(name);
        // Kept inactive until the outline, the layers and the payload are in place, because
        // Payload's Awake measures the outline.
        o->SetActive(false);
        o->SetLocalPosition(at);
        o->layer = 10;
        o->tag = "Item";
        auto* s = o->AddComponent<Sliceable2D>();
        s->SetOutline(Square(half));
        s->sliceLayer = layer;
        // Differs from the default of 0, so a piece showing 7 must have received the origin's
        // value and not just a new Payload.
        o->AddComponent<Payload>()->colour = 7;
        o->SetActive(true);
        return o;
    }
};

TEST_F(SlicerFixture, CutMakesCopiesWithTheirOwnOutlinesAndRemovesTheOriginAtFrameEnd) {
    GameObject* item = MakeItem("Item", {2, 1, 0}, 1);
    // The turn makes the vertical stroke slanted in the item's own space. Any line through a
    // square's centre halves it, so each piece must still have 2 of the 4 square units.
    item->SetLocalRotation(30);
    const double area = item->GetComponent<Sliceable2D>()->WorldArea();
    SliceResult r = Slicer::LinearCut(*item->GetComponent<Sliceable2D>(), {{2, -5}, {2, 5}}, true);
    ASSERT_EQ(r.cutSegments.size(), 1u);
    ASSERT_EQ(r.newObjects.size(), 2u);
    ASSERT_EQ(r.polygons.size(), 2u);
    EXPECT_TRUE(r.originObject) << "the origin is still readable during the call";
    double sum = 0;
    for (auto& ref : r.newObjects) {
        ASSERT_TRUE(ref);
        GameObject* piece = ref.Get();
        EXPECT_NE(piece, item);
        EXPECT_EQ(piece->layer, 10);
        EXPECT_EQ(piece->tag, "Item");
        EXPECT_EQ(piece->name, "Item");
        auto* p = piece->GetComponent<Payload>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->colour, 7);
        EXPECT_NEAR(p->areaAtWake, area / 2, 1e-4) << "a piece wakes with its own outline";
        const double a = piece->GetComponent<Sliceable2D>()->WorldArea();
        sum += a;
        // The piece's origin is its own centroid: its outline lies around (0, 0).
        const geom::Vec2 c = geom::Centroid(piece->GetComponent<Sliceable2D>()->Outline());
        EXPECT_NEAR(c.x, 0, 1e-4);
        EXPECT_NEAR(c.y, 0, 1e-4);
    }
    EXPECT_NEAR(sum, area, 1e-4);
    // The cut line is at world x = 2: one piece lies left of it, the other right.
    const float x0 = r.newObjects[0]->position().x, x1 = r.newObjects[1]->position().x;
    EXPECT_LT(std::min(x0, x1), 2.0f);
    EXPECT_GT(std::max(x0, x1), 2.0f);
    // Ending the frame removes the origin, so its reference turns false while those to the pieces
    // stay valid.
    w.Step(0.016f);
    EXPECT_FALSE(r.originObject);
    EXPECT_TRUE(r.newObjects[0]);
}

TEST_F(SlicerFixture, StrokeThatStartsInsideOrMissesLeavesTheObjectAlone) {
    GameObject* item = MakeItem("Item", {0, 0, 0}, 1);
    auto* s = item->GetComponent<Sliceable2D>();
    // Three strokes that split nothing: one starts at the item's centre, one passes at x = 3 while
    // the edge is at x = 1, and one has no length.
    EXPECT_TRUE(Slicer::LinearCut(*s, {{0, 0}, {0, 5}}, true).cutSegments.empty());
    EXPECT_TRUE(Slicer::LinearCut(*s, {{3, -5}, {3, 5}}, true).cutSegments.empty());
    EXPECT_TRUE(Slicer::LinearCut(*s, {{-5, 0}, {-5, 0}}, true).cutSegments.empty());
    w.Step(0.016f);
    // Although each call asked for the cut to be performed, neither a piece was added nor the item
    // removed.
    EXPECT_EQ(w.ObjectCount(), 1u);
}

TEST_F(SlicerFixture, SliceAllTakesTheLayerAndReportsOnlyWhatItSplit) {
    MakeItem("A", {-3, 0, 0}, 1, 0);
    MakeItem("B", {0, 0, 0}, 1, 1);
    MakeItem("C", {3, 0, 0}, 1, 0);
    MakeItem("Far", {0, 8, 0}, 1, 0);
    // Falls by 1 in 30, so it crosses A at y = 0.1, B at 0 and C at -0.1. Far spans y from 7 to 9
    // and is missed.
    const geom::Segment across{{-6, 0.2f}, {6, -0.2f}};
    // Not performed: results carry polygons, nothing changes.
    auto preview = Slicer::SliceAll(across, kAllSliceLayers, false);
    // B lies on slice layer 1 and counts here because all layers are asked for; Far gets no entry
    // at all.
    ASSERT_EQ(preview.size(), 3u);
    EXPECT_TRUE(preview[0].newObjects.empty());
    w.Step(0.016f);
    EXPECT_EQ(w.ObjectCount(), 4u);

    auto layer0 = Slicer::SliceAll(across, 0, true);
    ASSERT_EQ(layer0.size(), 2u);
    // The names have to be read before the next step, while the origins still exist.
    EXPECT_EQ(layer0[0].originObject->name, "A") << "scene order";
    EXPECT_EQ(layer0[1].originObject->name, "C");
    w.Step(0.016f);
    EXPECT_EQ(w.ObjectCount(), 2u + 4u) << "B and Far stay, A and C became two pieces each";
}

TEST_F(SlicerFixture, ARingSlitOnOneSideBecomesOnePieceWithoutTheHole) {
    GameObject* ring = MakeItem("Ring", {0, 0, 0}, 2);
    geom::Polygon outline = Square(2);
    // The hole runs clockwise, against the direction of the outer ring.
    outline.holes.push_back({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    ring->GetComponent<Sliceable2D>()->SetOutline(outline);
    const double area = geom::Area(outline); // 16 - 4
    // From outside on the left, through the left wall, ending inside the hole.
    SliceResult r = Slicer::LinearCut(*ring->GetComponent<Sliceable2D>(), {{-3, 0.3f}, {0, 0.3f}}, true);
    ASSERT_EQ(r.cutSegments.size(), 1u);
    ASSERT_EQ(r.newObjects.size(), 1u);
    const geom::Polygon& piece = r.newObjects[0]->GetComponent<Sliceable2D>()->Outline();
    EXPECT_TRUE(piece.holes.empty());
    // Only the hairline channel through the 1-unit wall is gone.
    EXPECT_NEAR(geom::Area(piece), area - Slicer::kSlitChannelWidth * 1.0, 1e-4);
    // Four outer corners and four from the former hole make 8; the ends of the slit add more.
    EXPECT_GT(piece.outer.size(), 8u);
    // The C shape is a proper outline for the physics: its parts cover it.
    geom::Vec2 centroid;
    double partsArea = 0;
    for (const auto& part : geom::PrepareBox2DParts(piece, &centroid)) partsArea += geom::RingArea(part);
    // The allowed difference is 1 % of 12, that is 0.12 square units.
    EXPECT_NEAR(partsArea, geom::Area(piece), 0.01 * area);
    // A second slit on the other side now separates the C into two pieces.
    w.Step(0.016f);
    GameObject* c = r.newObjects[0].Get();
    // Strokes are in world coordinates, so the height of 0.3 still fits although the piece's
    // outline now lies around its own centroid.
    SliceResult again = Slicer::LinearCut(*c->GetComponent<Sliceable2D>(), {{3, 0.3f}, {0, 0.3f}}, true);
    EXPECT_EQ(again.newObjects.size(), 2u);
}

// The world outlines a cut reports are the local pieces placed exactly as the item's own
// TransformPoint places them, through every parent (turned, scaled, moved).
TEST_F(SlicerFixture, ReportedOutlinesArePlacedAsTheItemPlacesItsPoints) {
    GameObject* outer = w.CreateObject("Outer");
    outer->SetLocalPosition({0.3f, -1.7f, 0});
    outer->SetLocalRotation(33.0f);
    // Unequal scaling above a turned child skews the item, which a position, one angle and one
    // scale could not reproduce.
    outer->SetLocalScale({1.5f, 0.75f, 1});
    GameObject* inner = w.CreateObject("Inner", outer);
    inner->SetLocalPosition({-0.9f, 0.4f, 0});
    inner->SetLocalRotation(-71.0f);
    GameObject* item = MakeItem("Item", {0.25f, 0.1f, 0}, 0.5f);
    item->SetParent(inner);
    item->SetLocalRotation(12.5f);
    const Vec3 centre = item->position();
    // The stroke's middle lies 0.1 below the item's centre, so it crosses the item whatever the
    // parents do to its position.
    const geom::Segment stroke{{centre.x - 4.0f, centre.y - 1.3f}, {centre.x + 4.0f, centre.y + 1.1f}};
    auto toLocal = [item](geom::Vec2 p) {
        const Vec2 l = item->InverseTransformPoint({p.x, p.y});
        return geom::Vec2{l.x, l.y};
    };
    const geom::Segment local{toLocal(stroke.a), toLocal(stroke.b)};
    // The expected pieces are found separately: the stroke is taken into local space and the local
    // outline is cut there.
    const geom::CutResult expected = geom::LinearCut(item->GetComponent<Sliceable2D>()->Outline(), local);
    // Not performed, so the item keeps the transform that the loop below places the points with.
    const SliceResult r = Slicer::LinearCut(*item->GetComponent<Sliceable2D>(), stroke, false);
    ASSERT_EQ(r.polygons.size(), 2u);
    ASSERT_EQ(expected.pieces.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
        ASSERT_EQ(r.polygons[k].outer.size(), expected.pieces[k].outer.size());
        for (size_t i = 0; i < r.polygons[k].outer.size(); ++i) {
            const geom::Vec2 v = expected.pieces[k].outer[i];
            const Vec2 placed = item->TransformPoint({v.x, v.y});
            // Exact equality, without a tolerance: the slicer has to match TransformPoint to the
            // last bit, and keep the order of pieces and vertices.
            EXPECT_EQ(r.polygons[k].outer[i].x, placed.x) << "piece " << k << ", vertex " << i;
            EXPECT_EQ(r.polygons[k].outer[i].y, placed.y) << "piece " << k << ", vertex " << i;
        }
    }
}

TEST_F(SlicerFixture, InactiveObjectsAreNotSliced) {
    GameObject* item = MakeItem("A", {0, 0, 0}, 1);
    item->SetActive(false);
    // The stroke runs through the item's centre, so only its inactive state keeps it out of the
    // result.
    EXPECT_TRUE(Slicer::SliceAll({{-5, 0}, {5, 0}}, kAllSliceLayers, true).empty());
}

TEST(StrokeController, PressHoldReleaseDrawsTheTrailThenCallsTheHookOnce) {
    World w;
    auto* sc = w.CreateObject("Stroke")->AddComponent<StrokeController>();
    sc->sliceLayer = 3;
    // Screen point (300, 100) becomes world point (3, 1); the expected values below are in world
    // units.
    sc->screenToWorld = [](Vec2 s) { return Vec2{s.x / 100, s.y / 100}; };
    std::vector<std::pair<geom::Segment, int>> calls;
    // Stands in for the cut: it notes the segment and layer and returns no results.
    sc->sliceHook = [&](geom::Segment seg, int layer, bool perform) {
        EXPECT_TRUE(perform);
        calls.push_back({seg, layer});
        return std::vector<SliceResult>{};
    };
    int trailCalls = 0;
    std::vector<Vec2> lastPoints;
    sc->trailGenerator = [&](const std::vector<Vec2>& pts, GameObject*, const TrailSettings& s) {
        ++trailCalls;
        lastPoints = pts;
        return TrailBuilder::Build(pts, s);
    };
    w.Step(0.016f);
    w.PushTouch({TouchPhase::Began, {100, 100}});
    w.Step(0.016f);
    w.PushTouch({TouchPhase::Moved, {300, 100}});
    w.Step(0.016f);
    // One call for the frame of the press and one for the drag; the frame before the touch made
    // none.
    EXPECT_EQ(trailCalls, 2);
    // Only two positions were touched, so the controller must have filled in points between them.
    // The loop below also rules out repeated points.
    ASSERT_GE(lastPoints.size(), 3u);
    EXPECT_EQ(lastPoints.front(), (Vec2{1, 1}));
    EXPECT_EQ(lastPoints.back(), (Vec2{3, 1}));
    for (size_t i = 1; i < lastPoints.size(); ++i) EXPECT_GT(lastPoints[i].x, lastPoints[i - 1].x);
    EXPECT_FALSE(sc->CurrentTrail().Empty());
    EXPECT_TRUE(calls.empty()) << "nothing is cut while the finger is down";
    // Released away from the last drag position, so b.y = 5 shows that the release point ends the
    // segment.
    w.PushTouch({TouchPhase::Ended, {300, 500}});
    w.Step(0.016f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].second, 3);
    EXPECT_FLOAT_EQ(calls[0].first.a.x, 1);
    EXPECT_FLOAT_EQ(calls[0].first.b.y, 5);
    EXPECT_TRUE(sc->CurrentTrail().Empty());
    EXPECT_EQ(trailCalls, 2) << "no trail once released";
}

TEST(TrailBuilder, LinePiecesAreDrawnInAndEndingsHaveTheirEdges) {
    TrailSettings s;
    s.lineWidth = 0.2f;
    s.minVertexDistance = 1;
    s.vertexSpacing = 0.1f;
    s.edgeCount = 8;
    s.lineEndingStyle = LineEnding::None;
    // Each of the two pieces is a quad of 4 vertices, shortened by 0.1 at both ends: x runs from
    // 0.1 to 0.9 and from 1.1 to 1.9. Half the width of 0.2 gives the largest y.
    TrailMesh m = TrailBuilder::Build({{0, 0}, {1, 0}, {2, 0}}, s);
    ASSERT_EQ(m.vertices.size(), 8u);
    float minX = 9, maxX = -9, maxY = 0;
    for (auto v : m.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, std::abs(v.y));
    }
    EXPECT_FLOAT_EQ(minX, 0.1f);
    EXPECT_FLOAT_EQ(maxX, 1.9f);
    EXPECT_FLOAT_EQ(maxY, 0.1f);
    s.lineEndingStyle = LineEnding::Round;
    TrailMesh round = TrailBuilder::Build({{0, 0}, {2, 0}}, s);
    // The quad takes 6 indices and each fan 8 triangles of 3, so 6 + 48 = 54.
    EXPECT_EQ(round.indices.size(), 6u + 2 * 8 * 3u) << "one piece, two 8-edge fans";
}

} // namespace
