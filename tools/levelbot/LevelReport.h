#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "levelbot/PlanSearch.h"

namespace levelbot {

// One chapter of regular levels (1-10, 11-20, ...) against the difficulty curve's goals.
struct ChapterSummary {
    int chapter = 0;
    int firstLevel = 0, lastLevel = 0; // the chapter's levels that were played
    int measured = 0;                  // of them, with curve figures
    double medianThree = 0;            // median three-star share of random plans
    double medianLimit = -1;           // the median must stay below this; -1: no limit
    std::vector<int> overBudget;       // budget above the fewest moves for three stars + 1
    int failable = 0;
    std::vector<int> jammed;           // a piece rested over the limit on scenery not its own
    bool MedianMet() const { return medianLimit < 0 || measured == 0 || medianThree < medianLimit; }
    bool FailableMet() const { return measured == 0 || failable > 0; }
};

// The bot's report: one table row per level, then every level's plan as replay-script lines;
// with curve figures a second table, the chapters and a machine-readable form.
class LevelReport {
public:
    static constexpr int kChapterLevels = 10;
    // The longest a piece may rest on a wall or the way down (the side walls, the chute, the
    // jug's walls, a level's walls).
    static constexpr float kJamLimitSeconds = 2.0f;

    static std::string Table(const std::vector<LevelOutcome>& outcomes);
    static std::string CurveTable(const std::vector<LevelOutcome>& outcomes);
    static std::vector<ChapterSummary> Chapters(const std::vector<LevelOutcome>& outcomes);
    static std::string ChapterTable(const std::vector<ChapterSummary>& chapters);
    // One JSON object a line: every level ("kind": "level"), then every chapter ("kind": "chapter").
    static std::string JsonLines(const std::vector<LevelOutcome>& outcomes);
    static std::string Plans(const std::vector<LevelOutcome>& outcomes, std::uint64_t seed);
    // Regular levels the bot could not win within their moves with their required stars, and
    // those whose stored solution does not decide them (faults with `strict`, see SolutionNotes).
    static std::vector<std::string> Failures(const std::vector<LevelOutcome>& outcomes, bool strict = false);
    // Regular levels whose stored solution does not end on the level-complete screen with the
    // required stars without the out-of-moves offer.
    static std::vector<std::string> SolutionNotes(const std::vector<LevelOutcome>& outcomes);
    // The worst rest on scenery not a piece's own, over the stored solution and the random plans.
    static JamFigures WorstJam(const LevelOutcome& outcome);
    // A budget that is more than one move above the fewest moves for three stars (from level 11).
    static bool OverBudget(const LevelOutcome& outcome);
};

} // namespace levelbot
