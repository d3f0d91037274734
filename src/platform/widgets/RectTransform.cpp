/*
 * Full-parent layout preset and get-or-add access to an object's rectangle.
 */
#include "widgets/RectTransform.h"

#include "core/GameObject.h"

namespace core {

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    // Added to the stretched size: inset 10 gives -20, 10 per side.
    sizeDelta = {-2 * inset, -2 * inset};
    pivot = {0.5f, 0.5f};
}

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* r = object->GetComponent<RectTransform>()) return r;
    return object->AddComponent<RectTransform>();
}

} // namespace core
