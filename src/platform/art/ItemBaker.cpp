/*
 * Paints an item's picture from a signed distance field, negative inside the outline. For each
 * pixel the depth below the outline picks rim, pith or flesh, and the slope of the field tells
 * which way the nearest edge faces the light. Bake runs the whole chain for a given outline:
 * Layout fixes scale and mapping, DistanceField measures the pixels, and Paint colours them. Paint
 * also accepts a field made elsewhere, as ItemArt does, and fetches the kind's skin and flesh
 * textures from the library by name.
 */
#include "art/ItemBaker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/Canvas.h"
#include "art/ItemArt.h"
#include "art/Noise.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

// The flesh at offset (rx, ry) from the item's centre with the kind's centre pattern on it;
// `inDepth` is how far inside the rim and pith the pixel lies.
Color PaintCentre(const CentrePattern& p, Color inner, float rx, float ry, float itemSize, float k, float inDepth) {
    // Wedges, heart and seeds are mixed on in this order, so the heart covers the point where the
    // membranes meet and the seeds lie over both.
    constexpr float kTwoPi = 6.2831853f;
    const float r = std::sqrt(rx * rx + ry * ry);
    const float turn = std::atan2(ry, rx) / kTwoPi + 0.5f;  // 0..1 around the centre
    const float coreR = p.core * itemSize;
    if (p.segments > 0) {
        float seg = turn * float(p.segments);
        float f = seg - std::floor(seg);
        // Distance to the nearer wall along the arc, in pixels: with 10 wedges and r = 50 the
        // middle of a wedge is 0.5 * 0.628 * 50 = 15.7 px away.
        float arc = std::min(f, 1.0f - f) * (kTwoPi / float(p.segments)) * r;
        // Half the wall's width; the fixed 0.9 px keeps walls visible in small pictures.
        float memW = 0.9f + p.membrane * k;
        if (p.chamberRound > 0.0f) {
            // Chambers: the room between two walls, the pith and the heart, its corners
            // rounded (distances positive outside the chamber).
            const float round = p.chamberRound * k;
            // Equals the plain maximum unless both distances are within round of zero. With round
            // 5, (-2, -20) gives -2, but (-2, -2) gives about -0.76, which cuts the corner off in
            // an arc.
            auto roundedMax = [round](float a, float b) {
                float qa = std::max(a + round, 0.0f), qb = std::max(b + round, 0.0f);
                return std::sqrt(qa * qa + qb * qb) + std::min(std::max(a + round, b + round), 0.0f) - round;
            };
            float d = roundedMax(roundedMax(memW - arc, -inDepth), coreR - r);
            float room = Clamp01(0.5f - d);
            inner = Shade(inner, -p.segmentShade * (1.0f - SmoothStep(0.0f, 7.0f * k, -d)));
            // room is 1 inside a chamber and 0 outside, so the membrane colour fills the walls and
            // everything else around the chambers.
            inner = Mix(p.membraneColor, inner, room);
        } else {
            // Membranes are absent below 0.8 of the heart's radius and full from twice that radius
            // on, so they do not crowd together around it.
            float fade = coreR > 0.0f ? SmoothStep(0.8f * coreR, 2.0f * coreR, r) : 1.0f;
            float memb = Clamp01(memW - arc + 0.5f) * fade;
            inner = Shade(inner, -p.segmentShade * (1.0f - SmoothStep(0.0f, 7.0f * k, arc)));
            inner = Mix(inner, p.membraneColor, memb * p.membraneOpacity);
        }
    }
    if (coreR > 0.0f) {
        // At least one pixel, which also keeps the division below valid. With radius 20 and
        // softness 4 the heart is solid up to 18, half mixed at 20 and gone at 22.
        float soft = std::max(1.0f, p.coreSoftness * k);
        Color core = p.coreColor;
        if (p.coreGloss > 0.0f) {
            // A polished ball: darker towards its edge, a soft glint towards the light.
            float t = std::min(r / coreR, 1.0f);
            core = Shade(core, -0.35f * t * t * t);
            // Centres the glint up and to the left of the heart's middle, as y grows downwards
            // here.
            float gx = rx / coreR + 0.38f, gy = ry / coreR + 0.42f;
            core = Shade(core, p.coreGloss * std::exp(-(gx * gx + gy * gy) / 0.06f));
        }
        inner = Mix(inner, core, Clamp01((coreR - r) / soft + 0.5f));
    }
    if (p.seeds > 0) {
        // The nearest seed slot around the ring, each seed nudged in and out and sideways a
        // little so the ring does not look stamped.
        float slot = turn * float(p.seeds);
        float i = std::round(slot);
        // The slot number runs from 0 to seeds inclusive; the remainder makes both sides of the
        // angle's seam share seed 0 and its nudges.
        int index = int(i) % p.seeds;
        float side = Noise::Hash(index, 1, 977) - 0.5f, out = Noise::Hash(index, 2, 977) - 0.5f;
        float len = p.seedLength * k, wid = p.seedWidth * k;
        float ring = p.seedRing * itemSize + out * len * 1.2f;
        float along = r - ring;
        float across = (slot - i - side * 0.3f) * (kTwoPi / float(p.seeds)) * r;
        // e is 1 on the edge of the seed's ellipse. Scaling by the shorter half size gives only an
        // approximate distance: with half sizes 8 and 4, a point 12 px along the length yields 2
        // instead of 4, good enough for a soft edge.
        float e = std::sqrt(along * along / (len * len) + across * across / (wid * wid));
        float d = (e - 1.0f) * std::min(len, wid);
        float cov = Clamp01(0.5f - d);
        if (cov > 0.0f) {
            // Darker at the tip that points outwards.
            Color seed = Shade(p.seedColor, -0.25f * Clamp01(along / std::max(len, 1e-3f)));
            inner = Mix(inner, seed, cov);
        }
    }
    return inner;
}

}  // namespace

