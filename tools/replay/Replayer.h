#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Math.h"
#include "core/Input.h"
#include "replay/ReplayScript.h"
#include "scene/GameRuntime.h"

namespace replay {

class RuntimeWatcher;

// Runs a replay script against the real game scene, headless, one command after another, and
// reports everything through core::Trace (attach a TraceWriter to get JSON lines). A command
// that cannot be carried out becomes an `error` event naming its line; the run goes on. At
// the end the game's state is reported once more and the game is shut down.
//
// Frames are 1/60 s. `start` runs the first frame, so the scene is up when the next line runs;
// every touch (down, move, up) is delivered in a frame of its own; ad events are delivered at
// once, between frames, like an SDK's; push events at the next frame.
class Replayer {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    Replayer();
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // Where the game's assets are; empty: the runtime finds them.
    void SetAssetsFolder(std::string folder) { options.assetsFolder = std::move(folder); }

    void Run(const ReplayScript& script);

private:
    struct PendingPref {
        std::string key;
        bool isFloat = false;
        double value = 0;
    };

    void Execute(const ReplayCommand& c);
    void Error(const ReplayCommand& c, const std::string& text);
    bool NeedsGame(const ReplayCommand& c);
    bool BeforeStart(const ReplayCommand& c);

    void StartGame(const ReplayCommand& c);
    bool PreparePrefsFolder(const ReplayCommand& c);
    void StepFrames(std::uint64_t count);
    void Touch(core::TouchPhase phase, core::Vec2 design);
    void Stroke(const ReplayCommand& c, core::Vec2 from, core::Vec2 to, double seconds);
    void Click(const ReplayCommand& c);
    void InjectAd(const ReplayCommand& c);
    void Screenshot(const ReplayCommand& c);
    void EmitState();
    void Poll();
    void ShutDown();
    // A point of the output image (script pixels) in the game's design space.
    static core::Vec2 ToDesign(double x, double y);

    GameRuntimeOptions options;
    std::vector<PendingPref> pendingPrefs;
    std::string prefsFolder;        // the one in use
    std::string temporaryPrefsFolder; // made for this run, removed at its end
    std::unique_ptr<GameRuntime> runtime;
    std::unique_ptr<RuntimeWatcher> watcher;
    bool fingerDown = false;
    bool backgrounded = false; // between 'background' and 'foreground': no frame runs
    core::Vec2 finger;
    bool quit = false;
    core::Log::Sink previousLog;
    bool logInstalled = false;
};

} // namespace replay
