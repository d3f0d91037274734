#pragma once
#include <string>
#include <vector>

#include "core/Math.h"
#include "game/ItemType.h"
#include "game/LevelType.h"
#include "geometry/Polygon.h"

// A level file as read and checked, before it becomes a template hierarchy. Outlines are in the
// object's local space; `position`, `rotation` (degrees) and `scale` place the object in the level.
// Items with `drop` set have already been lowered onto what lies below them when the parser
// hands the data over.

struct SceneryData {
    std::string kind;      // "shelf", "pedestal", "hook", "wall" or "paddle"
    geom::Polygon outline; // local space
    core::Vec2 position;
    float rotation = 0;
    core::Vec2 scale{1, 1};
    core::Color color;
    core::Color outlineColor;
    bool ownColor = false, ownOutlineColor = false; // the file gave them: a chapter's colours do not apply
    float friction = 0.6f;
    float rodTop = 0;      // hooks: world height the hanging rod reaches up to; 0 for none
    int spin = 0;          // degrees per second about its position: a turning blocker or paddle
    std::string edge;      // "left" / "right": placed at that edge of the visible area; "" stays
};

struct ItemData {
    std::string kind;             // an item picture kind: "watermelon", "orange", ...
    geom::Polygon outline;        // local space
    bool canonical = false;       // outline is the kind's canonical outline scaled by `size`
    float size = 1;               // canonical size (side of the square the picture covers)
    core::Vec2 position;
    float rotation = 0;
    core::Vec2 scale{1, 1};
    ItemType itemType = ItemType::REGULAR;
    std::vector<core::Color> colors;
    std::string mainSprite, fillSprite, backgroundSprite; // bonus item picture names, may be empty
    float density = 1;
    float friction = 0.5f;
    core::Vec2 launch;     // world units per second at the start: an item thrown in
    bool push = false;     // a small random push at the start
};

// A stroke the level was designed to be solved with (world space, from a to b).
struct StrokeData {
    core::Vec2 a, b;
};

// An item's or scenery piece's outline where the level puts it: scaled, turned (degrees) and moved.
inline geom::Polygon WorldOutline(const geom::Polygon& local, core::Vec2 position, float rotation, core::Vec2 scale) {
    return geom::Transformed(local, {position.x, position.y}, rotation, {scale.x, scale.y});
}

struct LevelData {
    std::string name;       // the file's display name ("regular/07.json")
    std::string title;      // the designer's name for the level
    std::string note;       // the designer's note on the puzzle
    LevelType type = LevelType::REGULAR;
    int movesAllowed = 0;
    int requiredStarsForLevel = 0;
    std::vector<ItemData> items;
    std::vector<SceneryData> scenery;
    std::vector<StrokeData> solution;
    // Where the play field is open: no wall on that side (pieces thrown over the edge are lost),
    // or a pit, no chute on that side (pieces that slide there fall past the blender).
    bool openLeft = false, openRight = false, pitLeft = false, pitRight = false;
    // The chapter the level belongs to (its title) and the background it is played on; empty
    // when it belongs to none (the play field's own background).
    std::string chapter;
    std::string background;
    bool hasFrameTint = false; // the chapter tints the play field's walls and chute
    core::Color frameTint;
};
