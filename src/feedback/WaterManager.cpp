#include "feedback/WaterManager.h"

#include <cmath>

#include "core/Random.h"
#include "core/World.h"
#include "render/SpriteRenderer.h"

void WaterManager::Awake() {
    // One manager per scene: a second one removes its own object. The slot of a reloaded scene's
    // manager is free again, since the old scene's manager is gone by then.
    if (Instance && Instance.Get() != this && !Instance->gameObject()->IsMarkedForDestroy()) {
        gameObject()->world().Destroy(gameObject());
        return;
    }
    Instance = this;

    waterParticles.clear();
    for (core::GameObject* child : gameObject()->children())
        // A child without a sprite is no particle: it is skipped rather than counted as one that
        // could never show.
        if (auto* sprite = child->GetComponent<core::SpriteRenderer>()) waterParticles.emplace_back(sprite);
    totalWaterParticles = static_cast<std::int32_t>(waterParticles.size());
}

void WaterManager::GenerateParticles(std::span<const core::Color> itemColors, double pieceArea, double levelArea) {
    // Without any level area there is no share to hand out.
    if (!(levelArea > 0)) return;

    const double share = pieceArea * static_cast<double>(totalWaterParticles) / levelArea;
    // nearbyint rounds halves to the even neighbour: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2.
    const std::int32_t n = static_cast<std::int32_t>(std::nearbyint(static_cast<float>(share)));

    const auto count = static_cast<std::int32_t>(waterParticles.size());
    for (std::int32_t k = currentCount; k < currentCount + n; ++k) {
        if (k >= count) break; // the share is cut at the last particle
        core::SpriteRenderer* sprite = waterParticles[static_cast<size_t>(k)].Get();
        if (!sprite) continue; // a particle removed from the scene is left alone
        // One draw per particle; an item without colours leaves the sprite's own colour.
        if (!itemColors.empty())
            sprite->color = itemColors[static_cast<size_t>(core::Random::Range(0, static_cast<int>(itemColors.size())))];
        StartCoroutine(SwitchOnParticle(sprite->gameObject()));
    }
    currentCount += n;
}

core::Sequence WaterManager::SwitchOnParticle(core::Ref<core::GameObject> particle) {
    co_await core::WaitForSeconds(core::Random::Range(0.01f, 0.05f));
    if (core::GameObject* o = particle.Get(); o && !o->IsMarkedForDestroy()) o->SetActive(true);
}
