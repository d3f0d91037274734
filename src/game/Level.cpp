/*
 * Lists a created level's items and totals their area from the direct children of "Items", and
 * redirects that list when a level is copied.
 */
#include "game/Level.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/World.h"
#include "slicing/Sliceable2D.h"

void Level::Awake() {
    // A copy can arrive with the list stored in its template; without clearing, those items would
    // be listed twice.
    items.clear();
    totalArea = 0;
    core::GameObject* container = gameObject()->FindChild("Items");
    if (container) {
        // Only the direct children count: anything nested below an item is part of that item.
        for (core::GameObject* child : container->children()) {
            auto* item = child->GetComponent<Item>();
            if (!item) continue;
            items.emplace_back(item);
            // An item without a Sliceable2D is still listed but adds no area.
            if (const auto* sliceable = child->GetComponent<core::Sliceable2D>()) totalArea += sliceable->WorldArea();
        }
    }
    if (totalArea <= 0)
        core::Log::Error("Level '" + gameObject()->name +
                         "' has no item area: progress is a share of it, so give the level a child named "
                         "\"Items\" holding at least one item (Sliceable2D with an outline, Item, ItemSizeTracker)");
}

void Level::RemapReferences(const core::CloneMap& map) {
    for (auto& item : items) item = map.Remap(item);
}
