/*
 * Draws the interface pictures from shapes and gradients and registers them by name. A picture
 * function fills shapes on a small canvas from back to front and returns an image; rims mostly
 * come from filling a grown copy of a shape first and the shape itself over it. Where there is a
 * drop shadow it is added after the fills, because it is given no shape and works from what is
 * already on the canvas. Register hands the library a callable for each name, with nine-slice
 * insets for the pictures meant to be stretched.
 */
#include "art/UiArt.h"

#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

using namespace shape;
constexpr float kPi = 3.14159265f;

// ---------------------------------------------------------------- stars

Polygon StarShape() { return Star(80, 86, 62, 31); }

Image FilledStar() {
    Canvas c(160, 160);
    auto star = Grow(StarShape(), 7.0f);
    c.Fill(Grow(star, 5.0f), paint::Vertical{10, 150, Gradient(Hex(0xE07A00), Hex(0xB85400))});
    c.Fill(star, paint::Vertical{14, 150, Gradient({{0.0f, Hex(0xFFF59A)},
                                                     {0.45f, Hex(0xFFD324)},
                                                     {1.0f, Hex(0xFF9E00)}})});
    // Bevel: an inner star a touch lighter, so the rim reads as a raised edge.
    c.Fill(Grow(StarShape(), -1.0f),
           paint::Vertical{24, 140, Gradient({{0.0f, Hex(0xFFF7B0)}, {0.5f, Hex(0xFFE04A)},
                                              {1.0f, Hex(0xFFB81A)}})},
           2.0f);
    // Blend::Atop keeps the soft highlight to pixels already painted, so its feather cannot spill
    // past the star.
    c.Fill(Rotate(Ellipse{60, 58, 24, 12}, 60, 58, -0.55f), Hex(0xFFFFFF, 0.7f), 5.0f, Blend::Atop);
    c.Fill(Circle{104, 66, 4.5f}, Hex(0xFFFFFF, 0.85f), 2.0f, Blend::Atop);
    c.DropShadow(0, 5, 6, Hex(0x3A1E00, 0.35f));
    return c.ToImage();
}

// Uses the same shapes and sizes as FilledStar, so one can replace the other without a shift; a
// change of geometry belongs in both. Only the colours, the missing glint and the softer highlight
// and shadow differ.
Image EmptyStar() {
    Canvas c(160, 160);
    auto star = Grow(StarShape(), 7.0f);
    c.Fill(Grow(star, 5.0f), paint::Vertical{10, 150, Gradient(Hex(0x5A6078), Hex(0x444A60))});
    c.Fill(star, paint::Vertical{14, 150, Gradient(Hex(0x69718C), Hex(0x8C95AE))});
    c.Fill(Grow(StarShape(), -1.0f),
           paint::Vertical{24, 140, Gradient(Hex(0x5C637C), Hex(0x7C859E))}, 2.0f);
    c.Fill(Rotate(Ellipse{60, 58, 24, 12}, 60, 58, -0.55f), Hex(0xFFFFFF, 0.18f), 5.0f, Blend::Atop);
    c.DropShadow(0, 4, 5, Hex(0x10142A, 0.3f));
    return c.ToImage();
}

// ---------------------------------------------------------------- knife

