#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "art/Canvas.h"
#include "art/Color.h"
#include "art/Image.h"
#include "art/Shape.h"

namespace art {

class Rng;

// The steps a tileable texture is painted from. Sizes and positions are pixels of the
// 128 px tile (y down). Marks wrap around the tile's edges so every texture tiles seamlessly.
namespace tile {

struct Range {
    float lo = 0.0f, hi = 0.0f;
};

// Two colours blended by fractal noise of `cell` px: the ground a tile starts from.
struct Base {
    Color from{}, to{};
    float cell = 16.0f;
    int octaves = 3;
    uint32_t seed = 0;
};

// Fine light and dark fibres shaded over the ground: noise squeezed along x by a whole
// number, so it still repeats every tile.
struct Fibres {
    int stretch = 4;
    float cell = 32.0f;
    int octaves = 2;
    uint32_t seed = 0;
    float amount = 0.16f;
};

// Wavy vertical stripes, each side its own noise-blended ground (a melon's rind).
struct Stripes {
    int count = 5;
    Base light, dark;
    float wobble = 16.0f;  // how far the stripes wander sideways, px
    float jag = 0.7f;      // how ragged their edges are
    uint32_t seed = 0;     // the wobble's noise; the jag's is seed + 1
};

// Scattered marks. Each mark draws, in this order: x, y, then the step's ranges in the order
// they are declared.
struct Dots {
    int count = 0;
    Range radius;
    Color color{};
    Range alpha{1.0f, 1.0f};
};

// Axis-aligned ovals; a feather above 1 makes them soft (sheen on a jelly).
struct Ovals {
    int count = 0;
    Range rx, ry;
    Color color{};
    Range alpha{1.0f, 1.0f};
    float feather = 1.0f;
};

// Short rounded strokes at any angle over a soft shadow (sugar sprinkles, hairs). Draws the
// angle, the half length, then the colour's index.
struct Sprinkles {
    int count = 0;
    Range halfLength;
    float radius = 1.0f;
    std::vector<Color> colors;
    Color shadow{};
    Vec2 shadowOffset{};
};

// Juice cells: tilted ovals with a darker rim and a radial fill lit from the upper left.
// Draws rx, ry, then the angle.
struct Cells {
    int count = 0;
    Range rx, ry, angle;
    float rim = 0.8f;
    Color rimColor{};
    Color light{}, dark{};
};

// Air bubbles: a translucent disc, a thin bright edge and a glint. Draws the radius.
struct Bubbles {
    int count = 0;
    Range radius;
    Color fill{}, edge{}, glint{};
    float edgeWidth = 0.5f;
};

// Seeds at fixed places, each turned by a drawn angle: a pale halo, a dark body shaded
// top to bottom, and a glint.
struct Seeds {
    std::vector<Vec2> at;
    float rx = 3.0f, ry = 5.0f;
    Range angle;
    float halo = 1.5f;
    Color haloColor{}, top{}, bottom{}, glint{};
};

// Holes at fixed places (cheese): a bright lip below, a wall shaded from dark at the top.
struct Holes {
    std::vector<shape::Circle> at;
    Vec2 lipOffset{0.0f, 1.6f};
    Color lip{}, shadow{}, wall{}, floor{};
};

// Knots in wood at fixed places: a ring and its dark heart.
struct Knots {
    std::vector<Vec2> at;
    float rx = 6.0f, ry = 3.2f;
    Color outer{}, inner{};
};

// Horizontal layers (cream and jam) with a gentle wave that repeats every tile.
struct Band {
    float centre = 0.0f, half = 4.0f;
    uint32_t seed = 0;  // phase of the wave and its noise
    Color top{}, middle{}, bottom{};
    float middleAt = 0.5f;
};
struct Bands {
    std::vector<Band> bands;
};

// Wood grain over the whole tile: noise stretched along x, with darker growth lines.
struct Grain {
    Color light{}, dark{};
    uint32_t seed = 0;
};

// Planks of grained wood with dark seams, alternating in tone; each plank shifts its grain.
struct Planks {
    float height = 32.0f;
    Color lightA{}, lightB{}, dark{};
    uint32_t seed = 0;  // plank i uses seed + i
    float shift = 37.0f;
    Color seam{}, seamLight{};
};

// A kind's own painting, for what the steps cannot say. It gets the tile's generator.
using Painter = void (*)(Canvas&, Rng&);

using Step = std::variant<Base, Fibres, Stripes, Dots, Ovals, Sprinkles, Cells, Bubbles, Seeds, Holes,
                          Knots, Bands, Grain, Planks, Painter>;

}  // namespace tile

// A 128 px tileable texture as data: steps painted in order on one canvas, all random draws
// taken from one generator seeded with `seed`, in the order the steps list them.
struct TileRecipe {
    static constexpr int kSize = 128;

    uint32_t seed = 0;
    std::vector<tile::Step> steps;

    Image Paint() const;
};

}  // namespace art
