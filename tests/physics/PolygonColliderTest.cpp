#include "PhysicsTestSupport.h"

#include <cmath>
#include <random>

#include "core/Log.h"
#include "geometry/Box2DParts.h"
#include "geometry/Polygon.h"

using namespace core;

namespace {

using PolygonColliders = PhysicsTest;

geom::Ring Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

geom::Ring Star(int points, float outer, float inner, geom::Vec2 c = {0, 0}) {
    geom::Ring r;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = kPi * i / points;
        const float rad = i % 2 ? inner : outer;
        r.push_back({c.x + rad * std::cos(a), c.y + rad * std::sin(a)});
    }
    return r;
}

GameObject* Piece(World& w, const geom::Polygon& outline, Vec2 at = {0, 0}, float density = 1.0f) {
    auto* o = w.CreateObject("Piece");
    o->SetPosition({at.x, at.y, 0});
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    auto* pc = o->AddComponent<PolygonCollider2D>(outline);
    pc->SetDensity(density);
    return o;
}

TEST_F(PolygonColliders, ConcaveOutlineWithHolesWeighsDensityTimesArea) {
    geom::Polygon frame{Star(6, 2.0f, 1.2f), {Rect(-0.5f, -0.5f, 0.5f, 0.5f)}};
    frame.holes.push_back(Star(5, 0.2f, 0.1f, {0.8f, 0.0f})); // a second, concave hole
    GameObject* o = Piece(world, frame, {3, 4}, 2.5f);
    auto* pc = o->GetComponent<PolygonCollider2D>();
    EXPECT_TRUE(pc->HasShape());
    EXPECT_FALSE(pc->IsSliver());
    EXPECT_GT(pc->PartCount(), 4);
    Frames(2);
    EXPECT_EQ(pc->FixtureCount(), pc->PartCount());
    EXPECT_NEAR(Body(o)->mass(), 2.5 * geom::Area(frame), 1e-3 * Body(o)->mass());
    EXPECT_NEAR(o->position().x, 3.0f, 1e-5f) << "building the body does not move the object";
    EXPECT_NEAR(o->position().y, 4.0f, 1e-5f);
}

TEST_F(PolygonColliders, AHoleIsReallyEmpty) {
    // A frame around a post: it falls until its top bar rests on the post. Were the hole filled,
    // the overlap would push the frame off sideways or up instead.
    geom::Polygon frame{Rect(-2, -2, 2, 2), {Rect(-1, -1, 1, 1)}};
    GameObject* o = Piece(world, frame, {0, 0});
    Body(o)->SetGravityScale(1);
    Ground({0, 0}, {1, 1}, "Post");
    Frames(90);
    EXPECT_NEAR(o->position().y, -0.5f, 0.05f);
    EXPECT_NEAR(o->position().x, 0.0f, 0.05f);
}

TEST_F(PolygonColliders, ScaleAndOffsetApplyToTheOutline) {
    GameObject* o = Piece(world, {Rect(0, 0, 1, 1), {}});
    o->SetLocalScale({2, -3, 1});
    auto* pc = o->GetComponent<PolygonCollider2D>();
    pc->SetOffset({1, 1});
    Frames(2);
    EXPECT_NEAR(Body(o)->mass(), 6.0f, 1e-3f);
    // The outline (1..2, 1..2) scaled by (2, -3) is centred at (3, -4.5).
    EXPECT_NEAR(Body(o)->worldCenterOfMass().x, 3.0f, 1e-3f);
    EXPECT_NEAR(Body(o)->worldCenterOfMass().y, -4.5f, 1e-3f);
}

TEST_F(PolygonColliders, PathsReadAndWriteTheOutlineAndHoles) {
    auto* o = world.CreateObject("P");
    auto* pc = o->AddComponent<PolygonCollider2D>();
    EXPECT_EQ(pc->pathCount(), 0);
    EXPECT_FALSE(pc->HasShape());
    EXPECT_FALSE(pc->IsSliver()) << "no outline is not a sliver";
    pc->SetPath(0, Rect(-2, -2, 2, 2));
    pc->SetPath(1, Rect(-1, -1, 1, 1));
    EXPECT_EQ(pc->pathCount(), 2);
    EXPECT_EQ(pc->GetPath(0), Rect(-2, -2, 2, 2));
    EXPECT_EQ(pc->GetPath(1), Rect(-1, -1, 1, 1));
    EXPECT_TRUE(pc->GetPath(5).empty());
    LogCapture log;
    pc->SetPath(3, Rect(0, 0, 1, 1));
    EXPECT_TRUE(log.Contains("SetPath(3)"));
    EXPECT_EQ(pc->pathCount(), 2);
    Frames(2);
    EXPECT_NEAR(geom::Area(pc->shape()), 12.0, 1e-9);
    pc->SetPoints(Rect(0, 0, 1, 1));
    EXPECT_EQ(pc->pathCount(), 1);
    EXPECT_EQ(pc->shape().holes.size(), 0u);
}

