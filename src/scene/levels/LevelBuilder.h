#pragma once
#include "levels/LevelData.h"

namespace core {
class GameObject;
class World;
} // namespace core
class ItemPictures;

// Turns checked level data into an inactive level template:
//
//   <title or file name>   inactive root: Level (type, moves, required stars, items in order),
//                          the chapter's LevelLook, the FieldOpenings the level asks for
//     Items                one child per item, in file order, physics layer 10: Sliceable2D,
//                          PolygonCollider2D, Rigidbody2D (dynamic, resting on the scenery),
//                          PolygonRenderer, Item, ItemSizeTracker
//     Scenery              one child per piece of scenery: a static PolygonCollider2D on the
//                          scenery layer and a PolygonRenderer (hooks may carry a rod)
//
// The template never wakes: the controller copies it (activated) to play it.
class LevelBuilder {
public:
    static constexpr int kItemLayer = 10;
    // Scenery collides with items and with pieces on every layer.
    static constexpr int kSceneryLayer = 0;
    // The folder of a level's scenery pieces, beside its Items.
    static constexpr const char* kSceneryFolder = "Scenery";

    static core::GameObject* Build(const LevelData& level, core::World& world, core::GameObject* parent,
                                   ItemPictures& pictures);
};
