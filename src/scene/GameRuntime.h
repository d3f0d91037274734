#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/World.h"
#include "render/WindowRenderer.h"
#include "feedback/VelaSound.h"
#include "levels/LevelLoader.h"

namespace art {
class PictureLibrary;
class SoundLibrary;
} // namespace art
namespace prefs {
class FileSystem;
class PreferenceStore;
class PreferenceSaver;
} // namespace prefs
namespace core {
class AdSdk;
class AudioSystem;
class HapticsBackend;
class LocalPushService;
class OffscreenRenderer;
class PhysicsWorld;
class RecordingAudioBackend;
class RecordingHapticsBackend;
class RecordingUrlOpener;
class ScriptedAdSdk;
class TestAdsSdk;
class UrlOpener;
} // namespace core

struct GameRuntimeOptions {
    bool headless = false;          // offscreen renderer, recording audio, no window
    int width = 540, height = 960;  // output size in pixels
    std::string prefsFolder;        // empty: SDL's per-user folder (headless: caller must give one)
    prefs::FileSystem* prefsFileSystem = nullptr; // not owned; null: the POSIX file calls
    bool testAds = false;           // true: the desktop test-ads backend; false: the scripted ad SDK
    uint64_t seed = 1;              // core::Random::InitState(seed)
    std::string assetsFolder;       // empty: found next to the executable / source tree

    // Window runs only.
    std::string title = "Slice & Blend";
    int maxFrames = 0;              // stop RunWindowed after this many frames (0: until closed)
    std::string screenshotPath;     // saved after the last frame when maxFrames is set
};

// Every scene button carries a ButtonAction (scene/ButtonAction.h) naming the operation it runs.
//
// Everything the game needs around its scene, created in dependency order and destroyed in
// reverse: preferences, physics, audio, haptics, ads, push, links, pictures, sounds, the
// level templates and (headless) the offscreen renderer. The window renderer belongs to
// RunWindowed, which opens it for as long as the window is up.
class GameRuntime {
public:
    explicit GameRuntime(const GameRuntimeOptions& options);
    ~GameRuntime();
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;

    core::World& world();
    void Start();                   // registers scene 0 (the game scene) and loads it; the first Step applies it
    void Step(float seconds = 1.0f / 60.0f);
    int RunWindowed();              // the desktop main loop (not headless)
    core::WindowOptions WindowSettings() const; // the window RunWindowed opens

    // Stand-ins the tools talk to (null when not in use):
    core::ScriptedAdSdk* scriptedAds();
    core::TestAdsSdk* testAds();
    core::LocalPushService& push();
    core::RecordingUrlOpener* urls();       // headless: links are recorded, not opened
    core::OffscreenRenderer* offscreen();   // headless only
    core::RecordingAudioBackend* audioRecorder();      // headless only (see core::AudioSystem)
    core::RecordingHapticsBackend& haptics();
    prefs::PreferenceStore& preferences();
    const std::vector<std::string>& levelErrors() const;  // broken level files, for messages

    // What the level loader made of assets/levels (templates live under a persistent object).
    const LevelLoader::Result& levels() const { return levelResult; }
    const GameRuntimeOptions& options() const { return settings; }
    const std::string& assetsFolder() const { return assets; }
    art::PictureLibrary& pictures();
    art::SoundLibrary& sounds();
    // The sound table of the game: every sound kind with its variants, volume and pitch.
    const std::vector<VelaSound>& soundTable();

    // The assets folder the game uses when none is given: next to the executable, else the
    // source tree's.
    static std::string FindAssetsFolder();

private:
    GameRuntimeOptions settings;
    std::string assets;
    std::vector<std::string> errors;
    LevelLoader::Result levelResult;

    std::unique_ptr<prefs::PreferenceStore> store;
    std::unique_ptr<core::World> gameWorld;
    std::unique_ptr<prefs::PreferenceSaver> saver;
    std::unique_ptr<core::PhysicsWorld> physics;
    std::unique_ptr<core::AudioSystem> audio;
    std::unique_ptr<core::RecordingHapticsBackend> hapticsBackend;
    std::unique_ptr<core::AdSdk> ads;
    std::unique_ptr<core::LocalPushService> pushService;
    std::unique_ptr<core::UrlOpener> urlOpener;
    core::RecordingUrlOpener* urlRecorder = nullptr;
    std::unique_ptr<art::PictureLibrary> pictureLibrary;
    std::unique_ptr<art::SoundLibrary> soundLibrary;
    std::unique_ptr<core::OffscreenRenderer> offscreenRenderer;
    std::vector<VelaSound> sounds_;
    bool started = false;
};
