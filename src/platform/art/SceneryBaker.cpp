/*
 * Paints a scenery piece to fit its outline. Bake looks up the style, lays out the picture, turns
 * the outline and holes into one signed distance field, and passes that to Paint with the texture
 * from the library. Paint derives everything from the field: its value gives depth, coverage and
 * outline, and its gradient gives the direction the bevel faces. Distances inside Paint are in
 * pixels, so style sizes are first multiplied by the pixels per unit.
 */
#include "art/SceneryBaker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/PictureLibrary.h"
#include "art/SceneryArt.h"

namespace art {

namespace {

// Marks `tone` (grey, 0.5 leaves the colour as it is) on a colour: darker marks darken it, lighter
// ones lighten it towards white, so any colour keeps its texture.
Color Overlay(Color base, float tone) {
    const float t = Clamp01(tone);
    // Tone 0.25 gives half the colour's brightness. Tone 1 goes 0.5 * 1.6 = 0.8 of the way to
    // white, so some colour survives. Both end colours carry the base alpha, which therefore stays
    // the same.
    return t < 0.5f ? Mix(Color{0, 0, 0, base.a}, base, t * 2.0f) : Mix(base, Color{1, 1, 1, base.a}, (t - 0.5f) * 1.6f);
}

struct Light {
    float x, y, z;  // towards the light, picture space (y down)
    float hx, hy, hz;  // half vector between the light and the viewer
    Light() {
        x = -0.45f, y = -0.75f, z = 0.5f;
        float l = std::sqrt(x * x + y * y + z * z);
        x /= l, y /= l, z /= l;
        // The viewer looks straight down the z axis, so adding (0, 0, 1) to the unit light vector
        // and normalizing gives the half vector.
        hx = x, hy = y, hz = z + 1.0f;
        float h = std::sqrt(hx * hx + hy * hy + hz * hz);
        hx /= h, hy /= h, hz /= h;
    }
};

float Pow(float v, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= v;
    return r;
}

}  // namespace

Image SceneryBaker::Paint(const SceneryStyle& style, const Image* texture, int width, int height,
                          const std::vector<float>& field, float ppu, Color color, Color outline, Vec2 pivot) {
    // Written as a negated comparison so that a NaN scale is rejected as well.
    if (width <= 0 || height <= 0 || field.size() != size_t(width) * size_t(height) || !(ppu > 0.0f)) return Image{};
    auto at = [&](int x, int y) {
        // Clamping lets the gradient read neighbours at the picture's border without leaving the
        // field.
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return field[size_t(y) * size_t(width) + size_t(x)];
    };
    float deepest = 0.0f;
    for (float d : field) deepest = std::max(deepest, -d);
    // A rounded kind is shaded as a bar or ball all across; thin pieces are never flatter than
    // their bevel allows.
    const float bevel = std::clamp(std::max(style.bevel * ppu, style.round * deepest), 1.5f, std::max(1.5f, deepest));
    const float outlineW = std::max(1.0f, style.outline * ppu);
    // Texture pixels per picture pixel: a shelf at 100 pixels per unit spreads 128 texels over 120
    // px, about 1.07.
    const float texScale = float(TileRecipe::kSize) / std::max(1.0f, style.tileUnits * ppu);
    const Light light;
    // The highlight a flat face would get, about 0.03. Subtracting it below keeps flat areas at
    // the piece's own colour.
    const float flatSpec = Pow(light.hz, 24);

    Canvas canvas(width, height);
    canvas.PaintAll([&](float fx, float fy) {
        const int x = int(fx), y = int(fy);
        const float d = at(x, y);
        if (d >= 0.5f) return Color{0, 0, 0, 0};
        const float depth = -d;
        // Distance grows outwards, so the gradient points to the nearest edge. Along a centre
        // ridge it can vanish, and a fixed upward direction stands in to avoid dividing by zero.
        float gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
        const float glen = std::sqrt(gx * gx + gy * gy);
        gx = glen > 1e-5f ? gx / glen : 0.0f;
        gy = glen > 1e-5f ? gy / glen : -1.0f;

        Color c = color;
        if (texture && style.marks > 0.0f) {
            const Color t = SampleWrapped(*texture, fx * texScale, fy * texScale);
            c = Overlay(c, 0.5f + (t.r - 0.5f) * style.marks);
        }
        // A little darker towards the bottom of the piece, and a sheen across its upper face.
        const float down = fy / float(height);
        c = Shade(c, style.fall * (0.4f - down));
        if (style.shine > 0.0f) c = Shade(c, style.shine * (1.0f - SmoothStep(0.05f, 0.55f, down)) * SmoothStep(0.0f, bevel, depth));

        // The bevel: the face falls away towards the edge, its normal tilting outwards.
        const float e = Clamp01(depth / bevel);
        const float slope = 2.2f * std::pow(1.0f - e, 1.4f);
        const float nl = 1.0f / std::sqrt(slope * slope + 1.0f);
        const float nx = gx * slope * nl, ny = gy * slope * nl, nz = nl;
        const float diffuse = nx * light.x + ny * light.y + nz * light.z;
        // Relative to a flat face, whose diffuse value equals light.z and so changes nothing. At
        // the very edge the slope is 2.2, giving about +0.29 on a top edge and -0.73 on a bottom
        // one.
        c = Shade(c, 0.75f * (diffuse - light.z));
        const float spec = std::max(0.0f, Pow(std::max(0.0f, nx * light.hx + ny * light.hy + nz * light.hz), 24) - flatSpec);
        c = Shade(c, style.gloss * spec * 1.4f);

        // Mixed in after the lighting, so highlights don't brighten the line. At most 0.9 of it is
        // applied, letting a little of the shaded colour through.
        c = Mix(c, outline, 0.9f * (1.0f - SmoothStep(outlineW - 0.7f, outlineW + 0.7f, depth)));
        // Alpha is set last from the distance and the piece's colour, replacing whatever the
        // mixing above left there.
        c.a = Canvas::Coverage(d, 1.0f) * color.a;
        return c;
    });

    if (style.pivot) {
        // The bolt the piece turns on: a steel cap with a dark ring and a slot.
        const float r = 0.075f * ppu;
        // The bolt is left out where it wouldn't fit: with a 7.5 px radius, its centre must lie
        // more than 9.75 px inside the edge.
        if (at(int(pivot.x), int(pivot.y)) < -1.3f * r) {
            const Color steel = Hex(0xC9D0DA), dark = Hex(0x3A414C);
            // The shadow is shifted down and right, and the cap's bright spot up and left, to
            // agree with the light.
            canvas.Fill(shape::Circle{pivot.x + 0.15f * r, pivot.y + 0.25f * r, r * 1.1f}, WithAlpha(dark, 0.35f), 2.0f);
            canvas.Fill(shape::Circle{pivot.x, pivot.y, r}, dark);
            canvas.Fill(shape::Circle{pivot.x, pivot.y, r * 0.82f},
                        paint::Radial{{pivot.x - 0.35f * r, pivot.y - 0.4f * r}, 1.6f * r, Gradient(Hex(0xFFFFFF), steel)});
            canvas.Fill(shape::Capsule{{pivot.x - 0.5f * r, pivot.y + 0.5f * r}, {pivot.x + 0.5f * r, pivot.y - 0.5f * r}, 0.1f * r + 0.4f},
                        WithAlpha(dark, 0.8f));
        }
    }
    return canvas.ToImage();
}

BakedItem SceneryBaker::Bake(PictureLibrary& library, std::string_view kind, const std::vector<Vec2>& outer,
                             const std::vector<std::vector<Vec2>>& holes, Color color, Color outline,
                             float pixelsPerUnit, int maxSide) {
    BakedItem out;
    const SceneryStyle* style = SceneryArt::Style(kind);
    const ItemLayout layout = ItemBaker::Layout(outer, pixelsPerUnit, maxSide);
    if (!style || !layout.valid) return out;
    // Taken from the layout, not from the requested pixelsPerUnit, so the scale matches the width
    // and height it chose.
    const float ppu = 1.0f / layout.unitsPerPixel;
    const int w = layout.width, h = layout.height;
    auto toPixels = [&](const std::vector<Vec2>& ring) {
        std::vector<Vec2> px;
        px.reserve(ring.size());
        // Local y points up and picture y down, so a point at minY lands on the bottom edge, y =
        // h.
        for (const Vec2& p : ring) px.push_back({(p.x - layout.minX) * ppu, float(h) - (p.y - layout.minY) * ppu});
        return px;
    };
    std::vector<float> field = ItemBaker::DistanceField(toPixels(outer), w, h);
    for (const std::vector<Vec2>& hole : holes) {
        if (hole.size() < 3) continue;
        const std::vector<float> holeField = ItemBaker::DistanceField(toPixels(hole), w, h);
        // Cuts the hole out. A pixel 20 px inside the outline but 3 px inside a hole becomes
        // max(-20, 3) = 3, outside. One 4 px beyond the hole becomes -4, so the bevel and outline
        // follow the hole's rim too.
        for (size_t i = 0; i < field.size(); ++i) field[i] = std::max(field[i], -holeField[i]);
    }
    const Image* texture = library.Find("scenery/" + std::string(kind) + "/texture");
    // The local origin, put through the same mapping as the outline points.
    const Vec2 pivot{(0.0f - layout.minX) * ppu, float(h) - (0.0f - layout.minY) * ppu};
    out.image = Paint(*style, texture, w, h, field, ppu, color, outline, pivot);
    // Scale and minimum corner go out with the image so that local points can be mapped onto it.
    out.unitsPerPixel = layout.unitsPerPixel;
    out.minX = layout.minX;
    out.minY = layout.minY;
    return out;
}

}  // namespace art