Image ItemBaker::Paint(PictureLibrary& library, const ItemStyle& style, int width, int height,
                       const std::vector<float>& dist, float itemSize, Vec2 centre) {
    const std::string base = "item/" + std::string(style.kind);
    const Image* skin = library.Find(base + "/skin");
    // Either texture may be null; the style's main and second colours then take their place.
    const Image* flesh = library.Find(base + "/flesh");

    // The field must hold one value per pixel, row by row; otherwise the result is an empty image.
    if (dist.size() != size_t(width) * size_t(height)) return Image{};
    // Clamped reads let the slope below be taken at the picture's border too.
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        return dist[size_t(y) * size_t(width) + size_t(x)];
    };

    // Scales the style's widths, given for a 240 px item: 0.5 at 120 px, and no less than 0.25
    // from 60 px down.
    const float k = std::max(0.25f, itemSize / 240.0f);
    // 128 texels span 0.42 of the item, so the texture's grain grows with the item: about 1.27
    // texels per pixel at 240 px.
    const float texScale = 128.0f / (0.42f * std::max(itemSize, 16.0f));
    const float pithW = style.pith * k;
    const float outlineW = std::max(1.2f, 2.0f * k);
    const Vec2 light{-0.55f, -0.83f};  // towards the light: upper left
    const CentrePattern& pattern = style.centre;
    const bool radial = pattern.segments > 0 || pattern.core > 0.0f || pattern.seeds > 0;

    Canvas canvas(width, height);
    canvas.PaintAll([&](float fx, float fy) {
        int x = int(fx), y = int(fy);
        float d = at(x, y);
        if (d >= 0.5f) return Color{0, 0, 0, 0};
        // Distance grows outwards, so n points out of the item. Where the field is flat n has no
        // direction and falls back to straight up.
        float gx = at(x + 1, y) - at(x - 1, y), gy = at(x, y + 1) - at(x, y - 1);
        float glen = std::sqrt(gx * gx + gy * gy);
        Vec2 n = glen > 1e-5f ? Vec2{gx / glen, gy / glen} : Vec2{0, -1};
        float depth = -d;
        // Upward-facing rims can carry extra (icing), hanging down in rounded drips.
        float top = SmoothStep(0.2f, 0.8f, -n.y);
        float rimW = style.rim * k;
        if (style.topExtra > 0.0f && top > 0.0f) {
            // The two sines keep wave within 0..1, and cubing it leaves mostly short icing with a
            // few long drips. On a fully upward edge the extra ranges from 0.45 to 1 times
            // topExtra.
            float wave = 0.5f + 0.35f * std::sin(fx / (6.5f * k)) + 0.15f * std::sin(fx / (2.7f * k) + 1.3f);
            rimW += style.topExtra * k * top * (0.45f + 0.55f * wave * wave * wave);
        }

        // Rim: the textured peel with a bevel lit from the upper left.
        Color rim = style.main;
        // The blend into the flesh ends 0.7 px past the rim, so deeper pixels do not need the
        // rim's colour.
        if (depth < rimW + 1.0f) {
            rim = skin ? SampleWrapped(*skin, fx * texScale, fy * texScale) : style.main;
            float lit = Dot(n, light);
            // 1 at the outline, falling to 0 at the rim's inner edge.
            float edgeT = Clamp01(1.0f - depth / std::max(rimW, 1.0f));
            rim = Shade(rim, 0.22f * lit * edgeT);
            float l2 = std::max(lit, 0.0f) * std::max(lit, 0.0f);
            // The sixth power keeps the highlight to edges facing the light, and the two steps
            // fade it out at both sides of the rim; it is full at edgeT 0.7.
            float spec = l2 * l2 * l2 * SmoothStep(0.15f, 0.7f, edgeT) *
                         SmoothStep(0.0f, 0.3f, 1.0f - edgeT);
            rim = Shade(rim, 0.45f * spec);
            rim = Shade(rim, -0.18f * (1.0f - edgeT) * (1.0f - edgeT));
        }
        // The blend into the flesh starts 0.7 px before the rim's end, so pixels above this depth
        // can skip all the flesh work.
        if (depth < rimW - 1.0f) {
            Color c = Mix(rim, style.outline, 0.85f * (1.0f - SmoothStep(outlineW - 0.8f, outlineW + 0.8f, depth)));
            c.a = Canvas::Coverage(d, 1.0f);
            return c;
        }

        // Inside: flesh, darkened where it meets the rim, with the kind's own pattern.
        float inDepth = depth - rimW - pithW;
        Color inner = flesh ? SampleWrapped(*flesh, fx * texScale, fy * texScale) : style.second;
        if (style.deepLight > 0.0f)
            inner = Shade(inner, style.deepLight * SmoothStep(0.0f, 0.25f * itemSize, inDepth));
        if (radial) inner = PaintCentre(pattern, inner, fx - centre.x, fy - centre.y, itemSize, k, inDepth);
        if (style.gloss > 0.0f) {
            // A wet streak just inside the lit rim.
            float band = SmoothStep(2.0f * k, 5.0f * k, inDepth) * (1.0f - SmoothStep(8.0f * k, 13.0f * k, inDepth));
            inner = Shade(inner, style.gloss * band * SmoothStep(0.35f, 0.9f, Dot(n, light)));
        }
        const float aoScale = 4.0f * k + 1.0f;
        // The shade is 0.2 at the flesh's border and fades with depth. Past six scales less than
        // 0.0005 remains, so the exponential is skipped.
        if (inDepth < 6.0f * aoScale) inner = Shade(inner, -0.2f * std::exp(-std::max(inDepth, 0.0f) / aoScale));
        // Mixed in after the flesh's shading, so the pith keeps its own colours. The test also
        // guards the division by pithW.
        if (pithW > 0.0f) {
            Color pith = Mix(style.pithOuter, style.pithInner, Clamp01((depth - rimW) / pithW));
            inner = Mix(pith, inner, SmoothStep(-0.7f, 0.7f, inDepth));
        }

        Color c = Mix(rim, inner, SmoothStep(rimW - 0.7f, rimW + 0.7f, depth));
        // Repeated here because a rim thinner than the outline, or none at all, leaves part of the
        // outline band to this path.
        c = Mix(c, style.outline, 0.85f * (1.0f - SmoothStep(outlineW - 0.8f, outlineW + 0.8f, depth)));
        // Set last, since the mixes above also blended alpha.
        c.a = Canvas::Coverage(d, 1.0f);
        return c;
    });
    return canvas.ToImage();
}

