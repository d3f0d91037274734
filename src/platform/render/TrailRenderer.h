#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "render/Drawable.h"
#include "render/Picture.h"
#include "render/RenderContext.h"

namespace core {

// Triangles made fresh every frame by a trail generator, in world units.
struct TrailMesh {
    std::vector<Vec2> vertices;
    std::vector<Color> colors;   // per vertex; missing entries draw white
    std::vector<Vec2> uvs;       // per vertex, used with a picture; missing entries are (0,0)
    std::vector<int> indices;    // three per triangle

    void Clear() { vertices.clear(); colors.clear(); uvs.clear(); indices.clear(); }
    bool Empty() const { return indices.empty(); }
};

// Draws whatever mesh it holds, tinted; the trail generator replaces the mesh each frame.
// A mesh with an index out of range is not drawn.
class TrailRenderer : public Behaviour<TrailRenderer>, public Drawable {
public:
    TrailMesh mesh;
    Picture picture;               // optional texture along the mesh
    Color color = Color::White();
    BlendMode blend = BlendMode::Alpha;

    TrailRenderer() { sortingLayer = SortingLayer::Effects; }

    void Draw(RenderContext& context) override;
    const void* BatchKey() const override { return picture.image(); }

private:
    std::vector<Vertex> scratch;
};

} // namespace core
