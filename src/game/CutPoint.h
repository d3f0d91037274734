#pragma once
#include "core/GameObject.h"
#include "core/Handle.h"

// One cut line of the shredder: from the world position of startPoint to that of endPoint.
struct CutPoint {
    core::Ref<core::GameObject> startPoint;
    core::Ref<core::GameObject> endPoint;
};
