#pragma once
#include <string_view>
#include <vector>

#include "art/Color.h"
#include "art/Shape.h"

namespace art {

class PictureLibrary;

// A pattern around the item's centre, painted into the flesh over the flesh texture: citrus
// segments, the white heart and seed ring of a kiwi, an apple's core. Fractions are of the
// item's size, pixel sizes are for an item 240 px across and scale with the item.
struct CentrePattern {
    int segments = 0;              // wedges parted by membranes, 0 for none
    float membrane = 0.8f;         // extra membrane width, px
    float membraneOpacity = 0.92f;
    float segmentShade = 0.0f;     // how much each wedge darkens towards its membranes
    Color membraneColor{};
    float chamberRound = 0.0f;     // above 0 the wedges are chambers with corners rounded by
                                   // this many px, walled by the pith and the heart (tomato)
    float core = 0.0f;             // radius of the heart, fraction
    float coreSoftness = 0.0f;     // width of the heart's blended edge, px
    Color coreColor{};
    float coreGloss = 0.0f;        // shades the heart as a polished ball (a stone)
    int seeds = 0;                 // seeds on a ring around the heart, pointing outwards
    float seedRing = 0.0f;         // the ring's radius, fraction
    float seedLength = 0.0f, seedWidth = 0.0f;  // half sizes, px
    Color seedColor{};
};

// How one kind of item looks when painted: widths are in pixels for an item 240 px across
// and scale with the item.
struct ItemStyle {
    std::string_view kind;
    Color main{};          // the item's main colour: stains and juice (first entry of its colours)
    Color second{};        // a second colour for blender and water effects
    float rim = 0.0f;      // peel / crust / frame width
    float topExtra = 0.0f; // extra rim on upward-facing edges (icing on a cake)
    float pith = 0.0f;     // band between rim and flesh (white of a watermelon), 0 for none
    Color pithOuter{}, pithInner{};
    Color outline{};       // thin cartoon edge
    float deepLight = 0.0f;  // the flesh lightens by this much towards the middle
    float gloss = 0.0f;      // a wet streak just inside the lit rim
    CentrePattern centre{};
};

// The item pictures: per kind a tileable skin and flesh texture and an object-space picture.
//
// Mapping for the renderer: an item and all of its pieces are drawn with the same picture,
// mapped the same way in the item's local space (the space its outline is authored in, y up),
// so a piece shows exactly the part of the picture it covered before the cut. The rim is
// painted along the item's outline, the flesh everywhere inside it; a cut edge runs through
// the flesh and therefore reads as cut without knowing which edges were cut.
//
// "item/<kind>" is painted for CanonicalOutline(kind) scaled by the item's size s: it covers
// the local square [-s/2, s/2] x [-s/2, s/2] around the item's origin, with
//     u = x / s + 0.5,   v = 0.5 - y / s      (v grows downwards in the picture).
// For any other outline, ItemBaker::Bake paints a picture whose rim follows that outline and
// returns its own mapping. The picture's alpha already anti-aliases the original outline; a
// renderer may draw each piece's polygon grown by about a pixel to soften cut edges too,
// since the flesh continues past every cut edge.
// Every kind is one entry of the ItemKinds table; everything here reads it.
class ItemArt {
public:
    // Every kind's style, in table order.
    static const std::vector<ItemStyle>& Styles();
    static const ItemStyle* Style(std::string_view kind);
    // The canonical outline of a kind inside the unit square centred on the origin (y up),
    // counter-clockwise, `points` points. Empty for an unknown kind.
    static std::vector<Vec2> CanonicalOutline(std::string_view kind, int points = 96);
    // Signed distance to the canonical outline in unit-square coordinates (y up).
    static float CanonicalDistance(std::string_view kind, float x, float y);

    static void Register(PictureLibrary& library);
};

}  // namespace art
