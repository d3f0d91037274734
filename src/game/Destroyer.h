#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/GameObject.h"
#include "core/Handle.h"
#include "core/Sequence.h"

// The blender. A piece that starts touching it is judged at that contact: one below
// sliceMinPercentage of its whole item is always consumed, a larger one by chance. A consumed
// piece is switched off destroyDelayTime later and its share of the level's area becomes
// progress, with particles, water, sound and haptic. Each piece is consumed once.
class Destroyer : public core::Behaviour<Destroyer> {
public:
    float sliceMinPercentage = 20; // percent (0 to 100) of the whole item
    float destroyDelayTime = 0.2f; // seconds of game time
    // A larger piece is consumed when a draw from 1 to 100 is below it: 30 gives 29 in 100.
    std::int32_t instantDestroyProbability = 30;
    core::Ref<core::GameObject> slicedObject; // the last piece that touched on a counted layer
    double slicedObjectArea = 0;

    void OnCollisionEnter2D(const core::Collision2D& collision) override;

    // The piece's size as a whole percentage of its item, halves to the even neighbour.
    static int SizePercentage(double currentArea, double fullItemArea);
    // A piece's share of the level's item area, both areas in single precision.
    static float ShareOfLevel(double currentArea, double totalArea);

private:
    core::Sequence DestroyObject(core::Ref<core::GameObject> piece);
};
