#pragma once
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "core/Math.h"
#include "core/Sequence.h"

namespace core {
class GameObject;
class ParticleSystem;
class SpriteRenderer;
} // namespace core

// The game's visual feedback, coloured with the colours of the item involved (the caller passes
// them; the first is an item's main colour): a stain on the wall with a particle
// burst where the knife cut, two particle effects when the blender takes a piece, confetti when a
// level is won. The frequent effects come from small pools of ready-made scene objects, free while
// inactive, that are switched on and, 1 s of game time later, off again; confetti and the slice
// effect are fresh copies of a template. The manager lives for the whole run like the sound
// manager, and so do its pools: its timed sequences run on the manager and survive the reloads.
class EffectsManager : public core::Behaviour<EffectsManager> {
public:
    static inline core::InstanceSlot<EffectsManager> Instance;

    // Scene data.
    std::vector<core::Ref<core::ParticleSystem>> slicesParticles;   // first blender effect pool
    std::vector<core::Ref<core::ParticleSystem>> blenderParticles;  // second blender effect pool
    std::vector<core::Ref<core::ParticleSystem>> knifeCutParticles; // bursts that go with a stain
    core::Ref<core::GameObject> confettiParticlesObject;            // level-won confetti template
    std::vector<core::Ref<core::SpriteRenderer>> wallSplatterSprites; // stains, each with its fades
    core::Ref<core::ParticleSystem> sliceParticles;                 // template for GenerateSliceParticles

    // A stain (one drawn at random, only if it is free) and a burst (the first free one) at a
    // world point of the wall; `angle` turns the stain about z, in degrees.
    void MakeWallSplatter(core::Color itemColor, core::Vec2 position, float angle);
    // The two blender effects, each in a colour drawn from the item's colours, where they stand.
    // Without colours they keep the colour they were authored with.
    void GenerateBlenderParticles(std::span<const core::Color> itemColors);
    // A new copy of the confetti template, at the template's place, at the top of the scene.
    void GenerateLevelWinConfettis();
    // A new copy of the slice effect template in one of the item's colours at a world point.
    void GenerateSliceParticles(std::span<const core::Color> itemColors, core::Vec3 position);

    // Every pool member and stain back off, at once: a reload starts with nothing on screen of
    // the attempt before (the manager hears of every load from the copy the load brings).
    void ClearEffects();

    void Awake() override;
    void Start() override;

private:
    // Waits 1 s of game time, then stops the effect and switches its object off.
    core::Sequence StopParticle(core::Ref<core::ParticleSystem> particle);
    // Switches a free member on and plays it, with its stop sequence.
    void StartPoolMember(core::ParticleSystem* particle, core::Color color);
    void KeepAcrossReloads(core::GameObject* member);
    static bool IsFree(const core::Ref<core::ParticleSystem>& member);
    static core::ParticleSystem* FirstFree(const std::vector<core::Ref<core::ParticleSystem>>& pool);

    // The running stop sequence of each member, keyed by the member's id; runtime state, never
    // copied.
    struct PendingStops : std::unordered_map<uint64_t, core::SequenceHandle> {
        PendingStops() = default;
        PendingStops(const PendingStops&) : std::unordered_map<uint64_t, core::SequenceHandle>() {}
        PendingStops& operator=(const PendingStops&) { return *this; }
    };
    PendingStops pendingStops;
};
