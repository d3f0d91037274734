/*
 * Runs the cutting and decomposition code on random shapes and checks properties that must hold
 * for any input, since the exact result is not known beforehand. Random stars, grid-aligned
 * columns and bars with holes are cut or decomposed, and the results must be valid outlines, keep
 * the area, and be accepted unchanged by the physics engine. CheckCut does this for a single cut
 * and serves both the random and the grid test; the recutting test repeats the same steps itself
 * because it must carry the pieces on. Generators are seeded with constants, so a failing
 * iteration named in a message can be repeated with the same standard library.
 */
#include <gtest/gtest.h>

#include <random>

#include "CaseName.h"
#include "GeometryTestSupport.h"
#include "geometry/Box2DParts.h"
#include "geometry/ConvexDecompose.h"
#include "geometry/LinearCut.h"

namespace {

using namespace geom;
using namespace geomtest;

// Relative tolerance for area conservation of a cut.
constexpr double kAreaTolerance = 1e-5;

// One kind of random star. All fields but the name are copied into StarOptions, and the two flags
// also decide whether the generator's output can be validated before it is cut.
struct Family {
    const char* name;
    double radius;
    Vec2 centre;
    int holes;
    bool collinear;
    bool repeated;
};

// The sizes and positions put strain on different tolerances. Near x = 1000 neighbouring floats
// are about 0.00006 apart, so there rounding of the stored corners outweighs the error of the cut
// itself.
const Family kFamilies[] = {
    {"unit", 1.0, {0, 0}, 0, false, false},
    {"unit with holes", 1.0, {0, 0}, 2, false, false},
    {"collinear and repeated points", 2.0, {0, 0}, 1, true, true},
    {"tiny", 0.01, {0.5f, -0.25f}, 1, false, false},
    {"huge", 500.0, {0, 0}, 3, false, false},
    {"far from the origin", 3.0, {1000, -700}, 1, true, false},
};

// Checks one cut: valid pieces, area conserved, every piece physics-ready or a declared sliver.
void CheckCut(const Polygon& poly, const Segment& s, const std::string& context) {
    const CutResult r = LinearCut(poly, s);
    // Assertions in this helper leave only the helper, so callers have to look at HasFatalFailure
    // after each call.
    ASSERT_EQ(r.HasCut(), !r.pieces.empty()) << context;
    if (!r.HasCut()) {
        return;
    }
    const double area = Area(poly);
    double total = 0.0;
    for (const Polygon& piece : r.pieces) {
        ASSERT_EQ(PolygonProblem(piece), "") << context;
        total += Area(piece);
        Vec2 centroid;
        const std::vector<Ring> parts = PrepareBox2DParts(piece, &centroid);
        // Must agree both ways: a piece may come back without physics parts only if IsSliver says
        // so, and a sliver must not yield parts.
        ASSERT_EQ(parts.empty(), IsSliver(piece)) << context;
        ASSERT_EQ(FeedBox2D(parts, centroid), "") << context;
    }
    // The second term allows for corners stored as floats. For a star of perimeter 20 about 1000
    // from the origin it is near 20 * 1000 * 1.2e-7 = 0.0024, while the relative term for an area
    // of 20 is just 0.0002.
    ASSERT_NEAR(total, area, kAreaTolerance * area + FloatAreaResolution(poly)) << context;
}

// Used by the TEST_P below only. Its tests are registered under Families/RandomCuts, so the plain
// TESTs named RandomCuts form a suite of their own.
class RandomCuts : public ::testing::TestWithParam<Family> {};

TEST_P(RandomCuts, ConserveAreaAndStayValid) {
    const Family& f = GetParam();
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> vertices(3, 40);
    for (int iteration = 0; iteration < 400; ++iteration) {
        StarOptions o;
        o.vertices = vertices(rng);
        o.radius = f.radius;
        o.centre = f.centre;
        // Neighbouring corners of a star can be 1.8 steps apart. With 3 vertices that is 216
        // degrees, which can leave the centre outside the outline; with 5 it is at most 129.6, so
        // there is room around the centre for holes.
        o.holes = o.vertices >= 5 ? f.holes : 0;
        o.collinearPoints = f.collinear;
        o.repeatedPoints = f.repeated;
        const Polygon poly = RandomStar(rng, o);
        // Families with collinear or repeated points are left out because RingProblem reports
        // exactly those points, although LinearCut has to accept them as input.
        if (!f.collinear && !f.repeated) {
            ASSERT_EQ(PolygonProblem(poly), "") << "generator, iteration " << iteration;
        }
        for (int k = 0; k < 5; ++k) {
            const Segment s = RandomStroke(rng, poly);
            CheckCut(poly, s, std::string(f.name) + " iteration " + std::to_string(iteration) + " stroke " + std::to_string(k));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, RandomCuts, ::testing::ValuesIn(kFamilies), CaseName{});

TEST(RandomCuts, AxisAlignedGridPolygonsCutAlongGridLines) {
    // Orthogonal outlines on an integer grid cut along grid lines: every cut runs through vertices
    // and along edges, the hardest cases for a slicer.
    std::mt19937 rng(777);
    // Serves both heights and strokes. As a height, -1 to 7 is shifted and wrapped to 1 to 6; as a
    // stroke position, the ends of the range can miss the shape altogether.
    std::uniform_int_distribution<int> coordinate(-1, 7);
    for (int iteration = 0; iteration < 300; ++iteration) {
        // A staircase / comb shape: columns of random height.
        Polygon p;
        const int columns = 2 + iteration % 6;
        std::vector<int> heights;
        for (int c = 0; c < columns; ++c) {
            heights.push_back(1 + (coordinate(rng) + 1) % 6);
        }
        p.outer.push_back({0, 0});
        p.outer.push_back({static_cast<float>(columns), 0});
        // Walks the column tops from right to left to keep the ring counter-clockwise. Two
        // neighbouring columns of equal height produce a repeated point on a straight run, so this
        // outline is not put through PolygonProblem first.
        for (int c = columns - 1; c >= 0; --c) {
            p.outer.push_back({static_cast<float>(c + 1), static_cast<float>(heights[c])});
            p.outer.push_back({static_cast<float>(c), static_cast<float>(heights[c])});
        }
        // Columns are at least 1 high, so a hole reaching up to 0.75 stays inside. Its sides lie
        // on x = 1 and x = 2, where vertical strokes run along them, while horizontal strokes at
        // whole numbers pass it by.
        if (iteration % 3 == 0 && columns >= 3) {
            // A square hole at the bottom of the middle columns, grid-aligned.
            p.holes.push_back({{1.0f, 0.25f}, {1.0f, 0.75f}, {2.0f, 0.75f}, {2.0f, 0.25f}});
        }
        for (int k = 0; k < 8; ++k) {
            const float c = static_cast<float>(coordinate(rng));
            // Even strokes are horizontal and odd ones vertical. Both ends lie beyond the shape,
            // which is at most 7 wide and 6 high, so no stroke starts or stops in material.
            const Segment s = k % 2 == 0 ? Segment{{-3, c}, {static_cast<float>(columns) + 3, c}} : Segment{{c, -3}, {c, 12}};
            CheckCut(p, s, "grid iteration " + std::to_string(iteration) + " stroke " + std::to_string(k));
            if (HasFatalFailure()) {
                return;
            }
            // Diagonal through grid points as well.
            CheckCut(p, {{c - 5, -5}, {c + 10, 10}}, "grid diagonal " + std::to_string(iteration));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST(RandomCuts, RecuttingPiecesForAHundredGenerationsKeepsTheArea) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        StarOptions o;
        o.vertices = 24;
        o.radius = 3.0;
        o.holes = 2;
        o.collinearPoints = seed % 2 == 0;
        std::vector<Polygon> pieces{RandomStar(rng, o)};
        const double original = Area(pieces[0]);
        // Slivers leave the population but their area must stay in the balance, or each one would
        // look like lost material.
        double slivered = 0.0; // area of pieces set aside as physics slivers
        for (int generation = 0; generation < 100 && !pieces.empty(); ++generation) {
            std::vector<Polygon> next;
            // Like the shredder: cut every piece (the largest ones when there are many).
            std::sort(pieces.begin(), pieces.end(), [](const Polygon& a, const Polygon& b) { return Area(a) > Area(b); });
            for (size_t i = 0; i < pieces.size(); ++i) {
                // Limits the work to 12 cuts per generation. Since the list is sorted by falling
                // area, the small pieces are the ones carried over uncut.
                if (i >= 12) {
                    next.push_back(std::move(pieces[i]));
                    continue;
                }
                const Segment s = RandomStroke(rng, pieces[i]);
                CutResult r = LinearCut(pieces[i], s);
                if (!r.HasCut()) {
                    next.push_back(std::move(pieces[i]));
                    continue;
                }
                for (Polygon& piece : r.pieces) {
                    ASSERT_EQ(PolygonProblem(piece), "") << "seed " << seed << " generation " << generation;
                    Vec2 centroid;
                    const std::vector<Ring> parts = PrepareBox2DParts(piece, &centroid);
                    ASSERT_EQ(FeedBox2D(parts, centroid), "") << "seed " << seed << " generation " << generation;
                    // The area is read before the piece is moved into next, and parts were built
                    // from it earlier; nothing may use the piece after the move.
                    if (parts.empty()) {
                        slivered += Area(piece);
                    } else {
                        next.push_back(std::move(piece));
                    }
                }
            }
            pieces = std::move(next);
            double total = slivered;
            for (const Polygon& p : pieces) {
                total += Area(p);
            }
            // The tolerance stays relative to the first outline however many generations have
            // passed, so small errors that add up in one direction make this fail.
            ASSERT_NEAR(total, original, kAreaTolerance * original) << "seed " << seed << " generation " << generation;
        }
        // Without this the test would also pass if LinearCut stopped cutting, because uncut pieces
        // keep their area perfectly.
        EXPECT_GT(pieces.size(), 50u) << "the pieces should keep getting cut";
    }
}

struct BarFamily {
    const char* name;
    int holes;
};

class TiltedBars : public ::testing::TestWithParam<BarFamily> {};

// Bars with a row of holes, placed as the game places a piece: scaled (sometimes mirrored),
// turned to any angle, moved, then recentred on the piece's centroid. The parts must fill the
// outline exactly once: no material in the holes, no part on top of another.
TEST_P(TiltedBars, PartsFillTheOutlineExactlyOnceAtAnyAngle) {
    const BarFamily& f = GetParam();
    std::mt19937 rng(static_cast<unsigned>(1000 + f.holes));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int iteration = 0; iteration < 300; ++iteration) {
        const Polygon bar = BarWithHoles(rng, f.holes);
        // Every tenth bar stays level; the rest turn to any angle.
        const float degrees = iteration % 10 == 0 ? 0.0f : static_cast<float>(360.0 * unit(rng));
        const float scale = static_cast<float>(0.5 + 2.5 * unit(rng));
        // A negative x scale reverses the direction of the rings. The validity check below still
        // expects a counter-clockwise outline, so Transformed has to restore the order for
        // mirrored bars.
        const Vec2 mirror{iteration % 3 == 0 ? -scale : scale, scale};
        const Vec2 position{static_cast<float>(20.0 * unit(rng) - 10.0), static_cast<float>(20.0 * unit(rng) - 10.0)};
        const Polygon world = Transformed(bar, position, degrees, mirror);
        const Vec2 c = Centroid(world);
        const Polygon piece = Transformed(world, -c, 0.0f, {1.0f, 1.0f});
        // Measured on the final piece and not on the bar, because scaling changes the area by the
        // square of the factor and each transform rounds the corners again.
        const double area = Area(piece);
        const std::string context = std::string(f.name) + " iteration " + std::to_string(iteration) + " at " + std::to_string(degrees) + " degrees";
        ASSERT_EQ(PolygonProblem(piece), "") << "generator, " << context;
        // Loss, gain and overlap for steps that should only divide the outline. Overlap is held a
        // hundred times tighter than the sum.
        const Coverage exact{1e-5 * area, 1e-5 * area, 1e-7 * area};
        ASSERT_EQ(CoverageProblem(Triangulate(piece), area, exact), "") << "triangles, " << context;
        ASSERT_EQ(CoverageProblem(ConvexDecompose(piece, 8), area, exact), "") << "convex parts, " << context;
        Vec2 centroid;
        const std::vector<Ring> parts = PrepareBox2DParts(piece, &centroid);
        // The repairs shave flat corners and drop splinters; they never add material.
        ASSERT_EQ(CoverageProblem(parts, area, {1e-2 * area, 1e-5 * area, 1e-5 * area}), "") << "physics parts, " << context;
        // Coverage looks at areas only; this also catches parts whose vertices the engine would
        // merge or drop.
        ASSERT_EQ(FeedBox2D(parts, centroid), "") << context;
    }
}

INSTANTIATE_TEST_SUITE_P(Holes, TiltedBars,
                         ::testing::Values(BarFamily{"two holes", 2}, BarFamily{"four holes", 4}, BarFamily{"eight holes", 8}),
                         CaseName{});

TEST(RandomDecomposition, PartsAreConvexBoundedAndCoverTheOutline) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> vertices(3, 200);
    for (int iteration = 0; iteration < 1000; ++iteration) {
        StarOptions o;
        o.vertices = vertices(rng);
        o.radius = 2.0;
        // Corners lie between 0.4 and 2.0 from the centre, which gives deep spikes and many reflex
        // corners.
        o.jitter = 0.8;
        o.holes = o.vertices > 6 ? iteration % 4 : 0;
        o.collinearPoints = iteration % 5 == 0;
        o.repeatedPoints = iteration % 7 == 0;
        const Polygon poly = RandomStar(rng, o);
        // Runs from 3, where only triangles are allowed, to 10, which is more than Box2D's default
        // of 8. These parts are not fed to the engine; PrepareBox2DParts builds its own below.
        const int maxVertices = 3 + iteration % 8;
        const std::vector<Ring> parts = ConvexDecompose(poly, maxVertices);
        double total = 0.0;
        for (const Ring& part : parts) {
            ASSERT_GE(part.size(), 3u);
            ASSERT_LE(static_cast<int>(part.size()), maxVertices);
            for (size_t i = 0; i < part.size(); ++i) {
                // Each corner must turn strictly left, so this rejects collinear corners and
                // clockwise parts as well as reflex ones.
                ASSERT_GT(Orient(part[i], part[(i + 1) % part.size()], part[(i + 2) % part.size()]), 0.0)
                    << "non-convex part, iteration " << iteration;
            }
            total += RingArea(part);
        }
        ASSERT_NEAR(total, Area(poly), 1e-4 * Area(poly)) << "iteration " << iteration;
        Vec2 centroid;
        const std::vector<Ring> box2d = PrepareBox2DParts(poly, &centroid);
        ASSERT_EQ(FeedBox2D(box2d, centroid), "") << "iteration " << iteration;
        // An empty part list would leave this at 0 and fail the check below, so none of these
        // stars may be treated as a sliver.
        double physicsArea = 0.0;
        for (const Ring& part : box2d) {
            physicsArea += RingArea(part);
        }
        // Repairs only shave off what the engine could not represent anyway.
        ASSERT_NEAR(physicsArea, Area(poly), 1e-2 * Area(poly)) << "iteration " << iteration;
    }
}

} // namespace
