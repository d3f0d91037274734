#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levelbot/BotSession.h"
#include "levelbot/BotStroke.h"
#include "levels/LevelData.h"

namespace levelbot {

// How one play of a plan ended.
struct PlayResult {
    bool won = false;        // the level-complete screen opened
    bool failed = false;     // the fail screen opened, or the moves ran out without the stars
    bool decided = false;    // won or failed
    int stars = 0;
    float percentCompleted = 0;
    float percentLost = 0;
    float pendingPercent = 0; // pieces past the progress zone, not yet consumed
    int movesUsed = 0;
    int strokesNotTaken = 0;  // presses a HUD control or screen took instead of the play field
    int strokesWithoutCut = 0;
    bool declinedOutOfMoves = false; // won through the out-of-moves offer's "no thanks"
    std::vector<std::string> finishLines; // script lines after the plan that reach the outcome
    int frames = 0;
    std::vector<BotStroke> next; // candidate next strokes at the capture moment, when asked for

    double Estimate() const { return percentCompleted + pendingPercent; }
};

// What the bot found for one level.
struct LevelOutcome {
    LevelChoice choice;
    std::string file;    // "regular/07.json"
    std::string title;
    int movesAllowed = 0;
    int requiredStars = 0;
    Plan plan;
    PlayResult result;
    std::string source;  // "solution", "search" or "none"
    int plays = 0;       // simulated plays of the level
    double seconds = 0;  // wall-clock time spent
    bool StarsMet() const { return result.won && result.stars >= requiredStars; }
};

// Finds a plan that wins a level: the level's stored solution first, then a beam search over
// moves. Every plan is judged by playing it from the level's start in a fresh runtime with the
// seed fixed, exactly as a replay script of it would play, so a winning plan is verified by
// the very play that found it.
//
// A fresh runtime costs its whole start-up (the item pictures are painted then), so the search
// builds one, never starts it, and plays each plan in a child process forked from it: every
// play begins from the same untouched runtime, as a new process would, and several run at once.
// Where fork is not available each play builds its own runtime.
class PlanSearch {
public:
    struct Settings {
        std::string assetsFolder;
        std::uint64_t seed = 1;
        int firstStrokeFrames = 90;  // from the start frame to the first stroke: the level settles
        int settleFrames = 150;      // between strokes: pieces fall and settle
        int scoreFrames = 240;       // after a stroke, how long a play with moves left is watched
        int finishFrames = 720;      // after the last move, how long the outcome may take
        int beamWidth = 3;
        int candidatesPerNode = 10;
        int maxBonusStrokes = 10;    // bonus levels have moves without end
        double budgetSeconds = 120;  // wall-clock limit of one level's search
        bool search = true;          // false: the stored solution only
        bool searchAlways = false;   // search even when the stored solution wins (to compare)
        int jobs = 2;                // plays run at once (each in a child process)
        std::function<void(const std::string&)> progress; // progress lines, or empty
    };

    // `prototype`: a session that has not been started; every play starts a copy of it.
    PlanSearch(Settings settings, BotSession& prototype) : settings(std::move(settings)), prototype(prototype) {}

    LevelOutcome Solve(const LevelChoice& choice, const LevelData& data);

    // Plays `plan` from the start of the level and watches it to its end. With `wantNext` the
    // result lists candidate next strokes as they stand `settleFrames` after the last stroke (or
    // `firstStrokeFrames` after the start for an empty plan): the moment the plan's next stroke
    // would be drawn.
    PlayResult Play(const LevelChoice& choice, const Plan& plan, bool wantNext = false);
    std::vector<PlayResult> PlayAll(const LevelChoice& choice, const std::vector<Plan>& plans, bool wantNext);
    // One play in `session`, which must not have been started.
    PlayResult PlayIn(BotSession& session, const LevelChoice& choice, const Plan& plan, bool wantNext) const;
    // Share of the level's area (%) in pieces past the progress zone, not yet consumed.
    static float PendingPercent(BotSession& session);

    // The stored solution as a plan on the bot's schedule.
    Plan SolutionPlan(const LevelData& data) const;

private:
    struct Node {
        Plan plan;
        PlayResult result;
    };

    // Candidate next strokes at the session's current state, best first by what the cut would
    // do to the outlines (no physics), at most `count`.
    std::vector<BotStroke> RankedCandidates(BotSession& session, int count, std::uint64_t salt) const;
    bool OutOfTime() const;
    void Report(const std::string& line) const;

    Settings settings;
    BotSession& prototype;
    std::chrono::steady_clock::time_point deadline;
    int plays = 0;
};

// The replay script that plays an outcome's plan: seed, the stored level choice, start, the
// strokes, whatever leads to the outcome, and a final state.
std::vector<std::string> ReplayScriptLines(const LevelOutcome& outcome, std::uint64_t seed);

} // namespace levelbot
