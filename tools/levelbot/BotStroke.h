#pragma once
#include <string>
#include <vector>

#include "core/Math.h"

namespace levelbot {

// One planned move: run `framesBefore` frames of 1/60 s, then draw a straight stroke from a to b
// in world coordinates over the replay tool's default stroke time, exactly as a replay script's
// `frames N` and `wstroke X0 Y0 X1 Y1` lines do. Coordinates are kept on a 0.001 grid so the
// printed script names the very same floats.
struct BotStroke {
    core::Vec2 a, b;
    int framesBefore = 0;
};

using Plan = std::vector<BotStroke>;

// Rounds a coordinate to the 0.001 grid the scripts are written on.
float OnGrid(float value);
BotStroke MakeStroke(core::Vec2 a, core::Vec2 b, int framesBefore = 0);

// "wstroke 0.000 3.500 0.000 -1.000"
std::string WStrokeLine(const BotStroke& stroke);
// The replay-script lines of a plan: a "frames N" line before each stroke that waits, then its
// "wstroke" line.
std::vector<std::string> PlanScriptLines(const Plan& plan);

} // namespace levelbot
