/*
 * Turns the outcomes of a bot run into text: fixed-width tables, JSON lines, replay scripts and
 * lists of complaints. The methods are static and keep nothing between calls. Two plays of a level
 * stand side by side, the best plan found (`result`) and the stored solution (`solution`), with
 * curve figures beside them where measured. Chapters condenses the regular levels into summaries,
 * which ChapterTable prints and JsonLines appends after the levels; WorstJam and OverBudget hold
 * judgements that several of the outputs share.
 */
#include "levelbot/LevelReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

namespace levelbot {
namespace {

std::string Fixed(double value, int decimals = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The wait for the field to rest: "1.2", ">12.0" when it had not rested by the end of the
// watch, "-" when nothing was cut.
std::string Settle(const JamFigures& j) {
    if (!j.cut) return "-";
    return (j.settled ? "" : ">") + Fixed(j.settleSeconds);
}

// Without plays Value() is 0, which would read as a measured 0 %, hence the dash. 5 hits in 20
// plays give "25.0 [11.2-46.9]"; the longest text, near 100 %, still fits the table's 20 columns.
std::string Percent(const PlanShare& s) {
    if (s.plays == 0) return "-";
    return Fixed(s.Value() * 100) + " [" + Fixed(s.Low() * 100) + "-" + Fixed(s.High() * 100) + "]";
}

// The fewest moves, or "> budget" when none was found (with "*" when the time ran out first).
std::string Fewest(int moves, const LevelCurve& c) {
    if (moves > 0) return std::to_string(moves);
    return std::string("> budget") + (c.searchCutShort ? "*" : "");
}

std::string Numbers(const std::vector<int>& levels) {
    std::string out;
    for (int n : levels) out += (out.empty() ? "" : ", ") + std::to_string(n);
    return out;
}

// Bonus levels have no move budget (PlanSearch::Solve stores 0 for it) and no chapter, so budget
// checks, chapters and solution notes go through this test.
bool Regular(const LevelOutcome& o) { return !o.choice.bonus; }

// A share between 0 and 1, not a percentage: the median must stay strictly below 10 % in chapter 2
// and below 5 % from chapter 3 on. The -1 is what ChapterSummary::MedianMet takes as no limit.
double MedianLimitOf(int chapter) {
    if (chapter <= 1) return -1; // the first chapter may be generous
    return chapter == 2 ? 0.10 : 0.05;
}

nlohmann::json JamJson(const JamFigures& j) {
    nlohmann::json out;
    out["longestRestSeconds"] = j.longestRest;
    out["restOn"] = j.restPlace.empty() ? nlohmann::json() : nlohmann::json(j.restPlace);
    out["longestWallRestSeconds"] = j.longestWallRest;
    out["wallRestOn"] = j.wallRestPlace.empty() ? nlohmann::json() : nlohmann::json(j.wallRestPlace);
    out["settleSeconds"] = j.cut ? nlohmann::json(j.settleSeconds) : nlohmann::json();
    out["settled"] = j.settled;
    return out;
}

// The worst random jam with the replay lines of the plan that made it.
nlohmann::json RandomJamJson(const LevelCurve& c) {
    nlohmann::json out = JamJson(c.randomJams);
    // The longest rest anywhere and the longest on a wall may come from different random plays, so
    // each has its own plan; a plan is written only when its rest has a place.
    out["plan"] = c.randomJams.restPlace.empty() ? nlohmann::json() : nlohmann::json(PlanScriptLines(c.randomJamPlan));
    out["wallPlan"] =
        c.randomJams.wallRestPlace.empty() ? nlohmann::json() : nlohmann::json(PlanScriptLines(c.randomWallJamPlan));
    return out;
}

// With no plays this still writes numbers, share 0 and an interval from 0 to 1, so a reader has to
// check `plays` before using the share.
nlohmann::json ShareJson(const PlanShare& s) {
    return {{"hits", s.hits}, {"plays", s.plays}, {"share", s.Value()}, {"low", s.Low()}, {"high", s.High()}};
}

} // namespace

// Merges the stored solution's figures with those of the random plans. Each figure is maximised by
// itself, so the result can mix several plays: the rest from one, the wall rest and the settle
// time from others. Without curve figures only the solution's count.
JamFigures LevelReport::WorstJam(const LevelOutcome& o) {
    JamFigures worst = o.solution.jams;
    const JamFigures& random = o.curve.randomJams;
    if (!o.curve.measured) return worst;
    worst.KeepRest(random.longestRest, random.restPlace);
    worst.KeepWallRest(random.longestWallRest, random.wallRestPlace);
    // Without a cut the seconds held so far mean nothing and a random figure replaces them.
    // `settled` moves along with the seconds, because Settle puts ">" before a wait that had not
    // ended.
    if (random.cut && (!worst.cut || random.settleSeconds > worst.settleSeconds)) {
        worst.settleSeconds = random.settleSeconds;
        worst.settled = random.settled;
        worst.cut = true;
    }
    return worst;
}

// A fewestThree of 0 means no three-star plan was found, so nothing can be judged. With 3 fewest
// moves a budget of 4 passes and 5 is over; levels 1 to 10 are exempt.
bool LevelReport::OverBudget(const LevelOutcome& o) {
    return Regular(o) && o.choice.number > kChapterLevels && o.curve.measured && o.curve.fewestThree > 0 &&
           o.movesAllowed > o.curve.fewestThree + 1;
}

// The columns from won to lost% describe the best plan found, those from decides to settle s the
// stored solution, so one row can show a win beside a "NO". Header and row formats must keep the
// same widths to stay aligned.
std::string LevelReport::Table(const std::vector<LevelOutcome>& outcomes) {
    std::string out;
    char line[320];
    std::snprintf(line, sizeof line, "%-22s %-20s %5s %4s %4s %5s %4s %8s %6s %7s %6s %6s %-16s %6s %8s %-9s %5s %7s\n", "level",
                  "title", "moves", "req", "won", "stars", "used", "reached%", "lost%", "decides", "at%", "jam s", "jam on",
                  "wall s", "settle s", "plan", "plays", "time");
    out += line;
    for (const LevelOutcome& o : outcomes) {
        const std::string moves = o.choice.bonus ? "-" : std::to_string(o.movesAllowed);
        const PlayResult& s = o.solution;
        const std::string decides = !o.hasSolution ? "-" : o.SolutionDecides() ? "yes" : "NO";
        // PlayIn records this percentage once, when the level is first seen decided or the offer
        // opens; a negative value means that moment was not seen.
        const std::string at = o.hasSolution && s.decisionPercent >= 0 ? Fixed(s.decisionPercent) : "-";
        const std::string jam = o.hasSolution ? Fixed(s.jams.longestRest) : "-";
        const std::string on = s.jams.restPlace.empty() ? "-" : s.jams.restPlace;
        const std::string wall = o.hasSolution ? Fixed(s.jams.longestWallRest) : "-";
        const std::string settle = o.hasSolution ? Settle(s.jams) : "-";
        std::snprintf(line, sizeof line, "%-22s %-20.20s %5s %4d %4s %5d %4d %8.1f %6.1f %7s %6s %6s %-16.16s %6s %8s %-9s %5d %6.1fs\n",
                      o.file.c_str(), o.title.c_str(), moves.c_str(), o.requiredStars, o.StarsMet() ? "yes" : "NO",
                      o.result.stars, o.result.movesUsed, static_cast<double>(o.result.percentCompleted),
                      static_cast<double>(o.result.percentLost), decides.c_str(), at.c_str(), jam.c_str(), on.c_str(),
                      wall.c_str(), settle.c_str(), o.source.c_str(), o.plays, o.seconds);
        out += line;
    }
    return out;
}

std::string LevelReport::CurveTable(const std::vector<LevelOutcome>& outcomes) {
    std::string out;
    char line[360];
    std::snprintf(line, sizeof line, "%-22s %5s %4s %9s %9s %-20s %-20s %4s %7s %6s %-16s %6s %8s %5s %7s\n", "level", "moves",
                  "req", "fewest", "fewest 3", "random req % [95%]", "random 3 % [95%]", "fail", "jitter", "jam s", "jam on",
                  "wall s", "settle s", "plays", "time");
    out += line;
    for (const LevelOutcome& o : outcomes) {
        const LevelCurve& c = o.curve;
        if (!c.measured) continue;
        // Unlike Table, which shows the stored solution's jams alone, these columns take the worst
        // over the random plans as well.
        const JamFigures jam = WorstJam(o);
        const std::string jitter = std::to_string(c.jitterHolds) + "/" + std::to_string(c.jitterVariants);
        std::snprintf(line, sizeof line, "%-22s %5d %4d %9s %9s %-20s %-20s %4s %7s %6s %-16.16s %6s %8s %5d %6.1fs%s\n",
                      o.file.c_str(), o.movesAllowed, o.requiredStars, Fewest(c.fewestRequired, c).c_str(),
                      Fewest(c.fewestThree, c).c_str(), Percent(c.randomRequired).c_str(), Percent(c.randomThree).c_str(),
                      c.failable ? "yes" : "no", jitter.c_str(), Fixed(jam.longestRest).c_str(),
                      jam.restPlace.empty() ? "-" : jam.restPlace.c_str(), Fixed(jam.longestWallRest).c_str(),
                      Settle(jam).c_str(), c.plays,
                      c.seconds, c.timedOut ? " (time ran out)" : "");
        out += line;
    }
    return out;
}

std::vector<ChapterSummary> LevelReport::Chapters(const std::vector<LevelOutcome>& outcomes) {
    // Level 10 gives (10 - 1) / 10 + 1 = 1 and level 11 gives 2. The map orders the chapters by
    // number, whatever the order of the outcomes.
    std::map<int, std::vector<const LevelOutcome*>> byChapter;
    for (const LevelOutcome& o : outcomes)
        if (Regular(o)) byChapter[(o.choice.number - 1) / kChapterLevels + 1].push_back(&o);
    std::vector<ChapterSummary> chapters;
    for (const auto& [number, levels] : byChapter) {
        ChapterSummary ch;
        ch.chapter = number;
        ch.medianLimit = MedianLimitOf(number);
        ch.firstLevel = levels.front()->choice.number;
        ch.lastLevel = levels.front()->choice.number;
        std::vector<double> shares;
        for (const LevelOutcome* o : levels) {
            ch.firstLevel = std::min(ch.firstLevel, o->choice.number);
            ch.lastLevel = std::max(ch.lastLevel, o->choice.number);
            // Tested before the `measured` check, so a jam in the stored solution counts for
            // levels without curve figures too. JamWatch follows a rest for up to 3 s, long enough
            // to pass the 2 s limit.
            if (WorstJam(*o).longestWallRest > kJamLimitSeconds) ch.jammed.push_back(o->choice.number);
            if (!o->curve.measured) continue;
            ++ch.measured;
            shares.push_back(o->curve.randomThree.Value());
            if (o->curve.failable) ++ch.failable;
            if (OverBudget(*o)) ch.overBudget.push_back(o->choice.number);
        }
        // The median needs sorted shares: 0.02, 0.04 and 0.10 give 0.04, while 0.02 and 0.04 alone
        // give their mean, 0.03.
        std::sort(shares.begin(), shares.end());
        if (!shares.empty()) {
            const size_t n = shares.size();
            ch.medianThree = n % 2 ? shares[n / 2] : (shares[n / 2 - 1] + shares[n / 2]) / 2;
        }
        chapters.push_back(ch);
    }
    return chapters;
}

std::string LevelReport::ChapterTable(const std::vector<ChapterSummary>& chapters) {
    std::string out;
    char line[400];
    std::snprintf(line, sizeof line, "%-8s %-8s %-16s %-10s %-28s %-12s %s\n", "chapter", "levels", "median 3-star %",
                  "goal", "budget <= fewest 3 + 1", "failable", "jams <= 2 s");
    out += line;
    for (const ChapterSummary& ch : chapters) {
        const std::string levels = std::to_string(ch.firstLevel) + "-" + std::to_string(ch.lastLevel);
        const bool curve = ch.measured > 0;
        const std::string median = curve ? Fixed(ch.medianThree * 100) : "-";
        const std::string goal = !curve || ch.medianLimit < 0 ? "-"
                                 : "< " + Fixed(ch.medianLimit * 100, 0) + (ch.MedianMet() ? " ok" : " NO");
        // A last level of at most 10 marks the first chapter, which has no budget rule. A long
        // list is cut to the column's 28 characters; JsonLines writes it whole.
        const std::string budget = !curve || ch.lastLevel <= kChapterLevels ? "-"
                                   : ch.overBudget.empty() ? "ok"
                                                           : "NO: " + Numbers(ch.overBudget);
        // Here a high count is welcome: the chapter passes as soon as one measured level can be
        // lost, so "1/10" is ok and "0/10" is not.
        const std::string failable = !curve ? "-"
                                            : std::to_string(ch.failable) + "/" + std::to_string(ch.measured) +
                                                  (ch.FailableMet() ? " ok" : " NO");
        const std::string jams = ch.jammed.empty() ? "ok" : "NO: " + Numbers(ch.jammed);
        std::snprintf(line, sizeof line, "%-8d %-8s %-16s %-10s %-28.28s %-12s %s\n", ch.chapter, levels.c_str(), median.c_str(),
                      goal.c_str(), budget.c_str(), failable.c_str(), jams.c_str());
        out += line;
    }
    return out;
}

// dump() without an indent keeps an object on one line, so each line can be parsed alone.
// nlohmann::json sorts the keys, so they come out alphabetically, not in the order set here.
std::string LevelReport::JsonLines(const std::vector<LevelOutcome>& outcomes) {
    std::string out;
    for (const LevelOutcome& o : outcomes) {
        nlohmann::json j;
        j["kind"] = "level";
        j["file"] = o.file;
        j["title"] = o.title;
        j["bonus"] = o.choice.bonus;
        j["number"] = o.choice.number;
        if (Regular(o)) j["chapter"] = (o.choice.number - 1) / kChapterLevels + 1;
        j["moves"] = o.choice.bonus ? nlohmann::json() : nlohmann::json(o.movesAllowed);
        j["requiredStars"] = o.requiredStars;
        j["winnable"] = o.StarsMet();
        j["plan"] = o.source;
        j["planStars"] = o.result.stars;
        j["planMoves"] = o.result.movesUsed;
        if (o.hasSolution) {
            const PlayResult& s = o.solution;
            j["solution"] = {{"won", s.won},
                             {"stars", s.stars},
                             {"movesUsed", s.movesUsed},
                             {"decides", o.SolutionDecides()},
                             {"outOfMovesOffer", s.outOfMovesOffer},
                             {"percentAtDecision", s.decisionPercent < 0 ? nlohmann::json() : nlohmann::json(s.decisionPercent)},
                             {"percentCompleted", s.percentCompleted},
                             {"percentLost", s.percentLost},
                             {"jam", JamJson(s.jams)}};
        } else {
            j["solution"] = nullptr;
        }
        const LevelCurve& c = o.curve;
        if (c.measured) {
            // 0 stands for none found within the budget and is written as null, so that it can't
            // be taken for a level won in no moves.
            j["curve"] = {{"fewestRequired", c.fewestRequired > 0 ? nlohmann::json(c.fewestRequired) : nlohmann::json()},
                          {"fewestThree", c.fewestThree > 0 ? nlohmann::json(c.fewestThree) : nlohmann::json()},
                          {"searchCutShort", c.searchCutShort},
                          {"overBudget", OverBudget(o)},
                          {"randomRequired", ShareJson(c.randomRequired)},
                          {"randomThree", ShareJson(c.randomThree)},
                          {"randomFailScreen", c.randomFailScreen},
                          {"failable", c.failable},
                          {"jitter", {{"variants", c.jitterVariants}, {"played", c.jitterPlayed}, {"holds", c.jitterHolds},
                                      {"decides", c.jitterDecides}}},
                          {"randomJam", RandomJamJson(c)},
                          {"plays", c.plays},
                          {"seconds", c.seconds},
                          {"timedOut", c.timedOut}};
        } else {
            j["curve"] = nullptr;
        }
        out += j.dump() + "\n";
    }
    for (const ChapterSummary& ch : Chapters(outcomes)) {
        const bool curve = ch.measured > 0;
        // A brace list of pairs that each start with a string becomes a JSON object. For a chapter
        // without measured levels medianMet and failableMet are true, so they say something only
        // together with `measured`.
        nlohmann::json j{{"kind", "chapter"},
                         {"chapter", ch.chapter},
                         {"firstLevel", ch.firstLevel},
                         {"lastLevel", ch.lastLevel},
                         {"measured", ch.measured},
                         {"medianThree", curve ? nlohmann::json(ch.medianThree) : nlohmann::json()},
                         {"medianLimit", ch.medianLimit < 0 ? nlohmann::json() : nlohmann::json(ch.medianLimit)},
                         {"medianMet", ch.MedianMet()},
                         {"overBudget", ch.overBudget},
                         {"failable", ch.failable},
                         {"failableMet", ch.FailableMet()},
                         {"jammed", ch.jammed}};
        out += j.dump() + "\n";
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

std::vector<std::string> LevelReport::SolutionNotes(const std::vector<LevelOutcome>& outcomes) {
    std::vector<std::string> out;
    for (const LevelOutcome& o : outcomes) {
        if (!Regular(o) || o.SolutionDecides()) continue;
        if (!o.hasSolution) {
            out.push_back(o.file + ": has no stored solution");
            continue;
        }
        const PlayResult& s = o.solution;
        std::string how;
        // The order of the tests matters: a win through the offer sets both `won` and
        // `outOfMovesOffer`, so asking for the offer first would report it as running out of
        // moves. The last case takes what is left, such as a play that stopped with moves
        // remaining.
        if (s.won && s.stars >= o.requiredStars)
            how = "wins only through the out-of-moves offer's \"no thanks\" (" + Fixed(s.decisionPercent) + " % when the offer opened)";
        else if (s.outOfMovesOffer)
            how = "runs out of moves without the stars (" + std::to_string(s.stars) + " of " + std::to_string(o.requiredStars) + ")";
        else if (s.failScreen)
            how = "ends on the fail screen (" + Fixed(s.percentLost) + " % lost)";
        else
            how = "does not decide the level (" + Fixed(s.percentCompleted + s.percentLost) + " % reached)";
        out.push_back(o.file + ": the stored solution " + how);
    }
    return out;
}

std::vector<std::string> LevelReport::Failures(const std::vector<LevelOutcome>& outcomes, bool strict) {
    std::vector<std::string> out;
    for (const LevelOutcome& o : outcomes) {
        // Judges the best plan, stored or searched, so a level whose stored solution falls short
        // passes here when the search won it.
        if (o.choice.bonus || o.StarsMet()) continue;
        std::string why = o.result.won ? "won with " + std::to_string(o.result.stars) + " stars"
                                       : "best plan reached " + std::to_string(static_cast<int>(o.result.percentCompleted)) +
                                             " % (" + std::to_string(o.result.stars) + " stars)";
        out.push_back(o.file + ": no plan found that wins within " + std::to_string(o.movesAllowed) + " moves with " +
                      std::to_string(o.requiredStars) + " stars; " + why);
    }
    // The notes come after the failures, and a level can appear in both.
    if (strict)
        for (const std::string& note : SolutionNotes(outcomes)) out.push_back(note);
    return out;
}

} // namespace levelbot
