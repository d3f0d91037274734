#pragma once
#include <cstdint>

namespace core {

// The clocks of the running world. Game time advances by the frame time times the time scale;
// real time advances by the frame time. Physics runs in fixed steps of game time.
struct TimeState {
    double deltaTime = 0, unscaledDeltaTime = 0, gameTime = 0, realTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;
};

class Time {
public:
    static float deltaTime() { return static_cast<float>(state.deltaTime); }
    static float unscaledDeltaTime() { return static_cast<float>(state.unscaledDeltaTime); }
    static double time() { return state.gameTime; }
    static double realtimeSinceStartup() { return state.realTime; }
    static float timeScale() { return state.timeScale; }
    static void SetTimeScale(float scale) { state.timeScale = scale < 0 ? 0 : scale; }
    static float fixedDeltaTime() { return 0.02f; }
    static uint64_t frameCount() { return state.frameCount; }

private:
    friend class World;
    static inline TimeState state;
};

// Application-wide settings of the running program.
class Application {
public:
    static inline int targetFrameRate = -1; // -1: the platform's default
};

} // namespace core
