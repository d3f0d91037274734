#pragma once
// A headless game scene around the framework object: the scripted ad SDK, the local push
// service, a recording audio output and a fresh in-memory preference store, driven frame by
// frame on the game clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/ScriptedAdSdk.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "framework/AppPlatform.h"
#include "framework/VelaFrameworkObject.h"
#include "framework/VelaGame.h"
#include "framework/VelaIronSourceImplementation.h"
#include "framework/VelaUtilities.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "push/LocalPushService.h"
#include "widgets/Button.h"
#include "widgets/Text.h"

namespace fwtest {

// Frames of a quarter second keep the game clock exact in binary, so "1 s after creation" is
// reached exactly.
inline constexpr float kFrame = 0.25f;

class FrameworkScene : public ::testing::Test {
public: // step tables drive the fixture from outside its member functions
    void SetUp() override {
        prefs::Prefs::Install(world, &store);
        AppPlatform::SetForTesting(RuntimePlatform::Android);
        world.AddSystem(&sdk);
        world.AddSystem(&push);
        world.AddSystem(&audio);
        world.RegisterScene(0, [this](core::World& w) { BuildScene(w); });
    }
    void TearDown() override {
        AppPlatform::SetForTesting(std::nullopt);
    }

    // The scene: the framework object plus whatever a test adds; runs on every load.
    virtual void BuildScene(core::World& w) {
        core::GameObject* fw = VelaFrameworkObject::Build(w, settings);
        if (extraScene) extraScene(w, fw);
    }

    // Loads the scene: the framework object is created in this first frame (0 s).
    void Load() {
        world.LoadScene(0);
        world.Step(kFrame);
        createdAt = core::Time::time();
    }
    // Advances the game clock (at time scale 1) by `seconds`, a multiple of kFrame.
    void Advance(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) world.Step(kFrame);
    }
    // Runs until the game clock reaches `seconds` after creation.
    void AdvanceTo(double seconds) { Advance(createdAt + seconds - core::Time::time()); }
    // A few short frames: delivers queued SDK events and ends the 0.01 s sound waits.
    void Settle(int frames = 3) {
        for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
    }
    // Loads and runs to the network start (2 s).
    void LoadAndStart() {
        Load();
        AdvanceTo(2.0);
    }

    VelaUtilities* Utilities() const { return VelaUtilities::Instance.Get(); }
    VelaIronSourceImplementation* Adapter() const {
        return Utilities() ? Utilities()->gameObject()->GetComponent<VelaIronSourceImplementation>() : nullptr;
    }
    std::string VelaLog() const {
        core::GameObject* o = world.Find("VELALOG");
        core::Text* t = o ? o->GetComponent<core::Text>() : nullptr;
        return t ? t->text : "<no VELALOG>";
    }
    int CountUtilities() const {
        int n = 0;
        world.ForEachObject([&](core::GameObject* o) {
            if (!o->IsMarkedForDestroy()) n += static_cast<int>(o->GetComponents<VelaUtilities>().size());
        });
        return n;
    }
    bool AudioPaused() const { return audio.IsPaused(); }

    prefs::PreferenceStore store; // never opened: memory only
    core::ScriptedAdSdk sdk;
    core::LocalPushService push{42};
    core::AudioSystem audio{core::AudioOutput::Recording};
    core::LogCapture log;
    VelaAppSettings settings;
    std::function<void(core::World&, core::GameObject*)> extraScene;
    core::World world;
    double createdAt = 0;
};

} // namespace fwtest
