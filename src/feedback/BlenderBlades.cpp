#include "feedback/BlenderBlades.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "effects/WaterParticle.h"
#include "render/SpriteRenderer.h"

namespace {
constexpr float kTwoPi = 6.2831853f;

size_t LiquidCount(const core::World& world, int liquid) {
    size_t n = 0;
    for (const core::WaterParticle* p : core::WaterParticle::SwitchedOn(world)) n += p->liquid == liquid ? 1 : 0;
    return n;
}
} // namespace

void BlenderBlades::Start() {
    liquidSeen = LiquidCount(gameObject()->world(), liquid);
    speed = idleSpeed;
    Pose();
}

void BlenderBlades::Update() {
    const float dt = core::Time::deltaTime();
    const size_t now = LiquidCount(gameObject()->world(), liquid);
    if (now > liquidSeen) hold = holdSeconds;
    liquidSeen = now;
    hold = std::max(0.0f, hold - dt);
    const float target = hold > 0 ? fullSpeed : idleSpeed;
    const float rate = target > speed ? spinUp : spinDown;
    speed += (target - speed) * std::min(1.0f, rate * dt);
    angle = std::fmod(angle + speed * kTwoPi * dt, kTwoPi);
    Pose();
}

void BlenderBlades::Pose() {
    // The blur thickens with speed; the blades fade a little into it.
    const float fast = std::clamp((speed - idleSpeed) / std::max(0.01f, fullSpeed - idleSpeed), 0.0f, 1.0f);
    if (core::SpriteRenderer* b = blur.Get()) b->color = {1, 1, 1, 0.75f * fast};
    for (size_t i = 0; i < blades.size(); ++i) {
        core::SpriteRenderer* s = blades[i].Get();
        if (!s) continue;
        const float a = angle + kTwoPi * float(i) / float(blades.size());
        // The tip on its circle: across the view, and up or down as it comes round (seen a
        // little from above; alternate blades bent up and down as real ones are).
        const float dx = std::cos(a) * length;
        const float dy = std::sin(a) * length * tilt + (i % 2 ? -0.05f : 0.05f);
        const float reach = std::sqrt(dx * dx + dy * dy);
        s->size = {std::max(reach, 0.02f), width * (0.75f + 0.25f * std::fabs(std::sin(a)))};
        s->gameObject()->SetLocalRotation(std::atan2(dy, dx) * 57.29578f);
        s->flipY = dx < 0;
        // Blades on the far side are in the hub's shadow and behind it.
        const float near = std::sin(a) < 0 ? 1.0f : 0.0f;
        const float tone = 0.62f + 0.38f * near;
        s->color = {tone, tone, tone, 1.0f - 0.45f * fast};
        s->orderInLayer = near > 0 ? -19 : -21;
    }
}
