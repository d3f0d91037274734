#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "game/ItemType.h"
#include "render/Picture.h"

// A sliceable item of a level, and every piece cut from it (pieces are copies of the item).
class Item : public core::Behaviour<Item> {
public:
    ItemType itemType = ItemType::REGULAR;
    // The first entry is the main colour (knife splatter, bonus-item tint); effects pick among all.
    std::vector<core::Color> colors;
    core::Picture mainSprite;       // bonus item: main picture
    core::Picture fillSprite;       // bonus item: picture drawn by fill amount
    core::Picture backgroundSprite; // bonus item: background picture
    // World area of this object's own outline, measured when the object is created.
    double currentArea = 0;

    void Awake() override;
};
