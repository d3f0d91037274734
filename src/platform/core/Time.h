#pragma once
#include <cstdint>

namespace core {

// The clocks of one running world. Game time advances by the frame time times the time scale;
// real time advances by the frame time. Physics runs in fixed steps of game time.
struct TimeState {
    double deltaTime = 0, unscaledDeltaTime = 0, gameTime = 0, realTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
};

// The clocks of the current world (World::Current()); with no world they read zero and a scale
// of 1, and setting the scale does nothing.
class Time {
public:
    static float deltaTime() { return static_cast<float>(State().deltaTime); }
    static float unscaledDeltaTime() { return static_cast<float>(State().unscaledDeltaTime); }
    static double time() { return State().gameTime; }
    static double realtimeSinceStartup() { return State().realTime; }
    static float timeScale() { return State().timeScale; }
    static void SetTimeScale(float scale);
    static constexpr float fixedDeltaTime() { return 0.02f; }
    static uint64_t frameCount() { return State().frameCount; }

private:
    static const TimeState& State();
};

// Settings of the running app (the current world's).
class Application {
public:
    // Frames per second the app asks for; -1: the platform's default.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

} // namespace core
