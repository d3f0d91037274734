#pragma once
#include <cstdint>

// The kinds of sound the game asks for; the numbers are what scene controls pass to
// VelaSoundManager::Play(int). There is no kind 0.
enum class SoundType : std::int32_t {
    KNIFE_SWING = 1,
    SHRED = 2,
    SPLAT = 3,
    BUTTON_CLICK = 4,
    STAR1 = 5,
    STAR2 = 6,
    STAR3 = 7,
    KNIFE_CUT = 8,
    WIN = 9,
};
