#pragma once
#include <vector>

#include "core/Trace.h"

class GameRuntime;

namespace replay {

// The fields of a `state` event: what the player's game holds right now. Values the running
// scene does not have (no level controller, no screen stack, a HUD text the scene left out)
// are null rather than guessed.
class StateReport {
public:
    static std::vector<core::TraceField> Build(GameRuntime& runtime);
    // The screen's name as the game spells it ("LevelComplete").
    static const char* ScreenName(int screenName);
};

} // namespace replay
