/*
 * Chooses the backend anew at each request: the one installed in the current world, else that
 * world's built-in one, else one belonging to the thread.
 */
#include "haptics/Haptics.h"

#include "core/Log.h"
#include "core/World.h"
#include "haptics/DesktopHapticsBackend.h"

namespace core {

namespace {
struct BuiltInBackend {
    DesktopHapticsBackend backend;
};
} // namespace

DesktopHapticsBackend& Haptics::BuiltIn() {
    if (World* world = World::Current()) return world->Local<BuiltInBackend>().backend;
    // Requests played without a world on one thread do not show up in another thread's history.
    thread_local DesktopHapticsBackend noWorld;
    return noWorld;
}

HapticsBackend& Haptics::Current() {
    if (World* world = World::Current())
        if (HapticsBackend* installed = world->Service<HapticsBackend>()) return *installed;
    return BuiltIn();
}

void Haptics::Install(World& world, HapticsBackend* backend) { world.SetService<HapticsBackend>(backend); }

// Without a world, nullptr passes silently, as there is nothing to restore; a real backend is not
// kept and an error is logged.
void Haptics::SetCurrent(HapticsBackend* backend) {
    if (World* world = World::Current()) Install(*world, backend);
    else if (backend) Log::Error("Haptics::SetCurrent: there is no world to install the backend in; make the world first");
}

} // namespace core
