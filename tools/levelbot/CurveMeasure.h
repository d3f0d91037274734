#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "levelbot/LevelCurve.h"
#include "levelbot/PlanSearch.h"

namespace levelbot {

// Measures where a regular level sits on the difficulty curve, by play: random plans and their
// shares of wins, the fewest moves the bot finds for the required stars and for three, whether
// the stored solution survives an imprecise finger, and whether the level can be failed. Every
// play goes through the plan search's forked, seeded plays, judged as soon as its outcome is
// certain; a level's measurements stop when its time runs out.
class CurveMeasure {
public:
    struct Settings {
        int randomPlans = 200;       // enough for a share within about 7 points either side
        double secondsPerLevel = 90; // wall-clock limit of one level's measurements
        float jitterPixels = 3;      // how far the stored solution's strokes are moved
        std::uint64_t seed = 1;      // of the random plans (the game's own seed is the search's)
        std::function<void(const std::string&)> progress; // progress lines, or empty
    };

    CurveMeasure(Settings settings, PlanSearch& search) : settings(std::move(settings)), search(search) {}

    // `solved`: what PlanSearch::Solve found for the level (its stored solution's play counts).
    LevelCurve Measure(const LevelChoice& choice, const LevelData& data, const LevelOutcome& solved);

    // The plan with one stroke's two end points moved by `offset` world units, in each of 8
    // directions (the four axes and the diagonals), one stroke at a time: 8 variants a stroke,
    // stroke by stroke.
    static std::vector<Plan> JitterVariants(const Plan& plan, float offset);
    // World units of one design pixel of the play field.
    static float WorldPerDesignPixel();
    // What one play tells of the level: the moves after which it held the stars, and whether it
    // ended on the fail screen.
    static void Absorb(LevelCurve& curve, const PlayResult& play, int requiredStars);

private:
    void Report(const std::string& line) const;

    Settings settings;
    PlanSearch& search;
};

} // namespace levelbot
