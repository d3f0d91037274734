/*
 * Builds outlines, pictures, items and level templates for tests. MakeTemplate lines up items from
 * AddItem under an inactive root, and CreateLevel turns that root into a playable copy, leaving
 * the template as it was.
 */
#include "support/LevelTemplates.h"

#include "art/Image.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Level.h"
#include "physics/PolygonCollider2D.h"
#include "slicing/Sliceable2D.h"

namespace support {

geom::Polygon Box(float hw, float hh, geom::Vec2 c) {
    return {{{c.x - hw, c.y - hh}, {c.x + hw, c.y - hh}, {c.x + hw, c.y + hh}, {c.x - hw, c.y + hh}}, {}};
}

core::Picture MakePicture(const char* name, core::Color color) {
    // The cast cuts off decimals, so 0.5 is added to round: 10 / 255 gives 10 again even if the
    // product falls just short. Channels must lie between 0 and 1.
    auto byte = [](float v) { return static_cast<uint8_t>(v * 255.0f + 0.5f); };
    return core::Picture::Own(name, art::Image{1, 1, {art::PackRgba(byte(color.r), byte(color.g), byte(color.b), byte(color.a))}});
}

core::GameObject* AddItem(core::World& world, core::GameObject* parent, const std::string& name, float half, core::Vec3 at,
                          bool withCollider) {
    core::GameObject* o = world.CreateObject(name, parent);
    o->SetLocalPosition(at);
    o->layer = 10;
    o->AddComponent<core::Sliceable2D>()->SetOutline(Square(half));
    if (withCollider) o->AddComponent<core::PolygonCollider2D>(Square(half));
    auto* item = o->AddComponent<Item>();
    item->colors = {core::Color{0.9f, 0.2f, 0.1f, 1}, core::Color{0.2f, 0.8f, 0.1f, 1}};
    o->AddComponent<ItemSizeTracker>();
    return o;
}

core::GameObject* MakeTemplate(core::World& world, const std::string& name, LevelType type, int moves, int requiredStars,
                               const std::vector<float>& itemHalves) {
    core::GameObject* root = world.CreateObject(name);
    // Switched off before Level and the items are added, so that the template itself does not
    // play.
    root->SetActive(false);
    auto* level = root->AddComponent<Level>();
    level->type = type;
    level->movesAllowed = moves;
    level->requiredStarsForLevel = requiredStars;
    core::GameObject* items = world.CreateObject("Items", root);
    float x = 0;
    for (size_t i = 0; i < itemHalves.size(); ++i) {
        core::GameObject* item = AddItem(world, items, name + "_item" + std::to_string(i), itemHalves[i], {x, 0, 0});
        // Equal items are 1 apart: halves of 0.5 put the centres at 0 and 2. An item whose half
        // exceeds the previous one's by 1 or more would touch it.
        x += 2 * itemHalves[i] + 1;
        if (type == LevelType::BONUS) level->items.emplace_back(item->GetComponent<Item>());
    }
    return root;
}

core::GameObject* CreateLevel(core::World& world, const core::GameObject* levelTemplate) {
    // The callback receives the copy, so only that is switched on.
    return world.Instantiate(levelTemplate, nullptr, [](core::GameObject* c) { c->SetActive(true); });
}

} // namespace support
