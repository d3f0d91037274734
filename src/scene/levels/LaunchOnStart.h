#pragma once
#include "core/Component.h"
#include "core/Math.h"

// Throws its item in when the level starts: the body's velocity at its first frame.
class LaunchOnStart : public core::Behaviour<LaunchOnStart> {
public:
    core::Vec2 velocity; // world units per second

    void Start() override;
};
