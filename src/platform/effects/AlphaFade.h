#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Handle.h"
#include "effects/Easing.h"

namespace core {

class SpriteRenderer;

// Fades the alpha of a sprite from `from` to `to` over `duration` seconds, after `delay`, on
// game time (or real time). Reset() puts it back at its beginning and Play() runs it forward, so a
// pooled stain can be faded again every time it is reused. Several fades may share one sprite (a
// quick fade-in, then a delayed fade-out): a fade writes the alpha only once its delay is over,
// and a delayed fade leaves the alpha alone when it is reset.
//
// It is a component of the sprite's object: it pauses while the object is inactive and ends with
// it. With `deactivateOnEnd` it switches its object off when done, which returns a pooled stain
// to its pool.
class AlphaFade : public Behaviour<AlphaFade> {
public:
    float from = 1.0f;
    float to = 0.0f;
    float duration = 1.0f; // seconds; 0 or less jumps to `to` once the delay is over
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    bool useRealTime = false;
    bool playOnEnable = false;
    bool deactivateOnEnd = false;
    Ref<SpriteRenderer> target; // empty: the sprite on the same object

    AlphaFade() = default;
    // A copy keeps the settings and starts at its beginning, stopped.
    AlphaFade(const AlphaFade& other)
        : Behaviour<AlphaFade>(other), from(other.from), to(other.to), duration(other.duration),
          delay(other.delay), ease(other.ease), useRealTime(other.useRealTime),
          playOnEnable(other.playOnEnable), deactivateOnEnd(other.deactivateOnEnd), target(other.target) {}

    // Back to the beginning, stopped; a fade without delay shows `from` at once.
    void Reset();
    // Runs forward from where it stands (from the beginning after Reset or once finished).
    void Play();
    void Pause() { playing = false; }
    bool IsPlaying() const { return playing; }
    bool IsFinished() const { return finished; }
    // 0 at the beginning (and through the delay), 1 at the end.
    float Progress() const;

    void OnEnable() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    SpriteRenderer* Sprite() const;
    void Apply(float alpha) const;

    double elapsed = 0.0;
    bool playing = false;
    bool finished = false;
};

} // namespace core