Image Knife() {
    Canvas c(64, 256);
    Polygon blade{{22, 6},   {26, 9},   {36, 26},  {43, 48},  {46, 78}, {46, 170},
                  {18, 170}, {18, 24}};
    RoundRect bolster{13, 166, 51, 184, 5};
    RoundRect handle{16, 180, 48, 250, 12};
    // One fill for the union of all three parts, so the dark rim follows the knife's outer edge
    // and no rim line crosses the joints.
    c.Fill(Grow(Union(Grow(blade, 1.0f), bolster, handle), 2.2f), Hex(0x2E3442));
    c.Fill(Grow(blade, 1.0f),
           paint::Linear{{18, 0}, {46, 0},
                         Gradient({{0.0f, Hex(0xFDFEFF)}, {0.45f, Hex(0xD4DCE6)},
                                   {1.0f, Hex(0xA3AFBE)}})});
    // Sharpened edge: a bright strip along the cutting side.
    c.Fill(Subtract(Grow(blade, 1.0f), Move(blade, -7.0f, 3.0f)), Hex(0xF2F6FA));
    c.Fill(Capsule{{24, 40}, {24, 150}, 1.6f}, Hex(0xFFFFFF, 0.8f), 1.5f);
    c.Fill(Capsule{{38, 60}, {38, 160}, 1.2f}, Hex(0x7C8898, 0.35f));
    c.Fill(bolster, paint::Vertical{166, 184, Gradient({{0.0f, Hex(0xE9EEF3)},
                                                        {0.5f, Hex(0xB6C0CB)},
                                                        {1.0f, Hex(0x7E8997)}})});
    c.Fill(handle, paint::Linear{{16, 0}, {48, 0},
                                 Gradient({{0.0f, Hex(0xFF7466)}, {0.5f, Hex(0xE8453C)},
                                           {1.0f, Hex(0xB02A2A)}})});
    c.Fill(RoundRect{21, 186, 28, 244, 3.5f}, Hex(0xFFFFFF, 0.35f), 2.0f, Blend::Atop);
    for (float y : {198.0f, 215.0f, 232.0f}) {
        c.Fill(Circle{32, y, 4.2f}, Hex(0x7A1E1E, 0.6f));
        c.Fill(Circle{32, y, 3.2f}, paint::Vertical{y - 3, y + 3, Gradient(Hex(0xFFF4DA), Hex(0xC9B58A))});
    }
    c.DropShadow(2, 3, 3, Hex(0x000000, 0.25f));
    return c.ToImage();
}

// ---------------------------------------------------------------- glyphs

// An icon glyph: white body, soft dark rim, drop shadow; an optional red accent on top.
template <class Body>
Canvas GlyphCanvas(const Body& body) {
    Canvas c(96, 96);
    c.Fill(Grow(body, 3.5f), Hex(0x1B2547, 0.5f), 1.5f);
    c.Fill(body, paint::Vertical{12, 84, Gradient(Hex(0xFFFFFF), Hex(0xE2EAF6))});
    return c;
}

template <class Body>
Image Glyph(const Body& body) {
    Canvas c = GlyphCanvas(body);
    c.DropShadow(0, 3, 3, Hex(0x000000, 0.3f));
    return c.ToImage();
}

template <class Body, class Accent>
Image Glyph(const Body& body, const Accent& accent) {
    Canvas c = GlyphCanvas(body);
    // The accent gets its own dark rim over the white body, which separates the two where they
    // cross. The shadow follows afterwards, so it includes the accent.
    c.Fill(Grow(accent, 3.5f), Hex(0x5A0E12, 0.6f), 1.5f);
    c.Fill(accent, paint::Vertical{20, 80, Gradient(Hex(0xFF6F6F), Hex(0xE0282E))});
    c.DropShadow(0, 3, 3, Hex(0x000000, 0.3f));
    return c.ToImage();
}

Polygon Speaker() {
    return Polygon{{18, 38}, {30, 38}, {46, 24}, {46, 72}, {30, 58}, {18, 58}};
}

Group Phone() {
    Group g;
    g.Add(Subtract(RoundRect{33, 16, 63, 80, 7}, RoundRect{38, 25, 58, 65, 2}));
    g.Add(Circle{48, 72, 3});
    return g;
}

Group Buzz() {
    Group g;
    g.Add(Capsule{{25, 36}, {25, 60}, 3.2f});
    g.Add(Capsule{{16, 41}, {16, 55}, 3.2f});
    g.Add(Capsule{{71, 36}, {71, 60}, 3.2f});
    g.Add(Capsule{{80, 41}, {80, 55}, 3.2f});
    return g;
}

