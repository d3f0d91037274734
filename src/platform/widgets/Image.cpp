/*
 * Draws a picture into a UI rectangle, whole, nine-sliced or partly filled. DrawUi picks the path:
 * a radial fill goes to DrawRadial, which emits a triangle fan, and everything else goes through
 * BuildQuads, which lays out quads in the rectangle's own space and clips them for linear fills.
 * Both paths then transform points to pixels with the same matrix, so rotation and scale apply at
 * the end. The fill amount is kept within 0 to 1 by SetFillAmount.
 */
#include "widgets/Image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/RenderContext.h"
#include "widgets/RectTransform.h"

namespace core {

namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Cuts a quad to the part with x (or y) on one side of a line, keeping the texture mapping.
bool ClipQuad(Vec2& min, Vec2& max, Vec2& uvMin, Vec2& uvMax, int axis, float limit, bool keepBelow) {
    // References let one body serve both axes. For a quad from 0 to 100 with texture range 0 to 1,
    // keeping below 25 leaves 0 to 25 and 0 to 0.25. A false result means nothing is left to draw.
    float& lo = axis == 0 ? min.x : min.y;
    float& hi = axis == 0 ? max.x : max.y;
    float& ulo = axis == 0 ? uvMin.x : uvMin.y;
    float& uhi = axis == 0 ? uvMax.x : uvMax.y;
    const float span = hi - lo;
    if (span <= 0) return false;
    if (keepBelow) {
        if (limit <= lo) return false;
        if (limit < hi) {
            uhi = ulo + (uhi - ulo) * (limit - lo) / span;
            hi = limit;
        }
    } else {
        if (limit >= hi) return false;
        if (limit > lo) {
            // The texture edge must be moved before `lo`, because its share is measured from the
            // old `lo`.
            ulo = ulo + (uhi - ulo) * (limit - lo) / span;
            lo = limit;
        }
    }
    return true;
}

} // namespace

void Image::SetFillAmount(float amount) {
    // NaN compares false with both bounds, so clamp would let it through.
    if (std::isnan(amount)) amount = 0;
    fill = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (picture.IsEmpty()) return;
    // One picture pixel becomes one design unit. sizeDelta is added to the anchor span, so this is
    // the final size only when the anchors coincide.
    if (RectTransform* r = RectTransform::Of(gameObject())) r->sizeDelta = {float(picture.width()), float(picture.height())};
}

void Image::BuildQuads(const UiRect& rect, std::vector<Quad>& out) const {
    out.clear();
    Vec2 min = rect.min, max = rect.max;
    const float w = max.x - min.x, h = max.y - min.y;
    if (w <= 0 || h <= 0) return;
    const art::NineSlice n = picture.insets();
    // A filled picture with insets is sliced first and clipped afterwards, so its borders keep
    // their shape as it fills.
    const bool sliced = (type == Type::Sliced || type == Type::Filled) && n.IsSet();
    if (sliced) {
        const float pw = float(picture.width()), ph = float(picture.height());
        float l = float(n.left), r = float(n.right), t = float(n.top), b = float(n.bottom);
        // Borders never overlap: a rectangle smaller than its borders shrinks them evenly.
        if (l + r > w) { const float k = w / (l + r); l *= k; r *= k; }
        // Same rule for height: borders of 20 and 20 in a height of 30 give k = 0.75 and become 15
        // each, leaving no middle row.
        if (t + b > h) { const float k = h / (t + b); t *= k; b *= k; }
        const float xs[4] = {min.x, min.x + l, max.x - r, max.x};
        const float ys[4] = {min.y, min.y + t, max.y - b, max.y};
        // Texture positions use the original insets, so a shrunken border still shows its whole
        // artwork, only smaller.
        const float us[4] = {0, float(n.left) / pw, 1 - float(n.right) / pw, 1};
        const float vs[4] = {0, float(n.top) / ph, 1 - float(n.bottom) / ph, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Drops cells with no visible area, such as the middle once the borders have used
                // up the space.
                if (xs[i + 1] - xs[i] <= 0.001f || ys[j + 1] - ys[j] <= 0.001f) continue;
                out.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}});
            }
    } else {
        if (preserveAspect && picture.width() > 0 && picture.height() > 0) {
            const float pa = float(picture.width()) / float(picture.height());
            // A rectangle wider than the picture gets side margins: a square picture in 200 x 100
            // is drawn 100 wide, starting 50 in. Otherwise the margins go above and below.
            if (w / h > pa) {
                const float nw = h * pa;
                min.x += (w - nw) * 0.5f;
                max.x = min.x + nw;
            } else {
                const float nh = w / pa;
                min.y += (h - nh) * 0.5f;
                max.y = min.y + nh;
            }
        }
        out.push_back({min, max, {0, 0}, {1, 1}});
    }

    if (type != Type::Filled || fillMethod == FillMethod::Radial360) return;
    // Linear fills: keep the part of every quad on the filled side.
    Vec2 fmin = out.empty() ? min : out.front().min, fmax = fmin;
    // The fill is measured over the quads actually laid out, so a picture with margins fills
    // across its own extent and not the whole rectangle.
    for (const Quad& q : out) {
        fmin = {std::min(fmin.x, q.min.x), std::min(fmin.y, q.min.y)};
        fmax = {std::max(fmax.x, q.max.x), std::max(fmax.y, q.max.y)};
    }
    const bool horizontal = fillMethod == FillMethod::Horizontal;
    const int axis = horizontal ? 0 : 1;
    const float lo = horizontal ? fmin.x : fmin.y, hi = horizontal ? fmax.x : fmax.y;
    // Vertical fills grow from the bottom unless the origin is the top (y points down).
    const bool fromLow = horizontal ? fillOrigin != FillOrigin::Right : fillOrigin == FillOrigin::Top;
    // Filling from the bottom with y from 0 to 100 and a fill of 0.25 gives a limit of 75, and the
    // part from 75 to 100 is kept.
    const float limit = fromLow ? lo + (hi - lo) * fill : hi - (hi - lo) * fill;
    std::vector<Quad> kept;
    for (Quad q : out)
        if (ClipQuad(q.min, q.max, q.uvMin, q.uvMax, axis, limit, fromLow)) kept.push_back(q);
    out.swap(kept);
}

