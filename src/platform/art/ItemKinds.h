#pragma once
#include <string_view>
#include <vector>

#include "art/ItemArt.h"
#include "art/Shape.h"
#include "art/TileRecipe.h"

namespace art {

// One kind of item: everything its pictures are made from. A new kind is one more entry.
struct ItemKind {
    ItemStyle style;        // its name (style.kind), colours and rim
    shape::Any outline;     // the canonical outline's signed distance in the unit square
                            // centred on the origin (y up); convex around `centre`
    Vec2 centre;            // a point well inside: rays from it cross the outline once
    TileRecipe skin, flesh;
};

// The table of item kinds, in the order the game lists them.
class ItemKinds {
public:
    static const std::vector<ItemKind>& All();
    static const ItemKind* Find(std::string_view kind);
};

}  // namespace art
