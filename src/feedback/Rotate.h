#pragma once
#include "core/Component.h"
#include "core/Math.h"

// Turns its object steadily on game time: it stands still while the game clock is stopped.
class Rotate : public core::Behaviour<Rotate> {
public:
    // Degrees per second about the object's own x, y and z axes. The play field is flat, so
    // only the turn about z (in the screen's plane) shows; x and y are kept for the scene data.
    core::Vec3 rotationVector;

    void Update() override;
};
