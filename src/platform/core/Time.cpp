/*
 * Forwards clock and frame rate access to the current world. With no world, reads fall back to
 * kNoWorld or -1 and writes are dropped.
 */
#include "core/Time.h"

#include "core/World.h"

namespace core {

namespace {
const TimeState kNoWorld{};
} // namespace

const TimeState& Time::State() {
    const World* world = World::Current();
    return world ? world->clock() : kNoWorld;
}

void Time::SetTimeScale(float scale) {
    // A negative scale such as -0.5 is stored as 0.
    if (World* world = World::Current()) world->clock().timeScale = scale < 0 ? 0 : scale;
}

int Application::targetFrameRate() {
    const World* world = World::Current();
    return world ? world->targetFrameRate : -1;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    if (World* world = World::Current()) world->targetFrameRate = framesPerSecond;
}

} // namespace core
