#include "scene/GameRuntime.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "ads/ScriptedAdSdk.h"
#include "ads/TestAdsOverlay.h"
#include "ads/TestAdsSdk.h"
#include "art/PictureLibrary.h"
#include "art/SoundLibrary.h"
#include "audio/AudioClip.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "haptics/DesktopHapticsBackend.h"
#include "haptics/Haptics.h"
#include "haptics/RecordingHapticsBackend.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "prefs/PreferenceSaver.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "push/LocalPushService.h"
#include "render/OffscreenRenderer.h"
#include "render/Picture.h"
#include "render/WindowLoop.h"
#include "scene/GameScene.h"
#include "url/RecordingUrlOpener.h"
#include "url/SdlUrlOpener.h"
#include "url/UrlOpener.h"

#ifndef SLICE_SOURCE_ASSETS
#define SLICE_SOURCE_ASSETS ""
#endif

namespace fs = std::filesystem;

namespace {

bool HasLevels(const fs::path& assets) {
    std::error_code ec;
    return fs::is_directory(assets / "levels", ec);
}

// SDL's per-user data folder (SDL creates it), or the working folder when there is none.
std::string UserFolder() {
    char* path = SDL_GetPrefPath("SliceGame", "SliceBlend");
    if (!path) {
        core::Log::Warning(std::string("no per-user data folder (") + SDL_GetError() +
                           "); progress is kept in the current folder");
        return ".";
    }
    std::string folder(path);
    SDL_free(path);
    return folder;
}

} // namespace

std::string GameRuntime::FindAssetsFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Installed: <prefix>/bin/slicegame with <prefix>/share/slicegame/assets; build tree:
        // the assets next to the executable.
        for (const fs::path& candidate : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share/slicegame/assets"})
            if (HasLevels(candidate)) return candidate.string();
    }
    if (HasLevels(SLICE_SOURCE_ASSETS)) return SLICE_SOURCE_ASSETS;
    return "assets";
}

GameRuntime::GameRuntime(const GameRuntimeOptions& options) : settings(options) {
    // The world first: every service below is installed in it, and its random numbers, clock
    // and singletons are this run's alone.
    gameWorld = std::make_unique<core::World>();
    core::Random::InitState(settings.seed);

    // Preferences next: everything after may read them.
    store = settings.prefsFileSystem ? std::make_unique<prefs::PreferenceStore>(*settings.prefsFileSystem)
                                     : std::make_unique<prefs::PreferenceStore>();
    std::string folder = settings.prefsFolder;
    if (folder.empty() && !settings.headless) folder = UserFolder();
    if (folder.empty()) {
        // A headless run without a folder must not touch the player's own saves: it plays from
        // memory and says so.
        core::Log::Warning("GameRuntime: headless run without a prefs folder; preferences are kept in memory only");
    } else {
        std::error_code ec;
        fs::create_directories(folder, ec);
        store->Open(folder);
    }
    prefs::Prefs::Install(*gameWorld, store.get());
    saver = std::make_unique<prefs::PreferenceSaver>(*store);
    gameWorld->AddSystem(saver.get());

    physics = std::make_unique<core::PhysicsWorld>(*gameWorld);

    audio = std::make_unique<core::AudioSystem>(settings.headless ? core::AudioOutput::Recording : core::AudioOutput::Mixer);
    gameWorld->AddSystem(audio.get());

    if (settings.headless) hapticsBackend = std::make_unique<core::RecordingHapticsBackend>();
    else hapticsBackend = std::make_unique<core::DesktopHapticsBackend>();
    core::Haptics::Install(*gameWorld, hapticsBackend.get());

    if (settings.testAds) {
        core::TestAdsSdk::Settings adSettings;
        // Headless, nobody can press the close control: shown ads close by themselves.
        if (settings.headless) adSettings.autoCloseSeconds = adSettings.rewardedCountdownSeconds + 1.0f;
        ads = std::make_unique<core::TestAdsSdk>(adSettings);
    } else {
        ads = std::make_unique<core::ScriptedAdSdk>();
    }
    gameWorld->AddSystem(ads.get());

    pushService = std::make_unique<core::LocalPushService>(settings.seed);
    gameWorld->AddSystem(pushService.get());

    if (settings.headless) {
        auto recorder = std::make_unique<core::RecordingUrlOpener>();
        urlRecorder = recorder.get();
        urlOpener = std::move(recorder);
    } else {
        urlOpener = std::make_unique<core::SdlUrlOpener>();
    }
    core::UrlOpener::Install(*gameWorld, urlOpener.get());

    pictureLibrary = std::make_unique<art::PictureLibrary>();
    core::Picture::InstallLibrary(*gameWorld, pictureLibrary.get());
    // Painting every picture on all cores at once is several times faster than painting each on
    // first use during the first frame, and neither the painting nor the sound synthesis needs
    // the world: both run beside the level loading below, and are joined before it returns. On
    // one core everything runs in turn, the pictures on first use.
    std::thread painter, synthesizer;
    if (const unsigned cores = std::thread::hardware_concurrency(); cores > 1) {
        painter = std::thread([library = pictureLibrary.get(), n = std::min(cores, 8u)] { library->GenerateAll(n); });
        synthesizer = std::thread([this] { soundLibrary = std::make_unique<art::SoundLibrary>(); });
    } else {
        soundLibrary = std::make_unique<art::SoundLibrary>();
    }

    if (settings.headless) offscreenRenderer = std::make_unique<core::OffscreenRenderer>(*gameWorld, settings.width, settings.height);

    // The level templates live for the whole run under one object that survives scene loads.
    assets = settings.assetsFolder.empty() ? FindAssetsFolder() : settings.assetsFolder;
    core::GameObject* templates = gameWorld->CreateObject(GameScene::kLevelTemplatesName);
    gameWorld->DontDestroyOnLoad(templates);
    levelResult = LevelLoader::LoadFolder((fs::path(assets) / "levels").string(), *gameWorld, templates, pictureLibrary.get());
    errors = levelResult.errors; // the loader has written each to the log already
    if (levelResult.levels.empty())
        core::Log::Error("GameRuntime: no playable regular level in " + (fs::path(assets) / "levels/regular").string() +
                         "; the game starts with an empty play field");

    if (painter.joinable()) painter.join();
    if (synthesizer.joinable()) synthesizer.join();

    if (settings.testAds && !settings.headless) core::TestAdsOverlay::Create(*gameWorld);
}

