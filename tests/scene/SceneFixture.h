#pragma once
// The real game scene, headless, through GameRuntime: a fresh preferences folder per test, the
// scripted ad SDK, recording audio, haptics and links, and the offscreen renderer. Touches are
// given in design pixels (as the window would give them); world points go through the camera.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/ScriptedAdSdk.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "haptics/RecordingHapticsBackend.h"
#include "prefs/PreferenceStore.h"
#include "render/Camera.h"
#include "scene/GameRuntime.h"
#include "slicing/Slicer.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

namespace scenetest {

namespace fs = std::filesystem;

inline constexpr float kFrame = 1.0f / 60.0f;

// A folder of its own for one test, removed afterwards.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info ? info->name() : "test") + "_" + tag + "_" + std::to_string(::getpid());
        std::replace(name.begin(), name.end(), '/', '_');
        path = fs::temp_directory_path() / ("scene_tests_" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

class SceneTest : public ::testing::Test {
protected:
    TempFolder prefs{"prefs"};
    std::unique_ptr<GameRuntime> runtime;

    void TearDown() override { runtime.reset(); }

    // An application start: the runtime, the scene load and its first frame.
    void Launch(const std::string& assets = {}) {
        runtime.reset();
        GameRuntimeOptions options;
        options.headless = true;
        options.prefsFolder = prefs.path.string();
        options.assetsFolder = assets;
        options.seed = 12345;
        runtime = std::make_unique<GameRuntime>(options);
        runtime->Start();
        runtime->Step(kFrame);
    }
    // Runs past the start-up curtain (shown for the first second), which takes every touch.
    void PastPreloader() { Run(1.1f); }
    core::World& World() { return runtime->world(); }
    void Run(float seconds) {
        const int frames = int(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) runtime->Step(kFrame);
    }
    // Runs until `done` holds or `seconds` of frames have passed; true when it held.
    template <class F>
    bool RunUntil(F done, float seconds) {
        const int frames = int(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            runtime->Step(kFrame);
        }
        return done();
    }

    GameManager& Gm() { return *GameManager::Instance; }
    GUIManager& Gui() { return *GUIManager::Instance; }
    VelaScreenName Top() { return Gui().CURRENTSCREENNAME(); }
    bool IsOpen(VelaScreenName name) {
        for (const auto& p : Gui().navPanel)
            if (p && p->GetComponent<VelaScreen>()->screenName == name) return true;
        return false;
    }

    core::GameObject* Object(const std::string& name) {
        core::GameObject* found = nullptr;
        World().ForEachObject([&](core::GameObject* o) {
            if (!found && o->name == name && o->activeInHierarchy() && !o->IsMarkedForDestroy()) found = o;
        });
        return found;
    }
    template <class T>
    T* Get(const std::string& name) {
        core::GameObject* o = Object(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::string TextOf(const std::string& name) {
        core::Text* t = Get<core::Text>(name);
        return t ? t->text : std::string("<no text " + name + ">");
    }

    // A tap at the centre of a visible UI object, delivered as touches like the window does.
    bool Tap(const std::string& name) {
        core::GameObject* o = Object(name);
        if (!o) return false;
        core::Canvas* canvas = core::Canvas::Of(o);
        core::UiRect rect;
        if (!canvas || !canvas->RectOf(o, rect)) return false;
        const core::Vec2 at = rect.Centre();
        World().PushTouch({core::TouchPhase::Began, at});
        runtime->Step(kFrame);
        World().PushTouch({core::TouchPhase::Ended, at});
        runtime->Step(kFrame);
        return true;
    }

    core::Vec2 ToScreen(core::Vec2 world) {
        return core::Camera::MainOf(World())->WorldToScreenPoint(world);
    }
    // A straight stroke between two world points: press, a drag over `seconds`, release.
    void Stroke(core::Vec2 from, core::Vec2 to, float seconds = 0.15f) {
        const core::Vec2 a = ToScreen(from), b = ToScreen(to);
        World().PushTouch({core::TouchPhase::Began, a});
        runtime->Step(kFrame);
        const int steps = std::max(1, int(seconds / kFrame));
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            World().PushTouch({core::TouchPhase::Moved, a + (b - a) * t});
            runtime->Step(kFrame);
        }
        World().PushTouch({core::TouchPhase::Ended, b});
        runtime->Step(kFrame);
    }

    size_t SliceableCount() { return core::Slicer::ActiveSliceables().size(); }
    std::vector<std::string> Plays() {
        std::vector<std::string> out;
        for (const auto& c : runtime->audioRecorder()->CallsOf(core::AudioCall::Kind::Play)) out.push_back(c.clip);
        return out;
    }
    bool Played(const std::string& prefix) {
        for (const std::string& clip : Plays())
            if (clip.rfind(prefix, 0) == 0) return true;
        return false;
    }
    int StoredLevel() { return runtime->preferences().GetInt("currentLevel", 1); }
};

} // namespace scenetest
