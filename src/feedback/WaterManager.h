#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/InstanceSlot.h"
#include "core/Math.h"
#include "core/Sequence.h"

namespace core {
class SpriteRenderer;
}

// Turns the pieces the blender consumes into coloured liquid. The water particles are the
// direct children of the manager's object, all switched off in the scene; each consumed piece
// switches on the next share of them, in proportion to its share of the level's item area and in
// its item's colours. Particles are handed out in order and never reused, so the liquid grows
// with the level's progress. The manager belongs to the game scene: every level starts with a
// fresh one.
class WaterManager : public core::Behaviour<WaterManager> {
public:
    static inline core::InstanceSlot<WaterManager> Instance;

    // The particles' sprites in child order; gathered once when the manager is created.
    std::vector<core::Ref<core::SpriteRenderer>> waterParticles;
    // Particle positions handed out in this scene; it can grow past the number of particles.
    std::int32_t currentCount = 0;
    std::int32_t totalWaterParticles = 0;

    void Awake() override;

    // Switches on the share of particles for one consumed piece: pieceArea of the level's
    // levelArea (world units squared), each particle in a colour drawn from the piece's item
    // colours. Nothing is handed out when the level has no area.
    void GenerateParticles(std::span<const core::Color> itemColors, double pieceArea, double levelArea);

private:
    core::Sequence SwitchOnParticle(core::Ref<core::GameObject> particle);
};
