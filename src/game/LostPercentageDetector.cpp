#include "game/LostPercentageDetector.h"

#include "core/Trace.h"
#include "core/World.h"
#include "game/Destroyer.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/PhysicsLayers.h"
#include "physics/Collider2D.h"
#include "physics/Collision2D.h"

void LostPercentageDetector::OnCollisionEnter2D(const core::Collision2D& collision) {
    core::GameObject* piece = collision.gameObject;
    if (!piece && collision.collider) piece = collision.collider->gameObject();
    Lose(piece);
}

void LostPercentageDetector::OnTriggerEnter2D(core::Collider2D* other) { Lose(other ? other->gameObject() : nullptr); }

void LostPercentageDetector::Lose(core::GameObject* piece) {
    // A piece already on its way out (lost or cut in this frame) is counted once, by its first
    // contact.
    if (!piece || piece->IsMarkedForDestroy() || !IsPieceLayer(piece->layer)) return;
    const Item* item = piece->GetComponent<Item>();
    if (!item) return; // only items and their pieces carry a share of the level
    slicedObject = piece;
    slicedObjectArea = item->currentArea;
    if (GameManager* gm = GameManager::Instance.Get(); gm && gm->currentLevel) {
        const float share = Destroyer::ShareOfLevel(item->currentArea, gm->currentLevel->totalArea);
        core::Trace::Emit("lost", {{"percent", share}});
        gm->ReportLostPercentage(share);
    }
    piece->world().Destroy(piece);
}
