#pragma once
#include <map>
#include <string>

#include "geometry/Polygon.h"
#include "render/Affine2.h"
#include "render/Picture.h"

namespace art {
class PictureLibrary;
}

// The pictures a level's items and scenery are drawn with and how they map onto local space. An
// item in its kind's own outline uses the library picture; any other outline (or one with holes)
// gets a picture painted for it, with the rim along the outline and around every hole. Pieces
// keep the picture and the mapping, so a cut face shows the flesh under it. Scenery is always
// painted for its outline, in its colours (SceneryBaker).
//
// Painted pictures are kept per kind and outline (and colours, for scenery), so identical pieces
// in a level (or in several levels loaded together) share one picture.
class ItemPictures {
public:
    struct Look {
        core::Picture picture;
        core::Affine2 uvTransform;
        bool hasPicture = false; // false: draw the item in its colour (no library, unknown kind)
    };

    // Pixels per world unit of painted pictures: the play field is 10 units tall, so this is
    // sharp on screens up to about 1200 pixels tall.
    static constexpr float kPixelsPerUnit = 120;
    static constexpr int kMaxSide = 512;

    explicit ItemPictures(art::PictureLibrary* library) : library(library) {}

    // Without a library the look is empty (the item is drawn in its colour).
    Look For(const std::string& kind, const geom::Polygon& outline, bool canonical, float size);
    // Scenery of `kind` in its colours; without a library (or for a kind with no finish) the look
    // is empty and the piece is drawn flat in its colour.
    Look ForScenery(const std::string& kind, const geom::Polygon& outline, core::Color color, core::Color outlineColor);
    // A picture of the library by name (bonus pictures). Without a library the name is kept on an
    // empty picture, so it can still be told apart.
    core::Picture Named(const std::string& name) const;

private:
    art::PictureLibrary* library;
    std::map<std::string, Look> painted;
};