void Image::DrawRadial(RenderContext& context, const UiRect& rect, Vec2 min, Vec2 max, Color tint) {
    const Texture* texture = context.TextureOf(picture);
    // A zero fill must stop here, since the angles below are divided by the sweep.
    if (!texture || fill <= 0) return;
    // Angles in the unit square around the centre, y down: growing angles turn clockwise.
    float start = 0;
    switch (fillOrigin) {
    case FillOrigin::Right: start = 0; break;
    case FillOrigin::Bottom: start = 90; break;
    case FillOrigin::Left: start = 180; break;
    case FillOrigin::Top: start = 270; break;
    }
    const float sweep = 360.0f * fill * (fillClockwise ? 1.0f : -1.0f);
    // From the top, clockwise, with a fill of 0.5, the sweep is 180 and the list becomes 270, 315,
    // 405, 450: three triangles passing two corners.
    std::vector<float> angles{start};
    // Every square corner passed on the way keeps the fan on the rectangle's edge.
    for (int k = -8; k <= 8; ++k) {
        const float corner = 45.0f + 90.0f * float(k);
        // Dividing by the signed sweep gives progress from 0 to 1 in either direction, so the same
        // test and sort order serve both.
        const float rel = (corner - start) / sweep;
        if (rel > 0 && rel < 1) angles.push_back(corner);
    }
    std::sort(angles.begin() + 1, angles.end(), [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    angles.push_back(start + sweep);

    const Affine2 m = context.DesignToPixel() * rect.toCanvas;
    const Vec2 centre = (min + max) * 0.5f, half = (max - min) * 0.5f;
    auto edgePoint = [&](float degrees, Vec2& local, Vec2& uv) {
        const float r = degrees * kDeg2Rad;
        Vec2 d{std::cos(r), std::sin(r)};
        // The larger component of a unit vector is at least about 0.707, so this never divides by
        // zero; at 45 degrees the result is exactly the corner.
        const float k = std::max(std::fabs(d.x), std::fabs(d.y));
        d = d / k; // onto the square's edge
        local = {centre.x + d.x * half.x, centre.y + d.y * half.y};
        uv = {(d.x + 1) * 0.5f, (d.y + 1) * 0.5f};
    };
    const int segments = int(angles.size()) - 1;
    // One centre, `segments` + 1 edge points and three indices per triangle.
    auto r = context.Reserve(texture, BlendMode::Alpha, segments + 2, segments * 3);
    auto byte = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const SDL_Color c{byte(tint.r), byte(tint.g), byte(tint.b), byte(tint.a)};
    const Vec2 pc = m.Apply(centre);
    r.vertices[0] = {{pc.x, pc.y}, c, {0.5f, 0.5f}};
    for (int i = 0; i <= segments; ++i) {
        Vec2 local, uv;
        edgePoint(angles[size_t(i)], local, uv);
        const Vec2 p = m.Apply(local);
        r.vertices[i + 1] = {{p.x, p.y}, c, {uv.x, uv.y}};
    }
    for (int i = 0; i < segments; ++i) {
        // Indices are offset by baseIndex, which is where the reserved vertices begin.
        r.indices[3 * i] = r.baseIndex;
        r.indices[3 * i + 1] = r.baseIndex + i + 1;
        r.indices[3 * i + 2] = r.baseIndex + i + 2;
    }
}

void Image::DrawUi(RenderContext& context, const UiRect& rect) {
    const Color tint = Multiply(color, rect.tint);
    if (picture.IsEmpty() || tint.a <= 0) return;
    if (type == Type::Filled && fill <= 0) return;
    if (type == Type::Filled && fillMethod == FillMethod::Radial360) {
        Vec2 min = rect.min, max = rect.max;
        // The same fit as in BuildQuads, repeated because the radial path does not go through it.
        if (preserveAspect && picture.height() > 0) {
            const float w = max.x - min.x, h = max.y - min.y, pa = float(picture.width()) / float(picture.height());
            if (w / h > pa) { min.x += (w - h * pa) * 0.5f; max.x = min.x + h * pa; }
            else { min.y += (h - w / pa) * 0.5f; max.y = min.y + w / pa; }
        }
        DrawRadial(context, rect, min, max, tint);
        return;
    }
    const Texture* texture = context.TextureOf(picture);
    if (!texture) return;
    BuildQuads(rect, quads);
    const Affine2 m = context.DesignToPixel() * rect.toCanvas;
    for (const Quad& q : quads) {
        // The corners are transformed one by one, so a rotated rectangle gives a rotated quad;
        // their order runs around the quad, starting at `min`.
        const Vec2 corners[4] = {m.Apply(q.min), m.Apply({q.max.x, q.min.y}), m.Apply(q.max), m.Apply({q.min.x, q.max.y})};
        context.DrawQuadPixels(texture, corners, q.uvMin, q.uvMax, tint);
    }
}

} // namespace core
