#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "geometry/Polygon.h"
#include "render/Affine2.h"
#include "render/Drawable.h"
#include "render/Picture.h"

namespace core {

// A filled polygon with holes in its object's local space: items and their cut pieces.
//
// The picture is mapped in local space through `uvTransform` (local point to texture u right,
// v down). A piece made by copying its item keeps the picture and the mapping and only gets a
// new outline, so it shows exactly the part of the picture it covered: the cut face shows the
// flesh painted under it. Without a picture the polygon is filled with `color`.
//
// Edges are drawn with a soft fringe of `edgeSoftness` output pixels (anti-aliasing; SDL draws
// hard-edged triangles), and an optional stroke along every ring.
class PolygonRenderer final : public Behaviour<PolygonRenderer>, public Drawable {
public:
    Picture picture;
    Color color = Color::White();           // tint, or the fill without a picture
    Affine2 uvTransform = ItemSquareMapping(1);
    float edgeSoftness = 1.0f;              // output pixels; 0 for hard edges
    float outlineWidth = 0;                 // world units, centred on the edge; 0 for none
    Color outlineColor{0, 0, 0, 0.55f};

    PolygonRenderer() { sortingLayer = SortingLayer::Items; }
    // A copy takes the settings and the outline; its mesh is made when it is first drawn. A cut's
    // copies get a new outline at once, so copying the item's mesh was work thrown away.
    PolygonRenderer(const PolygonRenderer& other);
    PolygonRenderer& operator=(const PolygonRenderer&) = delete;

    // The outline in local space (outer ring and holes, either orientation).
    void SetOutline(geom::Polygon outline);
    const geom::Polygon& outline() const { return shape; }

    // u = x / size + 0.5, v = 0.5 - y / size: a square picture covering the local square of
    // side `size` centred on the origin (the item pictures of the art library).
    static Affine2 ItemSquareMapping(float size);
    // A picture whose bottom-left corner is at local `min` and which covers `size` units.
    static Affine2 RectMapping(Vec2 min, Vec2 size);
    // Keeps the picture in place when the outline is re-expressed around a new local origin
    // (every point p becomes p - delta and the object moves by delta).
    void ShiftLocalOrigin(Vec2 delta);

    // Triangles of the current outline (0 when it has no area).
    int TriangleCount();

    void Draw(RenderContext& context) override;
    const void* BatchKey() const override { return picture.image(); }

private:
    void Rebuild();

    geom::Polygon shape;
    bool dirty = true;
    std::vector<Vec2> points;              // triangulation vertices, local space
    std::vector<int> indices;
    std::vector<std::vector<Vec2>> rings;  // cleaned rings for the fringe and the stroke
    std::vector<Vec2> scratch;             // per-frame pixel positions
    std::vector<Vec2> normals;
};

} // namespace core
