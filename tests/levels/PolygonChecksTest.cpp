/*
 * Checks the area two polygons share against a table of pairs whose answers can be worked out by
 * hand. Small builders make placed boxes and a holed frame, and one parameterized test body runs
 * on each row, swapping the arguments and reversing one ring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CaseName.h"
#include "levels/PolygonChecks.h"
#include "levels/ShapePresets.h"

namespace {

geom::Polygon Box(float width, float height, geom::Vec2 at, float rotation = 0) {
    return geom::Transformed({ShapePresets::Box(width, height), {}}, at, rotation, {1, 1});
}

// Takes its polygon by value, so the shared test parameter stays unchanged. Only the outer ring is
// turned round; holes keep their order.
geom::Polygon Reversed(geom::Polygon p) {
    std::reverse(p.outer.begin(), p.outer.end());
    return p;
}

// A unit square frame: a 3 x 3 box with a 1 x 1 hole in its middle.
geom::Polygon Frame() {
    geom::Polygon frame = Box(3, 3, {0, 0});
    // The hole is centred on the origin and is not moved, so it sits mid-frame only because the
    // outer box is placed at {0, 0}.
    frame.holes.push_back(ShapePresets::Box(1, 1));
    return frame;
}

struct SharedAreaCase {
    std::string name;
    geom::Polygon a, b;
    double area;
};

class SharedAreaTest : public ::testing::TestWithParam<SharedAreaCase> {};

TEST_P(SharedAreaTest, IsTheAreaBothCoverAndTheSameBothWays) {
    const SharedAreaCase& c = GetParam();
    EXPECT_NEAR(PolygonChecks::SharedArea(c.a, c.b), c.area, 1e-5);
    EXPECT_NEAR(PolygonChecks::SharedArea(c.b, c.a), c.area, 1e-5);
    // Input rings may run either way round.
    EXPECT_NEAR(PolygonChecks::SharedArea(Reversed(c.a), c.b), c.area, 1e-5);
}

// Expected areas follow from the overlap: SameBaseNarrowerOnTop shares y from -1.1 to -0.9 over
// width 2, giving 0.4. AcrossTheHoleOfAFrame covers 2 x 0.5 = 1, less the 1 x 0.5 over the hole,
// giving 0.5.
INSTANTIATE_TEST_SUITE_P(
    Pairs, SharedAreaTest,
    ::testing::Values(
        SharedAreaCase{"SideBySideOnOneBaseline", Box(1, 1, {0, 0}), Box(1, 1, {0.5f, 0}), 0.5},
        SharedAreaCase{"Identical", Box(1, 1, {0, 0}), Box(1, 1, {0, 0}), 1.0},
        SharedAreaCase{"SameBaseNarrowerOnTop", Box(2, 0.2f, {0, -1}), Box(2, 1, {0, -0.6f}), 0.4},
        SharedAreaCase{"TouchingAlongAnEdge", Box(1, 1, {0, 0}), Box(1, 1, {1, 0}), 0.0},
        SharedAreaCase{"TouchingAlongPartOfAnEdge", Box(1, 1, {0, 0}), Box(1, 0.5f, {1, 0.25f}), 0.0},
        SharedAreaCase{"TouchingAtACorner", Box(1, 1, {0, 0}), Box(1, 1, {1, 1}), 0.0},
        SharedAreaCase{"ApartWithAGap", Box(1, 1, {0, 0}), Box(1, 1, {1.002f, 0}), 0.0},
        SharedAreaCase{"OneWhollyInside", Box(2, 2, {0, 0}), Box(0.5f, 0.5f, {0.2f, 0.3f}), 0.25},
        SharedAreaCase{"BarsLaidAcross", Box(2, 0.2f, {0, 0}), Box(0.2f, 2, {0, 0}), 0.04},
        SharedAreaCase{"TurnedSquareOnItsCorner", Box(1, 1, {0, 0}), Box(1, 1, {0, 0}, 45), 0.8284271},
        SharedAreaCase{"InTheHoleOfAFrame", Frame(), Box(0.8f, 0.8f, {0, 0}), 0.0},
        SharedAreaCase{"FillingTheHoleOfAFrame", Frame(), Box(1, 1, {0, 0}), 0.0},
        SharedAreaCase{"AcrossTheHoleOfAFrame", Frame(), Box(2, 0.5f, {0, 0}), 0.5},
        SharedAreaCase{"FrameOnFrame", Frame(), Frame(), 8.0}),
    CaseName{});

} // namespace