TEST_F(PolygonColliders, ChangingTheOutlineRebuildsTheBody) {
    GameObject* o = Piece(world, {Rect(0, 0, 1, 1), {}});
    Frames(2);
    EXPECT_NEAR(Body(o)->mass(), 1.0f, 1e-4f);
    o->GetComponent<PolygonCollider2D>()->SetShape({Rect(0, 0, 2, 1), {}});
    Frames(2);
    EXPECT_NEAR(Body(o)->mass(), 2.0f, 1e-4f);
}

// One minimum area for every polygon that reaches Box2D: a square just above it is simulated
// whether it comes as an outline or as a box, and one just below it by neither.
TEST_F(PolygonColliders, OutlinesAndBoxesShareOneMinimumArea) {
    const float minSide = std::sqrt(geom::physics_limits::kMinPartArea);
    for (const float side : {1.02f * minSide, 0.98f * minSide}) {
        const bool kept = side > minSide;
        GameObject* outline = Piece(world, {Rect(0, 0, side, side), {}}, {0, 0});
        GameObject* box = world.CreateObject("Box");
        box->SetPosition({3, 0, 0});
        box->AddComponent<Rigidbody2D>();
        box->AddComponent<BoxCollider2D>(Vec2{side, side});
        Frames(2);
        EXPECT_EQ(outline->GetComponent<PolygonCollider2D>()->FixtureCount() > 0, kept) << "outline of side " << side;
        EXPECT_EQ(box->GetComponent<BoxCollider2D>()->FixtureCount() > 0, kept) << "box of side " << side;
    }
}

// Outlines Box2D would assert on if they reached it unrepaired. None may abort the program;
// each either simulates with the mass of its area or is reported as a sliver with no fixture.
struct Degenerate {
    const char* name;
    geom::Polygon outline;
    bool sliver;
};

class DegenerateOutlines : public PhysicsTest, public ::testing::WithParamInterface<Degenerate> {};

TEST_P(DegenerateOutlines, NeverAbortAndHaveADefinedFate) {
    const Degenerate& c = GetParam();
    GameObject* o = Piece(world, c.outline, {0, 0});
    Body(o)->SetGravityScale(1);
    auto* pc = o->GetComponent<PolygonCollider2D>();
    Ground({0, -3});
    Frames(30);
    EXPECT_EQ(pc->IsSliver(), c.sliver);
    EXPECT_EQ(pc->HasShape(), !c.sliver);
    if (c.sliver) {
        EXPECT_EQ(pc->FixtureCount(), 0);
        EXPECT_FLOAT_EQ(Body(o)->mass(), 1.0f) << "a body with nothing to weigh weighs 1";
    } else {
        EXPECT_GT(pc->FixtureCount(), 0);
        EXPECT_NEAR(Body(o)->mass(), geom::Area(c.outline), 0.02 * geom::Area(c.outline) + 1e-6);
        EXPECT_GT(Body(o)->inertia(), 0.0f);
    }
}

