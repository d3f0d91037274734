#pragma once

namespace core {

// A platform service that takes part in the frame (physics, rendering, audio, the preference
// store, SDK stand-ins). Systems are registered with the World and called in registration order.
class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}            // before anything else: queued outside events
    virtual void FixedStep(float dt) {}      // every fixed step of game time
    virtual void AfterFixedSteps() {}        // once per frame, after the fixed steps
    virtual void LateUpdate() {}             // after Update and the sequences
    virtual void Render() {}
    virtual void EndFrame() {}               // after destroyed objects are removed
    virtual void ApplicationPause(bool paused) {}
    virtual void ApplicationQuit() {}
    virtual void SceneUnloaded() {}          // a scene load has removed the old scene's objects
};

} // namespace core
