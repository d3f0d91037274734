/*
 * Picks the picture for an outline together with the mapping that lays it onto local space. A
 * canonical item takes its library picture directly; other items and scenery share one cache,
 * where a hit returns the stored look and a miss stores a look whose picture is painted later. The
 * layout is computed at once because the mapping needs it, so the later painting has to use the
 * same outer ring, resolution and side limit, or picture and mapping would no longer agree.
 */
#include "levels/ItemPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/ItemArt.h"
#include "art/ItemBaker.h"
#include "art/PictureLibrary.h"
#include "art/SceneryArt.h"
#include "art/SceneryBaker.h"
#include "render/PolygonRenderer.h"

namespace {

// Coordinates are rounded to four decimals, so 0.12341 and 0.12344 share a picture. The bar before
// each ring keeps outer ring and holes apart, and point order counts: the same shape begun at
// another corner gets its own key.
std::string Key(const std::string& kind, const geom::Polygon& outline) {
    std::string key = kind;
    char buffer[48];
    auto ring = [&](const geom::Ring& r) {
        key += '|';
        for (const geom::Vec2& p : r) {
            std::snprintf(buffer, sizeof buffer, "%.4f,%.4f;", double(p.x), double(p.y));
            key += buffer;
        }
    };
    ring(outline.outer);
    for (const geom::Ring& h : outline.holes) ring(h);
    return key;
}

// A painted look mapped onto its picture, which spans the layout.
ItemPictures::Look Framed(ItemPictures::Look look, const art::ItemLayout& layout) {
    look.hasPicture = true;
    // The size is turned from pixels back to units: 240 pixels at 1/120 unit each span 2 units.
    look.uvTransform = core::PolygonRenderer::RectMapping(
        {layout.minX, layout.minY},
        {float(layout.width) * layout.unitsPerPixel, float(layout.height) * layout.unitsPerPixel});
    return look;
}

} // namespace

ItemPictures::Look ItemPictures::For(const std::string& kind, const geom::Polygon& outline, bool canonical, float size) {
    Look look;
    look.uvTransform = core::PolygonRenderer::ItemSquareMapping(size);
    if (!library) return look;
    if (canonical) {
        look.picture = core::Picture::FromLibrary(*library, "item/" + kind);
        // A name that yields an empty picture leaves this false, and the item is drawn in its
        // colour.
        look.hasPicture = !look.picture.IsEmpty();
        return look;
    }
    const std::string key = Key(kind, outline);
    if (auto it = painted.find(key); it != painted.end()) return it->second;

    std::vector<art::Vec2> outer;
    for (const geom::Vec2& p : outline.outer) outer.push_back({p.x, p.y});
    const art::ItemLayout layout = art::ItemBaker::Layout(outer, kPixelsPerUnit, kMaxSide);
    // The deferred painting dereferences the style unchecked and relies on this test.
    if (!layout.valid || !art::ItemArt::Style(kind)) return look;
    // Painting is the slow part of loading a level, and every level is loaded at start-up: the
    // picture is painted the first time an item of this outline is drawn.
    art::PictureLibrary* lib = library;
    // The outlines are captured by value because the caller's references may be gone when this
    // runs; the library is held by pointer and must outlive the picture.
    look.picture = core::Picture::Deferred("item/" + kind + "/baked", [lib, kind, outline, outer]() {
        // Paint the outer ring as the baker does, then carve the holes into the distance field
        // so that the rim runs around them as well.
        art::BakedItem baked = art::ItemBaker::Bake(*lib, kind, outer, kPixelsPerUnit, kMaxSide);
        if (baked.image.Empty() || outline.holes.empty()) return std::move(baked.image);
        const int w = baked.image.width, h = baked.image.height;
        const float ppu = 1.0f / baked.unitsPerPixel;
        auto toPixels = [&](const geom::Ring& ring) {
            std::vector<art::Vec2> px;
            // The y axis is flipped: a point at minY lands on y = h, the bottom edge of the image.
            for (const geom::Vec2& p : ring)
                px.push_back({(p.x - baked.minX) * ppu, float(h) - (p.y - baked.minY) * ppu});
            return px;
        };
        std::vector<float> field = art::ItemBaker::DistanceField(toPixels(outline.outer), w, h);
        for (const geom::Ring& hole : outline.holes) {
            const std::vector<float> holeField = art::ItemBaker::DistanceField(toPixels(hole), w, h);
            // Distances are negative inside. A pixel 5 deep in a hole has -5 there, so it becomes
            // at least 5, outside; one 3 beyond the hole's edge becomes at least -3, close to a
            // rim.
            for (size_t i = 0; i < field.size(); ++i) field[i] = std::max(field[i], -holeField[i]);
        }
        const art::ItemStyle* style = art::ItemArt::Style(kind);
        const double area = geom::Area(outline);
        // An area of 4 at 120 pixels per unit gives 1.128 * 2 * 120, about 271 pixels.
        const float itemSize = 1.128f * float(std::sqrt(area)) * ppu;
        const geom::Vec2 c = geom::Centroid(outline);
        const art::Vec2 centre{(c.x - baked.minX) * ppu, float(h) - (c.y - baked.minY) * ppu};
        art::Image image = art::ItemBaker::Paint(*lib, *style, w, h, field, itemSize, centre);
        // If the second painting fails, the first one is used, without rims around the holes.
        return image.Empty() ? std::move(baked.image) : image;
    });
    return painted.emplace(key, Framed(std::move(look), layout)).first->second;
}

ItemPictures::Look ItemPictures::ForScenery(const std::string& kind, const geom::Polygon& outline, core::Color color,
                                            core::Color outlineColor) {
    Look look;
    if (!library || !art::SceneryArt::Style(kind)) return look;
    char colours[96];
    std::snprintf(colours, sizeof colours, "#%.3f,%.3f,%.3f,%.3f/%.3f,%.3f,%.3f,%.3f", double(color.r), double(color.g),
                  double(color.b), double(color.a), double(outlineColor.r), double(outlineColor.g),
                  double(outlineColor.b), double(outlineColor.a));
    // The prefix keeps scenery apart from an item of the same kind and outline, and the colours
    // keep differently coloured pieces apart.
    const std::string key = "scenery/" + Key(kind, outline) + colours;
    if (auto it = painted.find(key); it != painted.end()) return it->second;

    std::vector<art::Vec2> outer;
    for (const geom::Vec2& p : outline.outer) outer.push_back({p.x, p.y});
    std::vector<std::vector<art::Vec2>> holes;
    for (const geom::Ring& h : outline.holes) {
        holes.emplace_back();
        for (const geom::Vec2& p : h) holes.back().push_back({p.x, p.y});
    }
    const art::ItemLayout layout = art::ItemBaker::Layout(outer, kPixelsPerUnit, kMaxSide);
    if (!layout.valid) return look;
    art::PictureLibrary* lib = library;
    const art::Color c{color.r, color.g, color.b, color.a}, o{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a};
    // Painted when first drawn, as items are: only the level being played pays for its scenery.
    look.picture = core::Picture::Deferred("scenery/" + kind + "/baked", [lib, kind, outer, holes, c, o]() {
        return art::SceneryBaker::Bake(*lib, kind, outer, holes, c, o, kPixelsPerUnit, kMaxSide).image;
    });
    return painted.emplace(key, Framed(std::move(look), layout)).first->second;
}

core::Picture ItemPictures::Named(const std::string& name) const {
    if (name.empty()) return {};
    if (!library) return core::Picture(name, nullptr);
    return core::Picture::FromLibrary(*library, name);
}
