#pragma once
#include <vector>

namespace core {

class World;

// A platform service that takes part in the frame (physics, rendering, audio, the preference
// store, SDK stand-ins). Systems are registered with the World and called in registration order.
// A system may be added to several worlds in turn; destroying it removes it from every world it is
// still registered with, so a world never calls or finds a system that is gone, whichever of the
// two is destroyed first.
class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System();

    virtual void BeginFrame() {}            // before anything else: queued outside events
    virtual void FixedStep(float) {}         // every fixed step of game time
    virtual void AfterFixedSteps() {}        // once per frame, after the fixed steps
    virtual void LateUpdate() {}             // after Update and the sequences
    virtual void Render() {}
    virtual void EndFrame() {}               // after destroyed objects are removed
    virtual void ApplicationPause(bool) {}
    virtual void ApplicationQuit() {}
    virtual void SceneUnloaded() {}          // a scene load has removed the old scene's objects

private:
    friend class World;
    std::vector<World*> worlds; // the worlds this system is registered with
};

} // namespace core
