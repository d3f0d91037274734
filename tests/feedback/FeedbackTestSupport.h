#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/AudioSystem.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Random.h"
#include "core/World.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "support/HeadlessServices.h"

// A headless run of the game's frame with every outside service recorded: a fresh in-memory
// preference store, the recording audio output and the recording haptics backend. The scene is
// registered by each fixture (RegisterScene) and loaded with Load(); Restart() begins a new run of
// the app, with nothing left of the previous one but the store.
class FeedbackTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.01f; // 10 ms frames keep the time arithmetic readable

    support::HeadlessServices services;
    prefs::PreferenceStore& store = services.store;
    support::OrderedHaptics& haptics = services.haptics;
    core::AudioSystem& audio = services.audio;
    std::unique_ptr<core::World> world; // declared last: destroyed first, while the services exist

    virtual void RegisterScene(core::World& w) = 0;

    void SetUp() override { Restart(); }
    void TearDown() override { world.reset(); }
    // A new run of the app: a new world with the same services (and so the same stored values);
    // the random numbers start again from the same seed.
    void Restart() {
        world.reset();
        world = std::make_unique<core::World>();
        core::Random::InitState(20240611);
        services.Install(*world);
        RegisterScene(*world);
    }

    // Loads (or reloads) scene 0 and runs the frame that builds it and the one that starts it.
    void Load() {
        world->LoadScene(0);
        world->Step(kFrame);
    }
    void Advance(double seconds) { world->RunFrames(int(std::lround(seconds / kFrame)), kFrame); }

    size_t CountRoots(std::string_view name) const {
        size_t n = 0;
        for (core::GameObject* r : world->Roots())
            if (r->name == name && !r->IsMarkedForDestroy()) ++n;
        return n;
    }
};
