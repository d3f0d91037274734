#pragma once
#include <cstdint>

enum class LevelType : std::int32_t {
    REGULAR = 0, // a move budget and a star requirement
    BONUS = 1,   // 9999 moves, no move count shown, no required-stars line
};