// h is half the extent along each axis and r the stroke's radius: Cross(70, 48, 9, 4.5) reaches
// from x 56.5 to 83.5, clear of the speaker, which ends at 49 once grown.
Group Cross(float cx, float cy, float h, float r) {
    Group g;
    g.Add(Capsule{{cx - h, cy - h}, {cx + h, cy + h}, r});
    g.Add(Capsule{{cx + h, cy - h}, {cx - h, cy + h}, r});
    return g;
}

Group Gear() {
    Group g;
    g.Add(Circle{48, 48, 25});
    // Eight teeth 45 degrees apart. The unrotated one reaches down to y = 30 while the disc starts
    // at y = 23, so tooth and disc overlap and no gap opens between them.
    for (int i = 0; i < 8; ++i)
        g.Add(Rotate(RoundRect{41, 12, 55, 30, 3.5f}, 48, 48, float(i) * kPi / 4.0f));
    return g;
}

Group Restart() {
    Group g;
    const float cx = 48, cy = 50, r = 22;
    // With y pointing down, angles grow clockwise: the arc covers 255 degrees from the upper right
    // round to the left, leaving 105 open for the arrow.
    const float a0 = -60.0f * kPi / 180.0f, a1 = 195.0f * kPi / 180.0f;
    g.Add(Arc{cx, cy, r, 6.0f, a0, a1});
    // p is the arc's end, about (26.7, 44.3); t points along the direction of travel and n
    // outwards. The arrowhead's tip lies 13 px ahead of p, and its base sits 1 px behind it so
    // that it overlaps the arc.
    Vec2 p{cx + std::cos(a1) * r, cy + std::sin(a1) * r};
    Vec2 t{-std::sin(a1), std::cos(a1)}, n{std::cos(a1), std::sin(a1)};
    g.Add(Grow(Polygon{p + t * 13.0f, p + n * 12.0f - t * 1.0f, p - n * 12.0f - t * 1.0f}, 2.5f));
    return g;
}

Image Shield() {
    Polygon outline{{48, 14}, {60, 20}, {74, 21}, {74, 44}, {69, 60}, {59, 72}, {48, 80},
                    {37, 72}, {27, 60}, {22, 44}, {22, 21}, {36, 20}};
    Polyline check{{{35, 47}, {45, 57}, {62, 38}}, 4.5f};
    // The check is cut out of the shield with a stroke radius of 4.5, so the 3.5 px rim that
    // GlyphCanvas adds nearly fills the gap and makes the mark dark.
    return Glyph(Subtract(Grow(outline, 2.0f), check));
}

Group Lemniscate(float cx, float cy, float a, float w) {
    Polyline line;
    line.closed = true;
    line.r = w;
    // t = 0 gives the right end at cx + a, and t = pi/2 the crossing at the centre. The height
    // peaks at about 0.35 * 1.15 * a, so a = 34 reaches 34 px sideways and about 14 px up and
    // down. Point 64 would repeat point 0, so it is left out and closed joins the ends.
    for (int i = 0; i < 64; ++i) {
        float t = 2.0f * kPi * float(i) / 64.0f;
        float s = std::sin(t), co = std::cos(t);
        float den = 1.0f + s * s;
        line.points.push_back({cx + a * co / den, cy + a * s * co / den * 1.15f});
    }
    Group g;
    g.Add(std::move(line));
    return g;
}

// ---------------------------------------------------------------- buttons

Image Button(Color top, Color bottom, Color lip, Color rim) {
    Canvas c(128, 128);
    RoundRect body{6, 6, 122, 110, 30};
    // Same width as body but its lower edge is 9 px further down, which leaves the strip that
    // shows as the button's lip.
    RoundRect base{6, 14, 122, 119, 30};
    c.Fill(Grow(Union(body, base), 1.8f), rim);
    c.Fill(base, lip);
    c.Fill(body, paint::Vertical{6, 110, Gradient(top, bottom)});
    c.Fill(Outline(Grow(body, -2.0f), 1.0f), Hex(0xFFFFFF, 0.35f), 1.0f, Blend::Atop);
    c.Fill(RoundRect{14, 11, 114, 54, 22},
           paint::Vertical{11, 54, Gradient(Hex(0xFFFFFF, 0.55f), Hex(0xFFFFFF, 0.08f))}, 1.0f,
           Blend::Atop);
    c.DropShadow(0, 5, 6, Hex(0x000000, 0.3f));
    return c.ToImage();
}

