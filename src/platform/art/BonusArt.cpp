/*
 * Draws the bonus objects from vector shapes and registers three pictures for each: a muted
 * background, a grey body and a layer of outlines and highlights. Each object is a row of three
 * functions in kObjects, and the Background, Fill and Main helpers combine them in different ways
 * on canvases of equal size. Register stores only drawing callbacks, so no picture is drawn during
 * registration itself. Silhouette, body and details repeat the same coordinates, and they must be
 * changed together or the layers no longer line up.
 */
#include "art/BonusArt.h"

#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/Noise.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

using namespace shape;
// All coordinates below are written for this canvas size, with x = 96 as the vertical centre line;
// changing it alone would not scale the shapes.
constexpr int kSize = 192;

Color Grey(float v, float a = 1.0f) { return Color{v, v, v, a}; }
// Runs from the top grey at y0 to the bottom grey at y1. The shapes using it are lighter at the
// top, which gives them a common light from above.
paint::Vertical GreyRamp(float y0, float y1, float top, float bottom) {
    return paint::Vertical{y0, y1, Gradient(Grey(top), Grey(bottom))};
}

// One bonus object: its silhouette, its body in greys, and its detail lines and highlights.
struct BonusObject {
    Group (*silhouette)();
    void (*body)(Canvas&);
    // Alpha scales the strength of every detail, so one function serves both the faint background
    // and the full-strength main layer.
    void (*details)(Canvas&, float alpha);
};

// ---- cupcake
Polygon Wrapper() { return Polygon{{48, 106}, {144, 106}, {130, 172}, {62, 172}}; }
// Circles in rows that narrow upward, from 62..130 at the base to a single small one at y = 38,
// form the swirl.
Blobs Frosting() {
    return Blobs{{{62, 100, 20}, {130, 100, 20}, {96, 96, 30}, {78, 76, 24}, {114, 76, 24},
                  {96, 56, 22}, {96, 38, 13}},
                 6.0f};
}
Group CupcakeSil() {
    Group g;
    // Grown by the same 4 units as in CupcakeBody, so the outline follows the painted wrapper.
    g.Add(Grow(Wrapper(), 4.0f));
    g.Add(Frosting());
    g.Add(Circle{108, 26, 12});
    g.Add(Capsule{{110, 16}, {118, 4}, 2.5f});
    return g;
}
void CupcakeBody(Canvas& c) {
    c.Fill(Grow(Wrapper(), 4.0f), GreyRamp(102, 176, 0.80f, 0.66f));
    for (int i = 0; i < 7; ++i) {
        float t = float(i) / 6.0f;
        // The pleats lean inward with the tapering wrapper: t = 0 runs from x = 56 to 68, t = 0.5
        // stays at 96, and t = 1 runs from 136 to 124. Atop blending keeps them on the wrapper
        // already painted.
        c.Fill(Capsule{{56 + t * 80, 112}, {68 + t * 56, 168}, 3.5f}, Grey(0.9f, 0.8f), 1.0f, Blend::Atop);
    }
    // Painted after the pleats to cover their upper ends, which start at y = 112 behind the
    // frosting.
    c.Fill(Frosting(), GreyRamp(20, 124, 1.0f, 0.86f));
    c.Fill(Circle{108, 26, 12}, GreyRamp(14, 38, 0.78f, 0.62f));
    c.Fill(Capsule{{110, 16}, {118, 4}, 2.5f}, Grey(0.5f));
}
void CupcakeDetails(Canvas& c, float a) {
    c.Fill(Outline(Arc{96, 100, 38, 0, 0.5f, 2.64f}, 1.6f), Hex(0x3A2A4A, 0.35f * a));
    c.Fill(Outline(Arc{96, 78, 24, 0, 0.4f, 2.74f}, 1.6f), Hex(0x3A2A4A, 0.3f * a));
    c.Fill(Rotate(Ellipse{76, 70, 14, 7}, 76, 70, -0.6f), Hex(0xFFFFFF, 0.6f * a), 3.0f);
    c.Fill(Circle{103, 21, 3.5f}, Hex(0xFFFFFF, 0.8f * a), 1.5f);
}

