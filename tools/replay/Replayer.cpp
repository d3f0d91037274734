/*
 * Plays a script's commands in order against a game runtime that it builds itself, and turns the
 * outcomes into trace events. Set-up commands only fill options and pendingPrefs, which StartGame
 * uses to build the runtime, so they are refused once the runtime exists and the other game
 * commands are refused until it does. Pointer commands all end in Touch, which queues one touch
 * and steps one frame; game time passes only through StepFrames, which does nothing while
 * backgrounded is set. Run reports the final state before ShutDown takes the runtime apart and
 * puts the borrowed log sink back.
 */
#include "replay/Replayer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "ads/AdEvent.h"
#include "ads/ScriptedAdSdk.h"
#include "core/GameObject.h"
#include "core/Trace.h"
#include "core/World.h"
#include "prefs/PreferenceStore.h"
#include "push/LocalPushService.h"
#include "push/PushMessage.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "render/Screen.h"
#include "replay/ButtonFinder.h"
#include "replay/RuntimeWatcher.h"
#include "replay/StateReport.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/UiRect.h"

namespace fs = std::filesystem;

namespace replay {

namespace {

// Gives the text put before a log line in the trace: a warning "x" becomes "warning: x", while
// info lines stay as they are.
const char* LevelPrefix(core::LogLevel level) {
    switch (level) {
    case core::LogLevel::Info: return "";
    case core::LogLevel::Warning: return "warning: ";
    case core::LogLevel::Error: return "error: ";
    }
    return "";
}

// Pairs the word a script uses with the event kind. The views point at string literals, so they
// stay valid for the whole program.
struct AdEventName {
    std::string_view script;
    core::AdEventKind kind;
};

// InjectAd searches this table by exact match. An event that carries an argument also needs a case
// in InjectAd's switch; a row here alone gives it no payload.
constexpr AdEventName kAdEvents[] = {
    {"interstitial-ready", core::AdEventKind::InterstitialAdReady},
    {"interstitial-load-failed", core::AdEventKind::InterstitialAdLoadFailed},
    {"interstitial-show-succeeded", core::AdEventKind::InterstitialAdShowSucceeded},
    {"interstitial-show-failed", core::AdEventKind::InterstitialAdShowFailed},
    {"interstitial-clicked", core::AdEventKind::InterstitialAdClicked},
    {"interstitial-opened", core::AdEventKind::InterstitialAdOpened},
    {"interstitial-closed", core::AdEventKind::InterstitialAdClosed},
    {"video-opened", core::AdEventKind::RewardedVideoAdOpened},
    {"video-closed", core::AdEventKind::RewardedVideoAdClosed},
    {"video-available", core::AdEventKind::RewardedVideoAvailabilityChanged},
    {"video-started", core::AdEventKind::RewardedVideoAdStarted},
    {"video-ended", core::AdEventKind::RewardedVideoAdEnded},
    {"video-rewarded", core::AdEventKind::RewardedVideoAdRewarded},
    {"video-show-failed", core::AdEventKind::RewardedVideoAdShowFailed},
};

// "509 No fill" -> code 509, "No fill"; "No fill" -> code 0; "509" -> code 509.
core::AdError ParseAdError(const std::string& text) {
    core::AdError error;
    const size_t space = text.find(' ');
    // With no space, find returns npos and substr takes the whole text, so a lone "509" is still
    // tried as a code.
    const std::string first = text.substr(0, space);
    char* end = nullptr;
    const long code = std::strtol(first.c_str(), &end, 10);
    // The number counts only if strtol consumed the entire first word, so "509x No fill" is kept
    // whole as the description. The empty check is needed because strtol on "" also stops at the
    // terminator and would pass as code 0.
    if (!first.empty() && end && *end == '\0') {
        error.code = static_cast<int>(code);
        error.description = space == std::string::npos ? "" : text.substr(space + 1);
    } else {
        error.description = text;
    }
    return error;
}

} // namespace

Replayer::Replayer() { options.headless = true; }

Replayer::~Replayer() { ShutDown(); }

void Replayer::Error(const ReplayCommand& c, const std::string& text) {
    core::Trace::Emit("error", {{"text", "line " + std::to_string(c.line) + ": " + text}});
}

bool Replayer::NeedsGame(const ReplayCommand& c) {
    if (runtime) return true;
    Error(c, c.name + ": the game is not running yet; put 'start' before it");
    return false;
}

// The mirror of NeedsGame: true while there is no runtime. Options and pref lines are consumed by
// StartGame, so a later change would not be applied.
bool Replayer::BeforeStart(const ReplayCommand& c) {
    if (!runtime) return true;
    Error(c, c.name + ": set-up lines (seed, size, prefs-dir, pref, ads) must come before 'start'; ignored");
    return false;
}

// SetSink hands back the sink that was installed before; it is kept in previousLog so that
// ShutDown can restore it.
void Replayer::Run(const ReplayScript& script) {
    // Every debug log line of the run goes into the trace, the game's and the runtime's.
    previousLog = core::Log::SetSink([](core::LogLevel level, std::string_view line) {
        core::Trace::Emit("log", {{"text", std::string(LevelPrefix(level)) + std::string(line)}});
    });
    logInstalled = true;

    const auto& commands = script.Commands();
    size_t next = 0;
    // When a command sets quit, next is still advanced before the test, so it then points at the
    // first command not run. With five commands and 'quit' third, next is 3 and two are reported
    // as left over.
    for (; next < commands.size() && !quit; ++next) {
        Execute(commands[next]);
        Poll();
    }
    if (next < commands.size()) {
        const size_t left = commands.size() - next;
        Error(commands[next], std::to_string(left) + (left == 1 ? " line after 'quit' was" : " lines after 'quit' were") +
                                  " not run");
    }

    if (runtime) {
        EmitState();
    } else {
        core::Trace::Emit("error", {{"text", "the script has no 'start' line, so there is no game state to report"}});
    }
    ShutDown();
}

// Called at the end of Run and again by the destructor; each step checks or clears its own state,
// so the second call finds nothing to do. The preferences are saved while both sinks are still in
// place, so that a failure can reach the trace.
void Replayer::ShutDown() {
    if (runtime) {
        // The game's own goodbye (saving, objects going away) is not part of the replay: the
        // trace ends with the final state.
        static_cast<void>(runtime->preferences().SaveIfChanged()); // a failure shows as a log event
        // The trace sink is taken out, not dropped: whatever the runtime emits while it is
        // destroyed goes nowhere, and the sink is put back afterwards for its owner.
        core::Trace::Sink sink = core::Trace::SetSink({});
        // The watcher was built on a reference to the runtime, so it must go first.
        watcher.reset();
        if (logInstalled) {
            core::Log::SetSink(std::move(previousLog));
            logInstalled = false;
        }
        runtime.reset();
        core::Trace::SetSink(std::move(sink));
    }
    // Covers a run that never started a game: the log sink was installed by Run even though there
    // is no runtime.
    if (logInstalled) {
        core::Log::SetSink(std::move(previousLog));
        logInstalled = false;
    }
    // Done after the runtime is gone, so nothing in it can still be using the folder. The
    // error_code overload keeps a failed removal from throwing, which matters because the
    // destructor comes through here.
    if (!temporaryPrefsFolder.empty()) {
        std::error_code ec;
        fs::remove_all(temporaryPrefsFolder, ec);
        temporaryPrefsFolder.clear();
    }
}

// Runs once after each command, not after each frame: a 'wait' of 30 frames is followed by a
// single poll.
void Replayer::Poll() {
    if (watcher) watcher->Poll();
}

// Works in stages: commands that need no game, then the check that one is running, then the
// background check for pointer commands, then the game commands themselves. A new command must be
// placed in the right stage to get the right checks.
void Replayer::Execute(const ReplayCommand& c) {
    using K = CommandKind;
    switch (c.kind) {
    case K::Invalid: Error(c, c.error); return;
    case K::Seed:
        if (BeforeStart(c)) options.seed = c.count;
        return;
    case K::Size:
        if (BeforeStart(c)) {
            options.width = static_cast<int>(c.numbers[0]);
            options.height = static_cast<int>(c.numbers[1]);
        }
        return;
    case K::PrefsDir:
        if (BeforeStart(c)) options.prefsFolder = c.words[0];
        return;
    case K::PrefInt:
    case K::PrefFloat:
        // Both kinds travel as a double, which holds every 32-bit integer exactly; the flag
        // decides which setter StartGame calls.
        if (BeforeStart(c)) pendingPrefs.push_back({c.words[0], c.kind == K::PrefFloat, c.numbers[0]});
        return;
    case K::Ads:
        if (BeforeStart(c)) options.testAds = c.words[0] == "auto";
        return;
    case K::Start:
        if (runtime) Error(c, "start: the game is already running");
        else StartGame(c);
        return;
    default: break;
    }

    if (!NeedsGame(c)) return;
    switch (c.kind) {
    // Rounded to the nearest frame, not cut off: the float 1/60 is slightly too large, so 0.5 s
    // divides to just under 30 and truncation would give 29 frames. A wait of less than half a
    // frame runs none.
    case K::Wait: StepFrames(static_cast<std::uint64_t>(std::llround(c.numbers[0] / kFrameSeconds))); return;
    case K::Frames: StepFrames(c.count); return;
    case K::Down:
    case K::Move:
    case K::Up:
    case K::Stroke:
    case K::WStroke:
    case K::Click:
        // No frame runs in the background, so a touch queued now would have no frame of its own to
        // be handled in.
        if (backgrounded) return Error(c, c.name + ": the app is in the background; bring it back with 'foreground' first");
        break;
    default: break;
    }
    switch (c.kind) {
    case K::Down:
        if (fingerDown) return Error(c, "down: a finger is already down; lift it with 'up' first");
        fingerDown = true;
        Touch(core::TouchPhase::Began, ToDesign(c.numbers[0], c.numbers[1]));
        return;
    case K::Move:
        if (!fingerDown) return Error(c, "move: no finger is down; press with 'down X Y' first");
        Touch(core::TouchPhase::Moved, ToDesign(c.numbers[0], c.numbers[1]));
        return;
    case K::Up:
        if (!fingerDown) return Error(c, "up: no finger is down");
        fingerDown = false;
        // 'up' has no position of its own; the finger is lifted where the last touch left it.
        Touch(core::TouchPhase::Ended, finger);
        return;
    case K::Stroke:
        Stroke(c, ToDesign(c.numbers[0], c.numbers[1]), ToDesign(c.numbers[2], c.numbers[3]), c.numbers[4]);
        return;
    case K::WStroke: {
        // Both ends are converted before the stroke begins, so a camera that moves during the
        // stroke does not bend the line. The results go to Stroke directly, without the ToDesign
        // step that script pixels need.
        const core::Camera* camera = core::Camera::MainOf(runtime->world());
        if (!camera) return Error(c, "wstroke: the scene has no main camera to place world points with");
        const core::Vec2 a = camera->WorldToScreenPoint(core::Vec2{float(c.numbers[0]), float(c.numbers[1])});
        const core::Vec2 b = camera->WorldToScreenPoint(core::Vec2{float(c.numbers[2]), float(c.numbers[3])});
        Stroke(c, a, b, c.numbers[4]);
        return;
    }
    case K::Click: Click(c); return;
    case K::Ad: InjectAd(c); return;
    case K::PushToken:
        // Traced before it is injected, so the event stands ahead of whatever the game does in
        // response.
        core::Trace::Emit("push", {{"event", "tokenReceived"}, {"token", c.words[0]}});
        runtime->push().InjectToken(c.words[0]);
        return;
    case K::PushMessage: {
        core::PushMessage message;
        message.from = c.words[0];
        message.messageId = c.words[1];
        // Must come before the injection, which moves the strings out of message.
        core::Trace::Emit("push", {{"event", "messageReceived"}, {"from", message.from}, {"messageId", message.messageId}});
        runtime->push().InjectMessage(std::move(message));
        return;
    }
    // In the background no frame runs, as in the window: the game's clocks stand still until the
    // app is in the foreground again.
    case K::Background:
        // A repeated 'background' is ignored without an error, so the world is told of a pause
        // once per change.
        if (backgrounded) return;
        backgrounded = true;
        runtime->world().SetApplicationPaused(true);
        return;
    case K::Foreground:
        if (!backgrounded) return;
        backgrounded = false;
        runtime->world().SetApplicationPaused(false);
        return;
    case K::Screenshot: Screenshot(c); return;
    case K::State: EmitState(); return;
    case K::Quit:
        // The runtime stays alive after this: Run leaves its loop, reports the final state from it
        // and only then destroys it.
        runtime->world().Quit();
        quit = true;
        return;
    default: return;
    }
}

// Settles options.prefsFolder, so it must run before the runtime is built from options. On false
// the folder is left empty and the caller must not open a store on it.
bool Replayer::PreparePrefsFolder(const ReplayCommand& c) {
    std::error_code ec;
    if (!options.prefsFolder.empty()) {
        fs::create_directories(options.prefsFolder, ec);
        // The error code is tested rather than the return value of create_directories, which is
        // also false when the folder already exists.
        if (ec || !fs::is_directory(options.prefsFolder, ec)) {
            Error(c, "prefs-dir: cannot use '" + options.prefsFolder + "' as the preferences folder: " + ec.message() +
                         "; preferences are kept in memory for this run");
            options.prefsFolder.clear();
            return false;
        }
        prefsFolder = options.prefsFolder;
        return true;
    }
    // A fresh folder for every run: the replay starts as a first launch and leaves nothing behind.
    std::string pattern = (fs::temp_directory_path(ec) / "slicedrop-replay-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the six X's in place, so pattern then holds the
    // real name. Without the ec test, a failed temp lookup would leave a relative pattern and put
    // the folder in the working directory.
    if (!ec && mkdtemp(pattern.data())) {
        // temporaryPrefsFolder is set only here, so ShutDown removes only a folder made here and
        // leaves one given by 'prefs-dir' alone.
        temporaryPrefsFolder = prefsFolder = options.prefsFolder = pattern;
        return true;
    }
    Error(c, "start: cannot make a temporary preferences folder; preferences are kept in memory for this run");
    return false;
}

void Replayer::StartGame(const ReplayCommand& c) {
    const bool haveFolder = PreparePrefsFolder(c);
    if (!pendingPrefs.empty()) {
        // The values are written to the folder's store before the game opens it, as a previous
        // session of the game would have left them.
        prefs::PreferenceStore seedStore;
        if (haveFolder) seedStore.Open(prefsFolder);
        // Applied in script order. Without a folder the store is never opened, and the test below
        // skips Save and reports the loss.
        for (const PendingPref& p : pendingPrefs) {
            if (p.isFloat) seedStore.SetFloat(p.key, static_cast<float>(p.value));
            else seedStore.SetInt(p.key, static_cast<std::int32_t>(p.value));
        }
        if (!haveFolder || !seedStore.Save())
            Error(c, "start: the pref lines could not be stored for the game; it starts without them");
    }

    runtime = std::make_unique<GameRuntime>(options);
    for (const std::string& e : runtime->levelErrors()) core::Trace::Emit("error", {{"text", e}});
    // Built before Start so that it is already attached when the game comes up and runs its first
    // frame.
    watcher = std::make_unique<RuntimeWatcher>(*runtime);
    runtime->Start();
    StepFrames(1);
}

void Replayer::StepFrames(std::uint64_t count) {
    // A 'wait' or 'frames' in the background therefore passes at once, without an error and
    // without moving the game's clocks.
    if (backgrounded) return;
    for (std::uint64_t i = 0; i < count; ++i) runtime->Step(kFrameSeconds);
}

core::Vec2 Replayer::ToDesign(double x, double y) {
    return core::Screen::viewport().OutputToDesign({static_cast<float>(x), static_cast<float>(y)});
}

// Stepping a frame per touch keeps a press and its release from landing in the same frame. The
// point is remembered for a later 'up'.
void Replayer::Touch(core::TouchPhase phase, core::Vec2 design) {
    finger = design;
    runtime->world().PushTouch({phase, design});
    StepFrames(1);
}

// Takes design-space points and needs the finger up; it presses and releases by itself, so
// fingerDown stays false throughout.
void Replayer::Stroke(const ReplayCommand& c, core::Vec2 from, core::Vec2 to, double seconds) {
    if (fingerDown) return Error(c, c.name + ": a finger is already down; lift it with 'up' first");
    // The press, one move a frame along the line for `seconds`, and the release at the end.
    const auto moves = std::max<long long>(1, std::llround(seconds / kFrameSeconds));
    Touch(core::TouchPhase::Began, from);
    // Starts at 1 because the press already covers the starting point, and ends with f = 1,
    // exactly on the end. From x = 0 to 300 in 0.05 s there are 3 moves, to 100, 200 and 300, so 5
    // frames with press and release. A time of 0 still gives one move.
    for (long long i = 1; i <= moves; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        Touch(core::TouchPhase::Moved, from + (to - from) * f);
    }
    Touch(core::TouchPhase::Ended, to);
}

void Replayer::Click(const ReplayCommand& c) {
    const std::string& name = c.words[0];
    if (fingerDown) return Error(c, "click " + name + ": a finger is already down; lift it with 'up' first");
    const std::vector<core::Button*> found = ButtonFinder::Matching(runtime->world(), name);
    if (found.empty()) return Error(c, "click " + name + ": no active button is named or bound to '" + name + "'");
    core::Button* button = nullptr;
    // Several buttons may match; the first interactable one wins, so a disabled namesake does not
    // block the click.
    for (core::Button* b : found)
        if (b->IsInteractable()) {
            button = b;
            break;
        }
    if (!button)
        return Error(c, "click " + name + ": the button '" + found.front()->gameObject()->name + "' is not interactable");

    core::GameObject* object = button->gameObject();
    core::Canvas* canvas = core::Canvas::Of(object);
    core::UiRect rect;
    if (!canvas || !canvas->RectOf(object, rect))
        return Error(c, "click " + name + ": the button '" + object->name + "' is not on a visible canvas");
    const core::Vec2 centre = rect.Centre();
    // A player's finger presses whatever is on top: a button under another control or a
    // blocking panel cannot be clicked.
    if (core::Button* top = canvas->ButtonAt(centre); top != button)
        return Error(c, "click " + name + ": the button '" + object->name + "' is covered" +
                            (top ? " by '" + top->gameObject()->name + "'" : std::string(" by a panel")));
    // The press runs a game frame, which may destroy the button. Hence the Ref, tested before use,
    // and the copied name, so the message below does not read the object.
    const core::Ref<core::Button> held(button);
    const std::string objectName = object->name;
    Touch(core::TouchPhase::Began, centre);
    // Another canvas over this one (the preloader during the first second, a pop-up) takes
    // the touch first: then the button is not held, and the click did not happen.
    const bool reached = held && held->IsPressed();
    // Sent even when the press missed, so the game is not left with a finger down. The pressed
    // state has to be read before this, while the touch is still held.
    Touch(core::TouchPhase::Ended, centre);
    if (!reached)
        Error(c, "click " + name + ": the touch at the centre of '" + objectName +
                     "' was taken by something over it; the button was not pressed");
}

// Builds the event and its trace fields side by side, taking the field values from the event
// itself so that the trace shows what was delivered.
void Replayer::InjectAd(const ReplayCommand& c) {
    core::ScriptedAdSdk* sdk = runtime->scriptedAds();
    if (!sdk) return Error(c, "ad: ad events can only be injected with 'ads manual' (the test ads run by themselves)");
    const std::string& name = c.words[0];
    const std::string argument = c.words.size() > 1 ? c.words[1] : "";
    core::AdEventKind kind = core::AdEventKind::InterstitialAdReady;
    for (const AdEventName& e : kAdEvents)
        if (e.script == name) kind = e.kind;

    core::AdEvent event = core::AdEvent::Of(kind);
    std::vector<core::TraceField> fields{{"event", core::AdEventKindName(kind)}};
    switch (kind) {
    case core::AdEventKind::InterstitialAdLoadFailed:
    case core::AdEventKind::InterstitialAdShowFailed:
    case core::AdEventKind::RewardedVideoAdShowFailed:
        event = core::AdEvent::Failure(kind, ParseAdError(argument));
        fields.push_back({"code", event.error.code});
        fields.push_back({"description", event.error.description});
        break;
    case core::AdEventKind::RewardedVideoAvailabilityChanged:
        // Only the exact word "true" means available; anything else, including no argument, means
        // unavailable.
        event = core::AdEvent::Availability(argument == "true");
        fields.push_back({"available", event.available});
        break;
    case core::AdEventKind::RewardedVideoAdRewarded: {
        core::AdPlacement placement;
        // Without an argument the placement keeps its default name, and that name is what the
        // trace shows.
        if (!argument.empty()) placement.placementName = argument;
        event = core::AdEvent::Rewarded(placement);
        fields.push_back({"placement", event.placement.placementName});
        break;
    }
    default: break;
    }
    // Emitted ahead of the delivery, so the game's reactions follow their cause in the trace.
    core::Trace::Emit("ad", fields);
    sdk->Inject(std::move(event));
    // Between frames, as the SDK hands events to the main thread.
    sdk->DeliverQueued();
}

// Steps no frame, so taking a picture does not change the timing of the replay.
void Replayer::Screenshot(const ReplayCommand& c) {
    core::OffscreenRenderer* renderer = runtime->offscreen();
    const std::string& path = c.words[0];
    if (!renderer || !renderer->IsReady()) return Error(c, "screenshot " + path + ": no offscreen renderer is running");
    // The frame just drawn, as the player sees it now.
    if (!renderer->SavePng(path)) Error(c, "screenshot " + path + ": the picture could not be written");
}

// Needs a runtime: Execute has checked for one before 'state', and Run checks before the final
// report. A script that ends with 'state' gets two state events.
void Replayer::EmitState() { core::Trace::Emit("state", StateReport::Build(*runtime)); }

} // namespace replay