ItemLayout ItemBaker::Layout(const std::vector<Vec2>& outline, float pixelsPerUnit, int maxSide) {
    ItemLayout out;
    // The negated comparison also rejects a NaN scale. Each early return leaves before valid is
    // set.
    if (outline.size() < 3 || !(pixelsPerUnit > 0.0f) || maxSide < 8) return out;
    float minX = outline[0].x, maxX = minX, minY = outline[0].y, maxY = minY;
    double area2 = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2& p = outline[i];
        const Vec2& q = outline[(i + 1) % outline.size()];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        // Shoelace sum, twice the signed area; a result near zero means the outline has collapsed
        // to a line.
        area2 += double(p.x) * q.y - double(q.x) * p.y;
    }
    const float w = maxX - minX, h = maxY - minY;
    if (!(w > 0.0f) || !(h > 0.0f) || std::fabs(area2) <= 1e-12) return out;
    const int margin = 2;
    // Lowers the scale if the longer side would not fit. An outline of 2 x 1 units at 200 px per
    // unit with maxSide 256 gets 252 / 2 = 126, a picture of 256 x 130.
    const float ppu = std::min(pixelsPerUnit, float(maxSide - 2 * margin) / std::max(w, h));
    out.width = std::max(1, int(std::ceil(w * ppu))) + 2 * margin;
    out.height = std::max(1, int(std::ceil(h * ppu))) + 2 * margin;
    out.unitsPerPixel = 1.0f / ppu;
    out.minX = minX - float(margin) / ppu;
    // minY is the picture's lower edge, y up. It is measured from the top, so the top margin is
    // exact and the slack from rounding up the height falls at the bottom.
    out.minY = maxY + float(margin) / ppu - float(out.height) / ppu;
    out.valid = true;
    return out;
}