geom::Polygon Circle(int n, float r, geom::Vec2 c) {
    geom::Polygon p;
    for (int i = 0; i < n; ++i) p.outer.push_back({c.x + r * std::cos(2 * kPi * i / n), c.y + r * std::sin(2 * kPi * i / n)});
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    Box2DTraps, DegenerateOutlines,
    ::testing::Values(
        Degenerate{"tiny", {Rect(0, 0, 1e-4f, 1e-4f), {}}, true},
        Degenerate{"collinear", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {}}, true},
        Degenerate{"near_collinear", {{{0, 0}, {1, 1e-7f}, {2, 0}}, {}}, true},
        Degenerate{"two_points", {{{0, 0}, {1, 1}}, {}}, true},
        Degenerate{"repeated_points_only", {{{1, 1}, {1, 1}, {1, 1}, {1.000001f, 1}}, {}}, true},
        Degenerate{"thin_needle", {{{0, 0}, {3, 0.0004f}, {3, 0.0008f}}, {}}, true},
        Degenerate{"small_far_from_origin", {Rect(500, 500, 500.05f, 500.05f), {}}, false},
        Degenerate{"near_weld_points", {{{0, 0}, {0.5f, 0}, {0.5f + 1e-4f, 0}, {0.5f, 0.5f}, {0, 0.5f}}, {}}, false},
        Degenerate{"many_vertices", Circle(200, 1.0f, {0, 0}), false},
        Degenerate{"spike", {{{0, 0}, {1, 0}, {1, 1}, {1.5f, 1}, {1, 1.0000001f}, {0, 1}}, {}}, false},
        Degenerate{"sliver_beside_body", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5f}, {-2, 0.5f}, {0, 0.49999f}}, {}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolygonColliders, SmallPiecesFarFromTheirPivotKeepPreciseInertia) {
    // A slice piece keeps its item's pivot, so its outline may lie far from it.
    for (float far : {10.0f, 100.0f, 1000.0f}) {
        const float s = 0.05f;
        GameObject* o = Piece(world, {Rect(far, far, far + s, far + s * 2), {}});
        Frames(2);
        const float expected = s * s * 2 * (s * s + 4 * s * s) / 12; // m (w^2 + h^2) / 12
        EXPECT_NEAR(Body(o)->inertia(), expected, expected * 0.05f) << far;
        EXPECT_NEAR(Body(o)->position().x, 0.0f, 1e-5f) << "the object's pivot stays where it is";
        Body(o)->AddTorque(expected * 10 * kDeg2Rad, ForceMode2D::Impulse);
        Frames(2);
        EXPECT_NEAR(Body(o)->angularVelocity(), 10.0f, 0.5f) << far;
        world.Destroy(o);
        Frames(1);
    }
}

TEST_F(PolygonColliders, RandomOutlinesNeverAbortAndKeepTheirMass) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> u(0, 1);
    int simulated = 0, slivers = 0;
    for (int i = 0; i < 150; ++i) {
        // A random star-shaped, often concave outline, sometimes with a hole, at a random scale
        // and far from its pivot.
        const int n = 3 + static_cast<int>(u(rng) * 20);
        const float scale = std::pow(10.0f, -3.5f + 4.0f * u(rng));
        const geom::Vec2 c{(u(rng) - 0.5f) * 200, (u(rng) - 0.5f) * 200};
        geom::Polygon p;
        for (int k = 0; k < n; ++k) {
            const float a = 2 * kPi * (k + 0.8f * u(rng)) / n;
            const float r = scale * (0.2f + u(rng));
            p.outer.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        if (n >= 6 && u(rng) < 0.4f) { // a hole that stays inside every such outline
            const float r = scale * 0.05f;
            p.holes.push_back({{c.x - r, c.y - r}, {c.x - r, c.y + r}, {c.x + r, c.y + r}, {c.x + r, c.y - r}});
        }
        if (u(rng) < 0.2f) p.outer.push_back(p.outer.back()); // repeated point
        GameObject* o = Piece(world, p);
        Frames(2);
        auto* pc = o->GetComponent<PolygonCollider2D>();
        if (pc->HasShape()) {
            ++simulated;
            // Parts too small for Box2D are left out, so a small outline may weigh less than its
            // area; it never weighs more, and outlines of a usable size weigh their area.
            const double area = geom::Area(p);
            EXPECT_LE(Body(o)->mass(), area * 1.02 + 1e-6) << i;
            if (area > 0.01) {
                EXPECT_NEAR(Body(o)->mass(), area, 0.02 * area) << i;
            }
        } else {
            ++slivers;
            EXPECT_EQ(pc->FixtureCount(), 0);
        }
        world.Destroy(o);
    }
    EXPECT_GT(simulated, 80);
    EXPECT_GT(slivers, 0) << "the smallest scales must produce slivers, or the case is not covered";
}

TEST_F(PolygonColliders, PiecesOfARealCutLandOnTheGround) {
    Ground({0, -2});
    auto* a = Piece(world, {Star(5, 1.0f, 0.4f), {}}, {-1.5f, 1});
    auto* b = Piece(world, {{{0, 0}, {2, 0}, {2, 0.01f}}, {}}, {1.5f, 1}); // a 1 cm wedge
    Body(a)->SetGravityScale(1);
    Body(b)->SetGravityScale(1);
    Frames(120);
    EXPECT_GT(a->position().y, -1.6f) << "resting on the ground, not through it";
    EXPECT_TRUE(b->GetComponent<PolygonCollider2D>()->HasShape());
    EXPECT_GT(b->position().y, -1.6f);
}

} // namespace
