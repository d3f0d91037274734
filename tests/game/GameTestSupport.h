#pragma once
#include <string>
#include <vector>

#include "art/Image.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Level.h"
#include "geometry/Polygon.h"
#include "physics/PolygonCollider2D.h"
#include "render/Picture.h"
#include "slicing/Sliceable2D.h"

namespace gametest {

inline geom::Polygon Square(float half, geom::Vec2 centre = {}) {
    return {{{centre.x - half, centre.y - half}, {centre.x + half, centre.y - half},
             {centre.x + half, centre.y + half}, {centre.x - half, centre.y + half}},
            {}};
}

// A picture with pixels of its own, so that two pictures compare equal only when they are the same.
inline core::Picture MakePicture(const char* name) {
    return core::Picture::Own(name, art::Image{1, 1, {art::PackRgba(10, 20, 30, 255)}});
}

// An item as levels are authored: a sliceable outline, a polygon collider of the same shape,
// its colours and its size tracker.
inline core::GameObject* AddItem(core::World& world, core::GameObject* parent, const std::string& name, float half,
                                 core::Vec3 at = {}, bool withCollider = true) {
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

// An inactive level template: a root with Level and an "Items" child holding square items of
// the given half sizes side by side. A bonus template stores its items with it.
inline core::GameObject* MakeTemplate(core::World& world, const std::string& name, LevelType type, int moves,
                                      int requiredStars, const std::vector<float>& itemHalves) {
    core::GameObject* root = world.CreateObject(name);
    root->SetActive(false);
    auto* level = root->AddComponent<Level>();
    level->type = type;
    level->movesAllowed = moves;
    level->requiredStarsForLevel = requiredStars;
    core::GameObject* items = world.CreateObject("Items", root);
    float x = 0;
    for (size_t i = 0; i < itemHalves.size(); ++i) {
        core::GameObject* item = AddItem(world, items, name + "_item" + std::to_string(i), itemHalves[i], {x, 0, 0});
        x += 2 * itemHalves[i] + 1;
        if (type == LevelType::BONUS) level->items.emplace_back(item->GetComponent<Item>());
    }
    return root;
}

// A level created from a template the way the controller creates one.
inline core::GameObject* CreateLevel(core::World& world, const core::GameObject* levelTemplate) {
    return world.Instantiate(levelTemplate, nullptr, [](core::GameObject* c) { c->SetActive(true); });
}

} // namespace gametest
