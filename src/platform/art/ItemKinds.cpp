/*
 * Builds the fixed table of item kinds that pictures are made from, and looks kinds up by name.
 * The helpers at the top supply outlines the basic shapes lack, either as signed distance
 * functions, negative inside, or as dense polygons. MakeKinds wraps each outline into one stored
 * type and joins it to a style, a centre point and two tile recipes, one for skin and one for
 * flesh. ItemKinds::All builds the table on its first call and never changes it afterwards; Find
 * scans that same table and hands out pointers into it.
 */
#include "art/ItemKinds.h"

#include <cmath>

namespace art {

namespace {

using namespace tile;

// Canonical outlines are evaluated in unit-square coordinates, y up.
template <class S>
shape::Any Canonical(S s) {
    // Erase hides the concrete type behind shape::Any, so circles, polygons and the local structs
    // below can all sit in the same ItemKind::outline field. `s` is this function's own copy, so
    // moving from it leaves the caller's shape untouched.
    return shape::Erase(std::move(s));
}

// A closed outline traced around `c` at radius(angle), x stretched by `sx`: for rounded
// shapes that no primitive gives. Dense enough that no facet shows at 512 px.
template <class F>
shape::Polygon Traced(Vec2 c, float sx, F radius) {
    // The points are 2.25 degrees apart. A chord strays from its arc by r * (1 - cos(pi / 160));
    // at r = 0.46 that is about 0.00009 units, or 0.05 px when the unit square is 512 px wide.
    // Halving the count makes the error four times as large.
    constexpr int kPoints = 160;
    std::vector<Vec2> points;
    // The loop stops one step short of the full turn, so the first point is not repeated and no
    // zero-length edge arises. It also keeps `a` within [0, 2 pi), which the apple's radius
    // function relies on.
    for (int i = 0; i < kPoints; ++i) {
        float a = 6.2831853f * float(i) / float(kPoints);
        float r = radius(a);
        // Only x is stretched, and only after the radius is taken, so with `sx` other than 1 `a`
        // is no longer the exact direction of the finished point.
        points.push_back({c.x + std::cos(a) * r * sx, c.y + std::sin(a) * r});
    }
    return shape::Polygon(std::move(points));
}

// Radius of an ellipse with half axes a, b in direction `angle`.
float EllipseRadius(float a, float b, float angle) {
    // Each component is scaled by the other axis, which yields the true polar radius. With a =
    // 0.40 and b = 0.30, angle 0 gives 0.12 / 0.30 = 0.40 and a quarter turn gives 0.12 / 0.40 =
    // 0.30. Both half axes must be positive, since a zero one can lead to 0 / 0.
    float c = std::cos(angle) * b, s = std::sin(angle) * a;
    return a * b / std::sqrt(c * c + s * s);
}

// The hull of two circles: a teardrop, round at both ends.
struct Teardrop {
    // The centres must differ and the radii must differ by less than the distance between them.
    // Equal centres divide by zero below, and a circle lying wholly inside the other makes the
    // square root's argument negative, so the distance becomes NaN.
    Vec2 a;
    float ra;
    Vec2 b;
    float rb;
    float operator()(float x, float y) const {
        Vec2 axis = b - a;
        float h = Length(axis);
        // `u` runs along the axis from a to b and `v` across it. In this frame circle a sits at
        // the origin and circle b at (0, h).
        Vec2 u = axis * (1.0f / h), v{-u.y, u.x};
        Vec2 q{x - a.x, y - a.y};
        // The shape mirrors across its axis, so fabs folds one side onto the other and a single
        // straight edge has to be tested.
        Vec2 p{std::fabs(Dot(q, v)), Dot(q, u)};
        // (ca, sb) is the outward normal of the straight edge that touches both circles, tilted by
        // the difference of the radii. For the avocado h is about 0.488, so sb = 0.12 / 0.488 =
        // 0.246 and ca = 0.969.
        float sb = (ra - rb) / h, ca = std::sqrt(1.0f - sb * sb);
        // `k` is the position along that edge: 0 where it touches circle a, ca * h where it
        // touches circle b. Before the first point the nearest boundary is a's arc, past the
        // second it is b's arc, and in between it is the edge itself.
        float k = Dot(p, Vec2{-sb, ca});
        if (k < 0.0f) return Length(p) - ra;
        if (k > ca * h) return Length(p - Vec2{0.0f, h}) - rb;
        // At b's centre this gives sb * h - ra = -rb, the same value as the circle branch above,
        // so the field has no jump where the cases meet.
        return Dot(p, Vec2{ca, sb}) - ra;
    }
    Box Bounds() const {
        // The extreme points of a hull along x and y lie on one of its circles, so joining their
        // boxes is exact. The avocado spans -0.41 to 0.36 in x and -0.40 to 0.36 in y.
        return Box::Union(Box{a.x, a.y, a.x, a.y}.Grown(ra), Box{b.x, b.y, b.x, b.y}.Grown(rb));
    }
};

// Where two shapes overlap, with the corners where their edges meet rounded by `r`.
template <class A, class B>
struct RoundedOverlap {
    A a;
    B b;
    float r;
    float operator()(float x, float y) const {
        // Adding `r` moves both edges inwards by that distance; the final subtraction moves the
        // combined edge out again, which turns the corner into an arc.
        float da = a(x, y) + r, db = b(x, y) + r;
        float qa = std::max(da, 0.0f), qb = std::max(db, 0.0f);
        // With both terms positive the root measures the distance to the inset corner. With only
        // da positive the sum is da - r = a(x, y), so a lone edge stays where it was, and with
        // both negative it is the larger of the two distances. At a sharp corner, where both
        // shapes give 0, r = 0.08 yields 0.113 - 0.08 = 0.033, so that point now lies outside.
        return std::sqrt(qa * qa + qb * qb) + std::min(std::max(da, db), 0.0f) - r;
    }
    // Rounding only takes area away, so the overlap of the two boxes still encloses the result,
    // though it need not be the tightest box.
    Box Bounds() const { return Box::Intersection(a.Bounds(), b.Bounds()); }
};

// Designated initialisers must follow the declaration order of the members, and a member left out
// keeps its struct's default. The `centre` inside `style` describes a pattern of segments, core
// and seeds, while the outer `centre` is a point in outline coordinates. Entries appear in All in
// the order they are pushed. Each recipe has a seed of its own; pick a fresh one for a new kind,
// because an Rng repeats its sequence for an equal seed.
std::vector<ItemKind> MakeKinds() {
    std::vector<ItemKind> kinds;

    // The seeds belong to the flesh recipe, at hand-placed positions, whereas kiwi and apple
    // describe theirs in style.centre. The skin has no Base step; Stripes brings both the light
    // and the dark tone.
    kinds.push_back(ItemKind{
        .style = {.kind = "watermelon", .main = Hex(0xF23B4C), .second = Hex(0x5CB84A), .rim = 14, .pith = 12,
                  .pithOuter = Hex(0xBFEA94), .pithInner = Hex(0xFFEDE4), .outline = Hex(0x17561F),
                  .deepLight = 0.12f},
        .outline = Canonical(shape::Ellipse{0, 0, 0.46f, 0.35f}),
        .centre = {0, 0},
        .skin = {.seed = 101,
                 .steps = {Stripes{.count = 5,
                                   .light = {Hex(0x5FBF4B), Hex(0x7AD35A), 16, 3, 13},
                                   .dark = {Hex(0x1C6E2A), Hex(0x24843A), 16, 2, 14},
                                   .seed = 11},
                           Dots{.count = 50, .radius = {0.6f, 1.4f}, .color = Hex(0xB6F08A), .alpha = {0.25f, 0.5f}}}},
        .flesh = {.seed = 202,
                  .steps = {Base{Hex(0xE92A42), Hex(0xFF5566), 16, 3, 21},
                            Fibres{.stretch = 4, .cell = 32, .octaves = 2, .seed = 22, .amount = 0.16f},
                            // Juice glints, then seeds.
                            Ovals{.count = 40, .rx = {0.8f, 1.6f}, .ry = {1.6f, 3.0f}, .color = Hex(0xFF9AA0),
                                  .alpha = {0.3f, 0.6f}},
                            Seeds{.at = {{14, 20}, {58, 12}, {100, 34}, {34, 66}, {84, 78}, {120, 96}, {16, 110}, {62, 116}},
                                  .rx = 3.4f, .ry = 5.8f, .angle = {-0.5f, 0.5f}, .halo = 1.6f,
                                  .haloColor = Hex(0xFFB8B0, 0.55f), .top = Hex(0x4A2E22), .bottom = Hex(0x1A0F0B),
                                  .glint = Hex(0xFFFFFF, 0.7f)}}},
    });

    // The segments come from style.centre and the flesh recipe only supplies the juice cells. The
    // inner pith, membranes and core share one colour, so they read as a single piece; change the
    // three together.
    kinds.push_back(ItemKind{
        .style = {.kind = "orange", .main = Hex(0xFF9A1A), .second = Hex(0xFFD05A), .rim = 9, .pith = 5,
                  .pithOuter = Hex(0xFFF0D6), .pithInner = Hex(0xFFFAF0), .outline = Hex(0xC25A00),
                  .centre = {.segments = 10, .membrane = 0.8f, .segmentShade = 0.14f,
                             .membraneColor = Hex(0xFFFAF0), .core = 0.05f, .coreColor = Hex(0xFFFAF0)}},
        .outline = Canonical(shape::Circle{0, 0, 0.44f}),
        .centre = {0, 0},
        .skin = {.seed = 303,
                 .steps = {Base{Hex(0xFF8A0C), Hex(0xFFA630), 16, 3, 31},
                           Dots{.count = 260, .radius = {0.6f, 1.3f}, .color = Hex(0xD86A00), .alpha = {0.3f, 0.6f}},
                           Dots{.count = 70, .radius = {0.5f, 1.0f}, .color = Hex(0xFFD699), .alpha = {0.4f, 0.7f}}}},
        .flesh = {.seed = 404,
                  .steps = {Base{Hex(0xFF9B12), Hex(0xFFB23A), 16, 2, 41},
                            Cells{.count = 110, .rx = {2.2f, 3.6f}, .ry = {5.5f, 9.0f}, .angle = {-0.6f, 0.6f},
                                  .rim = 0.8f, .rimColor = Hex(0xF08400, 0.45f), .light = Hex(0xFFE08A),
                                  .dark = Hex(0xFFAA2A)},
                            Dots{.count = 30, .radius = {0.6f, 1.1f}, .color = Hex(0xFFFFFF), .alpha = {0.6f, 0.6f}}}},
    });

    // Each jam row in Bands reuses the seed of the cream row before it, 71 and then 72. The
    // leading numbers line up as well: 48 + 6 = 58 - 4 and 112 + 6 = 122 - 4. Move or reseed such
    // a pair together.
    kinds.push_back(ItemKind{
        .style = {.kind = "cake", .main = Hex(0xFF8DB8), .second = Hex(0xF7CF7C), .rim = 9, .topExtra = 16,
                  .pith = 3, .pithOuter = Hex(0xFFFFFF), .pithInner = Hex(0xFFF0DC), .outline = Hex(0xC2476F)},
        .outline = Canonical(shape::RoundRect{-0.45f, -0.29f, 0.45f, 0.29f, 0.07f}),
        .centre = {0, 0},
        .skin = {.seed = 505,
                 .steps = {Base{Hex(0xFF86B4), Hex(0xFFA8CA), 32, 3, 51},
                           Sprinkles{.count = 46, .halfLength = {2.5f, 4.0f}, .radius = 1.5f,
                                     .colors = {Hex(0xFFFFFF), Hex(0xFFE14D), Hex(0x5BC8FF), Hex(0x7CE06A),
                                                Hex(0xB07CFF), Hex(0xFF5A5A)},
                                     .shadow = Hex(0xC2476F, 0.35f), .shadowOffset = {0.6f, 1.0f}}}},
        .flesh = {.seed = 606,
                  .steps = {Base{Hex(0xF5C86E), Hex(0xFBDA8E), 16, 3, 61},
                            Dots{.count = 180, .radius = {0.7f, 1.8f}, .color = Hex(0xD9A04A), .alpha = {0.35f, 0.7f}},
                            // Cream and jam layers.
                            Bands{{{48, 6, 71, Hex(0xFFFFFF), Hex(0xFFF4E2), Hex(0xF2DCC0), 0.6f},
                                   {58, 4, 71, Hex(0xFF6A84), Hex(0xE0304F), Hex(0xB81E3C), 0.5f},
                                   {112, 6, 72, Hex(0xFFFFFF), Hex(0xFFF4E2), Hex(0xF2DCC0), 0.6f},
                                   {122, 4, 72, Hex(0xFF6A84), Hex(0xE0304F), Hex(0xB81E3C), 0.5f}}}}},
    });

    // `centre` is the triangle's centroid: (-0.40 + 0.41 + 0.41) / 3 = 0.14 and (-0.25 - 0.25 +
    // 0.27) / 3 = -0.08, rounded. The origin would lie much closer to the sloping side. Both pith
    // colours equal `main`, so no separate ring shows in them.
    kinds.push_back(ItemKind{
        .style = {.kind = "cheese", .main = Hex(0xFFD54F), .second = Hex(0xF5BE48), .rim = 7,
                  .pithOuter = Hex(0xFFD54F), .pithInner = Hex(0xFFD54F), .outline = Hex(0xB87A10)},
        .outline = Canonical(shape::Grow(shape::Polygon{{-0.40f, -0.25f}, {0.41f, -0.25f}, {0.41f, 0.27f}}, 0.035f)),
        .centre = {0.14f, -0.08f},
        .skin = {.seed = 808,
                 .steps = {Base{Hex(0xE8A22A), Hex(0xF6BF48), 16, 3, 81},
                           Dots{.count = 90, .radius = {0.5f, 1.1f}, .color = Hex(0xB87A10), .alpha = {0.25f, 0.5f}}}},
        .flesh = {.seed = 909,
                  .steps = {Base{Hex(0xFFD24A), Hex(0xFFE27C), 32, 3, 91},
                            Holes{.at = {{20, 22, 11}, {74, 14, 6}, {104, 44, 13}, {50, 58, 8}, {16, 92, 7},
                                         {70, 100, 12}, {118, 104, 5}, {40, 124, 4}},
                                  .lipOffset = {0, 1.6f}, .lip = Hex(0xFFF2B0, 0.9f), .shadow = Hex(0xC98A14),
                                  .wall = Hex(0xE3AA2E), .floor = Hex(0xF3C546)}}},
    });

    // One brown serves as the inner pith, the seams between planks and the middle of the knots, so
    // recolouring the wood means changing it in all three places.
    kinds.push_back(ItemKind{
        .style = {.kind = "crate", .main = Hex(0xC8843E), .second = Hex(0x8A5222), .rim = 20, .pith = 3,
                  .pithOuter = Hex(0x5E3212), .pithInner = Hex(0x7A4519), .outline = Hex(0x4A2A10)},
        .outline = Canonical(shape::RoundRect{-0.42f, -0.42f, 0.42f, 0.42f, 0.04f}),
        .centre = {0, 0},
        .skin = {.seed = 1111, .steps = {Grain{Hex(0xB8742F), Hex(0x8A4E1E), 111}}},
        .flesh = {.seed = 1212,
                  .steps = {Planks{.height = 32, .lightA = Hex(0xDDA55C), .lightB = Hex(0xE8B46A),
                                   .dark = Hex(0xB9783A), .seed = 121, .shift = 37, .seam = Hex(0x7A4519),
                                   .seamLight = Hex(0xF6CC8A, 0.7f)},
                            Knots{.at = {{40, 15}, {100, 78}, {18, 110}}, .rx = 6.0f, .ry = 3.2f,
                                  .outer = Hex(0xA8652A, 0.7f), .inner = Hex(0x7A4519, 0.9f)}}},
    });

    // The polygon narrows from 0.72 at the base to 0.50 at the top, so `centre` sits a little
    // below mid-height, towards the wider end. Equal alpha bounds, as in the skin's Ovals, leave
    // no spread in opacity.
    kinds.push_back(ItemKind{
        .style = {.kind = "jelly", .main = Hex(0x9B62F2), .second = Hex(0xC9A6FF), .rim = 8, .pith = 7,
                  .pithOuter = Hex(0x6A38C8), .pithInner = Hex(0x9C68F4), .outline = Hex(0x4A2596),
                  .deepLight = 0.12f, .gloss = 0.45f},
        .outline = Canonical(shape::Grow(
            shape::Polygon{{-0.36f, -0.30f}, {0.36f, -0.30f}, {0.25f, 0.26f}, {-0.25f, 0.26f}}, 0.06f)),
        .centre = {0.0f, -0.03f},
        .skin = {.seed = 1313,
                 .steps = {Base{Hex(0x6A36D6), Hex(0x8450EA), 32, 2, 131},
                           Ovals{.count = 14, .rx = {4, 9}, .ry = {2, 4}, .color = Hex(0xFFFFFF),
                                 .alpha = {0.16f, 0.16f}, .feather = 4.0f}}},
        .flesh = {.seed = 1414,
                  .steps = {Base{Hex(0x9C68F4), Hex(0xB68CFF), 32, 3, 141},
                            Bubbles{.count = 16, .radius = {1.5f, 4.5f}, .fill = Hex(0xE6D6FF, 0.35f),
                                    .edge = Hex(0xFFFFFF, 0.55f), .glint = Hex(0xFFFFFF, 0.85f)}}},
    });

    // The seed ring, 0.165, is larger than the core, 0.1, whereas the apple has its ring inside
    // the core. Keep that relation when resizing either. The faint membranes rely on a low opacity
    // as well as a small width.
    kinds.push_back(ItemKind{
        .style = {.kind = "kiwi", .main = Hex(0x86C440), .second = Hex(0xC9E27A), .rim = 6, .pith = 4,
                  .pithOuter = Hex(0x6FA830), .pithInner = Hex(0x8CC846), .outline = Hex(0x4A3018),
                  .deepLight = 0.1f,
                  .centre = {.segments = 40, .membrane = 0.2f, .membraneOpacity = 0.3f,
                             .membraneColor = Hex(0xEAF6C4), .core = 0.1f, .coreSoftness = 8,
                             .coreColor = Hex(0xF2F5D6), .seeds = 30, .seedRing = 0.165f, .seedLength = 5.0f,
                             .seedWidth = 2.2f, .seedColor = Hex(0x1E1610)}},
        .outline = Canonical(shape::Ellipse{0, 0, 0.41f, 0.34f}),
        .centre = {0, 0},
        .skin = {.seed = 1515,
                 .steps = {Base{Hex(0x8A6238), Hex(0xA57A48), 16, 3, 151},
                           // Fuzz: short hairs over a soft shadow.
                           Sprinkles{.count = 300, .halfLength = {1.2f, 2.6f}, .radius = 0.5f,
                                     .colors = {Hex(0x6E4A26), Hex(0xB88E5A), Hex(0x7E5A34), Hex(0xC9A170)},
                                     .shadow = Hex(0x4A3018, 0.25f), .shadowOffset = {0.4f, 0.6f}}}},
        .flesh = {.seed = 1616,
                  .steps = {Base{Hex(0x7DC242), Hex(0x9AD457), 16, 3, 161},
                            Fibres{.stretch = 3, .cell = 16, .octaves = 2, .seed = 162, .amount = 0.1f},
                            Ovals{.count = 40, .rx = {0.7f, 1.4f}, .ry = {1.4f, 2.6f}, .color = Hex(0xD8F29A),
                                  .alpha = {0.25f, 0.5f}}}},
    });

    // The flesh uses the same cell and dot counts and sizes as the orange, with its own colours
    // and seeds and nine segments instead of ten. A change to the citrus texture has to be made in
    // both entries.
    kinds.push_back(ItemKind{
        .style = {.kind = "lemon", .main = Hex(0xFFE04A), .second = Hex(0xFFF3A0), .rim = 8, .pith = 6,
                  .pithOuter = Hex(0xFFF5D2), .pithInner = Hex(0xFFFDF0), .outline = Hex(0xC29A00),
                  .centre = {.segments = 9, .membrane = 0.8f, .segmentShade = 0.12f,
                             .membraneColor = Hex(0xFFFBE6), .core = 0.05f, .coreColor = Hex(0xFFFBE6)}},
        // An oval with a nub at each end.
        .outline = Canonical(Traced({0, 0}, 1.0f,
                                  [](float a) {
                                      // The sine is zero at both 0 and pi, so one bell term makes
                                      // the nubs at both ends and needs no handling of angle
                                      // wrap-around.
                                      float s = std::sin(a);
                                      // The tips reach 0.40 + 0.07 = 0.47, close to the unit
                                      // square's edge at 0.5. A quarter turn away the bell has
                                      // faded to practically nothing and leaves the plain 0.30. It
                                      // drops to 1/e about 10 degrees from each tip.
                                      return EllipseRadius(0.40f, 0.30f, a) + 0.07f * std::exp(-s * s / 0.03f);
                                  })),
        .centre = {0, 0},
        .skin = {.seed = 1717,
                 .steps = {Base{Hex(0xFFD41C), Hex(0xFFE84E), 16, 3, 171},
                           Dots{.count = 260, .radius = {0.6f, 1.2f}, .color = Hex(0xE0AE00), .alpha = {0.25f, 0.5f}},
                           Dots{.count = 70, .radius = {0.5f, 1.0f}, .color = Hex(0xFFF7B8), .alpha = {0.4f, 0.7f}}}},
        .flesh = {.seed = 1818,
                  .steps = {Base{Hex(0xFFE45E), Hex(0xFFEE8A), 16, 2, 181},
                            Cells{.count = 110, .rx = {2.2f, 3.6f}, .ry = {5.5f, 9.0f}, .angle = {-0.6f, 0.6f},
                                  .rim = 0.8f, .rimColor = Hex(0xEEC81E, 0.45f), .light = Hex(0xFFFBD2),
                                  .dark = Hex(0xFFE350)},
                            Dots{.count = 30, .radius = {0.6f, 1.1f}, .color = Hex(0xFFFFFF), .alpha = {0.6f, 0.6f}}}},
    });

    // Membranes, core and inner pith share one colour, so the walls between the chambers look
    // continuous with the flesh around them.
    kinds.push_back(ItemKind{
        .style = {.kind = "tomato", .main = Hex(0xE8342A), .second = Hex(0xFF8A66), .rim = 5, .pith = 10,
                  .pithOuter = Hex(0xD92C22), .pithInner = Hex(0xEC4634), .outline = Hex(0x8A140E),
                  .centre = {.segments = 4, .membrane = 6.0f, .segmentShade = 0.1f,
                             .membraneColor = Hex(0xEC4634), .chamberRound = 24.0f, .core = 0.12f,
                             .coreColor = Hex(0xEC4634)}},
        // Round, a little wider than tall, bulging softly over each chamber.
        .outline = Canonical(Traced({0, 0}, 1.0f,
                                  [](float a) {
                                      // The factor is 0.985 along the axes and 1.015 on the
                                      // diagonals, which gives four bulges. The 4 in the cosine
                                      // has to match `segments` above, or the bulges no longer fit
                                      // the chambers.
                                      return EllipseRadius(0.44f, 0.39f, a) * (1.0f - 0.015f * std::cos(4.0f * a));
                                  })),
        .centre = {0, 0},
        .skin = {.seed = 1919,
                 .steps = {Base{Hex(0xD8281C), Hex(0xF0402C), 32, 2, 191},
                           Ovals{.count = 12, .rx = {4, 9}, .ry = {2, 4}, .color = Hex(0xFFFFFF),
                                 .alpha = {0.12f, 0.2f}, .feather = 4.0f},
                           Dots{.count = 60, .radius = {0.4f, 0.8f}, .color = Hex(0xFFB090), .alpha = {0.15f, 0.3f}}}},
        // The jelly of the seed chambers; the walls between them are painted over it.
        .flesh = {.seed = 2020,
                  .steps = {Base{Hex(0xF46A50), Hex(0xFF8A68), 16, 3, 201},
                            Ovals{.count = 30, .rx = {0.8f, 1.6f}, .ry = {1.4f, 2.8f}, .color = Hex(0xFFC2A8),
                                  .alpha = {0.3f, 0.55f}},
                            Seeds{.at = {{12, 14}, {44, 8}, {80, 20}, {112, 10}, {28, 42}, {64, 50}, {100, 46},
                                         {10, 76}, {46, 82}, {84, 78}, {120, 70}, {26, 112}, {64, 114}, {102, 106}},
                                  .rx = 2.0f, .ry = 3.2f, .angle = {-0.9f, 0.9f}, .halo = 1.8f,
                                  .haloColor = Hex(0xFFD8B8, 0.6f), .top = Hex(0xFBEBA6), .bottom = Hex(0xD6B45A),
                                  .glint = Hex(0xFFFFFF, 0.55f)}}},
    });

    // The circle's top is at -0.52 + 0.91 = 0.39, below the rectangle's 0.45, so the circle shapes
    // the dome. At the sides, x = 0.46, it has come down to about 0.27, and the 0.08 rounding
    // softens the corner there. Raising the rectangle's top changes little, while lowering it
    // under 0.39 flattens the dome.
    kinds.push_back(ItemKind{
        .style = {.kind = "bread", .main = Hex(0xE2A454), .second = Hex(0xF6E2B8), .rim = 14, .topExtra = 5,
                  .pith = 4, .pithOuter = Hex(0xC8883E), .pithInner = Hex(0xF2DCAC), .outline = Hex(0x74400F)},
        // A loaf: flat below, domed on top.
        .outline = Canonical(RoundedOverlap<shape::RoundRect, shape::Circle>{
            {-0.46f, -0.31f, 0.46f, 0.45f, 0.09f}, {0, -0.52f, 0.91f}, 0.08f}),
        .centre = {0.0f, 0.03f},
        .skin = {.seed = 2121,
                 .steps = {Base{Hex(0xA85A22), Hex(0xC8803A), 16, 3, 211},
                           Ovals{.count = 14, .rx = {5, 10}, .ry = {2, 4}, .color = Hex(0xF4C67E),
                                 .alpha = {0.2f, 0.3f}, .feather = 4.0f},
                           Dots{.count = 70, .radius = {0.5f, 1.1f}, .color = Hex(0x7E4216), .alpha = {0.3f, 0.55f}},
                           Dots{.count = 40, .radius = {0.5f, 1.2f}, .color = Hex(0xFFF4DC), .alpha = {0.25f, 0.5f}}}},
        // Crumb: many small pores and a few bigger ones.
        .flesh = {.seed = 2222,
                  .steps = {Base{Hex(0xF2DFB4), Hex(0xFBEFD2), 8, 3, 221},
                            Ovals{.count = 170, .rx = {0.8f, 2.0f}, .ry = {0.6f, 1.5f}, .color = Hex(0xCDAE78),
                                  .alpha = {0.45f, 0.85f}},
                            Holes{.at = {{18, 20, 3.5f}, {70, 12, 2.5f}, {108, 36, 4}, {44, 56, 3}, {92, 74, 3.5f},
                                         {16, 96, 3}, {60, 104, 4}, {116, 110, 2.5f}},
                                  .lipOffset = {0, 1.0f}, .lip = Hex(0xFFF8E6, 0.8f), .shadow = Hex(0xB8925A),
                                  .wall = Hex(0xD9BC88), .floor = Hex(0xEBD6AA)}}},
    });

    // `centre` lies near the middle of the larger circle, shifted slightly towards the narrow end,
    // with about 0.26 units to the nearest edge. It has to move along if the teardrop's first
    // circle moves.
    kinds.push_back(ItemKind{
        .style = {.kind = "avocado", .main = Hex(0x9CC84A), .second = Hex(0xE4EC9A), .rim = 9, .pith = 16,
                  .pithOuter = Hex(0x5E8E22), .pithInner = Hex(0xB4D45C), .outline = Hex(0x1E3010),
                  .centre = {.core = 0.165f, .coreSoftness = 1.5f, .coreColor = Hex(0x9A5A2A),
                             .coreGloss = 0.55f}},
        // Round at the bottom, narrowing towards the stalk end at the upper right.
        .outline = Canonical(Teardrop{{-0.14f, -0.13f}, 0.27f, {0.21f, 0.21f}, 0.15f}),
        .centre = {-0.12f, -0.11f},
        .skin = {.seed = 2323,
                 .steps = {Base{Hex(0x23381A), Hex(0x3A5426), 16, 3, 231},
                           // Pebbly skin: small bumps lit from above.
                           Dots{.count = 160, .radius = {0.8f, 1.8f}, .color = Hex(0x4E6E30), .alpha = {0.35f, 0.6f}},
                           Dots{.count = 90, .radius = {0.4f, 0.9f}, .color = Hex(0x7E9A4E), .alpha = {0.25f, 0.45f}}}},
        // Buttery flesh, pale yellow; the baker greens it towards the skin.
        .flesh = {.seed = 2424,
                  .steps = {Base{Hex(0xDDE88C), Hex(0xE8F0A4), 32, 3, 241},
                            Fibres{.stretch = 2, .cell = 16, .octaves = 2, .seed = 242, .amount = 0.05f},
                            Ovals{.count = 24, .rx = {2, 5}, .ry = {1.5f, 3}, .color = Hex(0xF6F8C8),
                                  .alpha = {0.2f, 0.35f}, .feather = 3.0f}}},
    });

    // The seed ring, 0.07, falls inside the core, 0.13, so the seeds sit within the soft core
    // patch.
    kinds.push_back(ItemKind{
        .style = {.kind = "apple", .main = Hex(0x8CCB40), .second = Hex(0xFFF2C6), .rim = 7, .pith = 6,
                  .pithOuter = Hex(0xD6EC96), .pithInner = Hex(0xFFF8DC), .outline = Hex(0x3E6A12),
                  .centre = {.core = 0.13f, .coreSoftness = 12, .coreColor = Hex(0xF5E2A8), .seeds = 5,
                             .seedRing = 0.07f, .seedLength = 8.0f, .seedWidth = 4.0f, .seedColor = Hex(0x5C3414)}},
        // Wider at the shoulders, with a dimple at the stalk and a smaller one below.
        .outline = Canonical(Traced({0, 0}, 1.05f,
                                  [](float a) {
                                      // Offsets from straight up and straight down. They are not
                                      // wrapped, which works because Traced passes angles from 0
                                      // up to 2 pi and both bells have died away at that seam.
                                      float top = a - 1.5707963f, bottom = a - 4.712389f;
                                      // Straight up gives 0.41 + 0.03 - 0.04 = 0.40, while the
                                      // shoulders at 45 degrees keep about 0.43, and that
                                      // difference is the dimple. Straight down gives 0.41 - 0.03
                                      // - 0.015 = 0.365. The divisors set the widths: the upper
                                      // bell falls to 1/e within about 13 degrees, the lower
                                      // within about 16.
                                      return 0.41f + 0.03f * std::sin(a) - 0.04f * std::exp(-top * top / 0.05f) -
                                             0.015f * std::exp(-bottom * bottom / 0.08f);
                                  })),
        .centre = {0, 0},
        .skin = {.seed = 2525,
                 .steps = {Base{Hex(0x7CC23A), Hex(0x9ED84E), 32, 3, 251},
                           Ovals{.count = 10, .rx = {5, 9}, .ry = {2, 4}, .color = Hex(0xFFFFFF),
                                 .alpha = {0.12f, 0.18f}, .feather = 4.0f},
                           Dots{.count = 60, .radius = {0.5f, 1.0f}, .color = Hex(0xEAF8B4), .alpha = {0.3f, 0.6f}}}},
        .flesh = {.seed = 2626,
                  .steps = {Base{Hex(0xFFF2C8), Hex(0xFFF9E2), 16, 3, 261},
                            Fibres{.stretch = 2, .cell = 16, .octaves = 2, .seed = 262, .amount = 0.05f},
                            Ovals{.count = 60, .rx = {0.8f, 1.6f}, .ry = {0.8f, 1.8f}, .color = Hex(0xF0DFA2),
                                  .alpha = {0.25f, 0.45f}}}},
    });

    return kinds;
}

}  // namespace

const std::vector<ItemKind>& ItemKinds::All() {
    // Built on first use; the language ensures that simultaneous first calls build it only once.
    // The vector is const and lives until the program exits, so references and pointers into it
    // stay valid until then.
    static const std::vector<ItemKind> kinds = MakeKinds();
    return kinds;
}

const ItemKind* ItemKinds::Find(std::string_view kind) {
    // Iterating by reference matters, because the returned address must point into the table and
    // not at a loop copy. Names compare exactly, case included, and the earlier entry would win if
    // two shared a name.
    for (const ItemKind& k : All())
        if (k.style.kind == kind) return &k;
    // A name that is not in the table, the empty one included, ends here, so callers must test for
    // null.
    return nullptr;
}

}  // namespace art
