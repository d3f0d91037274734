/*
 * Checks LinearCut against shapes small enough to work out by hand, and OpenAlongSlits against one
 * stored piece. Most cases are rows of a table holding a shape, a stroke and the expected
 * stretches, piece areas and hole counts; one parameterised test cuts each row and runs the
 * resulting pieces through PolygonProblem. The separate tests cover what a row cannot express,
 * such as the order of the stretches, corner counts, which hole ends up in which piece, and input
 * without area or with non-finite coordinates. The shapes are shared constants, so changing a
 * coordinate changes the expected numbers of the rows that use it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "CaseName.h"
#include "GeometryTestSupport.h"
#include "geometry/LinearCut.h"
#include "geometry/SlitOpening.h"

namespace {

using namespace geom;
using geomtest::PolygonProblem;

// Area 16. In these shapes the first list is the outer ring, counter-clockwise, and the second
// holds the holes, clockwise, the same orientation that PolygonProblem demands of output.
const Polygon kSquare{{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {}};
// U opening upwards: arms x in [0,1] and [3,4], base y in [0,1], arms up to y = 4.
const Polygon kU{{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}}, {}};
// 6x6 square with a 2x2 hole in the middle (area 32).
const Polygon kFrame{{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{2, 2}, {2, 4}, {4, 4}, {4, 2}}}};
// Square with a diamond hole whose corners touch x = 3 and y = 3 lines (area 36 - 2).
const Polygon kDiamond{{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, {{{3, 2}, {2, 3}, {3, 4}, {4, 3}}}};
// Notch from the top reaching down to (2, 2): cutting along y = 2 grazes its tip from inside.
const Polygon kNotch{{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {2, 2}, {1, 4}, {0, 4}}, {}};

// Stretches and pieces are given separately because neither count follows from the other: a stroke
// from outside the frame into its hole has one stretch and leaves one piece, while the U cut
// across both arms has two stretches and three pieces. A row without a cut has 0 stretches and
// empty lists.
struct CutCase {
    const char* name;
    Polygon poly;
    Segment stroke;
    size_t cutSegments;
    std::vector<double> pieceAreas; // sorted ascending
    std::vector<size_t> holesPerPiece; // in the same order as pieceAreas
};

// The expected numbers are plain geometry. The U has area 4 + 3 + 3 = 10, so a cut at y = 2 takes
// a 1 by 2 top off each arm and leaves 6. Stretches that start or end inside material do not
// count, so the stroke through the frame's hole to x = 5 keeps only the one from x = 0 to 2. The
// notch tip at (2, 2) divides its stroke into two stretches and gives 3, 3 and 8, whereas the
// diamond's lowest corner leaves its stroke in one.
std::vector<CutCase> Cases() {
    return {
        {"square across", kSquare, {{-1, 1}, {5, 1}}, 1, {4, 12}, {0, 0}},
        {"square diagonal through two vertices", kSquare, {{-1, -1}, {5, 5}}, 1, {8, 8}, {0, 0}},
        {"square from a vertex to the middle of an edge", kSquare, {{0, 0}, {4, 2}}, 1, {4, 12}, {0, 0}},
        {"square through one vertex", kSquare, {{-2, -1}, {6, 3}}, 1, {4, 12}, {0, 0}},
        {"square along an edge", kSquare, {{-1, 0}, {5, 0}}, 0, {}, {}},
        {"square along an edge and beyond on both sides", kSquare, {{0, 4}, {4, 4}}, 0, {}, {}},
        {"square anti-diagonal", kSquare, {{-1, 5}, {5, -1}}, 1, {8, 8}, {0, 0}},
        {"square touching a corner from outside", kSquare, {{-1, 1}, {1, -1}}, 0, {}, {}},
        {"square missed", kSquare, {{-1, 5}, {5, 5}}, 0, {}, {}},
        {"zero-length stroke inside", kSquare, {{2, 2}, {2, 2}}, 0, {}, {}},
        {"zero-length stroke on the boundary", kSquare, {{0, 2}, {0, 2}}, 0, {}, {}},
        {"stroke starting inside", kSquare, {{2, 2}, {6, 2}}, 0, {}, {}},
        {"stroke ending inside", kSquare, {{-2, 2}, {2, 2}}, 0, {}, {}},
        {"stroke wholly inside", kSquare, {{1, 1}, {3, 3}}, 0, {}, {}},
        {"stroke starting exactly on the boundary", kSquare, {{0, 2}, {6, 2}}, 1, {8, 8}, {0, 0}},
        {"U across both arms", kU, {{-1, 2}, {5, 2}}, 2, {2, 2, 6}, {0, 0, 0}},
        {"U across one arm only", kU, {{-1, 2}, {2, 2}}, 1, {2, 8}, {0, 0}},
        {"U across one arm, ending in the gap", kU, {{-1, 3}, {1.5f, 3}}, 1, {1, 9}, {0, 0}},
        {"U along the inner bottom edge", kU, {{-1, 1}, {5, 1}}, 2, {3, 3, 4}, {0, 0, 0}},
        {"U starting inside one arm", kU, {{0.5f, 2}, {5, 2}}, 1, {2, 8}, {0, 0}},
        {"U vertically through the base", kU, {{2, -1}, {2, 5}}, 1, {5, 5}, {0, 0}},
        {"frame through the hole", kFrame, {{-1, 3}, {7, 3}}, 2, {16, 16}, {0, 0}},
        {"frame past the hole", kFrame, {{-1, 1}, {7, 1}}, 1, {6, 26}, {0, 1}},
        {"frame along the hole's bottom edge", kFrame, {{-1, 2}, {7, 2}}, 2, {12, 20}, {0, 0}},
        {"frame into the hole and stopping there", kFrame, {{-1, 3}, {3, 3}}, 1, {32}, {1}},
        {"frame into the hole and out into the material", kFrame, {{-1, 3}, {5, 3}}, 1, {32}, {1}},
        {"frame from the hole out", kFrame, {{3, 3}, {7, 3}}, 1, {32}, {1}},
        {"frame from inside the hole, ending in the material", kFrame, {{3, 3}, {5, 3}}, 0, {}, {}},
        {"frame from the material into the hole", kFrame, {{3, 1}, {3, 3}}, 0, {}, {}},
        {"frame through hole corners", kFrame, {{-1, -1}, {7, 7}}, 2, {16, 16}, {0, 0}},
        {"diamond hole grazed at its corner", kDiamond, {{-1, 2}, {7, 2}}, 1, {12, 22}, {0, 1}},
        {"diamond hole through two corners", kDiamond, {{-1, 3}, {7, 3}}, 2, {17, 17}, {0, 0}},
        {"notch tip grazed from inside", kNotch, {{-1, 2}, {5, 2}}, 2, {3, 3, 8}, {0, 0, 0}},
    };
}

class LinearCutTable : public ::testing::TestWithParam<CutCase> {};

TEST_P(LinearCutTable, GivesKnownPieces) {
    const CutCase& c = GetParam();
    const CutResult r = LinearCut(c.poly, c.stroke);
    ASSERT_EQ(r.cutSegments.size(), c.cutSegments) << c.name;
    // Has to end the test on a mismatch, because the loop below uses the piece index on the row's
    // lists and a surplus piece would read past their end.
    ASSERT_EQ(r.pieces.size(), c.pieceAreas.size()) << c.name;
    std::vector<std::pair<double, size_t>> got;
    double total = 0.0;
    for (const Polygon& p : r.pieces) {
        EXPECT_EQ(PolygonProblem(p), "") << c.name;
        got.push_back({Area(p), p.holes.size()});
        total += Area(p);
    }
    // Makes the comparison independent of the order in which LinearCut returns pieces. Pairs sort
    // by area first, and rounding can swap two nearly equal areas; that is harmless while pieces
    // of equal area in a row also have equal hole counts.
    std::sort(got.begin(), got.end());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, c.pieceAreas[i], 1e-5) << c.name << " piece " << i;
        EXPECT_EQ(got[i].second, c.holesPerPiece[i]) << c.name << " piece " << i;
    }
    if (!r.pieces.empty()) {
        EXPECT_NEAR(total, Area(c.poly), 1e-5 * Area(c.poly)) << c.name;
    }
    // Holds both ways: a slit that separates nothing still returns its one piece, and a stroke
    // that cuts nothing returns an empty list, not the untouched polygon.
    EXPECT_EQ(r.HasCut(), !r.pieces.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cuts, LinearCutTable, ::testing::ValuesIn(Cases()), CaseName{});

TEST(LinearCut, CutSegmentsAreTheStretchesInsideInStrokeOrder) {
    // The line of the table's cut across both arms, drawn backwards. Each stretch must run the
    // same way as the stroke, so its a.x is larger than its b.x.
    const CutResult r = LinearCut(kU, {{5, 2}, {-1, 2}});
    ASSERT_EQ(r.cutSegments.size(), 2u);
    // Stroke runs right to left: the right arm comes first.
    EXPECT_NEAR(r.cutSegments[0].a.x, 4.0f, 1e-5f);
    EXPECT_NEAR(r.cutSegments[0].b.x, 3.0f, 1e-5f);
    EXPECT_NEAR(r.cutSegments[1].a.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r.cutSegments[1].b.x, 0.0f, 1e-5f);
    for (const Segment& s : r.cutSegments) {
        EXPECT_NEAR(s.a.y, 2.0f, 1e-5f);
        EXPECT_NEAR(s.b.y, 2.0f, 1e-5f);
    }
}

TEST(LinearCut, SlitIntoAHoleKeepsTheOutlineWhole) {
    // The stroke crosses material from x = 0 to 2 and stops in the hole. That is a cut, yet the
    // frame still hangs together around the other side, so HasCut and Separated must differ here.
    const CutResult r = LinearCut(kFrame, {{-1, 3}, {3, 3}});
    ASSERT_TRUE(r.HasCut());
    EXPECT_FALSE(r.Separated());
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(r.pieces[0].holes.size(), 1u);
    EXPECT_NEAR(Area(r.pieces[0]), 32.0, 1e-9);
}

TEST(LinearCut, InputOrientationAndRepeatedPointsDoNotMatter) {
    Polygon cw{{{0, 4}, {4, 4}, {4, 4}, {4, 0}, {2, 0}, {0, 0}, {0, 0}}, {}}; // clockwise, repeats, collinear
    // The stroke passes through the collinear input point (2, 0), which thereby becomes a true
    // corner of both 2 by 4 halves. Four corners each means that no repeated point was carried
    // over.
    const CutResult r = LinearCut(cw, {{2, -1}, {2, 5}});
    ASSERT_EQ(r.pieces.size(), 2u);
    for (const Polygon& p : r.pieces) {
        EXPECT_EQ(PolygonProblem(p), "");
        EXPECT_NEAR(Area(p), 8.0, 1e-6);
        EXPECT_EQ(p.outer.size(), 4u); // the collinear input point is gone
    }
}

TEST(LinearCut, HoleNotTouchedStaysInThePieceThatContainsIt) {
    // Two holes: a vertical cut between them gives each piece its own hole.
    const Polygon twoHoles{{{0, 0}, {10, 0}, {10, 4}, {0, 4}}, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{7, 1}, {7, 3}, {9, 3}, {9, 1}}}};
    const CutResult r = LinearCut(twoHoles, {{5, -1}, {5, 5}});
    ASSERT_EQ(r.pieces.size(), 2u);
    for (const Polygon& p : r.pieces) {
        ASSERT_EQ(p.holes.size(), 1u);
        EXPECT_NEAR(Area(p), 16.0, 1e-6);
        // Wrapping the hole ring as an outline lets Centroid locate it. Hole and piece must lie on
        // the same side of the cut at x = 5; the area check alone (20 - 4 = 16) would also pass
        // with the holes exchanged.
        const Polygon holeOnly{p.holes[0], {}};
        EXPECT_EQ(Centroid(holeOnly).x < 5.0f, Centroid(p).x < 5.0f);
    }
}

TEST(LinearCut, DegenerateInputGivesNoCut) {
    EXPECT_FALSE(LinearCut(Polygon{}, {{-1, 0}, {1, 0}}).HasCut());
    // This stroke does meet the line between the two points, at (0.5, 0.5), so the refusal must
    // come from the outline having no area and not from a miss. The same goes for the three
    // collinear points below.
    EXPECT_FALSE(LinearCut(Polygon{{{0, 0}, {1, 1}}, {}}, {{-1, 0.5f}, {2, 0.5f}}).HasCut());
    EXPECT_FALSE(LinearCut(Polygon{{{0, 0}, {1, 1}, {2, 2}}, {}}, {{-1, 0.5f}, {2, 0.5f}}).HasCut());
    const float nan = std::nanf("");
    EXPECT_FALSE(LinearCut(kSquare, {{nan, 0}, {1, 1}}).HasCut());
    EXPECT_FALSE(LinearCut(Polygon{{{0, 0}, {nan, 0}, {1, 1}}, {}}, {{-1, 0.5f}, {2, 0.5f}}).HasCut());
}

TEST(LinearCut, RegularPolygonThroughItsCentreSplitsInHalf) {
    for (int n : {3, 8, 64, 512, 4096}) {
        Polygon p;
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * std::numbers::pi * i / n;
            p.outer.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))});
        }
        // Passes through the centre with a slight tilt, so it does not run exactly through the
        // vertex at (1, 0).
        const CutResult r = LinearCut(p, {{-2, 0.001f}, {2, -0.001f}});
        ASSERT_EQ(r.pieces.size(), 2u) << n;
        EXPECT_NEAR(Area(r.pieces[0]) + Area(r.pieces[1]), Area(p), 1e-6 * Area(p)) << n;
        // Looser than the sum check because the tilt favours one side when n = 3: the boundary is
        // 1 away to the right but 0.5 to the left, so the two areas differ by about 0.0004 out of
        // 1.3.
        EXPECT_NEAR(Area(r.pieces[0]), Area(r.pieces[1]), 1e-3 * Area(p)) << n;
    }
}

// A piece a millimetre across whose holes touch (found by the fuzzer): joining two of them along
// the cut's segments made a ring that covered less hole than the two had. The join's area check
// must hold at this size too, so the piece keeps its holes rather than gain material.
TEST(OpenAlongSlits, TinyPieceGainsNoArea) {
    // All three holes share the corner near (-0.0000992, -0.0000916). Keep the digits as they are,
    // since rounding them would pull the touching corners apart.
    const Polygon piece{{{-0.000312805176f, -0.00100708008f}, {0.000648498535f, -0.00048828125f}, {0.000869750977f, -0.000305175781f},
                         {0.000465393066f, 0.000427246094f}, {-6.86645508e-05f, 0.000671386719f}, {-0.000625610352f, 0.000732421875f},
                         {-0.000877380371f, 0.000457763672f}, {-0.00048828125f, -0.000152587891f}, {-0.000228881836f, -0.000457763672f}},
                        {{{-9.91821289e-05f, -9.15527344e-05f}, {-9.91821289e-05f, -6.10351562e-05f}, {-7.62939453e-05f, -6.10351562e-05f}},
                         {{-0.000106811523f, -0.000122070312f}, {-0.000114440918f, -9.15527344e-05f}, {-9.15527344e-05f, -6.10351562e-05f},
                          {-9.15527344e-05f, -9.15527344e-05f}, {-9.91821289e-05f, -9.15527344e-05f}},
                         {{-0.000122070312f, -0.000122070312f}, {-9.91821289e-05f, -9.15527344e-05f}, {-9.15527344e-05f, -0.000122070312f}}}};
    // The slit ends lie close to the hole corners but not exactly on them, so matching them takes
    // a tolerance.
    const std::vector<Segment> slits{{{-0.000106812164f, -0.000122067744f}, {-9.91840498e-05f, -9.15553028e-05f}},
                                     {{-9.91821289e-05f, -9.15476048e-05f}, {-9.15546552e-05f, -6.10377247e-05f}}};
    const Polygon opened = OpenAlongSlits(piece, slits, 0.004f);
    // Only an upper bound: opening a slit may remove material but must not fill in any part of a
    // hole.
    EXPECT_LE(Area(opened), Area(piece) * (1.0 + 1e-6));
}

} // namespace
