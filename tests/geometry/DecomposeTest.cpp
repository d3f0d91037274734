/*
 * Checks that polygons with holes are cut into triangles, convex parts and physics-ready parts
 * that cover the outline. Table cases and seeded random shapes go through the sweep triangulator
 * on its own, through Triangulate and ConvexDecompose, and through PrepareBox2DParts, whose output
 * is handed on to FeedBox2D together with its centroid. Simple outlines must be taken by the sweep
 * and filled exactly once; crossing ones must be refused by it and still decompose into convex
 * parts. The small helpers at the top measure area and convexity, and the later tests cover
 * slivers, signed areas and transforms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>

#include "CaseName.h"
#include "GeometryTestSupport.h"
#include "geometry/Box2DParts.h"
#include "geometry/ConvexDecompose.h"
#include "geometry/SweepTriangulator.h"

namespace {

using namespace geom;
using namespace geomtest;

// Sums signed areas, so a clockwise part would lower the total. Matching the outline's area does
// not by itself rule out an overlap that balances a gap; the tests that need this use
// CoverageProblem.
double PartsArea(const std::vector<Ring>& parts) {
    double a = 0.0;
    for (const Ring& p : parts) {
        a += RingArea(p);
    }
    return a;
}

// Requires a strict left turn at each corner, so clockwise rings and collinear corners fail, and
// so does NaN, because the comparison is negated rather than reversed. An empty list passes, so
// callers that need parts must check for them separately. It looks only at neighbouring corners
// and cannot tell a ring that winds around more than once.
bool AllConvex(const std::vector<Ring>& parts, int maxVertices) {
    for (const Ring& p : parts) {
        if (p.size() < 3 || static_cast<int>(p.size()) > maxVertices) {
            return false;
        }
        for (size_t i = 0; i < p.size(); ++i) {
            if (!(Orient(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) > 0.0)) {
                return false;
            }
        }
    }
    return true;
}

// Gives the corners counter-clockwise from angle zero, without repeating the first one at the end.
// To use the ring as a hole, reverse it.
Polygon Regular(int n, float r, Vec2 c = {}) {
    Polygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        p.outer.push_back({c.x + r * static_cast<float>(std::cos(a)), c.y + r * static_cast<float>(std::sin(a))});
    }
    return p;
}

struct DecomposeCase {
    const char* name;
    Polygon poly;
    double area;
    size_t maxParts; // Hertel-Mehlhorn stays within 4x the optimum; these bounds are for the shapes
};

class DecomposeTable : public ::testing::TestWithParam<DecomposeCase> {};

TEST_P(DecomposeTable, CoversTheOutlineWithConvexParts) {
    const DecomposeCase& c = GetParam();
    const std::vector<Ring> parts = ConvexDecompose(c.poly, 8);
    EXPECT_TRUE(AllConvex(parts, 8)) << c.name;
    // The tolerance is relative to the area, since corners are stored as floats and the rounding
    // error grows with the shape.
    EXPECT_NEAR(PartsArea(parts), c.area, 1e-5 * c.area) << c.name;
    EXPECT_LE(parts.size(), c.maxParts) << c.name;
    EXPECT_GE(parts.size(), 1u) << c.name;
}

// The areas follow from the outlines: the U is 16 less a 2 by 3 notch, 10, and the frame is 36
// less 4, 32. The 100-gon takes its area from its own rounded corners, not from the circle. It has
// 98 triangles and a part of 8 vertices holds 6 of them, so at least 17 parts are needed and the
// bound of 33 leaves some slack.
INSTANTIATE_TEST_SUITE_P(Shapes, DecomposeTable,
                         ::testing::Values(
                             DecomposeCase{"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {}}, 1.0, 1},
                             DecomposeCase{"clockwise square with repeats", {{{0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}}, {}}, 1.0, 1},
                             DecomposeCase{"U", {{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}, {}}, 10.0, 3},
                             DecomposeCase{"frame", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{2, 2}, {2, 4}, {4, 4}, {4, 2}}}}, 32.0, 8},
                             DecomposeCase{"hole touching the outer edge", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{3, 0}, {2, 2}, {4, 2}}}}, 34.0, 8},
                             DecomposeCase{"two holes", {{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{7, 1}, {7, 3}, {9, 3}, {9, 1}}}}, 32.0, 16},
                             DecomposeCase{"regular 100-gon", Regular(100, 1.0f), std::abs(RingArea(Regular(100, 1.0f).outer)), 33}),
                         CaseName{});

// A tilted bar with two small holes near one end, holes turned by holeDegrees: the holes' bridges
// both reach the bar's rightmost corner, and which copy of that corner the second one may use
// depends on the holes' shape.
Polygon TiltedBarWithTwoHoles(double holeDegrees, double holeHalfSize) {
    // The bar is about 4.63 long and 0.23 wide, and the hole centres are about 0.21 apart near its
    // middle line. This leaves little room: at a half size of 0.08 the holes nearly touch the long
    // sides and each other, so larger values soon break the precondition checked in the test.
    Polygon bar{{{1.7221f, 1.5536f}, {-1.8685f, -1.3741f}, {-1.7221f, -1.5536f}, {1.8685f, 1.3741f}}, {}};
    const double angle = holeDegrees * std::numbers::pi / 180.0;
    bar.holes.push_back(TurnedRect({-1.18f, -0.95f}, holeHalfSize, holeHalfSize, angle, true));
    bar.holes.push_back(TurnedRect({-1.35f, -1.08f}, holeHalfSize, holeHalfSize, angle, true));
    return bar;
}

struct TiltedBarCase {
    const char* name;
    double holeDegrees;
    double holeHalfSize;
};

class TiltedBarTable : public ::testing::TestWithParam<TiltedBarCase> {};

TEST_P(TiltedBarTable, PartsCoverTheOutlineWithoutOverlap) {
    const TiltedBarCase& c = GetParam();
    const Polygon bar = TiltedBarWithTwoHoles(c.holeDegrees, c.holeHalfSize);
    // Stops here if the outline itself is bad, because the coverage checks below would then report
    // the case's fault as one of the decomposition.
    ASSERT_EQ(PolygonProblem(bar), "") << "the holes must lie inside the bar";
    const double area = Area(bar);
    const Coverage exact{1e-6 * area, 1e-6 * area, 1e-9 * area};
    EXPECT_EQ(CoverageProblem(Triangulate(bar), area, exact), "") << "triangles";
    EXPECT_EQ(CoverageProblem(ConvexDecompose(bar, 8), area, exact), "") << "convex parts";
    Vec2 centroid;
    const std::vector<Ring> parts = PrepareBox2DParts(bar, &centroid);
    // The physics parts get wider tolerances than the other two, up to a hundredth of the area,
    // because preparing them for the engine may change the shape slightly. They come back relative
    // to the centroid, which is why FeedBox2D needs it as well.
    EXPECT_EQ(CoverageProblem(parts, area, {1e-2 * area, 1e-5 * area, 1e-6 * area}), "") << "physics parts";
    EXPECT_EQ(FeedBox2D(parts, centroid), "");
}

INSTANTIATE_TEST_SUITE_P(Holes, TiltedBarTable,
                         ::testing::Values(TiltedBarCase{"diamonds", 45.0, 0.08}, TiltedBarCase{"squares at 50 degrees", 50.0, 0.05},
                                           TiltedBarCase{"small squares at 65 degrees", 65.0, 0.03},
                                           TiltedBarCase{"level squares", 0.0, 0.05}),
                         CaseName{});

// The sweep's own triangles for an outline; empty with refused set when it refuses the outline.
std::vector<Ring> SweepTriangles(const Polygon& poly, bool& refused) {
    detail::SweepTriangulator sweep;
    std::vector<detail::IndexTriangle> tris;
    // Triangulate runs only when Build has accepted the outline, and refusal by either one counts.
    // The triangles hold indices into the sweep's own x and y arrays, so the sweep has to stay
    // alive until the rings are built.
    refused = !sweep.Build(poly) || !sweep.Triangulate(tris);
    std::vector<Ring> rings;
    // On refusal an empty list is walked instead of tris, so triangles left from a run that
    // stopped halfway never reach the caller.
    for (const detail::IndexTriangle& t : refused ? std::vector<detail::IndexTriangle>{} : tris) {
        rings.push_back({{static_cast<float>(sweep.x[t.a]), static_cast<float>(sweep.y[t.a])},
                         {static_cast<float>(sweep.x[t.b]), static_cast<float>(sweep.y[t.b])},
                         {static_cast<float>(sweep.x[t.c]), static_cast<float>(sweep.y[t.c])}});
    }
    return rings;
}

// The sweep must take every simple outline itself (ear clipping is only for the ones it cannot
// take) and fill it exactly once with n - 2 + 2h triangles.
void ExpectSweepFills(const Polygon& poly, const std::string& what) {
    // An ASSERT in a helper returns from the helper only. A caller that goes on with further work
    // must check for failure itself, as the random test does.
    ASSERT_EQ(PolygonProblem(poly), "") << what << ": the case must be a simple outline";
    bool refused = false;
    const std::vector<Ring> tris = SweepTriangles(poly, refused);
    ASSERT_FALSE(refused) << what;
    // Each hole adds its own vertices plus two, for the bridge that joins it to the rest. For a
    // square with a square hole this is 4 - 2 + 4 + 2 = 8. The size is unsigned, so an outer ring
    // with fewer than two points would wrap, but the simple-outline check above has already
    // returned by then.
    size_t expected = poly.outer.size() - 2;
    for (const Ring& h : poly.holes) {
        expected += h.size() + 2;
    }
    EXPECT_EQ(tris.size(), expected) << what;
    const double area = Area(poly);
    EXPECT_EQ(CoverageProblem(tris, area, {1e-9 * area, 1e-9 * area, 1e-9 * area}), "") << what;
    // The parts are rounded to float and cleaned of flat corners: a little area may go.
    EXPECT_EQ(CoverageProblem(ConvexDecompose(poly, 8), area, {1e-6 * area, 1e-6 * area, 1e-9 * area}), "") << what << ", convex parts";
}

// A comb: teeth of equal height hang from a bar along the top and stand on one along the bottom,
// so that many vertices share one height (the sweep's ties) and every tooth gap makes a split or
// merge vertex; square holes sit in the bar at the teeth's heights.
Polygon Comb(int teeth, bool holes) {
    // Walks the ring counter-clockwise: along the bottom to the right, then back along the top.
    // The result has 8 * teeth + 4 vertices, so 12 teeth give 100 vertices and 98 triangles. With
    // the 12 square holes, each adding 6, it is 170.
    Polygon p;
    p.outer.push_back({0, 0});
    for (int k = 0; k < teeth; ++k) {
        p.outer.push_back({2.0f * k + 1, 0});
        p.outer.push_back({2.0f * k + 1, 2});
        p.outer.push_back({2.0f * k + 2, 2});
        p.outer.push_back({2.0f * k + 2, 0});
    }
    p.outer.push_back({2.0f * teeth + 1, 0});
    p.outer.push_back({2.0f * teeth + 1, 6});
    // Counts down from teeth - 1 to 0, because the top edge is walked from right to left. Counting
    // up would make the outline cross itself.
    for (int k = teeth; k-- > 0;) {
        p.outer.push_back({2.0f * k + 2, 6});
        p.outer.push_back({2.0f * k + 2, 4});
        p.outer.push_back({2.0f * k + 1, 4});
        p.outer.push_back({2.0f * k + 1, 6});
    }
    p.outer.push_back({0, 6});
    if (holes) {
        for (int k = 0; k < teeth; ++k) {
            // The corners are listed clockwise, opposite to the outer ring, and lie between the
            // notches that end at heights 2 and 4.
            p.holes.push_back({{2.0f * k + 1, 2.5f}, {2.0f * k + 1, 3.5f}, {2.0f * k + 2, 3.5f}, {2.0f * k + 2, 2.5f}});
        }
    }
    return p;
}

struct SweepCase {
    const char* name;
    Polygon poly;
};

class SweepTable : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepTable, TakesTheOutlineAndFillsItExactlyOnce) { ExpectSweepFills(GetParam().poly, GetParam().name); }

// Many of these outlines place several vertices at exactly one height, where the sweep has to
// settle the order of ties. The diamond, for example, has its left and right corners and those of
// its hole all at height 0. The U and its upside-down twin make the sweep meet the same notch from
// either direction.
INSTANTIATE_TEST_SUITE_P(
    Outlines, SweepTable,
    ::testing::Values(
        SweepCase{"triangle", {{{0, 0}, {1, 0}, {0, 1}}, {}}},
        SweepCase{"U", {{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}, {}}},
        SweepCase{"upside-down U", {{{0, 0}, {1, 0}, {1, 3}, {3, 3}, {3, 0}, {4, 0}, {4, 4}, {0, 4}}, {}}},
        SweepCase{"frame", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{2, 2}, {2, 4}, {4, 4}, {4, 2}}}}},
        SweepCase{"diamond hole level with the outer corners", {{{0, 0}, {2, -2}, {4, 0}, {2, 2}}, {{{1, 0}, {2, 0.5f}, {3, 0}, {2, -0.5f}}}}},
        SweepCase{"two holes side by side", {{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{7, 1}, {7, 3}, {9, 3}, {9, 1}}}}},
        SweepCase{"holes stacked above each other", {{{0, 0}, {4, 0}, {4, 10}, {0, 10}}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{1, 7}, {1, 9}, {3, 9}, {3, 7}}}}},
        SweepCase{"comb", Comb(12, false)},
        SweepCase{"comb with holes", Comb(12, true)},
        SweepCase{"zigzag", {{{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}, {5, 3}, {4, 5}, {3, 3}, {2, 5}, {1, 3}, {0, 5}}, {}}},
        SweepCase{"regular 100-gon with a 100-gon hole", [] {
                      Polygon p = Regular(100, 1.0f);
                      Ring hole = Regular(100, 0.5f).outer;
                      // Regular gives a counter-clockwise ring, so it is reversed here to run
                      // clockwise like the other holes in this table.
                      std::reverse(hole.begin(), hole.end());
                      p.holes.push_back(hole);
                      return p;
                  }()}),
    CaseName{});

TEST(SweepTriangulator, TakesEveryRandomSimpleOutlineAtAnyAngle) {
    // The fixed seed repeats the same shapes in each run with the same standard library, so an
    // iteration number in a failure message is enough to find the case again. Adding or removing a
    // draw from rng changes the shapes that follow it.
    std::mt19937 rng(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> vertices(3, 120);
    for (int iteration = 0; iteration < 600; ++iteration) {
        Polygon poly;
        if (iteration % 2 == 0) {
            StarOptions o;
            o.vertices = vertices(rng);
            o.jitter = 0.9;
            // Stars come on even iterations, for which the remainder by 5 runs through 0, 2, 4, 1
            // and 3, so each hole count up to 4 occurs. Stars of six vertices or fewer get no
            // holes.
            o.holes = o.vertices > 6 ? iteration % 5 : 0;
            poly = RandomStar(rng, o);
        } else {
            poly = BarWithHoles(rng, 1 + iteration % 7);
        }
        // Placed as the game places a piece; every fourth stays level, where ties in height abound.
        const float degrees = iteration % 4 == 1 ? 0.0f : static_cast<float>(360.0 * unit(rng));
        // A negative x scale on every third iteration mirrors the piece, so the sweep also sees
        // outlines whose rings had to be turned back to their usual direction.
        const Polygon placed = Transformed(poly, {0.5f, -0.25f}, degrees, {iteration % 3 == 0 ? -1.5f : 1.5f, 1.5f});
        if (!PolygonProblem(placed).empty()) {
            continue; // rounding made rings touch
        }
        ExpectSweepFills(placed, "iteration " + std::to_string(iteration));
        // Stops at the first bad outline, as the helper's own ASSERT cannot end this loop.
        if (HasFailure()) {
            return;
        }
    }
}

struct RefusedCase {
    const char* name;
    Polygon poly;
};

class RefusedTable : public ::testing::TestWithParam<RefusedCase> {};

// Rings that cross leave places the boundary winds around the wrong way: the sweep must refuse
// them, and the decomposition still gives convex parts (by ear clipping) without failing.
TEST_P(RefusedTable, SweepRefusesAndTheDecompositionStillGivesConvexParts) {
    const RefusedCase& c = GetParam();
    bool refused = false;
    SweepTriangles(c.poly, refused);
    EXPECT_TRUE(refused) << c.name;
    EXPECT_TRUE(AllConvex(ConvexDecompose(c.poly, 8), 8)) << c.name;
    // AllConvex is also true for an empty list, so this check is what shows that something was
    // produced. The bow tie needs it most: its two lobes wind in opposite directions and its
    // signed area cancels to 0, yet it must still give triangles.
    EXPECT_EQ(Triangulate(c.poly).empty(), false) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    NotSimple, RefusedTable,
    ::testing::Values(RefusedCase{"bow tie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}}},
                      RefusedCase{"hole outside the outer ring", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{{5, 5}, {5, 6}, {6, 6}, {6, 5}}}}},
                      RefusedCase{"hole across the outer edge", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{{3, 1}, {3, 3}, {5, 3}, {5, 1}}}}},
                      RefusedCase{"overlapping holes", {{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{1, 1}, {1, 4}, {4, 4}, {4, 1}}, {{2, 2}, {2, 5}, {5, 5}, {5, 2}}}}}),
    CaseName{});

// True when every vertex lies on or left of every edge: unlike AllConvex it also catches a ring
// whose corners all turn left but that winds around twice.
bool TrulyConvex(const Ring& part) {
    for (size_t i = 0; i < part.size(); ++i) {
        for (Vec2 v : part) {
            if (Orient(part[i], part[(i + 1) % part.size()], v) < 0.0) {
                return false;
            }
        }
    }
    return true;
}

// A star polygon {n/k}: n points on a circle joined every k-th, winding around k times.
Ring StarPolygon(int n, int k, float r) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * ((i * k) % n) / n;
        ring.push_back({r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a))});
    }
    return ring;
}

struct WindingCase {
    const char* name;
    Polygon poly;
};

class WindsTwiceTable : public ::testing::TestWithParam<WindingCase> {};

// Not a simple outline, but its parts must still be convex: the physics takes their hulls, and a
// ring taken whole or parts merged around the centre twice would fill the star's notches.
TEST_P(WindsTwiceTable, GivesOnlyConvexParts) {
    const WindingCase& c = GetParam();
    // A limit of 3 allows nothing but triangles, while 8 and 16 leave room for a whole pentagram
    // or heptagram in one part, which is where merging could wrongly go around the centre again.
    for (int maxVertices : {3, 8, 16}) {
        const std::vector<Ring> parts = ConvexDecompose(c.poly, maxVertices);
        // The loop below would pass without checking anything if there were no parts.
        EXPECT_FALSE(parts.empty()) << c.name;
        for (const Ring& part : parts) {
            EXPECT_TRUE(TrulyConvex(part)) << c.name << ", at most " << maxVertices << " vertices";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rings, WindsTwiceTable,
                         ::testing::Values(WindingCase{"pentagram", {StarPolygon(5, 2, 1.0f), {}}},
                                           WindingCase{"heptagram", {StarPolygon(7, 3, 1.0f), {}}},
                                           WindingCase{"pentagram with a hole", {StarPolygon(5, 2, 1.0f), {TurnedRect({0, 0}, 0.05, 0.05, 0.3, true)}}},
                                           // A tiny star that rounding to float made cross itself (found by the fuzzer):
                                           // its ear-clipping triangles overlap, and merged around twice.
                                           WindingCase{"rounded star that crosses itself", {{{0.000854492188f, 0.000336331897f}, {0.000732421875f, 0.000355225173f}, {0.000122070312f, 0.000276360312f}, {0.0f, 0.000286447932f}, {-0.00183105469f, 0.000438704621f}, {-0.000366210938f, 0.000137064038f}, {-0.000366210938f, 0.000116886506f}, {-0.001953125f, -7.53729691e-05f}, {-0.000366210938f, 3.51969356e-05f}, {-0.000366210938f, 1.56132519e-05f}, {-0.000732421875f, -0.000228503937f}, {-0.000610351562f, -0.000264760456f}, {-0.000610351562f, -0.000297286897f}, {-0.000366210938f, -0.000260426023f}, {0.0f, -0.000117394491f}, {0.000244140625f, -0.000595863268f}, {0.000366210938f, -0.000599655963f}, {0.000366210938f, -0.000306450878f}, {0.0009765625f, -0.000772828003f}, {0.00109863281f, -0.000675646646f}, {0.000854492188f, -0.000442604593f}, {0.000366210938f, -5.65930532e-05f}, {0.000366210938f, -5.69094409e-05f}, {0.00158691406f, -0.000431322725f}, {0.000366210938f, 2.72856269e-05f}, {0.000366210938f, 4.72249267e-05f}, {0.00109863281f, 8.40314533e-05f}}, {}}}),
                         CaseName{});

TEST(ConvexDecompose, RespectsTheVertexLimit) {
    const Polygon p = Regular(50, 1.0f);
    // Each limit must hold without losing area, so a lower one has to give more parts and not drop
    // corners.
    for (int maxVertices : {3, 4, 6, 8, 16}) {
        const std::vector<Ring> parts = ConvexDecompose(p, maxVertices);
        EXPECT_TRUE(AllConvex(parts, maxVertices)) << maxVertices;
        EXPECT_NEAR(PartsArea(parts), RingArea(p.outer), 1e-5) << maxVertices;
    }
    EXPECT_TRUE(AllConvex(ConvexDecompose(p, 1), 3)); // below 3 counts as triangles
}

// A small convex piece as a cut leaves it: clockwise, a point repeated and one on an edge. It
// comes back whole, counter-clockwise, with its corners only, at most maxVertices; one vertex
// over the limit is split instead.
TEST(ConvexDecompose, SmallConvexOutlineComesBackAsItsCleanedSelf) {
    // Cleaning removes the second (1, 2) and the point (2, 0.5), which lies on the edge x = 2, and
    // leaves six corners. The limits 6 and 8 therefore keep it whole, although the raw ring has
    // eight points.
    const Polygon piece{{{0, 0}, {0, 1}, {1, 2}, {1, 2}, {2, 1}, {2, 0.5f}, {2, 0}, {1, -0.5f}}, {}};
    const Ring corners{{1, -0.5f}, {2, 0}, {2, 1}, {1, 2}, {0, 1}, {0, 0}};
    for (int maxVertices : {6, 8}) {
        const std::vector<Ring> parts = ConvexDecompose(piece, maxVertices);
        ASSERT_EQ(parts.size(), 1u) << maxVertices;
        const Ring& part = parts[0];
        ASSERT_EQ(part.size(), corners.size()) << maxVertices;
        // The first vertex of the returned ring is not fixed, so the comparison starts wherever
        // the first expected corner is found and goes around from there. The order still has to be
        // counter-clockwise.
        const auto start = std::find(part.begin(), part.end(), corners[0]);
        ASSERT_NE(start, part.end()) << maxVertices;
        for (size_t k = 0; k < corners.size(); ++k) {
            EXPECT_EQ(part[(static_cast<size_t>(start - part.begin()) + k) % part.size()], corners[k]) << maxVertices << ", corner " << k;
        }
    }
    const std::vector<Ring> split = ConvexDecompose(piece, 5);
    EXPECT_EQ(split.size(), 2u);
    EXPECT_TRUE(AllConvex(split, 5));
    // The area is the 2 by 1 middle, plus 1 for the upper triangle and 0.5 for the lower one.
    EXPECT_NEAR(PartsArea(split), 3.5, 1e-6);
}

// Covers three ways to have no area: no points, points on one line, and a single point repeated.
// Each must end in an empty list, so callers have to expect one.
TEST(ConvexDecompose, OutlineWithoutAreaGivesNoParts) {
    EXPECT_TRUE(ConvexDecompose(Polygon{}).empty());
    EXPECT_TRUE(ConvexDecompose(Polygon{{{0, 0}, {1, 1}, {2, 2}}, {}}).empty());
    EXPECT_TRUE(ConvexDecompose(Polygon{{{0, 0}, {0, 0}, {0, 0}}, {}}).empty());
}

TEST(Triangulate, GivesNMinusTwoPlusTwoPerHoleTriangles) {
    const Polygon frame{{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{2, 2}, {2, 4}, {4, 4}, {4, 2}}}};
    const std::vector<Ring> tris = Triangulate(frame);
    EXPECT_EQ(tris.size(), 8u);
    EXPECT_NEAR(PartsArea(tris), 32.0, 1e-9);
}

TEST(PrepareBox2DParts, PartsAreCentredOnTheOutlineCentroid) {
    // A small piece far from its body origin: parts come back around the centroid.
    const Polygon far{{{1000, 1000}, {1000.5f, 1000}, {1000.5f, 1000.25f}, {1000, 1000.25f}}, {}};
    Vec2 centroid;
    const std::vector<Ring> parts = PrepareBox2DParts(far, &centroid);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NEAR(centroid.x, 1000.25f, 1e-3f);
    EXPECT_NEAR(centroid.y, 1000.125f, 1e-3f);
    // The piece is 0.5 by 0.25, so around its centroid it reaches 0.25 and 0.125. The limits leave
    // a small margin, because near 1000 neighbouring floats are already about 0.00006 apart.
    for (Vec2 v : parts[0]) {
        EXPECT_LT(std::abs(v.x), 0.26f);
        EXPECT_LT(std::abs(v.y), 0.13f);
    }
    EXPECT_EQ(FeedBox2D(parts, centroid), "");
}

TEST(PrepareBox2DParts, SplitsLargeConvexOutlinesIntoEngineSizedParts) {
    // The edges are only about 0.04 long, and a single engine part cannot hold 300 vertices, so
    // the outline has to be divided. The area check is looser than for ConvexDecompose, since
    // preparation may give up a little area.
    const Polygon circle = Regular(300, 2.0f, {5, 5});
    Vec2 centroid;
    const std::vector<Ring> parts = PrepareBox2DParts(circle, &centroid);
    EXPECT_TRUE(AllConvex(parts, physics_limits::kEngineMaxPolygonVertices));
    EXPECT_NEAR(PartsArea(parts), RingArea(circle.outer), 1e-3 * RingArea(circle.outer));
    EXPECT_EQ(FeedBox2D(parts, centroid), "");
}

struct SliverCase {
    const char* name;
    Polygon poly;
    bool sliver;
};

class SliverTable : public ::testing::TestWithParam<SliverCase> {};

// Ties two answers together: IsSliver must be true exactly when PrepareBox2DParts gives no parts.
// If one of them changes its limits alone, a piece could be kept without any shape for the engine.
TEST_P(SliverTable, KnowsWhatTheEngineCannotSimulate) {
    const SliverCase& c = GetParam();
    EXPECT_EQ(IsSliver(c.poly), c.sliver) << c.name;
    Vec2 centroid;
    const std::vector<Ring> parts = PrepareBox2DParts(c.poly, &centroid);
    EXPECT_EQ(parts.empty(), c.sliver) << c.name;
    for (const Ring& part : parts) {
        EXPECT_TRUE(IsEngineReadyPart(part)) << c.name;
    }
    EXPECT_EQ(FeedBox2D(parts, centroid), "") << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Slivers, SliverTable,
    ::testing::Values(
        SliverCase{"normal triangle", {{{0, 0}, {1, 0}, {0, 1}}, {}}, false},
        SliverCase{"one millimetre square", {{{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}}, {}}, true},
        SliverCase{"long needle", {{{0, 0}, {3, 0}, {3, 0.0004f}}, {}}, true},
        SliverCase{"thin but simulable strip", {{{0, 0}, {3, 0}, {3, 0.02f}, {0, 0.02f}}, {}}, false},
        SliverCase{"nearly collinear quad", {{{0, 0}, {1, 0.00001f}, {2, 0}, {1, 1}}, {}}, false},
        SliverCase{"points closer than the weld distance", {{{0, 0}, {1, 0}, {1.0001f, 0.0001f}, {1, 1}, {0, 1}}, {}}, false},
        SliverCase{"far away millimetre triangle", {{{10000, 10000}, {10000.001f, 10000}, {10000, 10000.001f}}, {}}, true},
        SliverCase{"empty", {}, true}),
    CaseName{});

TEST(IsEngineReadyPart, RejectsWhatTheEngineWouldChange) {
    EXPECT_TRUE(IsEngineReadyPart({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_FALSE(IsEngineReadyPart({{0, 0}, {1, 0}, {0.001f, 0}, {0, 1}})) << "welded point";
    EXPECT_FALSE(IsEngineReadyPart({{0, 0}, {1, 0}, {2, 0}, {0, 1}})) << "collinear point";
    EXPECT_FALSE(IsEngineReadyPart({{0, 0}, {1, 0}, {0.2f, 0.2f}, {0, 1}})) << "reflex point";
    EXPECT_FALSE(IsEngineReadyPart({{0, 0}, {1, 0}})) << "too few";
    Ring nine;
    for (int i = 0; i < 9; ++i) {
        // Steps of 0.7 radians end at 5.6, short of a full turn, so the nine points form a proper
        // convex ring and only their number can cause the rejection.
        nine.push_back({std::cos(i * 0.7f), std::sin(i * 0.7f)});
    }
    EXPECT_FALSE(IsEngineReadyPart(nine)) << "too many";
}

TEST(Area, SubtractsHolesWhateverTheirOrientation) {
    const Ring ccw{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Ring cw{{0, 4}, {4, 4}, {4, 0}, {0, 0}};
    EXPECT_DOUBLE_EQ(RingArea(ccw), 16.0);
    EXPECT_DOUBLE_EQ(RingArea(cw), -16.0);
    const Ring hole{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    // The outer ring counts by its absolute area and the hole is subtracted although it runs
    // counter-clockwise: 16 - 1 = 15. Holes are not checked for overlap, so the same one given
    // twice is taken off twice, leaving 14. A hole larger than the outline gives 0 and not 0.5 -
    // 16.
    EXPECT_DOUBLE_EQ(Area({cw, {hole}}), 15.0);
    EXPECT_DOUBLE_EQ(Area({ccw, {hole, hole}}), 14.0);
    EXPECT_DOUBLE_EQ(Area({{{0, 0}, {1, 0}, {0, 1}}, {ccw}}), 0.0) << "never negative";
}

TEST(Transformed, ScalesThenRotatesThenTranslates) {
    const Polygon unit{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{{0.25f, 0.25f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.25f}}}};
    // Unequal scales make the order visible: rotating first would take (1, 0) to (0, 1) and then
    // scale it to (0, 3), ending at (10, 23). The area grows by 2 * 3 = 6, from 0.9375 to 5.625.
    const Polygon w = Transformed(unit, {10, 20}, 90.0f, {2, 3});
    // (1, 0) -> scaled (2, 0) -> rotated (0, 2) -> translated (10, 22).
    EXPECT_NEAR(w.outer[1].x, 10.0f, 1e-5f);
    EXPECT_NEAR(w.outer[1].y, 22.0f, 1e-5f);
    EXPECT_NEAR(Area(w), Area(unit) * 6.0, 1e-4);
    // A mirroring scale keeps the conventional orientation.
    const Polygon m = Transformed(unit, {}, 30.0f, {-1, 1});
    EXPECT_GT(RingArea(m.outer), 0.0);
    EXPECT_LT(RingArea(m.holes[0]), 0.0);
    EXPECT_NEAR(Area(m), Area(unit), 1e-6);
}

} // namespace
