#pragma once
#include <cstdint>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Sequence.h"

// The visual blade on the scene object named "Knife". While a stroke is held the trail generator
// puts it at the stroke's start, pointing along the stroke; on release it slides along the stroke,
// leaves a stain in the cut item's main colour on that item's cut, and is then parked off-screen.
// It sits at the root of the scene (or under an untransformed parent): its local position is set
// from world coordinates.
class Knife : public core::Behaviour<Knife> {
public:
    // Where the knife waits between strokes, out of every camera's view.
    static constexpr core::Vec3 kParkedPosition{-1000, -1000, -1000};

    bool isMoving = false;
    float distance = 0;     // length of the last released stroke
    std::int32_t speed = 5; // slide speed factor: at 5 the stroke is covered in 0.2 s
    bool isPieceCut = false;
    core::Color currentItemColor{0, 0, 0, 0}; // opaque white after every completed stroke sequence
    // Where the cut item was cut (the middle of its first cut), set with the colour: the stain
    // lands there, on the item it is the colour of, not wherever the blade is 0.15 s later.
    core::Vec2 splatterAt;
    bool hasSplatterSpot = false;

    // Launches the knife along its up axis over `distance`; every call starts its own stop
    // sequence, and sequences already running go on.
    void Move(float distance);

    void Update() override;

private:
    core::Sequence StopMoving();
};
