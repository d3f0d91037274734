#pragma once
#include "core/Component.h"
#include "core/Math.h"

namespace core {

class GameObject;

// Placement of a UI object inside its parent's rectangle, in design pixels with the origin at
// the top left and y down (the same space as touches). The anchors are fractions of the parent
// rectangle ((0,0) top left, (1,1) bottom right); with both anchors at one point the object has
// a fixed size `sizeDelta` and its pivot sits `anchoredPosition` away from that point. Anchors
// apart stretch the object with its parent, `sizeDelta` then adding to the stretched size.
// The object's localScale and localRotation (degrees, counter-clockwise) apply about the pivot.
// A UI object without a RectTransform fills its parent.
class RectTransform : public Behaviour<RectTransform> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    RectTransform() = default;
    // A fixed-size rectangle: pivot at `anchor` of the parent plus `position`.
    RectTransform(Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivotPoint = {0.5f, 0.5f})
        : anchorMin(anchor), anchorMax(anchor), anchoredPosition(position), sizeDelta(size), pivot(pivotPoint) {}

    // Fills the parent, inset by `inset` pixels on every side.
    void Stretch(float inset = 0);
    // The object's rectangle, adding one when it has none.
    static RectTransform* Of(GameObject* object);
};

} // namespace core
