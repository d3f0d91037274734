#pragma once
#include <cstddef>

#include "core/System.h"

class GameRuntime;

namespace replay {

// Turns what the runtime's stand-ins recorded into trace events: ad SDK calls, push-service
// calls, opened links, and changes of the time scale and of the global audio pause. It looks
// at several points of every frame (it is the world's last system), so an event lands in the
// trace close to the game events around it; the tool also polls it between commands.
class RuntimeWatcher : public core::System {
public:
    explicit RuntimeWatcher(GameRuntime& runtime);
    ~RuntimeWatcher() override;
    RuntimeWatcher(const RuntimeWatcher&) = delete;
    RuntimeWatcher& operator=(const RuntimeWatcher&) = delete;

    void Poll();

    void BeginFrame() override { Poll(); }
    void AfterFixedSteps() override { Poll(); }
    void LateUpdate() override { Poll(); }
    void EndFrame() override { Poll(); }
    void ApplicationPause(bool) override { Poll(); }
    void ApplicationQuit() override { Poll(); }

private:
    GameRuntime& runtime;
    size_t adCalls = 0;
    int permissionRequests = 0;
    size_t subscriptions = 0;
    size_t urls = 0;
    float timeScale = 1;
    bool audioPaused = false;
};

} // namespace replay
