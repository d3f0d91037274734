/*
 * Turns a polygon with holes into triangles and draws it as a fill, a soft fringe and an optional
 * stroke. Changing the outline only marks the mesh dirty; the next Draw or TriangleCount rebuilds
 * the triangles and the cleaned rings in local space. Each Draw then maps those to output pixels
 * and writes them into the render context's batch. Fringe and stroke share one strip builder,
 * which relies on the ring direction that the rebuild sets up.
 */
#include "render/PolygonRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "render/LocalToWorld.h"
#include "render/RenderContext.h"
#include "render/Triangulator.h"

namespace core {

namespace {

SDL_Color ToSdl(const Color& c, float alphaScale = 1) {
    auto b = [](float v) { return Uint8(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a * alphaScale)};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Shoelace sum over each edge from point j to point i, positive for a counter-clockwise ring with
// y up. The unit square (0,0), (1,0), (1,1), (0,1) gives 1, and -1 when listed backwards.
double RingArea(const std::vector<Vec2>& r) {
    double a = 0;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) a += double(r[j].x) * r[i].y - double(r[i].x) * r[j].y;
    return a * 0.5;
}

} // namespace

Affine2 PolygonRenderer::ItemSquareMapping(float size) {
    // A size near zero would make the scale infinite, so 1 is used. With size 2, the local corner
    // (-1, 1) maps to (0, 0), the picture's top left.
    const float s = std::fabs(size) > 1e-6f ? size : 1.0f;
    return {1.0f / s, 0, 0, -1.0f / s, 0.5f, 0.5f};
}

Affine2 PolygonRenderer::RectMapping(Vec2 min, Vec2 size) {
    const float w = std::fabs(size.x) > 1e-6f ? size.x : 1.0f, h = std::fabs(size.y) > 1e-6f ? size.y : 1.0f;
    // With min (2, 3) and size (4, 2), the top left point (2, 5) maps to (0, 0) and the bottom
    // right point (6, 3) to (1, 1).
    return {1.0f / w, 0, 0, -1.0f / h, -min.x / w, 1.0f + min.y / h};
}

// The fields are listed by hand: one added to the class starts at its default in every copy until
// it is named here too.
PolygonRenderer::PolygonRenderer(const PolygonRenderer& other)
    : Behaviour(other), Drawable(other), picture(other.picture), color(other.color), uvTransform(other.uvTransform),
      edgeSoftness(other.edgeSoftness), outlineWidth(other.outlineWidth), outlineColor(other.outlineColor),
      shape(other.shape) {}

// The translation is on the right, so it acts first and turns a new local point back into the old
// one. With delta (1, 0), old point (3, 0) is now (2, 0); adding delta gives (3, 0) again and so
// the same texture coordinate.
void PolygonRenderer::ShiftLocalOrigin(Vec2 delta) { uvTransform = uvTransform * Affine2::Translation(delta); }

void PolygonRenderer::SetOutline(geom::Polygon outline) {
    shape = std::move(outline);
    dirty = true;
}

int PolygonRenderer::TriangleCount() {
    if (dirty) Rebuild();
    return int(indices.size() / 3);
}

void PolygonRenderer::Rebuild() {
    // Cleared before the work, so an outline that cannot be triangulated is not retried on every
    // frame. It stays empty until SetOutline is called.
    dirty = false;
    points.clear();
    indices.clear();
    rings.clear();
    if (!Triangulator::Triangulate(shape, points, indices)) return;
    // Rings for the edge fringe: outer counter-clockwise, holes clockwise, so the filled side
    // is always on the left of the ring's direction.
    auto addRing = [&](const geom::Ring& src, bool hole) {
        std::vector<Vec2> r;
        r.reserve(src.size());
        for (const geom::Vec2& v : src) {
            // Points that are not finite, repeats of the previous point and a closing copy of the
            // first are dropped, since an edge of no length has no normal for the strips.
            if (!std::isfinite(v.x) || !std::isfinite(v.y)) continue;
            if (!r.empty() && r.back().x == v.x && r.back().y == v.y) continue;
            r.push_back({v.x, v.y});
        }
        while (r.size() > 1 && r.front() == r.back()) r.pop_back();
        if (r.size() < 3) return;
        const double a = RingArea(r);
        if (a == 0) return;
        // An outer ring needs a positive area and a hole a negative one. An outer ring with area
        // -1 is reversed; a hole with area -1 is kept as it is.
        if ((a < 0) != hole) std::reverse(r.begin(), r.end());
        rings.push_back(std::move(r));
    };
    addRing(shape.outer, false);
    for (const geom::Ring& h : shape.holes) addRing(h, true);
}

void PolygonRenderer::Draw(RenderContext& context) {
    if (dirty) Rebuild();
    if (indices.empty() || color.a <= 0) return;
    const Texture* texture = picture.IsEmpty() ? nullptr : context.TextureOf(picture);
    const Affine2 toPixel = context.WorldToPixel() * LocalToWorld(*gameObject());
    const float det = toPixel.Determinant();
    // A map that flattens the object to a line or a point has no inverse, and the strips need one.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return;
    const SDL_Color tint = ToSdl(color);

    // Fill.
    {
        // Blending can be skipped only if neither the tint nor the picture lets anything show
        // through.
        const BlendMode fill = tint.a == 255 && (!texture || texture->opaque) ? BlendMode::None : BlendMode::Alpha;
        auto r = context.Reserve(texture, fill, int(points.size()), int(indices.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            const Vec2 p = toPixel.Apply(points[i]);
            const Vec2 uv = uvTransform.Apply(points[i]);
            r.vertices[i].position = {p.x, p.y};
            r.vertices[i].color = tint;
            r.vertices[i].tex_coord = {Clamp01(uv.x), Clamp01(uv.y)};
        }
        for (size_t i = 0; i < indices.size(); ++i) r.indices[i] = r.baseIndex + indices[i];
    }

    const float strokePixels = outlineWidth * context.PixelsPerWorldUnit();
    if (edgeSoftness <= 0 && (strokePixels <= 0 || outlineColor.a <= 0)) return;

    // Outward miter normals of every ring in pixel space. A mirroring map (the screen's y
    // points down) turns the filled side from left to right.
    const float side = det > 0 ? 1.0f : -1.0f;
    // Strip vertices are computed in pixels, then taken back to local space to find their texture
    // coordinates, so the picture carries on smoothly across the edge.
    const Affine2 toLocal = toPixel.Inverse();
    auto strip = [&](const Texture* tex, float inner, float outer, SDL_Color innerColour, SDL_Color outerColour) {
        for (const auto& ring : rings) {
            const size_t n = ring.size();
            scratch.resize(n);
            normals.resize(n);
            for (size_t i = 0; i < n; ++i) scratch[i] = toPixel.Apply(ring[i]);
            for (size_t i = 0; i < n; ++i) {
                const Vec2 a = scratch[(i + n - 1) % n], b = scratch[i], c = scratch[(i + 1) % n];
                auto edgeNormal = [&](Vec2 from, Vec2 to) {
                    Vec2 e = to - from;
                    const float len = e.Length();
                    if (len < 1e-6f) return Vec2{};
                    return Vec2{e.y / len * side, -e.x / len * side};
                };
                const Vec2 n0 = edgeNormal(a, b), n1 = edgeNormal(b, c);
                Vec2 m = n0 + n1;
                const float ml = m.Length();
                // The two normals cancel where the ring doubles back on itself. There is no mitre
                // direction then, so the next edge's normal serves.
                if (ml < 1e-4f) {
                    normals[i] = n1;
                    continue;
                }
                m = m / ml;
                // Miter length, limited so that sharp tips do not spike out.
                const float cosHalf = std::max(Vec2::Dot(m, n1), 0.5f);
                normals[i] = m / cosHalf;
            }
            // Each ring point gives an inner and an outer vertex, and each edge two triangles
            // between them, hence 2n vertices and 6n indices. The last edge wraps round to point
            // 0.
            auto r = context.Reserve(tex, BlendMode::Alpha, int(n * 2), int(n * 6));
            for (size_t i = 0; i < n; ++i) {
                const Vec2 pi = scratch[i] + normals[i] * inner;
                const Vec2 po = scratch[i] + normals[i] * outer;
                SDL_Vertex& vi = r.vertices[2 * i];
                SDL_Vertex& vo = r.vertices[2 * i + 1];
                vi.position = {pi.x, pi.y};
                vo.position = {po.x, po.y};
                vi.color = innerColour;
                vo.color = outerColour;
                const Vec2 ui = uvTransform.Apply(toLocal.Apply(pi)), uo = uvTransform.Apply(toLocal.Apply(po));
                vi.tex_coord = {Clamp01(ui.x), Clamp01(ui.y)};
                vo.tex_coord = {Clamp01(uo.x), Clamp01(uo.y)};
                const int j = int((i + 1) % n);
                const int i0 = r.baseIndex + int(2 * i), o0 = i0 + 1;
                const int i1 = r.baseIndex + 2 * j, o1 = i1 + 1;
                int* q = r.indices + 6 * i;
                q[0] = i0; q[1] = o0; q[2] = o1;
                q[3] = i0; q[4] = o1; q[5] = i1;
            }
        }
    };
    // Fades from the tint on the edge to zero alpha `edgeSoftness` pixels outside it. The colour
    // stays the same across the fade.
    if (edgeSoftness > 0) strip(texture, 0, edgeSoftness, tint, ToSdl(color, 0));
    if (strokePixels > 0 && outlineColor.a > 0) {
        const SDL_Color c = ToSdl(outlineColor);
        // Half the width lies on each side of the edge: 0.1 units at 50 pixels per unit is 5
        // pixels, from -2.5 to 2.5. It comes last, so it covers the fringe.
        strip(nullptr, -strokePixels * 0.5f, strokePixels * 0.5f, c, c);
    }
}

} // namespace core