// ---------------------------------------------------------------- HUD

Image MovesBadge(bool infinity) {
    Canvas c(128, 128);
    // Stacked discs of radius 58, 56 and 47 leave a 2 px rim and a 9 px white ring around the
    // face.
    c.Fill(Circle{64, 62, 58}, Hex(0x2A2370, 0.6f));
    c.Fill(Circle{64, 62, 56}, paint::Vertical{6, 118, Gradient(Hex(0xFFFFFF), Hex(0xDCE2F5))});
    c.Fill(Circle{64, 62, 47}, paint::Vertical{15, 109, Gradient({{0.0f, Hex(0x8C7DFF)},
                                                                 {0.6f, Hex(0x5B4BE8)},
                                                                 {1.0f, Hex(0x4234C4)}})});
    c.Fill(Circle{64, 62, 47}, paint::Radial{{64, 110}, 50, Gradient(Hex(0x2A1E8A, 0.35f), Hex(0x2A1E8A, 0.0f))},
           1.0f, Blend::Atop);
    c.Fill(Ellipse{64, 36, 34, 17}, paint::Vertical{19, 53, Gradient(Hex(0xFFFFFF, 0.5f), Hex(0xFFFFFF, 0.05f))},
           2.0f, Blend::Atop);
    if (infinity) {
        Group inf = Lemniscate(64, 64, 34, 6.5f);
        c.Fill(Grow(inf, 3.0f), Hex(0x1E1660, 0.55f), 1.5f);
        c.Fill(inf, paint::Vertical{44, 84, Gradient(Hex(0xFFFFFF), Hex(0xE6E2FF))});
    }
    c.DropShadow(0, 4, 5, Hex(0x000000, 0.3f));
    return c.ToImage();
}

Image ProgressBack() {
    Canvas c(256, 48);
    RoundRect pill{4, 5, 252, 41, 18};
    c.Fill(Grow(pill, 1.5f), Hex(0x2A2370, 0.5f));
    c.Fill(pill, Hex(0xFFFFFF));
    RoundRect track = {9, 10, 247, 36, 13};
    c.Fill(track, paint::Vertical{10, 36, Gradient(Hex(0x2D2468), Hex(0x4A3F92))});
    c.Fill(RoundRect{9, 10, 247, 18, 6}, Hex(0x140E3A, 0.35f), 3.0f, Blend::Atop);
    c.DropShadow(0, 2, 3, Hex(0x000000, 0.25f));
    return c.ToImage();
}

Image ProgressFill() {
    Canvas c(256, 48);
    // Fits inside ProgressBack's track on a canvas of the same size, 1 px in at the ends and 1.5
    // px above and below. The radius is half the 23 px height, so the ends are full half circles.
    RoundRect bar{10, 11.5f, 246, 34.5f, 11.5f};
    c.Fill(bar, paint::Vertical{11, 35, Gradient({{0.0f, Hex(0xC8FF6A)}, {0.5f, Hex(0x6EDB2C)},
                                                  {1.0f, Hex(0x3DA61F)}})});
    c.Fill(Outline(bar, 0.9f), Hex(0x2A7A14, 0.55f), 1.0f, Blend::Atop);
    c.Fill(RoundRect{16, 13, 240, 22, 4.5f},
           paint::Vertical{13, 22, Gradient(Hex(0xFFFFFF, 0.65f), Hex(0xFFFFFF, 0.15f))}, 1.0f,
           Blend::Atop);
    return c.ToImage();
}

// ---------------------------------------------------------------- panels

