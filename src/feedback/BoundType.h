#pragma once
#include <cstdint>

// Which edge of the visible area AdjustBounds places its object at.
enum class BoundType : std::int32_t {
    LEFT = 0,
    RIGHT = 1,
};
