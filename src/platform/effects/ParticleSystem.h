#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "render/Drawable.h"
#include "render/Picture.h"
#include "render/RenderContext.h"
#include "render/Texture.h"

namespace core {

// What a particle effect is authored with: its look, timing, emission and motion, as plain data,
// so that the game can keep its effects as a table of presets:
//
//     const ParticleLook kSplash{.picture = "particle/drop", .burstCount = 14, ...};
//     static_cast<ParticleLook&>(*system) = kSplash;
//
// (designated initializers name the fields in the order they are declared here).
enum class ParticleSpace { World, Local };                   // where particles live once emitted
enum class ParticleStopAction { None, Deactivate, Destroy }; // what happens to the object when done

struct ParticleLook {
    // Colour
    Color startColor = Color::White();
    std::vector<Color> palette;    // when set, each particle takes one of these instead
    float brightnessJitter = 0.0f; // 0..1: random darkening/lightening per particle

    // Timing
    float duration = 1.0f; // emission time of one cycle, seconds
    bool looping = false;
    bool playOnEnable = false;
    bool useUnscaledTime = false;

    // Emission
    int burstCount = 10;       // emitted at the start of every cycle
    float rateOverTime = 0.0f; // particles per second during the cycle
    int maxParticles = 1000;
    float emitRadius = 0.0f;   // particles start anywhere in this disc around the object

    // Motion
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float speedMin = 1.0f, speedMax = 3.0f;
    float direction = 90.0f;           // degrees in the object's space; 90 is up
    float spread = 360.0f;             // full cone angle, degrees
    Vec2 gravity{0.0f, -9.81f};        // world units/s^2, in the simulation space
    float drag = 0.0f;                 // velocity lost per second, as a fraction
    float spinMin = 0.0f, spinMax = 0.0f;
    bool randomStartRotation = true;
    bool alignToVelocity = false; // drops point where they fly
    float flutter = 0.0f;         // spins per second of the width: paper confetti turning over

    // Look over life
    float sizeMin = 0.1f, sizeMax = 0.2f;
    float sizeAtStart = 1.0f, sizeAtEnd = 0.4f; // size multipliers
    float fadeStart = 0.5f;                     // share of life before the fade-out begins
    float aspect = 1.0f;                        // height / width of the drawn picture
    std::string picture = "particle/dot";       // a name in the picture library
    BlendMode blend = BlendMode::Alpha;         // Additive for glows and sparkles

    ParticleSpace simulationSpace = ParticleSpace::World;
    ParticleStopAction stopAction = ParticleStopAction::None;
    uint64_t randomSeed = 0; // 0: a fresh seed from core::Random at every Play
};

// A particle effect on a scene object: bursts and streams of small tinted pictures (dots, drops,
// confetti, stars) that fly, fall, spin, shrink and fade. Simulated on the CPU with its own
// generator, seeded from `randomSeed` or from core::Random at every Play, so a seed gives the same
// effect every time; drawn as one batch (one geometry call) per effect.
//
// Use: set `startColor` (any time before the effect's first simulated frame), Play(). Emission
// happens in the simulation step, so colour and position set right after Play still apply to the
// burst. Stop() ends emission and, by default, clears the particles from view at once — a pool
// member that is switched off shows nothing the next time it is switched on. Stop(false) lets the
// particles already in the air live out their lifetime. Switching the object off stops and clears
// the effect. Copies (Instantiate, pools) take the settings, never the particles.
//
// Drawn in the Effects sorting layer by default (`sortingLayer`, `orderInLayer` from Drawable).
class ParticleSystem : public Behaviour<ParticleSystem>, public Drawable, public ParticleLook {
public:
    using Space = ParticleSpace;
    using StopAction = ParticleStopAction;

    struct Particle {
        Vec2 position; // world or local, by `simulationSpace`
        Vec2 velocity;
        Color color;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 0.1f;     // world units, before size over life
        float rotation = 0.0f; // degrees
        float spin = 0.0f;     // degrees per second
        float phase = 0.0f;    // flutter phase
    };

    ParticleSystem() { sortingLayer = SortingLayer::Effects; }

    // Starts a cycle: the burst and the stream begin at the next simulation step. While the
    // effect is already emitting it just keeps going (no second burst when an object that plays
    // on enable is also started by hand).
    void Play();
    // Ends emission; clears the particles unless `clear` is false.
    void Stop(bool clear = true);
    void Clear() { state.particles.clear(); }
    // Emits `count` particles now (at the object's current place).
    void Emit(int count);
    // True from Play until the cycle is over and its last particle has died, or until Stop.
    bool isPlaying() const { return state.playing; }
    bool IsEmitting() const { return state.emitting; }
    size_t ParticleCount() const { return state.particles.size(); }
    const std::vector<Particle>& Particles() const { return state.particles; }
    float CycleTime() const { return state.time; }

    // Advances the effect by dt seconds (Update does this every frame).
    void Simulate(float dt);

    // Size, alpha and width factor of a particle at its age (drawing uses them).
    float SizeOf(const Particle& p) const;
    float AlphaOf(const Particle& p) const;
    float WidthFactorOf(const Particle& p) const;
    // World position of a particle.
    Vec2 WorldPositionOf(const Particle& p) const;

    // Drawable: every live particle as one textured quad, all in a single geometry call.
    void Draw(RenderContext& context) override;
    const void* BatchKey() const override { return state.picture.image(); }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Runtime state: copies start empty, so an instantiated or pooled copy never shows the
    // original's particles.
    struct State {
        std::vector<Particle> particles;
        uint64_t rng = 0;
        float time = 0.0f;
        float emitDebt = 0.0f;
        bool playing = false;
        bool emitting = false;
        bool burstPending = false;
        // Drawing: the resolved picture and reused vertex buffers (no allocation per frame).
        Picture picture;
        std::string pictureName;
        bool pictureResolved = false;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }
    };

    float NextFloat(); // [0, 1)
    float NextRange(float a, float b) { return a + (b - a) * NextFloat(); }
    void EmitOne(Vec2 origin, float baseAngle);
    void Finish();

    State state;
};

} // namespace core