Image Panel() {
    Canvas c(256, 256);
    RoundRect frame{8, 8, 248, 244, 44};
    RoundRect body{18, 18, 238, 232, 34};
    c.Fill(Grow(frame, 2.0f), Hex(0x8A3E0A, 0.8f));
    c.Fill(frame, paint::Vertical{8, 244, Gradient(Hex(0xFFB454), Hex(0xF0801E))});
    c.Fill(Outline(Grow(frame, -2.0f), 1.0f), Hex(0xFFE2B0, 0.6f), 1.0f, Blend::Atop);
    c.Fill(Grow(body, 1.5f), Hex(0xC2600F, 0.8f));
    c.Fill(body, paint::Vertical{18, 232, Gradient(Hex(0xFFFBF1), Hex(0xFFEED2))});
    c.Fill(RoundRect{18, 18, 238, 40, 20}, Hex(0xC2600F, 0.12f), 8.0f, Blend::Atop);
    c.DropShadow(0, 7, 9, Hex(0x000000, 0.35f));
    return c.ToImage();
}

Image Dim() {
    // One flat colour, so four pixels a side suffice and stretching changes nothing.
    Canvas c(4, 4);
    c.PaintAll([](float, float) { return Hex(0x120C26, 0.62f); });
    return c.ToImage();
}

Image Ribbon() {
    Canvas c(384, 112);
    Polygon leftTail{{6, 38}, {90, 38}, {90, 100}, {6, 100}, {28, 69}};
    Polygon rightTail{{378, 38}, {294, 38}, {294, 100}, {378, 100}, {356, 69}};
    Polygon leftFold{{58, 80}, {90, 80}, {90, 100}};
    Polygon rightFold{{326, 80}, {294, 80}, {294, 100}};
    RoundRect band{56, 12, 328, 82, 10};
    // A common rim for tails and band goes first. Then come the tails, the dark folds and the
    // band, each covering part of what lies beneath, which puts the band in front.
    c.Fill(Grow(Union(leftTail, rightTail, band), 2.0f), Hex(0x7A1420, 0.85f));
    Gradient tail(Hex(0xE0434E), Hex(0xB8283A));
    c.Fill(leftTail, paint::Vertical{38, 100, tail});
    c.Fill(rightTail, paint::Vertical{38, 100, tail});
    c.Fill(leftFold, Hex(0x7E1826));
    c.Fill(rightFold, Hex(0x7E1826));
    c.Fill(band, paint::Vertical{12, 82, Gradient({{0.0f, Hex(0xFF7A78)}, {0.55f, Hex(0xF0454F)},
                                                   {1.0f, Hex(0xD42F40)}})});
    c.Fill(RoundRect{62, 16, 322, 42, 7},
           paint::Vertical{16, 42, Gradient(Hex(0xFFFFFF, 0.4f), Hex(0xFFFFFF, 0.04f))}, 1.0f,
           Blend::Atop);
    c.Fill(Outline(RoundRect{62, 18, 322, 76, 6}, 0.8f), Hex(0xFFD0D0, 0.45f), 1.0f, Blend::Atop);
    c.DropShadow(0, 4, 5, Hex(0x000000, 0.3f));
    return c.ToImage();
}

}  // namespace

