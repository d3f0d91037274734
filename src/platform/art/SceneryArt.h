#pragma once
#include <string_view>
#include <vector>

#include "art/TileRecipe.h"

namespace art {

class PictureLibrary;

// How one kind of scenery is finished when painted for its outline (see SceneryBaker): a
// tileable grey texture laid over the piece's own colour, a rounded bevel lit from the upper
// left with a highlight along the lit edge, and a thin dark outline. Sizes are world units, so
// a shelf looks the same at any picture resolution.
struct SceneryStyle {
    std::string_view kind;
    TileRecipe texture;       // grey, around mid grey: darker and lighter marks on the colour
    float tileUnits = 1.0f;   // world units one 128 px tile of the texture covers
    float marks = 1.0f;       // how strongly the texture marks the colour (0 none)
    float bevel = 0.04f;      // width of the rounded edge
    float round = 0.0f;       // 0 a flat face inside the bevel .. 1 rounded all across (pegs, rods)
    float gloss = 0.3f;       // the highlight along the lit edge
    float outline = 0.018f;   // width of the dark outline
    float shine = 0.0f;       // a soft sheen across the upper face (lacquer, enamel)
    float fall = 0.12f;       // how much darker the bottom of the picture is than its top
    bool pivot = false;       // a bolt where it turns (the outline's local origin)
};

// The scenery pictures: one tileable texture per kind, "scenery/<kind>/texture" (128x128, grey),
// which SceneryBaker lays over the colour a level gives the piece.
//
// Kinds: shelf (wood), pedestal (stone blocks), hook (brushed steel), wall (painted boards),
// paddle (lacquered board with its pivot bolt, for scenery that turns), and the play field's own
// rail (glazed tiles: its side walls and chute, lit evenly from top to bottom so that the posts
// a wall is stacked from meet without a seam).
class SceneryArt {
public:
    static const std::vector<SceneryStyle>& Styles();
    static const SceneryStyle* Style(std::string_view kind);
    static void Register(PictureLibrary& library);
};

}  // namespace art
