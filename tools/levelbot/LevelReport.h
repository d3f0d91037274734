#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "levelbot/PlanSearch.h"

namespace levelbot {

// The bot's report: one table row per level, then every level's plan as replay-script lines.
class LevelReport {
public:
    static std::string Table(const std::vector<LevelOutcome>& outcomes);
    static std::string Plans(const std::vector<LevelOutcome>& outcomes, std::uint64_t seed);
    // Regular levels the bot could not win within their moves with their required stars.
    static std::vector<std::string> Failures(const std::vector<LevelOutcome>& outcomes);
};

} // namespace levelbot
