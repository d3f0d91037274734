#include "game/Destroyer.h"

#include <cmath>

#include "core/Random.h"
#include "core/Trace.h"
#include "feedback/EffectsManager.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"
#include "feedback/WaterManager.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/PhysicsLayers.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"

int Destroyer::SizePercentage(double currentArea, double fullItemArea) {
    // The ratio in double, kept as a float, scaled in float; nearbyint rounds halves to even
    // under the default rounding mode (12.5 gives 12, 37.5 gives 38).
    const float ratio = static_cast<float>(currentArea / fullItemArea);
    return static_cast<int>(std::nearbyint(ratio * 100.0f));
}

float Destroyer::ShareOfLevel(double currentArea, double totalArea) {
    return static_cast<float>(currentArea) / static_cast<float>(totalArea) * 100.0f;
}

void Destroyer::OnCollisionEnter2D(const core::Collision2D& collision) {
    core::GameObject* piece = collision.gameObject;
    if (!piece && collision.collider) piece = collision.collider->gameObject();
    if (!piece || piece->IsMarkedForDestroy() || !IsPieceLayer(piece->layer)) return;
    const Item* item = piece->GetComponent<Item>();
    const ItemSizeTracker* size = piece->GetComponent<ItemSizeTracker>();
    // Every object on a piece layer is an item or a piece of one; anything else is left alone.
    if (!item || !size) return;

    slicedObject = piece;
    slicedObjectArea = item->currentArea;

    const int s = SizePercentage(item->currentArea, size->fullItemArea);
    bool consumed = sliceMinPercentage > static_cast<float>(s);
    if (!consumed) consumed = core::Random::Range(1, 101) < instantDestroyProbability;
    if (!consumed) return; // judged again at its next new contact

    StartCoroutine(DestroyObject(piece));
    if (EffectsManager* effects = EffectsManager::Instance.Get()) effects->GenerateBlenderParticles(item->colors);
}

core::Sequence Destroyer::DestroyObject(core::Ref<core::GameObject> piece) {
    co_await core::WaitForSeconds(destroyDelayTime);
    core::GameObject* o = piece.Get();
    // Cut again or removed meanwhile: its pieces are judged at their own contacts.
    if (!o || o->IsMarkedForDestroy()) co_return;
    // A piece that touched the blender twice within the delay has two of these sequences; the
    // first consumes it and switches it off, and the game switches off no piece but a consumed
    // one, so the second finds it off and does nothing. Progress never counts a piece twice and
    // cannot pass the area that exists.
    if (!o->activeSelf()) co_return;
    o->SetActive(false);

    const Item* item = o->GetComponent<Item>();
    GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    WaterManager* water = WaterManager::Instance.Get();
    if (water && item && level) water->GenerateParticles(item->colors, item->currentArea, level->totalArea);
    if (gm && item && level) {
        const float share = ShareOfLevel(item->currentArea, level->totalArea);
        core::Trace::Emit("consume", {{"percent", share}});
        gm->IncreaseLevelProgress(share);
    }
    if (VelaSoundManager* sound = VelaSoundManager::Instance.Get()) sound->Play(SoundType::SHRED);
    if (VelaVibrationsManager* haptics = VelaVibrationsManager::Instance.Get()) haptics->Success();
}
