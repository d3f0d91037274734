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

// A headless run of the game's frame with every outside service recorded: a fresh in-memory
// preference store, the recording audio output and the recording haptics backend. The scene is
// registered by each fixture (RegisterScene) and loaded with Load(); Restart() begins a new run of
// the app, with nothing left of the previous one but the store.
class FeedbackTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.01f; // 10 ms frames keep the time arithmetic readable

    prefs::PreferenceStore store; // never opened: in memory only
    core::RecordingHapticsBackend haptics;
    core::AudioSystem audio{core::AudioOutput::Recording};
    std::unique_ptr<core::World> world; // declared last: destroyed first, while the services exist

    virtual void RegisterScene(core::World& w) = 0;

    void SetUp() override {
        prefs::Prefs::SetCurrent(&store);
        core::Haptics::SetCurrent(&haptics);
        core::Random::InitState(20240611);
        Restart();
    }
    void TearDown() override {
        world.reset();
        core::Haptics::SetCurrent(nullptr);
        prefs::Prefs::SetCurrent(nullptr);
    }
    void Restart() {
        world.reset();
        world = std::make_unique<core::World>();
        world->AddSystem(&audio);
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
