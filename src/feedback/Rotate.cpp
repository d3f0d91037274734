#include "feedback/Rotate.h"

#include <cmath>

#include "core/GameObject.h"
#include "core/Time.h"

void Rotate::Update() {
    const float turn = rotationVector.z * core::Time::deltaTime();
    if (turn == 0.0f) return;
    // Kept within one turn so the angle stays exact however long the object spins.
    gameObject()->SetLocalRotation(std::fmod(gameObject()->localRotation() + turn, 360.0f));
}