void UiArt::Register(PictureLibrary& lib) {
    // make is captured by value, so the callable does not depend on this local lambda. Functions
    // that take arguments, such as MovesBadge, cannot go through add and register their own
    // lambda.
    auto add = [&lib](const char* name, Image (*make)(), NineSlice insets = {}) {
        lib.Register(name, [make](PictureLibrary&) { return make(); }, insets);
    };
    add("star/filled", FilledStar);
    add("star/empty", EmptyStar);
    add("knife", Knife);
    lib.Register("hud/moves_normal", [](PictureLibrary&) { return MovesBadge(false); });
    lib.Register("hud/moves_infinity", [](PictureLibrary&) { return MovesBadge(true); });
    add("hud/progress_back", ProgressBack, {32, 0, 32, 0});
    add("hud/progress_fill", ProgressFill, {32, 0, 32, 0});

    // Each inset reaches past the rounded corners, 6 + 30 = 36 px from the sides and 128 - 89 = 39
    // px from the bottom, so stretching leaves the curves intact.
    const NineSlice buttonInsets{48, 40, 48, 48};
    struct ButtonColours {
        const char* name;
        Color top, bottom, lip, rim;
    };
    static const ButtonColours buttons[] = {
        {"button/green", Hex(0x9BEA55), Hex(0x42B02C), Hex(0x2C8A1E), Hex(0x1E5E14)},
        {"button/blue", Hex(0x6FD2FF), Hex(0x2E86EA), Hex(0x1F5FB4), Hex(0x153F7A)},
        {"button/red", Hex(0xFF8A7A), Hex(0xE8383F), Hex(0xAE2229), Hex(0x74141A)},
        {"button/yellow", Hex(0xFFEA6A), Hex(0xFFB420), Hex(0xD17F08), Hex(0x8A5204)},
    };
    for (const ButtonColours& b : buttons)
        lib.Register(b.name, [b](PictureLibrary&) { return Button(b.top, b.bottom, b.lip, b.rim); },
                     buttonInsets);

    lib.Register("icon/play", [](PictureLibrary&) {
        // The corners average x = 47.3, close to the centre at 48, so the triangle looks balanced
        // though its box is off centre.
        return Glyph(Grow(Polygon{{36, 26}, {36, 70}, {70, 48}}, 6.0f));
    });
    lib.Register("icon/close", [](PictureLibrary&) { return Glyph(Cross(48, 48, 17, 7.5f)); });
    lib.Register("icon/restart", [](PictureLibrary&) { return Glyph(Restart()); });
    lib.Register("icon/settings", [](PictureLibrary&) {
        return Glyph(Subtract(Gear(), Circle{48, 48, 10}));
    });
    lib.Register("icon/privacy", [](PictureLibrary&) { return Shield(); });
    lib.Register("icon/video", [](PictureLibrary&) {
        Group g;
        g.Add(Subtract(RoundRect{14, 30, 62, 68, 9}, Grow(Polygon{{32, 40}, {32, 58}, {46, 49}}, 1.5f)));
        g.Add(Grow(Polygon{{66, 45}, {80, 35}, {80, 63}, {66, 53}}, 2.5f));
        return Glyph(g);
    });
    lib.Register("icon/skip", [](PictureLibrary&) {
        Group g;
        g.Add(Grow(Polygon{{20, 31}, {20, 65}, {42, 48}}, 4.0f));
        g.Add(Grow(Polygon{{44, 31}, {44, 65}, {66, 48}}, 4.0f));
        g.Add(RoundRect{68, 27, 78, 69, 4});
        return Glyph(g);
    });
    lib.Register("icon/sound_on", [](PictureLibrary&) {
        Group g;
        g.Add(Grow(Speaker(), 3.0f));
        g.Add(Arc{46, 48, 14, 3.6f, -0.85f, 0.85f});
        g.Add(Arc{46, 48, 26, 3.6f, -0.9f, 0.9f});
        return Glyph(g);
    });
    lib.Register("icon/sound_off", [](PictureLibrary&) {
        return Glyph(Grow(Speaker(), 3.0f), Cross(70, 48, 9, 4.5f));
    });
    lib.Register("icon/vibration_on", [](PictureLibrary&) {
        Group g = Phone();
        // The loop binds to a member of the temporary Group, which keeps that Group alive until
        // the loop ends. Reaching the parts through a function call would not do so before C++23.
        for (Any& a : Buzz().parts) g.parts.push_back(a);
        return Glyph(g);
    });
    lib.Register("icon/vibration_off", [](PictureLibrary&) {
        return Glyph(Phone(), Capsule{{24, 76}, {72, 20}, 5.0f});
    });

    // The panel's corners end 52 px from the sides and 56 px from the bottom, within the 64 px
    // insets.
    add("panel/background", Panel, {64, 64, 64, 64});
    add("panel/dim", Dim);
    // The 112 px insets hold the tails and folds, which end 90 px from each side, so only the band
    // stretches.
    add("panel/ribbon", Ribbon, {112, 0, 112, 0});
}

}  // namespace art
