#include "game/Knife.h"

#include "core/GameObject.h"
#include "core/Time.h"
#include "feedback/EffectsManager.h"

void Knife::Move(float strokeDistance) {
    distance = strokeDistance;
    isMoving = true;
    StartCoroutine(StopMoving());
}

void Knife::Update() {
    if (!isMoving) return;
    // Game time: at time scale 0 the blade stands still with everything else.
    const core::Vec2 step = gameObject()->Up() * (distance * static_cast<float>(speed) * core::Time::deltaTime());
    gameObject()->Translate({step.x, step.y, 0});
}

core::Sequence Knife::StopMoving() {
    co_await core::WaitForSeconds(0.15f);
    if (isPieceCut && !core::Color::Approximately(currentItemColor, core::Color::White()))
        if (EffectsManager* effects = EffectsManager::Instance.Get()) {
            const core::Vec2 at = hasSplatterSpot ? splatterAt : gameObject()->position().XY();
            // The stain takes the knife's own angle in degrees about z, so it lies along the
            // stroke the player drew rather than always upright.
            effects->MakeWallSplatter(currentItemColor, at, gameObject()->rotation());
        }
    co_await core::WaitForSeconds(0.05f);
    isMoving = false;
    co_await core::WaitForSeconds(0.2f);
    gameObject()->SetPosition(kParkedPosition);
    isPieceCut = false;
    currentItemColor = core::Color::White();
    hasSplatterSpot = false;
}