BakedItem ItemBaker::Bake(PictureLibrary& library, std::string_view kind,
                          const std::vector<Vec2>& outline, float pixelsPerUnit, int maxSide) {
    BakedItem out;
    const ItemStyle* style = ItemArt::Style(kind);
    const ItemLayout layout = Layout(outline, pixelsPerUnit, maxSide);
    // An unknown kind or an unusable outline returns the default item, with nothing painted.
    if (!style || !layout.valid) return out;
    const float ppu = 1.0f / layout.unitsPerPixel;
    const int pw = layout.width, ph = layout.height;
    std::vector<Vec2> px;
    px.reserve(outline.size());
    Vec2 centroid{0, 0};
    double area2 = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const Vec2& p = outline[i];
        const Vec2& n = outline[(i + 1) % outline.size()];
        area2 += double(p.x) * n.y - double(n.x) * p.y;
        // Inverse of the layout's mapping, with y flipped: the outline's highest point lands on y
        // = 2, just below the margin.
        Vec2 q{(p.x - layout.minX) * ppu, float(ph) - (p.y - layout.minY) * ppu};
        px.push_back(q);
        centroid = centroid + q;
    }
    // The mean of the outline's points, not of its area; the centre pattern is placed here.
    centroid = centroid * (1.0f / float(px.size()));
    // px is moved from here, so the points are read from polygon afterwards.
    shape::Polygon polygon(std::move(px));
    // The diameter of a circle of equal area, 1.128 being about 2 / sqrt(pi): one square unit at
    // 100 px per unit counts as 112.8 px. The absolute value makes the winding irrelevant.
    float itemSize = 1.128f * float(std::sqrt(std::fabs(area2) * 0.5)) * ppu;

    out.image = Paint(library, *style, pw, ph, DistanceField(polygon.points, pw, ph), itemSize, centroid);
    out.unitsPerPixel = layout.unitsPerPixel;
    out.minX = layout.minX;
    out.minY = layout.minY;
    return out;
}

std::vector<float> ItemBaker::DistanceField(const std::vector<Vec2>& pts, int width, int height) {
    // Pixels start far outside, which is also the answer for fewer than three points.
    std::vector<float> field(size_t(std::max(width, 0)) * size_t(std::max(height, 0)), 1e9f);
    const size_t n = pts.size();
    if (n < 3 || width <= 0 || height <= 0) return field;
    shape::Polygon polygon(pts);
    auto segDist2 = [&](size_t i, float x, float y) {
        Vec2 a = pts[i], e = pts[(i + 1) % n] - a, w{x - a.x, y - a.y};
        float len2 = Dot(e, e);
        // Clamping keeps the nearest point on the edge itself; an edge of zero length, from a
        // repeated point, is measured as a point.
        float h = len2 > 0 ? std::clamp(Dot(w, e) / len2, 0.0f, 1.0f) : 0.0f;
        Vec2 b = w - e * h;
        return Dot(b, b);
    };
    constexpr int kBlock = 8;
    // Just over half the diagonal of a full block, 5.657 px, so no pixel centre lies farther from
    // the block's centre.
    const float radius = float(kBlock) * 0.7072f;
    std::vector<size_t> near;
    for (int by = 0; by < height; by += kBlock)
        for (int bx = 0; bx < width; bx += kBlock) {
            int ex = std::min(bx + kBlock, width), ey = std::min(by + kBlock, height);
            float cx = float(bx + ex) * 0.5f, cy = float(by + ey) * 0.5f;
            float dc = polygon(cx, cy);
            // Only edges within |dc| + 2 * radius of the block centre can be nearest to any
            // pixel of the block; the sign is the centre's unless the outline crosses it.
            float limit = std::fabs(dc) + 2.0f * radius;
            near.clear();
            // A pixel's nearest edge is at most |dc| + radius from it, and the pixel at most
            // radius from the centre. For dc = 10 edges beyond about 21.3 px are skipped.
            for (size_t i = 0; i < n; ++i)
                if (segDist2(i, cx, cy) <= limit * limit) near.push_back(i);
            bool uniformSign = std::fabs(dc) > radius;
            for (int y = by; y < ey; ++y)
                for (int x = bx; x < ex; ++x) {
                    float px = float(x) + 0.5f, py = float(y) + 0.5f;
                    float best = 1e30f;
                    for (size_t i : near) best = std::min(best, segDist2(i, px, py));
                    float d = std::sqrt(best);
                    // Blocks well away from the outline reuse the centre's sign; only those near
                    // it pay for the full polygon test at each pixel.
                    bool inside = uniformSign ? dc < 0 : polygon(px, py) < 0;
                    field[size_t(y) * size_t(width) + size_t(x)] = inside ? -d : d;
                }
        }
    return field;
}

}  // namespace art