GameRuntime::~GameRuntime() {
    static_cast<void>(store->SaveIfChanged()); // a failure is in the log; nothing more can be done now
    offscreenRenderer.reset();
    physics.reset();
    // The world goes before the services it uses; each is installed in it alone.
    gameWorld.reset();
    soundLibrary.reset();
    pictureLibrary.reset();
    urlOpener.reset();
    pushService.reset();
    ads.reset();
    hapticsBackend.reset();
    audio.reset();
    saver.reset();
    store.reset();
}

core::World& GameRuntime::world() { return *gameWorld; }

void GameRuntime::Start() {
    if (started) return;
    started = true;
    // A player who switched sound off hears nothing from the first frame of the next launch
    // either: the stored choice governs the output from the start, as the switch did.
    if (store->GetInt("IsSoundEnabled", 1) != 1) audio->SetPaused(true);
    gameWorld->RegisterScene(GameScene::kBuildIndex, [this](core::World& w) { GameScene::Build(w, *this); });
    gameWorld->LoadScene(GameScene::kBuildIndex);
}

void GameRuntime::Step(float seconds) { gameWorld->Step(seconds); }

int GameRuntime::RunWindowed() {
    if (settings.headless) {
        core::Log::Error("GameRuntime::RunWindowed: this runtime is headless; drive it with Step");
        return 1;
    }
    if (!started) Start();
    const int result = core::RunWindowed(*gameWorld, WindowSettings());
    static_cast<void>(store->SaveIfChanged()); // a failure is in the log; the destructor tries again
    return result;
}

core::WindowOptions GameRuntime::WindowSettings() const {
    core::WindowOptions window;
    window.title = settings.title;
    window.width = settings.width;
    window.height = settings.height;
    window.maxFrames = settings.maxFrames;
    window.screenshotPath = settings.screenshotPath;
    return window;
}

core::ScriptedAdSdk* GameRuntime::scriptedAds() { return settings.testAds ? nullptr : static_cast<core::ScriptedAdSdk*>(ads.get()); }
core::TestAdsSdk* GameRuntime::testAds() { return settings.testAds ? static_cast<core::TestAdsSdk*>(ads.get()) : nullptr; }
core::LocalPushService& GameRuntime::push() { return *pushService; }
core::RecordingUrlOpener* GameRuntime::urls() { return urlRecorder; }
core::OffscreenRenderer* GameRuntime::offscreen() { return offscreenRenderer.get(); }
core::RecordingAudioBackend* GameRuntime::audioRecorder() { return audio->Recorder(); }
core::RecordingHapticsBackend& GameRuntime::haptics() { return *hapticsBackend; }
prefs::PreferenceStore& GameRuntime::preferences() { return *store; }
const std::vector<std::string>& GameRuntime::levelErrors() const { return errors; }
art::PictureLibrary& GameRuntime::pictures() { return *pictureLibrary; }
art::SoundLibrary& GameRuntime::sounds() { return *soundLibrary; }

const std::vector<VelaSound>& GameRuntime::soundTable() {
    if (!sounds_.empty()) return sounds_;
    struct Row {
        SoundType type;
        const char* kind;
        float volume, pitch;
    };
    // Louder for what the player caused, softer for what repeats all the time (the blender).
    static constexpr Row kRows[] = {
        {SoundType::KNIFE_SWING, "knife_swing", 0.55f, 1.0f}, {SoundType::SHRED, "shred", 0.45f, 1.0f},
        {SoundType::SPLAT, "splat", 0.8f, 1.0f},              {SoundType::BUTTON_CLICK, "button_click", 0.6f, 1.0f},
        {SoundType::STAR1, "star/1", 0.9f, 1.0f},             {SoundType::STAR2, "star/2", 0.9f, 1.0f},
        {SoundType::STAR3, "star/3", 0.9f, 1.0f},             {SoundType::KNIFE_CUT, "knife_cut", 0.9f, 1.0f},
        {SoundType::WIN, "win/1", 1.0f, 1.0f},
    };
    for (const Row& row : kRows) {
        VelaSound sound;
        sound.type = row.type;
        sound.volume = row.volume;
        sound.pitch = row.pitch;
        const std::string kind = row.kind;
        if (kind.find('/') != std::string::npos) {
            if (auto clip = core::AudioClip::FromLibrary(*soundLibrary, kind)) sound.clips.push_back(clip);
        } else {
            sound.clips = core::AudioClip::VariantsFromLibrary(*soundLibrary, kind);
        }
        // A kind without clips gets no row: the manager then plays nothing for it.
        if (sound.clips.empty()) {
            core::Log::Error(std::string("GameRuntime: the sound library has no clip for ") + row.kind);
            continue;
        }
        sounds_.push_back(std::move(sound));
    }
    return sounds_;
}
