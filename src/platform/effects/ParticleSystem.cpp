/*
 * Simulates and draws one particle effect on the CPU. Update hands a frame step to Simulate, which
 * ages and moves the live particles, then adds new ones through Emit and EmitOne, and calls Finish
 * once emission has ended and the list is empty. Play emits nothing itself: it sets a flag in the
 * shared state, and the next Simulate releases the burst. Draw leaves the particles unchanged and
 * builds a quad for each visible one in reused buffers.
 */
#include "effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "render/Affine2.h"
#include "render/LocalToWorld.h"

namespace core {

namespace {
// The odd increment takes the state through all 2^64 values before it repeats, so a zero state
// works too; the mixing touches only the returned copy.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
} // namespace

float ParticleSystem::NextFloat() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never 1.
    return static_cast<float>(SplitMix(state.rng) >> 40) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    // After Stop(false) the effect is playing but not emitting, so Play passes this test and
    // starts a new cycle beside the particles still in the air.
    if (state.playing && state.emitting) return; // already running: keep going
    state.rng = randomSeed != 0 ? randomSeed : Random::NextBits();
    state.time = 0.0f;
    state.emitDebt = 0.0f;
    state.playing = true;
    state.emitting = true;
    state.burstPending = true;
    if (maxParticles > 0) state.particles.reserve(static_cast<size_t>(maxParticles));
}

