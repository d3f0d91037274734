#include "levelbot/LevelReport.h"

#include <cstdio>

namespace levelbot {

std::string LevelReport::Table(const std::vector<LevelOutcome>& outcomes) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-18s %-20s %5s %4s %4s %5s %4s %8s %6s %-9s %5s %7s\n", "level", "title", "moves",
                  "req", "won", "stars", "used", "reached%", "lost%", "plan", "plays", "time");
    out += line;
    for (const LevelOutcome& o : outcomes) {
        const std::string moves = o.choice.bonus ? "-" : std::to_string(o.movesAllowed);
        std::snprintf(line, sizeof line, "%-18s %-20.20s %5s %4d %4s %5d %4d %8.1f %6.1f %-9s %5d %6.1fs\n", o.file.c_str(),
                      o.title.c_str(), moves.c_str(), o.requiredStars, o.StarsMet() ? "yes" : "NO", o.result.stars,
                      o.result.movesUsed, static_cast<double>(o.result.percentCompleted),
                      static_cast<double>(o.result.percentLost), o.source.c_str(), o.plays, o.seconds);
        out += line;
    }
    return out;
}

std::string LevelReport::Plans(const std::vector<LevelOutcome>& outcomes, std::uint64_t seed) {
    std::string out;
    for (const LevelOutcome& o : outcomes) {
        for (const std::string& l : ReplayScriptLines(o, seed)) out += l + "\n";
        out += "\n";
    }
    return out;
}

std::vector<std::string> LevelReport::Failures(const std::vector<LevelOutcome>& outcomes) {
    std::vector<std::string> out;
    for (const LevelOutcome& o : outcomes) {
        if (o.choice.bonus || o.StarsMet()) continue;
        std::string why = o.result.won ? "won with " + std::to_string(o.result.stars) + " stars"
                                       : "best plan reached " + std::to_string(static_cast<int>(o.result.percentCompleted)) +
                                             " % (" + std::to_string(o.result.stars) + " stars)";
        out.push_back(o.file + ": no plan found that wins within " + std::to_string(o.movesAllowed) + " moves with " +
                      std::to_string(o.requiredStars) + " stars; " + why);
    }
    return out;
}

} // namespace levelbot
