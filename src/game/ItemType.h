#pragma once
#include <cstdint>

// Configuration of an item only; no rule of the game depends on it.
enum class ItemType : std::int32_t {
    REGULAR = 0,
    BONUS = 1,
};