void ParticleSystem::Stop(bool clear) {
    state.emitting = false;
    state.burstPending = false;
    // Without `clear`, playing stays set so that Simulate can carry the remaining particles to
    // their end and call Finish. With it, Finish is not reached and stopAction does not run.
    if (clear) {
        state.particles.clear();
        state.playing = false;
    }
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Emit(int count) {
    GameObject* owner = gameObject();
    Vec2 origin{0.0f, 0.0f};
    float baseAngle = direction;
    if (simulationSpace == Space::World && owner) {
        origin = owner->position().XY();
        baseAngle += owner->rotation();
    }
    for (int i = 0; i < count; ++i) {
        // With a cap of 100 and 95 alive, Emit(10) adds 5 and drops the rest; a negative
        // maxParticles means no cap.
        if (maxParticles >= 0 && state.particles.size() >= static_cast<size_t>(maxParticles)) return;
        EmitOne(origin, baseAngle);
    }
}

// The order of the random draws here is part of what a seed reproduces: adding or moving one
// changes the values drawn after it.
void ParticleSystem::EmitOne(Vec2 origin, float baseAngle) {
    Particle p;
    // The floor keeps the division by lifetime in SizeOf and AlphaOf defined.
    p.lifetime = std::max(0.01f, NextRange(lifetimeMin, lifetimeMax));
    const float angle = (baseAngle + NextRange(-0.5f, 0.5f) * spread) * kDeg2Rad;
    const float speed = NextRange(speedMin, speedMax);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.position = origin;
    if (emitRadius > 0.0f) {
        // Uniform over the disc.
        const float r = emitRadius * std::sqrt(NextFloat());
        const float a = NextFloat() * 2.0f * kPi;
        p.position += Vec2{std::cos(a) * r, std::sin(a) * r};
    }
    p.size = NextRange(sizeMin, sizeMax);
    p.rotation = randomStartRotation ? NextFloat() * 360.0f : 0.0f;
    p.spin = NextRange(spinMin, spinMax);
    p.phase = NextFloat();
    Color c = startColor;
    if (!palette.empty()) {
        // With 4 colours a draw of 0.6 gives 2.4, so index 2; the min holds the index to the last
        // entry.
        const size_t index = std::min(palette.size() - 1, static_cast<size_t>(NextFloat() * palette.size()));
        c = palette[index];
    }
    if (brightnessJitter > 0.0f) {
        const float k = 1.0f + NextRange(-brightnessJitter, brightnessJitter);
        c.r = Clamp01(c.r * k);
        c.g = Clamp01(c.g * k);
        c.b = Clamp01(c.b * k);
    }
    p.color = c;
    state.particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (!state.playing) return;
    // Written as a negation so that NaN becomes 0 as well. A zero step still runs, so a pending
    // burst comes out even while time stands still.
    if (!(dt > 0.0f)) dt = 0.0f;

    // Age and move; dead particles are swapped out (order does not matter for soft sprites).
    const float dragFactor = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    auto& ps = state.particles;
    for (size_t i = 0; i < ps.size();) {
        Particle& p = ps[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The particle moved into slot i has not been stepped yet, so i must not advance here.
            p = ps.back();
            ps.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        // The factor is floored at 0: drag 5 with dt 0.3 would give -0.5 and turn the particle
        // around.
        p.velocity = p.velocity * dragFactor;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        ++i;
    }

    if (state.emitting) {
        // The step that releases the burst does not count towards the cycle time. With duration 0
        // the check below then ends emission in that same step.
        if (state.burstPending) {
            state.burstPending = false;
            Emit(burstCount);
        } else {
            state.time += dt;
        }
        if (rateOverTime > 0.0f) {
            // The fraction is carried over: 10 per second at dt 0.25 owes 2.5, emits 2 and keeps
            // 0.5, so the next step emits 3.
            state.emitDebt += rateOverTime * dt;
            const int n = static_cast<int>(state.emitDebt);
            state.emitDebt -= static_cast<float>(n);
            Emit(n);
        }
        if (state.time >= duration) {
            if (looping && duration > 0.0f) {
                // Keeps the overshoot so cycles do not drift: time 1.25 with duration 1 restarts
                // at 0.25.
                state.time = std::fmod(state.time, duration);
                Emit(burstCount);
            } else {
                state.emitting = false;
            }
        }
    }
    if (!state.emitting && ps.empty()) Finish();
}

void ParticleSystem::Finish() {
    state.playing = false;
    GameObject* owner = gameObject();
    if (!owner) return;
    if (stopAction == StopAction::Deactivate) owner->SetActive(false);
    else if (stopAction == StopAction::Destroy) owner->world().Destroy(owner);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    return p.size * (sizeAtStart + (sizeAtEnd - sizeAtStart) * t);
}

float ParticleSystem::AlphaOf(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    // A quick fade-in over the first few percent hides the pop of a new particle.
    const float in = Clamp01(t / 0.04f);
    // With fadeStart 0.5, a particle at t 0.75 has half its alpha left; the 1e-4 keeps the divisor
    // from vanishing when fadeStart is close to 1.
    const float out = t <= fadeStart ? 1.0f : Clamp01(1.0f - (t - fadeStart) / std::max(1e-4f, 1.0f - fadeStart));
    return p.color.a * in * out;
}

float ParticleSystem::WidthFactorOf(const Particle& p) const {
    if (flutter <= 0.0f) return 1.0f;
    // Paper turning over: the width swings through zero; keep a sliver so it never vanishes.
    const float c = std::cos((p.phase + p.age * flutter) * 2.0f * kPi);
    return 0.15f + 0.85f * std::fabs(c);
}

Vec2 ParticleSystem::WorldPositionOf(const Particle& p) const {
    if (simulationSpace == Space::Local && gameObject()) return gameObject()->TransformPoint(p.position);
    return p.position;
}

} // namespace core

namespace core {

void ParticleSystem::Draw(RenderContext& context) {
    auto& ps = state.particles;
    if (ps.empty()) return;
    if (!state.pictureResolved || state.pictureName != picture) {
        state.pictureName = picture;
        state.picture = picture.empty() ? Picture() : Picture::Named(picture);
        state.pictureResolved = true;
    }
    const Texture* texture = state.picture ? context.TextureOf(state.picture) : nullptr;

    // Local-space particles move with their object: one transform for all of them.
    const bool local = simulationSpace == Space::Local && gameObject();
    // Applied to the particle centres only, which is why the object's rotation is added to the
    // quad angles separately.
    const Affine2 toWorld = local ? LocalToWorld(*gameObject()) : Affine2::Identity();
    const float rotationOffset = local ? gameObject()->rotation() : 0.0f;

    auto& vs = state.vertices;
    auto& is = state.indices;
    vs.clear();
    is.clear();
    vs.reserve(ps.size() * 4);
    is.reserve(ps.size() * 6);
    for (const Particle& p : ps) {
        Color c = p.color;
        c.a = AlphaOf(p);
        if (c.a <= 0.002f) continue;
        const float size = SizeOf(p);
        const float hx = 0.5f * size * WidthFactorOf(p);
        const float hy = 0.5f * size * aspect;
        float angle = p.rotation;
        // Falling straight down gives -90 + 90 = 0, an upright picture. A zero velocity has no
        // direction, so such a particle keeps its own rotation.
        if (alignToVelocity && (p.velocity.x != 0.0f || p.velocity.y != 0.0f))
            // The picture's bottom leads: a drop falls round end first.
            angle = std::atan2(p.velocity.y, p.velocity.x) * kRad2Deg + 90.0f;
        else if (local)
            angle += rotationOffset;
        const float r = angle * kDeg2Rad;
        const float cs = std::cos(r), sn = std::sin(r);
        const Vec2 centre = local ? toWorld.Apply(p.position) : p.position;
        const Vec2 ax{cs * hx, sn * hx}, ay{-sn * hy, cs * hy};
        // Taken from the vertex count, not the particle index, because skipped particles add no
        // vertices; the second quad drawn starts at 4.
        const int base = static_cast<int>(vs.size());
        vs.push_back({centre - ax + ay, c, {0.0f, 0.0f}}); // top left
        vs.push_back({centre + ax + ay, c, {1.0f, 0.0f}}); // top right
        vs.push_back({centre + ax - ay, c, {1.0f, 1.0f}}); // bottom right
        vs.push_back({centre - ax - ay, c, {0.0f, 1.0f}}); // bottom left
        for (int k : {0, 1, 2, 0, 2, 3}) is.push_back(base + k);
    }
    if (!is.empty()) context.DrawGeometry(texture, vs, is, blend);
}

} // namespace core
