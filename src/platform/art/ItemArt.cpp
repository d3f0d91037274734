/*
 * Turns the table of item kinds into registered picture painters and answers lookups of style and
 * outline by name. For each kind it registers a skin, a flesh and the whole item; the last turns
 * the kind's outline into distances in pixels and hands them to ItemBaker::Paint. Outlines live in
 * a unit square with y up, pictures have y down, so each conversion flips y.
 */
#include "art/ItemArt.h"

#include <cmath>
#include <string>

#include "art/ItemBaker.h"
#include "art/ItemKinds.h"
#include "art/PictureLibrary.h"

namespace art {

namespace {

constexpr float kTwoPi = 6.2831853f;

// The canonical distance for every pixel of a size x size picture, in pixels.
std::vector<float> CanonicalField(const ItemKind& kind, int size) {
    // A traced outline has many points; the baker's polygon field gives the same distances
    // without testing every edge at every pixel.
    if (const auto* polygon = kind.outline.distance.target<shape::Polygon>()) {
        // The point (0, 0.5), top middle of the unit square, lands at (128, 0) in a 256 px
        // picture.
        std::vector<Vec2> px;
        for (const Vec2& p : polygon->points) px.push_back({(p.x + 0.5f) * float(size), (0.5f - p.y) * float(size)});
        return ItemBaker::DistanceField(px, size, size);
    }
    // Other shapes are evaluated at each pixel centre; multiplying by size turns -0.1 into -25.6
    // px at 256.
    std::vector<float> field(size_t(size) * size_t(size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            field[size_t(y) * size_t(size) + size_t(x)] =
                kind.outline((float(x) + 0.5f) / float(size) - 0.5f, 0.5f - (float(y) + 0.5f) / float(size)) *
                float(size);
    return field;
}

}  // namespace

// Built once on first use and not changed afterwards, so the pointers that Style returns into it
// stay valid.
const std::vector<ItemStyle>& ItemArt::Styles() {
    static const std::vector<ItemStyle> styles = [] {
        std::vector<ItemStyle> out;
        for (const ItemKind& k : ItemKinds::All()) out.push_back(k.style);
        return out;
    }();
    return styles;
}

const ItemStyle* ItemArt::Style(std::string_view kind) {
    for (const ItemStyle& s : Styles())
        if (s.kind == kind) return &s;
    return nullptr;
}

float ItemArt::CanonicalDistance(std::string_view kind, float x, float y) {
    const ItemKind* k = ItemKinds::Find(kind);
    // An unknown kind reads as far outside everywhere.
    return k ? k->outline(x, y) : 1e9f;
}

std::vector<Vec2> ItemArt::CanonicalOutline(std::string_view kind, int points) {
    std::vector<Vec2> out;
    const ItemKind* k = ItemKinds::Find(kind);
    if (!k || points < 3) return out;
    const Vec2 c = k->centre;
    for (int i = 0; i < points; ++i) {
        float ang = kTwoPi * float(i) / float(points);
        Vec2 dir{std::cos(ang), std::sin(ang)};
        // Every canonical shape is convex around its centre: bisect along the ray.
        float lo = 0.0f, hi = 1.0f;
        // lo stays on the inside and hi on the outside, so the centre must lie within the shape.
        // After 32 halvings lo is on the outline to float precision.
        for (int it = 0; it < 32; ++it) {
            float mid = 0.5f * (lo + hi);
            Vec2 p = c + dir * mid;
            (k->outline(p.x, p.y) < 0 ? lo : hi) = mid;
        }
        out.push_back(c + dir * lo);
    }
    return out;
}

void ItemArt::Register(PictureLibrary& library) {
    for (const ItemKind& k : ItemKinds::All()) {
        const std::string base = "item/" + std::string(k.style.kind);
        // The painters hold k by reference, so the table entries must stay in place for as long as
        // a painter may run.
        library.Register(base + "/skin", [&k](PictureLibrary&) { return k.skin.Paint(); });
        library.Register(base + "/flesh", [&k](PictureLibrary&) { return k.flesh.Paint(); });
        library.Register(base, [&k](PictureLibrary& lib) {
            constexpr int size = 256;
            const Vec2 c = k.centre;
            // The item counts as 0.9 of the side, 230.4 px, so the style's widths are scaled by
            // 0.96.
            return ItemBaker::Paint(lib, k.style, size, size, CanonicalField(k, size), 0.9f * float(size),
                                    {(c.x + 0.5f) * float(size), (0.5f - c.y) * float(size)});
        });
    }
}

}  // namespace art
