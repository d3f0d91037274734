#include "effects/ValueTween.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"

namespace core {

ValueTween::ValueTween(const ValueTween& other)
    : Behaviour<ValueTween>(other),
      from(other.from),
      to(other.to),
      duration(other.duration),
      ease(other.ease),
      useRealTime(other.useRealTime),
      playOnStart(other.playOnStart),
      removeOnComplete(other.removeOnComplete) {}

ValueTween* ValueTween::Run(GameObject* owner, float from, float to, float duration,
                              std::function<void(float)> onUpdate, std::function<void()> onComplete,
                              Ease ease) {
    if (!owner || owner->IsMarkedForDestroy()) return nullptr;
    auto* tween = owner->AddComponent<ValueTween>();
    tween->from = from;
    tween->to = to;
    tween->duration = duration;
    tween->ease = ease;
    tween->onUpdate = std::move(onUpdate);
    tween->onComplete = std::move(onComplete);
    tween->removeOnComplete = true;
    tween->Play();
    return tween;
}

void ValueTween::Play() {
    playing = true;
    complete = false;
    elapsed = 0.0f;
    playFrame = Time::frameCount();
    ++playCount;
}

void ValueTween::Cancel() {
    playing = false;
    ++playCount; // a cancel from inside onUpdate also skips onComplete
}

float ValueTween::Value() const {
    if (complete) return to;
    const float t = duration > 0.0f ? static_cast<float>(elapsed / duration) : 1.0f;
    return from + (to - from) * Evaluate(ease, t);
}

void ValueTween::Start() {
    if (playOnStart && !playing && !complete) Play();
}

void ValueTween::Update() {
    if (!playing || Time::frameCount() == playFrame) return;
    elapsed += useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A microsecond of slack so that n frames of 1/n s end the tween on frame n, whatever the
    // rounding of the frame times.
    const bool finished = !(duration > 0.0f) || elapsed >= static_cast<double>(duration) - 1e-6;
    if (finished) {
        elapsed = duration > 0.0f ? duration : 0.0f;
        complete = true;
        playing = false;
    }
    const float value = finished ? to : Value();
    const uint64_t thisPlay = playCount;
    const Ref<ValueTween> self(this);
    // Local copies: a callback may remove this component, which would free the stored functions
    // while they run.
    if (onUpdate) {
        auto report = onUpdate;
        report(value);
    }
    if (!finished || !self || playCount != thisPlay) return;
    GameObject* owner = gameObject();
    if (owner->IsMarkedForDestroy()) return;
    if (onComplete) {
        auto done = onComplete;
        done();
    }
    if (!self || playCount != thisPlay || !removeOnComplete) return;
    owner->world().DestroyComponent(this);
}

} // namespace core
