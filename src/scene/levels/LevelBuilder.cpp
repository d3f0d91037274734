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

void BuildScenery(const SceneryData& data, size_t index, core::World& world, core::GameObject* parent) {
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
    body->SetOutline(data.outline);
    body->color = data.color;
    body->outlineWidth = 0.035f;
    body->outlineColor = data.outlineColor;
    body->sortingLayer = layer;
    body->orderInLayer = 1;

    // A lighter band along the top edge gives shelves and pedestals a lit face.
    if (!hook && data.kind != "wall") {
        geom::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (const geom::Vec2& p : data.outline.outer) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        const float band = std::min(0.06f, (hi.y - lo.y) * 0.3f);
        if (data.outline.holes.empty() && data.outline.outer.size() == 4) {
            core::GameObject* top = world.CreateObject("Top", o);
            auto* r = top->AddComponent<core::PolygonRenderer>();
            r->SetOutline({{{lo.x + 0.02f, hi.y - band - 0.02f}, {hi.x - 0.02f, hi.y - band - 0.02f},
                            {hi.x - 0.02f, hi.y - 0.02f}, {lo.x + 0.02f, hi.y - 0.02f}},
                           {}});
            r->color = {std::min(1.0f, data.color.r * 1.18f), std::min(1.0f, data.color.g * 1.18f),
                        std::min(1.0f, data.color.b * 1.18f), 1};
            r->edgeSoftness = 0.5f;
            r->sortingLayer = layer;
            r->orderInLayer = 2;
        }
    }
    if (hook && data.rodTop > 0) {
        // The rod the peg hangs from, behind the items so the hanging item covers it.
        const geom::Vec2 c = geom::Centroid(data.outline);
        const float top = (data.rodTop - data.position.y) / (data.scale.y != 0 ? data.scale.y : 1);
        core::GameObject* rod = world.CreateObject("Rod", o);
        auto* r = rod->AddComponent<core::PolygonRenderer>();
        r->SetOutline({ShapePresets::Box(0.06f, top - c.y), {}});
        rod->SetLocalPosition({c.x, c.y + (top - c.y) / 2, 0});
        r->color = Darker(data.color, 0.8f);
        r->outlineWidth = 0.02f;
        r->outlineColor = data.outlineColor;
        r->sortingLayer = core::SortingLayer::Items - 1;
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

    core::GameObject* scenery = world.CreateObject("Scenery", root);
    for (size_t i = 0; i < data.scenery.size(); ++i) BuildScenery(data.scenery[i], i, world, scenery);
    core::GameObject* items = world.CreateObject("Items", root);
    // The template keeps its items in order, first item first: a bonus template's first item
    // supplies the bonus pictures of the level-complete screen.
    for (size_t i = 0; i < data.items.size(); ++i) BuildItem(data.items[i], i, world, items, *level, pictures);
    return root;
}