// ---- gift
Group GiftSil() {
    Group g;
    g.Add(RoundRect{42, 88, 150, 174, 8});
    // The lid is 10 units wider than the box on each side and overlaps it from y = 88 to 96, so no
    // gap shows between them.
    g.Add(RoundRect{32, 66, 160, 96, 9});
    g.Add(Rotate(Ellipse{72, 50, 26, 15}, 72, 50, 0.5f));
    g.Add(Rotate(Ellipse{120, 50, 26, 15}, 120, 50, -0.5f));
    g.Add(Circle{96, 60, 12});
    return g;
}
void GiftBody(Canvas& c) {
    c.Fill(RoundRect{42, 88, 150, 174, 8}, GreyRamp(88, 174, 0.78f, 0.64f));
    c.Fill(RoundRect{32, 66, 160, 96, 9}, GreyRamp(66, 96, 0.9f, 0.76f));
    // The ribbon crosses both lid and box, so it is painted after them; Atop confines it to what
    // is already there.
    c.Fill(RoundRect{84, 66, 108, 174, 0}, GreyRamp(66, 174, 1.0f, 0.9f), 1.0f, Blend::Atop);
    c.Fill(Rotate(Ellipse{72, 50, 26, 15}, 72, 50, 0.5f), GreyRamp(34, 66, 1.0f, 0.88f));
    c.Fill(Rotate(Ellipse{120, 50, 26, 15}, 120, 50, -0.5f), GreyRamp(34, 66, 1.0f, 0.88f));
    c.Fill(Rotate(Ellipse{74, 51, 12, 5}, 74, 51, 0.5f), Grey(0.7f));
    c.Fill(Rotate(Ellipse{118, 51, 12, 5}, 118, 51, -0.5f), Grey(0.7f));
    // The knot goes on last to hide the inner ends of both bow loops.
    c.Fill(Circle{96, 60, 12}, GreyRamp(48, 72, 1.0f, 0.85f));
}
void GiftDetails(Canvas& c, float a) {
    c.Fill(Capsule{{42, 96}, {150, 96}, 1.4f}, Hex(0x3A2A4A, 0.4f * a));
    // These two lines trace the ribbon's edges at x = 84 and 108, starting just below the lid's
    // lower edge at 96.
    c.Fill(Capsule{{84, 97}, {84, 174}, 1.2f}, Hex(0x3A2A4A, 0.3f * a));
    c.Fill(Capsule{{108, 97}, {108, 174}, 1.2f}, Hex(0x3A2A4A, 0.3f * a));
    c.Fill(RoundRect{50, 104, 58, 160, 4}, Hex(0xFFFFFF, 0.45f * a), 3.0f);
    c.Fill(RoundRect{40, 70, 80, 76, 3}, Hex(0xFFFFFF, 0.55f * a), 2.0f);
    c.Fill(Circle{92, 56, 3.5f}, Hex(0xFFFFFF, 0.8f * a), 1.5f);
}

// ---- pineapple
Group Leaves() {
    Group g;
    g.Add(Grow(Polygon{{96, 8}, {106, 62}, {86, 62}}, 3.0f));
    // The side leaves are one upright leaf turned by equal and opposite angles about a point near
    // its base, which keeps the crown symmetrical. The outer pair is shorter and leans further.
    g.Add(Rotate(Grow(Polygon{{96, 14}, {105, 64}, {87, 64}}, 3.0f), 96, 66, -0.55f));
    g.Add(Rotate(Grow(Polygon{{96, 14}, {105, 64}, {87, 64}}, 3.0f), 96, 66, 0.55f));
    g.Add(Rotate(Grow(Polygon{{96, 26}, {104, 66}, {88, 66}}, 3.0f), 96, 68, -1.05f));
    g.Add(Rotate(Grow(Polygon{{96, 26}, {104, 66}, {88, 66}}, 3.0f), 96, 68, 1.05f));
    return g;
}
Group PineappleSil() {
    Group g = Leaves();
    g.Add(Ellipse{96, 124, 44, 54});
    return g;
}
void PineappleBody(Canvas& c) {
    c.Fill(Leaves(), GreyRamp(8, 70, 0.72f, 0.55f));
    // Painted over the leaves so that the lower ends of the outer ones disappear behind the fruit.
    c.Fill(Ellipse{96, 124, 44, 54}, GreyRamp(70, 178, 0.98f, 0.8f));
}
void PineappleDetails(Canvas& c, float a) {
    Ellipse body{96, 124, 44, 54};
    // Nine diagonals in each direction, 20 units apart, make the diamond pattern. For i = 0 they
    // run from (40, 70) to (152, 182) and from (152, 70) to (40, 182), crossing at (96, 126); the
    // intersection cuts them off at the fruit's edge.
    for (int i = -4; i <= 4; ++i) {
        float o = float(i) * 20.0f;
        c.Fill(Intersect(Capsule{{40 + o, 70}, {152 + o, 182}, 1.4f}, body), Hex(0x3A2A4A, 0.3f * a));
        c.Fill(Intersect(Capsule{{152 - o, 70}, {40 - o, 182}, 1.4f}, body), Hex(0x3A2A4A, 0.3f * a));
    }
    c.Fill(Capsule{{96, 30}, {96, 62}, 1.2f}, Hex(0x1E3A1E, 0.3f * a));
    c.Fill(Rotate(Ellipse{76, 104, 9, 20}, 76, 104, 0.35f), Hex(0xFFFFFF, 0.5f * a), 4.0f);
}

