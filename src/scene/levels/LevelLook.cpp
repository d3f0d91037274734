/*
 * Paints a level's chapter look onto the play field when the level wakes. It finds the play field
 * by name and does nothing without one; an empty background leaves the field's picture alone,
 * while the frame tint is applied either way.
 */
#include "levels/LevelLook.h"

#include "core/GameObject.h"
#include "core/World.h"
#include "levels/FieldNames.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"

namespace {
// Recurses because a frame part may be drawn by polygons on its children.
void Tint(core::GameObject* o, core::Color tint) {
    if (auto* r = o->GetComponent<core::PolygonRenderer>()) r->color = tint;
    for (core::GameObject* child : o->children()) Tint(child, tint);
}
} // namespace

void LevelLook::Awake() {
    core::GameObject* playField = gameObject()->world().Find(field::kPlayField);
    if (!playField) return;
    for (core::GameObject* part : playField->children()) {
        const std::string& name = part->name;
        if (!background.IsEmpty() && (name == field::kBackground || name == field::kBackgroundMirror))
            if (auto* sprite = part->GetComponent<core::SpriteRenderer>()) sprite->picture = background;
        if (name == field::kWallLeft || name == field::kWallRight || name == field::kChuteLeft || name == field::kChuteRight)
            Tint(part, frameTint);
    }
}
