#pragma once
#include "core/GameObject.h"
#include "render/Affine2.h"

namespace core {

// The object's full local-to-world map (parents' scale and rotation included).
inline Affine2 LocalToWorld(const GameObject& object) {
    const Vec2 o = object.TransformPoint({0, 0});
    const Vec2 x = object.TransformPoint({1, 0}) - o;
    const Vec2 y = object.TransformPoint({0, 1}) - o;
    return {x.x, x.y, y.x, y.y, o.x, o.y};
}

} // namespace core
