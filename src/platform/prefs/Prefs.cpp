#include "prefs/Prefs.h"

#include "core/Log.h"
#include "core/World.h"

namespace prefs {

namespace {
// What a world uses while no store is installed in it; what code uses with no world at all.
struct BuiltInStore {
    PreferenceStore store;
};
} // namespace

PreferenceStore& Prefs::Current() {
    core::World* world = core::World::Current();
    if (!world) {
        thread_local PreferenceStore noWorld;
        return noWorld;
    }
    if (PreferenceStore* installed = world->Service<PreferenceStore>()) return *installed;
    return world->Local<BuiltInStore>().store;
}

void Prefs::Install(core::World& world, PreferenceStore* store) { world.SetService<PreferenceStore>(store); }

void Prefs::SetCurrent(PreferenceStore* store) {
    if (core::World* world = core::World::Current()) Install(*world, store);
    else if (store) core::Log::Error("Prefs::SetCurrent: there is no world to install the store in; make the world first");
}

} // namespace prefs
