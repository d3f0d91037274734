/*
 * On waking, finds the play field by name and deactivates the walls and chutes whose flags are
 * set.
 */
#include "levels/FieldOpenings.h"

#include "core/GameObject.h"
#include "core/World.h"
#include "levels/FieldNames.h"

void FieldOpenings::Awake() {
    core::GameObject* playField = gameObject()->world().Find(field::kPlayField);
    // Without a play field there is nothing to open.
    if (!playField) return;
    const struct {
        bool open;
        const char* part;
    } parts[] = {{openLeft, field::kWallLeft}, {openRight, field::kWallRight}, {pitLeft, field::kChuteLeft},
                 {pitRight, field::kChuteRight}};
    for (const auto& p : parts)
        if (p.open)
            if (core::GameObject* o = playField->FindChild(p.part)) o->SetActive(false);
}
