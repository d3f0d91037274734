/*
 * Finds the push backend among the current world's systems by its interface.
 */
#include "push/PushService.h"

#include "core/World.h"

namespace core {

PushService* PushService::Current() {
    World* world = World::Current();
    return world ? world->FindSystem<PushService>() : nullptr;
}

} // namespace core
