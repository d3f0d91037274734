#pragma once
#include <cstdint>
#include <functional>

#include "core/Component.h"
#include "effects/Easing.h"

namespace core {

// Animates one float from `from` to `to` over `duration` seconds along an easing curve, reporting
// the value every frame through `onUpdate`. The last report is exactly `to`, then `onComplete`
// runs once. By default it runs on real (unscaled) time, so it keeps going while the game clock
// is stopped (time scale 0).
//
// The tween is a component of the object it animates for: it pauses while that object is
// inactive and ends with it — once the object is destroyed, no callback runs again, so a callback
// may safely use anything that lives on the same object. Callbacks may destroy the object,
// restart or cancel the tween, or remove it.
class ValueTween : public Behaviour<ValueTween> {
public:
    float from = 0.0f;
    float to = 1.0f;
    float duration = 1.0f; // seconds; 0 or less reports the end value at the first update
    Ease ease = Ease::OutExpo;
    bool useRealTime = true;
    bool playOnStart = false;      // for tweens configured in a scene
    bool removeOnComplete = false; // set by Run(): one-shot tweens tidy themselves away
    std::function<void(float)> onUpdate;
    std::function<void()> onComplete;

    ValueTween() = default;
    // A copy keeps the settings but not the callbacks (they are bound to the original's objects)
    // and is not running.
    ValueTween(const ValueTween& other);

    // Adds a one-shot tween to `owner` and starts it; returns nullptr for a null owner. The first
    // report comes in the next frame's update.
    static ValueTween* Run(GameObject* owner, float from, float to, float duration,
                             std::function<void(float)> onUpdate, std::function<void()> onComplete = {},
                             Ease ease = Ease::OutExpo);

    // Starts (or restarts) from the beginning.
    void Play();
    // Stops where it is; no further callbacks, onComplete included.
    void Cancel();
    bool IsPlaying() const { return playing; }
    bool IsComplete() const { return complete; }
    float Elapsed() const { return static_cast<float>(elapsed); }
    // The value at the current position (the end value once complete).
    float Value() const;

    void Start() override;
    void Update() override;

private:
    bool playing = false;
    bool complete = false;
    double elapsed = 0.0; // summed in double: many small frame steps must add up exactly
    uint64_t playFrame = 0; // the frame Play ran in does not advance the tween
    uint64_t playCount = 0; // changes when a callback restarts the tween
};

} // namespace core
