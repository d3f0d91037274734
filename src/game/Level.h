#pragma once
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "game/Item.h"
#include "game/LevelType.h"

// The root of a level template. A created level (a copy of a template) lists its items and
// totals their area, the 100 % that progress is measured against. Templates are kept inactive
// and never run this; a bonus template keeps the items stored with it, first item first.
class Level : public core::Behaviour<Level> {
public:
    LevelType type = LevelType::REGULAR;
    std::vector<core::Ref<Item>> items;
    std::int32_t movesAllowed = 0;
    double totalArea = 0;
    std::int32_t requiredStarsForLevel = 0;

    void Awake() override;
    // A copy made of a template lists its own items, not the template's.
    void RemapReferences(const core::CloneMap& map) override;
};
