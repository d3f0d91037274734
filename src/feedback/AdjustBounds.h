#pragma once
#include "core/Component.h"
#include "core/Math.h"
#include "feedback/BoundType.h"

// Places its object at the left or right edge of the visible area, once, in its first frame.
// The placement is not repeated when the screen changes size.
class AdjustBounds : public core::Behaviour<AdjustBounds> {
public:
    BoundType boundType = BoundType::LEFT;
    core::Vec2 screenBounds; // world point of the visible area's top-right corner, found at start
    core::Vec3 myPosition;   // where the object was placed, found at start

    void Start() override;
};
