#pragma once
#include <functional>

// The screens the level controller opens at a level's end. The controller does not know the
// screen stack: it asks through the world's LevelScreenRequests, which the screen stack answers
// (it fills `open` in when it is created). With no screen stack in the world nothing opens.
// BonusOffer: the level-complete screen offering a bonus level unlocked in an earlier run.
enum class LevelScreen { LevelComplete, OutOfMoves, LevelFail, BonusOffer };

struct LevelScreenRequests {
    std::function<void(LevelScreen)> open;
};
