#include "levels/LevelBuilder.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/World.h"
#include "feedback/AddForceOnStart.h"
#include "feedback/AdjustBounds.h"
#include "feedback/RotateRigidbody.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Level.h"
#include "levels/FieldOpenings.h"
#include "levels/ItemPictures.h"
#include "levels/LaunchOnStart.h"
#include "levels/LevelLook.h"
#include "levels/ShapePresets.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/Drawable.h"
#include "render/PolygonRenderer.h"
#include "slicing/Sliceable2D.h"

namespace {

core::Color Darker(core::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void BuildItem(const ItemData& data, size_t index, core::World& world, core::GameObject* parent, Level& level,
               ItemPictures& pictures) {
    core::GameObject* o = world.CreateObject("Item " + std::to_string(index + 1) + " " + data.kind, parent);
    o->layer = LevelBuilder::kItemLayer;
    o->SetLocalPosition({data.position.x, data.position.y, 0});
    o->SetLocalRotation(data.rotation);
    o->SetLocalScale({data.scale.x, data.scale.y, 1});

    o->AddComponent<core::Sliceable2D>()->SetOutline(data.outline);
    auto* collider = o->AddComponent<core::PolygonCollider2D>(data.outline);
    collider->SetDensity(data.density);
    collider->SetFriction(data.friction);
    o->AddComponent<core::Rigidbody2D>(core::RigidbodyType2D::Dynamic);

    auto* renderer = o->AddComponent<core::PolygonRenderer>();
    renderer->SetOutline(data.outline);
    const ItemPictures::Look look = pictures.For(data.kind, data.outline, data.canonical, data.size);
    renderer->picture = look.picture;
    renderer->uvTransform = look.uvTransform;
    if (!look.hasPicture) {
        // No picture library: the item still reads as itself in its main colour.
        renderer->color = data.colors.front();
        renderer->outlineWidth = 0.03f;
    }
    renderer->orderInLayer = int(index);

    if (data.launch.x != 0 || data.launch.y != 0) o->AddComponent<LaunchOnStart>()->velocity = data.launch;
    if (data.push) o->AddComponent<AddForceOnStart>();

    auto* item = o->AddComponent<Item>();
    item->itemType = data.itemType;
    item->colors = data.colors;
    item->mainSprite = pictures.Named(data.mainSprite);
    item->fillSprite = pictures.Named(data.fillSprite);
    item->backgroundSprite = pictures.Named(data.backgroundSprite);
    o->AddComponent<ItemSizeTracker>();
    level.items.emplace_back(item);
}

// Scenery is drawn with the picture painted for it; without one, flat in its colour with an outline.
void Paint(core::PolygonRenderer& r, const ItemPictures::Look& look, core::Color color, core::Color outlineColor) {
    if (look.hasPicture) {
        r.picture = look.picture;
        r.uvTransform = look.uvTransform;
        return;
    }
    r.color = color;
    r.outlineWidth = 0.035f;
    r.outlineColor = outlineColor;
}

void BuildScenery(const SceneryData& data, size_t index, core::World& world, core::GameObject* parent,
                  ItemPictures& pictures) {
    core::GameObject* o = world.CreateObject("Scenery " + std::to_string(index + 1) + " " + data.kind, parent);
    o->layer = LevelBuilder::kSceneryLayer;
    o->SetLocalPosition({data.position.x, data.position.y, 0});
    o->SetLocalRotation(data.rotation);
    o->SetLocalScale({data.scale.x, data.scale.y, 1});
    auto* collider = o->AddComponent<core::PolygonCollider2D>(data.outline);
    collider->SetFriction(data.friction);
    if (data.spin != 0) {
        // A turning blocker or paddle: a kinematic body turned about its position every frame,
        // from the angle it was placed at; it pushes what it meets and nothing pushes it.
        o->AddComponent<core::Rigidbody2D>(core::RigidbodyType2D::Kinematic);
        auto* turn = o->AddComponent<RotateRigidbody>();
        turn->speed = data.spin;
        turn->val = data.rotation;
    }
    if (!data.edge.empty()) o->AddComponent<AdjustBounds>()->boundType = data.edge == "left" ? BoundType::LEFT : BoundType::RIGHT;

    // Hooks are drawn over the items they hold; shelves and pedestals behind them.
    const bool hook = data.kind == "hook";
    const int layer = hook ? core::SortingLayer::Items + 1 : core::SortingLayer::Items - 1;
    auto* body = o->AddComponent<core::PolygonRenderer>();
    Paint(*body, pictures.ForScenery(data.kind, data.outline, data.color, data.outlineColor), data.color, data.outlineColor);
    body->SetOutline(data.outline);
    body->sortingLayer = layer;
    body->orderInLayer = 1;

    if (hook && data.rodTop > 0) {
        // The rod the peg hangs from, behind the items so the hanging item covers it.
        const geom::Vec2 c = geom::Centroid(data.outline);
        const float top = (data.rodTop - data.position.y) / (data.scale.y != 0 ? data.scale.y : 1);
        core::GameObject* rod = world.CreateObject("Rod", o);
        auto* r = rod->AddComponent<core::PolygonRenderer>();
        const geom::Polygon rodOutline{ShapePresets::Box(0.06f, top - c.y), {}};
        const core::Color rodColor = Darker(data.color, 0.8f);
        Paint(*r, pictures.ForScenery(data.kind, rodOutline, rodColor, data.outlineColor), rodColor, data.outlineColor);
        r->SetOutline(rodOutline);
        rod->SetLocalPosition({c.x, c.y + (top - c.y) / 2, 0});
        r->sortingLayer = core::SortingLayer::Items - 1;
    }
}

// A peg holds the item hanging on it (the item whose hole it is in) and nothing else: the
// pieces of other items fall past it instead of catching on it and hanging there.
void HoldOnPegs(const LevelData& data, core::GameObject& scenery, core::GameObject& items) {
    // Only an item with a hole can hang on a peg: their holes in the world, once for every peg.
    std::vector<std::pair<std::vector<geom::Ring>, core::PolygonCollider2D*>> holed;
    for (size_t i = 0; i < data.items.size() && i < items.children().size(); ++i) {
        const ItemData& item = data.items[i];
        auto* c = items.children()[i]->GetComponent<core::PolygonCollider2D>();
        if (item.outline.holes.empty() || !c) continue;
        holed.emplace_back(WorldOutline(item.outline, item.position, item.rotation, item.scale).holes, c);
    }
    int group = 0;
    for (size_t s = 0; s < data.scenery.size() && s < scenery.children().size() && !holed.empty(); ++s) {
        const SceneryData& peg = data.scenery[s];
        if (peg.kind != "hook") continue;
        auto* pegCollider = scenery.children()[s]->GetComponent<core::PolygonCollider2D>();
        if (!pegCollider) continue;
        const geom::Vec2 at = geom::Centroid(WorldOutline(peg.outline, peg.position, peg.rotation, peg.scale));
        std::vector<core::PolygonCollider2D*> held;
        for (const auto& [holes, c] : holed)
            if (std::any_of(holes.begin(), holes.end(), [&](const geom::Ring& hole) { return geom::PointInRing(hole, at); }))
                held.push_back(c);
        // A bare peg stays in the way of everything.
        if (held.empty()) continue;
        ++group;
        pegCollider->SetHoldGroup(group, true);
        for (core::PolygonCollider2D* c : held) c->SetHoldGroup(group);
    }
}

} // namespace

core::GameObject* LevelBuilder::Build(const LevelData& data, core::World& world, core::GameObject* parent,
                                      ItemPictures& pictures) {
    core::GameObject* root = world.CreateObject(data.title.empty() ? data.name : data.title, parent);
    // Inactive before anything is added: a template never wakes, only its copies do.
    root->SetActive(false);
    auto* level = root->AddComponent<Level>();
    level->type = data.type;
    level->movesAllowed = data.movesAllowed;
    level->requiredStarsForLevel = data.requiredStarsForLevel;

    if (data.openLeft || data.openRight || data.pitLeft || data.pitRight) {
        auto* openings = root->AddComponent<FieldOpenings>();
        openings->openLeft = data.openLeft;
        openings->openRight = data.openRight;
        openings->pitLeft = data.pitLeft;
        openings->pitRight = data.pitRight;
    }

    if (!data.background.empty() || data.hasFrameTint) {
        auto* look = root->AddComponent<LevelLook>();
        look->chapter = data.chapter;
        if (!data.background.empty()) look->background = pictures.Named(data.background);
        if (data.hasFrameTint) look->frameTint = data.frameTint;
    }

    core::GameObject* scenery = world.CreateObject(kSceneryFolder, root);
    for (size_t i = 0; i < data.scenery.size(); ++i) BuildScenery(data.scenery[i], i, world, scenery, pictures);
    core::GameObject* items = world.CreateObject("Items", root);
    // The template keeps its items in order, first item first: a bonus template's first item
    // supplies the bonus pictures of the level-complete screen.
    for (size_t i = 0; i < data.items.size(); ++i) BuildItem(data.items[i], i, world, items, *level, pictures);
    HoldOnPegs(data, *scenery, *items);
    return root;
}
