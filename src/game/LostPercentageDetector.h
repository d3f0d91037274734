#pragma once
#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"

// The collider outside the play field: a piece that reaches it is counted as lost and removed.
class LostPercentageDetector : public core::Behaviour<LostPercentageDetector> {
public:
    core::Ref<core::GameObject> slicedObject; // the last lost piece
    double slicedObjectArea = 0;

    void OnCollisionEnter2D(const core::Collision2D& collision) override;
    // The scene may make the lost zone a trigger; a piece entering it is lost all the same.
    void OnTriggerEnter2D(core::Collider2D* other) override;

private:
    void Lose(core::GameObject* piece);
};
