#include "render/WindowLoop.h"

#include <SDL.h>

#include <algorithm>

#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"

namespace core {

namespace {

// Turns SDL's events into touches and application events for one world.
class EventPump {
public:
    EventPump(World& world, WindowRenderer& window) : world(world), window(window) {}

    bool paused = false;
    bool quit = false;
    int resumes = 0; // times it came back from the background

    void Handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) SetPaused(true);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                SetPaused(false);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) EndTouch(last); // no stuck finger
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            if (down) EndTouch(last);
            down = true;
            last = window.WindowToDesign({float(e.button.x), float(e.button.y)});
            world.PushTouch({TouchPhase::Began, last});
            break;
        case SDL_MOUSEMOTION:
            if (!down) break;
            last = window.WindowToDesign({float(e.motion.x), float(e.motion.y)});
            world.PushTouch({TouchPhase::Moved, last});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !down) break;
            last = window.WindowToDesign({float(e.button.x), float(e.button.y)});
            EndTouch(last);
            break;
        default:
            break;
        }
    }

    void SetPaused(bool value) {
        if (value == paused) return;
        paused = value;
        if (paused) EndTouch(last);
        else ++resumes;
        world.SetApplicationPaused(paused);
    }

private:
    void EndTouch(Vec2 at) {
        if (!down) return;
        down = false;
        world.PushTouch({TouchPhase::Ended, at});
    }

    World& world;
    WindowRenderer& window;
    bool down = false;
    Vec2 last;
};

double Seconds(Uint64 ticks) { return double(ticks) / double(SDL_GetPerformanceFrequency()); }

} // namespace

struct WindowLoop::State {
    State(World& world, const WindowOptions& options) : world(world), options(options), window(world, options), pump(world, window) {}
    World& world;
    WindowOptions options;
    WindowRenderer window;
    EventPump pump;
    Uint64 previous = SDL_GetPerformanceCounter();
    int frames = 0;
    int resumesSeen = 0;
};

WindowLoop::WindowLoop(World& world, const WindowOptions& options) : state(std::make_unique<State>(world, options)) {}
WindowLoop::~WindowLoop() = default;

bool WindowLoop::IsOpen() const { return state->window.IsOpen(); }
bool WindowLoop::IsPaused() const { return state->pump.paused; }
void WindowLoop::SetPaused(bool paused) { state->pump.SetPaused(paused); }
WindowRenderer& WindowLoop::window() { return state->window; }

bool WindowLoop::Frame() {
    State& s = *state;
    SDL_Event e;
    while (SDL_PollEvent(&e)) s.pump.Handle(e);
    if (s.pump.quit || s.world.IsQuitRequested()) return false;
    const Uint64 now = SDL_GetPerformanceCounter();
    if (s.pump.paused) {
        // In the background nothing runs; the clock restarts on return so no frame jumps.
        s.previous = now;
        return true;
    }
    // Back from the background: the clock restarts, the time away is not played.
    if (s.pump.resumes != s.resumesSeen) {
        s.resumesSeen = s.pump.resumes;
        s.previous = now - SDL_GetPerformanceFrequency() / 60;
    }
    // A long stall (debugger, window drag) must not leap the real-time clocks forward.
    const float dt = float(std::min(Seconds(now - s.previous), 0.25));
    s.previous = now;
    s.world.Step(dt);
    ++s.frames;
    if (s.options.maxFrames > 0 && s.frames >= s.options.maxFrames) {
        // A smoke run whose picture is missing has failed, whatever else went well.
        if (!s.options.screenshotPath.empty() && !s.window.SavePng(s.options.screenshotPath)) result = 1;
        return false;
    }
    return true;
}

int RunWindowed(World& world, const WindowOptions& options) {
    WindowLoop loop(world, options);
    if (!loop.IsOpen()) return 1;
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!loop.Frame()) break;
        if (loop.IsPaused()) {
            SDL_Event e;
            // Wait for the way back instead of spinning; the event is seen by the next frame.
            if (SDL_WaitEventTimeout(&e, 100)) SDL_PushEvent(&e);
            continue;
        }
        // Frame pacing: vsync paces to the display; without it (or below the display rate)
        // sleep out the rest of the target frame time.
        const int target = world.targetFrameRate > 0 ? world.targetFrameRate : (loop.window().HasVsync() ? 0 : 60);
        if (target > 0) {
            const double budget = 1.0 / double(target);
            const double spent = Seconds(SDL_GetPerformanceCounter() - start);
            double left = budget - spent;
            if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
            while (Seconds(SDL_GetPerformanceCounter() - start) < budget) SDL_Delay(0);
        }
    }
    if (!world.IsQuitRequested()) world.Quit();
    return loop.Result();
}

} // namespace core
