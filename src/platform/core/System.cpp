/*
 * Detaches a dying system from its worlds, looping over a copy so that RemoveSystem may edit
 * `worlds`.
 */
#include "core/System.h"

#include "core/World.h"

namespace core {

System::~System() {
    const std::vector<World*> registered = worlds;
    for (World* world : registered) world->RemoveSystem(this);
}

} // namespace core
