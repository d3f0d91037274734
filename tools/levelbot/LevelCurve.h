#pragma once
#include "levelbot/BotStroke.h"
#include "levelbot/JamWatch.h"

namespace levelbot {

// A share of plays with its 95 % interval: Wilson's score interval, which stays sound near 0 and
// 1, where most levels' shares lie.
struct PlanShare {
    int hits = 0;
    int plays = 0;

    double Value() const;
    double Low() const;
    double High() const;
};

// How hard a level is, as measured by play (docs/levels.md says how to read each figure).
struct LevelCurve {
    bool measured = false;
    // The fewest moves after which any play the bot made held the required stars, and three
    // stars; such a level can no longer be lost. 0: none found within the budget.
    int fewestRequired = 0;
    int fewestThree = 0;
    // The search for shorter plans stopped because the level's time ran out.
    bool searchCutShort = false;
    // Random plans: every stroke drawn uniformly from the candidate set of that moment, as many
    // as the budget allows.
    PlanShare randomRequired, randomThree;
    int randomFailScreen = 0;
    // The random plans' worst jam: the longest rest on scenery not their own, and the longest
    // wait from the last cut until the field was at rest.
    JamFigures randomJams;
    // The random plan whose piece rested longest, so that a designer can replay the jam.
    Plan randomJamPlan;
    Plan randomWallJamPlan; // and the one whose piece rested longest on a wall or the way down
    // The stored solution with one stroke moved by a few design pixels, in each of 8 directions:
    // variants that still win with the required stars, and that do so without the out-of-moves offer.
    int jitterVariants = 0, jitterPlayed = 0, jitterHolds = 0, jitterDecides = 0;
    // Some play ended on the fail screen: lost area decided the level without the stars.
    bool failable = false;
    int plays = 0;
    double seconds = 0;
    bool timedOut = false; // the level's time ran out before everything was measured
};

} // namespace levelbot
