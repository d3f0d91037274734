#pragma once
#include <string_view>
#include <vector>

#include "art/Color.h"
#include "art/ItemBaker.h"

namespace art {

class PictureLibrary;
struct SceneryStyle;

// Paints a piece of scenery for its own outline: the kind's texture over the piece's colour, a
// rounded bevel along every edge (the outline and each hole) lit from the upper left, a
// highlight along the lit edges and a thin outline in `outline`. The picture maps onto the
// piece's local space as an item picture does (BakedItem::Uv).
class SceneryBaker {
public:
    // `outer` and every ring of `holes` are in the piece's local space (y up, any winding, at
    // least three points each). Unknown kinds and degenerate outlines give an empty image.
    static BakedItem Bake(PictureLibrary& library, std::string_view kind, const std::vector<Vec2>& outer,
                          const std::vector<std::vector<Vec2>>& holes, Color color, Color outline,
                          float pixelsPerUnit, int maxSide = 512);

    // The painter behind Bake: `field` is the signed distance in pixels to the piece's edge for
    // every pixel (row by row, y down), `pivot` the pixel where its bolt goes (if the kind has one).
    static Image Paint(const SceneryStyle& style, const Image* texture, int width, int height,
                       const std::vector<float>& field, float pixelsPerUnit, Color color, Color outline,
                       Vec2 pivot);
};

}  // namespace art
