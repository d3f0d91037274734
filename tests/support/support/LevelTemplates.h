#pragma once
#include <string>
#include <vector>

#include "core/Math.h"
#include "game/LevelType.h"
#include "geometry/Polygon.h"
#include "render/Picture.h"

namespace core {
class GameObject;
class World;
} // namespace core

namespace support {

// An axis-aligned box of half sizes hw, hh around a centre.
geom::Polygon Box(float hw, float hh, geom::Vec2 centre = {});
inline geom::Polygon Square(float half, geom::Vec2 centre = {}) { return Box(half, half, centre); }

// A picture with pixels of its own, so that two pictures compare equal only when they are the same.
core::Picture MakePicture(const char* name, core::Color color = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1});

// An item as levels are authored: a sliceable outline, a polygon collider of the same shape,
// its colours and its size tracker.
core::GameObject* AddItem(core::World& world, core::GameObject* parent, const std::string& name, float half,
                          core::Vec3 at = {}, bool withCollider = true);

// An inactive level template: a root with Level and an "Items" child holding square items of
// the given half sizes side by side. A bonus template stores its items with it.
core::GameObject* MakeTemplate(core::World& world, const std::string& name, LevelType type, int moves,
                               int requiredStars, const std::vector<float>& itemHalves);

// A level created from a template the way the controller creates one.
core::GameObject* CreateLevel(core::World& world, const core::GameObject* levelTemplate);

} // namespace support
