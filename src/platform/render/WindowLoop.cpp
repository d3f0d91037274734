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

int RunWindowed(World& world, const WindowOptions& options) {
    WindowRenderer window(world, options);
    if (!window.IsOpen()) return 1;
    EventPump pump(world, window);

    Uint64 previous = SDL_GetPerformanceCounter();
    int frames = 0;
    while (!pump.quit && !world.IsQuitRequested()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) pump.Handle(e);
        if (pump.quit) break;
        if (pump.paused) {
            // In the background nothing runs; the clock restarts on return so no frame jumps.
            if (SDL_WaitEventTimeout(&e, 100)) pump.Handle(e);
            previous = SDL_GetPerformanceCounter();
            continue;
        }

        const Uint64 now = SDL_GetPerformanceCounter();
        // A long stall (debugger, window drag) must not leap the real-time clocks forward.
        const float dt = float(std::min(Seconds(now - previous), 0.25));
        previous = now;
        world.Step(dt);
        ++frames;

        if (options.maxFrames > 0 && frames >= options.maxFrames) {
            if (!options.screenshotPath.empty()) window.SavePng(options.screenshotPath);
            break;
        }

        // Frame pacing: vsync paces to the display; without it (or below the display rate)
        // sleep out the rest of the target frame time.
        const int target = world.targetFrameRate > 0 ? world.targetFrameRate : (window.HasVsync() ? 0 : 60);
        if (target > 0) {
            const double budget = 1.0 / double(target);
            const double spent = Seconds(SDL_GetPerformanceCounter() - now);
            double left = budget - spent;
            if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000.0));
            while (Seconds(SDL_GetPerformanceCounter() - now) < budget) SDL_Delay(0);
        }
    }
    if (!world.IsQuitRequested()) world.Quit();
    return 0;
}

} // namespace core