// ---- donut
Group DonutSil() {
    Group g;
    // The hole is part of the silhouette, so outlines made from it also run around the inner edge.
    g.Add(Subtract(Circle{96, 100, 70}, Circle{96, 100, 22}));
    return g;
}
Blobs IcingBlobs() {
    Blobs b{{}, 5.0f};
    for (int i = 0; i < 12; ++i) {
        float ang = float(i) / 12.0f * 6.2831853f;
        // Alternating radii make the icing's edge wavy. The number of circles is even, so the
        // alternation also holds where the last one meets the first.
        float r = (i % 2 ? 40.0f : 44.0f);
        b.circles.push_back({96 + std::cos(ang) * r * 0.95f, 96 + std::sin(ang) * r * 0.9f, 22});
    }
    return b;
}
void DonutBody(Canvas& c) {
    c.Fill(DonutSil(), paint::Radial{{96, 100}, 70, Gradient({{0.3f, Grey(0.7f)}, {0.7f, Grey(0.8f)},
                                                             {1.0f, Grey(0.62f)}})});
    // The icing's opening has radius 27 against 22 for the dough, enough to leave a rim of dough
    // visible around the hole despite the 2 unit shift in centre.
    c.Fill(Subtract(IcingBlobs(), Circle{96, 98, 27}), GreyRamp(30, 160, 1.0f, 0.88f));
    // A fixed seed puts the sprinkles in the same places on every draw. The order of the Range
    // calls matters as well: swapping or adding one changes the whole pattern.
    Rng rng(77);
    for (int i = 0; i < 22; ++i) {
        float ang = rng.Range(0, 6.2831853f), r = rng.Range(36, 56), s = rng.Range(0, 3.1f);
        Vec2 p{96 + std::cos(ang) * r, 96 + std::sin(ang) * r * 0.92f};
        // Half the sprinkle's length in direction s; going both ways from p gives 7 units between
        // the end points.
        Vec2 d{std::cos(s) * 3.5f, std::sin(s) * 3.5f};
        c.Fill(Capsule{p - d, p + d, 1.8f}, Grey(i % 2 ? 0.55f : 0.75f), 1.0f, Blend::Atop);
    }
}
void DonutDetails(Canvas& c, float a) {
    c.Fill(Outline(Subtract(IcingBlobs(), Circle{96, 98, 27}), 0.9f), Hex(0x3A2A4A, 0.3f * a));
    c.Fill(Outline(Circle{96, 100, 22}, 1.5f), Hex(0x3A2A4A, 0.45f * a));
    c.Fill(Arc{96, 98, 54, 4.5f, 3.5f, 4.3f}, Hex(0xFFFFFF, 0.55f * a), 3.0f);
}

// The position in this table decides the picture names, so reordering rows changes which object a
// name shows. Every one of the kCount places needs a row, because an empty one would hold null
// function pointers.
const BonusObject kObjects[BonusArt::kCount] = {
    {CupcakeSil, CupcakeBody, CupcakeDetails},
    {GiftSil, GiftBody, GiftDetails},
    {PineappleSil, PineappleBody, PineappleDetails},
    {DonutSil, DonutBody, DonutDetails},
};

Image Background(const BonusObject& o) {
    Canvas c(kSize, kSize);
    c.Fill(o.silhouette(), paint::Vertical{0, float(kSize), Gradient(Hex(0xC9CDD8), Hex(0xA6ACBC))});
    // At 0.6 a detail line of strength 0.35 comes out at 0.21, so it stays subdued on the grey
    // shape.
    o.details(c, 0.6f);
    c.Fill(Outline(o.silhouette(), 2.0f), Hex(0x7C8296, 0.8f));
    // The shadow is added last, when the shape and its outline are complete.
    c.DropShadow(0, 4, 5, Hex(0x000000, 0.22f));
    return c.ToImage();
}

Image Fill(const BonusObject& o) {
    Canvas c(kSize, kSize);
    o.body(c);
    return c.ToImage();
}

// Leaves out the body, so only lines and highlights are painted and a picture placed beneath can
// show through between them.
Image Main(const BonusObject& o) {
    Canvas c(kSize, kSize);
    o.details(c, 1.0f);
    c.Fill(Outline(o.silhouette(), 2.4f), Hex(0x3A2A4A, 0.9f));
    return c.ToImage();
}

}  // namespace

void BonusArt::Register(PictureLibrary& lib) {
    for (int i = 0; i < kCount; ++i) {
        // The callbacks keep this pointer after Register returns, which works because kObjects
        // lives as long as the program.
        const BonusObject* o = &kObjects[i];
        // Names count from 1 while the table counts from 0: the donut at index 3 becomes
        // "bonus/4/background", "bonus/4/fill" and "bonus/4/main".
        std::string base = "bonus/" + std::to_string(i + 1);
        lib.Register(base + "/background", [o](PictureLibrary&) { return Background(*o); });
        lib.Register(base + "/fill", [o](PictureLibrary&) { return Fill(*o); });
        lib.Register(base + "/main", [o](PictureLibrary&) { return Main(*o); });
    }
}

}  // namespace art
