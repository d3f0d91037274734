#pragma once
#include <string_view>
#include <vector>

#include "art/Image.h"
#include "art/Shape.h"

namespace art {

class PictureLibrary;
struct ItemStyle;

// A picture painted for one item outline, and where it sits in the item's local space.
struct BakedItem {
    Image image;
    float minX = 0.0f, minY = 0.0f;  // local-space point at the picture's bottom-left corner
    float unitsPerPixel = 1.0f;

    // Texture coordinates (u right, v down, 0..1) of a local-space point (y up). Pieces of the
    // item use the same function with their own (unchanged local) outline points.
    Vec2 Uv(float x, float y) const {
        float w = float(image.width) * unitsPerPixel, h = float(image.height) * unitsPerPixel;
        return {(x - minX) / w, 1.0f - (y - minY) / h};
    }
};

// Where Bake's picture of an outline sits, known without painting it.
struct ItemLayout {
    bool valid = false;
    float minX = 0.0f, minY = 0.0f; // local-space point at the picture's bottom-left corner
    float unitsPerPixel = 1.0f;
    int width = 0, height = 0;
};

class ItemBaker {
public:
    // The size and placement of the picture Bake would paint (invalid for degenerate outlines).
    static ItemLayout Layout(const std::vector<Vec2>& outline, float pixelsPerUnit, int maxSide = 512);

    // Paints `kind` for an outline in the item's local space (y up, any winding, at least
    // three points) at `pixelsPerUnit`, reduced when the picture would exceed `maxSide`.
    // Unknown kinds and degenerate outlines give an empty image.
    static BakedItem Bake(PictureLibrary& library, std::string_view kind,
                          const std::vector<Vec2>& outline, float pixelsPerUnit, int maxSide = 512);

    // The painter behind both the library pictures and Bake: `field` holds, per pixel (row
    // by row, y down), the signed distance to the outline in pixels; `itemSize` is the item's
    // diameter in pixels, `centre` its middle (for radial patterns).
    static Image Paint(PictureLibrary& library, const ItemStyle& style, int width, int height,
                       const std::vector<float>& field, float itemSize, Vec2 centre);

    // Signed distance of every pixel centre to a polygon given in pixel coordinates. Exact,
    // and fast for many points: blocks of pixels only test the edges that can be nearest.
    static std::vector<float> DistanceField(const std::vector<Vec2>& polygon, int width, int height);
};

}  // namespace art
