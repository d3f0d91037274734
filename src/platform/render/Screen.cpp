/*
 * Keeps one screen placement per world, stored in the world itself, and reads or sets that of the
 * current world.
 */
#include "render/Screen.h"

#include "core/World.h"

namespace core {

namespace {
const Viewport kNoWorld{};
} // namespace

Viewport& Screen::Of(World& world) { return world.Local<Viewport>(); }

const Viewport& Screen::viewport() {
    World* world = World::Current();
    return world ? Of(*world) : kNoWorld;
}

void Screen::SetViewport(const Viewport& viewport) {
    // Without a current world the placement is dropped.
    if (World* world = World::Current()) Of(*world) = viewport;
}

} // namespace core
