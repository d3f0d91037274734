/*
 * Checks triangulation by measuring its result rather than comparing it with a fixed list of
 * triangles, so any valid way of cutting an outline passes. ExpectCovers() runs the triangulator
 * and judges the output with area and point-in-ring helpers that don't depend on it. Fixed
 * outlines and seeded random stars go through that check, while outlines without area and a
 * self-crossing one are tested directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "render/Triangulator.h"

using namespace core;

namespace {

// Signed area, positive for counter-clockwise corners with y pointing up: (0,0), (1,0), (0,1)
// gives 0.5.
double TriangleArea(Vec2 a, Vec2 b, Vec2 c) { return 0.5 * (double(b.x - a.x) * (c.y - a.y) - double(b.y - a.y) * (c.x - a.x)); }

// Shoelace sum; `j` trails `i` from the last point, so the closing edge counts too. Dropping the
// sign lets rings of either winding be measured alike.
double AbsRingArea(const geom::Ring& r) {
    double a = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += double(r[j].x) * r[i].y - double(r[i].x) * r[j].y;
    return std::fabs(a * 0.5);
}

// Even-odd test: each edge crossed to the right of the point flips the answer. A level edge fails
// the first comparison, so the division never sees a zero height.
bool Inside(const geom::Ring& r, geom::Vec2 p) {
    bool in = false;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++)
        if ((r[i].y > p.y) != (r[j].y > p.y) && p.x < (r[j].x - r[i].x) * (p.y - r[i].y) / (r[j].y - r[i].y) + r[i].x) in = !in;
    return in;
}

// The triangles are counter-clockwise, add up to the outline's area, and every triangle's
// centre lies in the filled part (not in a hole, not outside).
void ExpectCovers(const geom::Polygon& outline, const char* what) {
    std::vector<Vec2> points;
    std::vector<int> indices;
    // A failed ASSERT leaves only this helper, so the caller's loop still goes on to its next
    // outline.
    ASSERT_TRUE(Triangulator::Triangulate(outline, points, indices)) << what;
    ASSERT_EQ(indices.size() % 3, 0u);
    double sum = 0;
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vec2 a = points[size_t(indices[i])], b = points[size_t(indices[i + 1])], c = points[size_t(indices[i + 2])];
        const double area = TriangleArea(a, b, c);
        EXPECT_GT(area, 0) << what << ": triangle " << i / 3 << " is not counter-clockwise";
        sum += area;
        const geom::Vec2 centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
        bool filled = Inside(outline.outer, centre);
        for (const auto& h : outline.holes) filled = filled && !Inside(h, centre);
        EXPECT_TRUE(filled) << what << ": triangle " << i / 3 << " lies outside the filled area";
    }
    // Holes must lie inside the outer ring and apart from each other for this subtraction to hold.
    // The square with a hole expects 16 - 4 = 12.
    double expected = AbsRingArea(outline.outer);
    for (const auto& h : outline.holes) expected -= AbsRingArea(h);
    EXPECT_NEAR(sum, expected, 1e-4 * std::max(1.0, expected)) << what;
}

geom::Ring Rect(float x0, float y0, float x1, float y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
geom::Ring Reversed(geom::Ring r) {
    std::reverse(r.begin(), r.end());
    return r;
}

TEST(TriangulatorTest, CoversTypicalOutlines) {
    struct Case {
        const char* name;
        geom::Polygon outline;
    };
    const Case cases[] = {
        {"square", {Rect(0, 0, 1, 1), {}}},
        {"clockwise square", {Reversed(Rect(0, 0, 1, 1)), {}}},
        {"L shape", {{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}}, {}}},
        {"square with a hole", {Rect(-2, -2, 2, 2), {Rect(-1, -1, 1, 1)}}},
        {"hole with the same winding as the ring", {Rect(-2, -2, 2, 2), {Reversed(Rect(-1, -1, 1, 1))}}},
        {"two holes side by side", {Rect(0, 0, 10, 4), {Rect(1, 1, 3, 3), Rect(6, 1, 9, 3)}}},
        {"two holes one above the other", {Rect(0, 0, 4, 10), {Rect(1, 1, 3, 3), Rect(1, 6, 3, 9)}}},
        {"repeated and collinear points", {{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 0}}, {}}},
        {"comb", {{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, {}}},
        {"tiny", {Rect(0, 0, 1e-3f, 1e-3f), {}}},
        {"far from the origin", {Rect(1e4f, 1e4f, 1e4f + 2, 1e4f + 1), {}}},
    };
    for (const Case& c : cases) ExpectCovers(c.outline, c.name);
}

TEST(TriangulatorTest, RandomStarsWithHolesAreCoveredExactly) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> radius(0.5f, 1.0f);
    for (int shape = 0; shape < 60; ++shape) {
        geom::Polygon p;
        // Gives 5 to 44 points, odd counts included.
        const int n = 5 + shape % 40;
        for (int i = 0; i < n; ++i) {
            const float a = 6.2831853f * float(i) / float(n);
            // Even points lie 1.2 to 2.4 from the centre and odd ones 2 to 4. The hole below
            // reaches only about 0.71, so it stays inside every star.
            const float r = (i % 2 ? 1.0f : 0.6f) * radius(rng) * 4;
            p.outer.push_back({std::cos(a) * r, std::sin(a) * r});
        }
        if (shape % 3 != 0) p.holes.push_back(Reversed({{-0.5f, -0.5f}, {0.5f, -0.4f}, {0.4f, 0.5f}, {-0.4f, 0.3f}}));
        ExpectCovers(p, ("star " + std::to_string(shape)).c_str());
    }
}

TEST(TriangulatorTest, OutlinesWithoutAreaGiveNoTriangles) {
    // In order: no points, too few points, points on one line, and one point repeated.
    const geom::Polygon cases[] = {
        {},
        {{{0, 0}, {1, 1}}, {}},
        {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {}},
        {{{1, 1}, {1, 1}, {1, 1}}, {}},
    };
    for (const auto& c : cases) {
        std::vector<Vec2> points;
        std::vector<int> indices;
        EXPECT_FALSE(Triangulator::Triangulate(c, points, indices));
        EXPECT_TRUE(indices.empty());
    }
}

TEST(TriangulatorTest, ASelfTouchingOutlineStillEnds) {
    // A figure eight (self-intersecting): no exact answer exists, but the call must return.
    geom::Polygon eight{{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {}};
    std::vector<Vec2> points;
    std::vector<int> indices;
    // The result is ignored because either answer is acceptable; only the amount of output is
    // bounded, to one triangle per corner.
    Triangulator::Triangulate(eight, points, indices);
    EXPECT_LE(indices.size(), 3u * 4u);
}

} // namespace
