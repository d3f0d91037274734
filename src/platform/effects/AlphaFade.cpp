/*
 * Drives a sprite's alpha as a small state machine advanced by Update. While playing, elapsed time
 * accumulates; once it passes the delay, progress goes through the easing curve to blend the two
 * alphas. The last step writes the end value and stops, and a later Play starts over, whereas Play
 * after Pause resumes.
 */
#include "effects/AlphaFade.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "render/SpriteRenderer.h"

namespace core {

SpriteRenderer* AlphaFade::Sprite() const {
    if (SpriteRenderer* s = target.Get()) return s;
    return gameObject() ? gameObject()->GetComponent<SpriteRenderer>() : nullptr;
}

void AlphaFade::Apply(float alpha) const {
    if (SpriteRenderer* s = Sprite()) s->color.a = alpha;
}

void AlphaFade::Reset() {
    elapsed = 0.0;
    playing = false;
    finished = false;
    if (delay <= 0.0f) Apply(from);
}

void AlphaFade::Play() {
    if (finished) Reset();
    playing = true;
}

float AlphaFade::Progress() const {
    if (finished) return 1.0f;
    // With delay 0.5 and duration 2, an elapsed time of 1 gives 0.5 / 2 = 0.25.
    const double t = elapsed - static_cast<double>(delay);
    if (t <= 0.0) return 0.0f;
    if (!(duration > 0.0f)) return 1.0f;
    const double p = t / static_cast<double>(duration);
    return p >= 1.0 ? 1.0f : static_cast<float>(p);
}

void AlphaFade::OnEnable() {
    if (playOnEnable) {
        Reset();
        Play();
    }
}

void AlphaFade::Update() {
    if (!playing) return;
    elapsed += useRealTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (elapsed < static_cast<double>(delay)) return;
    // The small tolerance ends the fade when summed frame steps land a hair short.
    const bool done = !(duration > 0.0f) || elapsed >= static_cast<double>(delay) + duration - 1e-6;
    if (!done) {
        Apply(from + (to - from) * Evaluate(ease, Progress()));
        return;
    }
    Apply(to);
    playing = false;
    finished = true;
    if (deactivateOnEnd && gameObject()) gameObject()->SetActive(false);
}

void AlphaFade::RemapReferences(const CloneMap& map) { target = map.Remap(target); }

} // namespace core
