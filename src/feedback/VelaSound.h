#pragma once
#include <memory>
#include <vector>

#include "audio/AudioClip.h"
#include "feedback/SoundType.h"

// One row of the sound table: the recorded variants of one kind and how loud and how high they
// play. Plain data, filled in by the scene.
struct VelaSound {
    std::vector<std::shared_ptr<const core::AudioClip>> clips; // one is picked at random per play
    SoundType type = SoundType::KNIFE_SWING;
    float volume = 1; // the player's volume for this kind, 1 = full
    float pitch = 1;  // the player's pitch factor for this kind, 1 = unchanged
};
