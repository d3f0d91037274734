#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "levelbot/BotSession.h"
#include "levelbot/BotStroke.h"
#include "levelbot/JamWatch.h"
#include "levelbot/LevelCurve.h"
#include "levels/LevelData.h"

namespace levelbot {

// How one play of a plan ended.
struct PlayResult {
    bool won = false;        // the level-complete screen opened (or was certain to)
    bool failed = false;     // the fail screen opened, or the moves ran out without the stars
    bool decided = false;    // won or failed
    bool failScreen = false; // failed by the decision: consumed and lost area reached the
                             // decision percentage without the required stars
    bool outOfMovesOffer = false;    // the out-of-moves offer opened (or was certain to)
    bool declinedOutOfMoves = false; // won through the out-of-moves offer's "no thanks"
    int stars = 0;
    float percentCompleted = 0;
    float percentLost = 0;
    float pendingPercent = 0; // pieces past the progress zone, not yet consumed
    // Consumed and lost area when the outcome was set: the win or fail sequence started or the
    // out-of-moves offer opened. -1: never.
    float decisionPercent = -1;
    int movesUsed = 0;
    // Moves spent when the level first held 1, 2 and 3 stars (index = stars); -1: never.
    std::array<int, 4> movesAtStars{-1, -1, -1, -1};
    int strokesNotTaken = 0;  // presses a HUD control or screen took instead of the play field
    int strokesWithoutCut = 0;
    std::vector<std::string> finishLines; // script lines after the plan that reach the outcome
    int frames = 0;
    std::vector<BotStroke> next;  // candidate next strokes at the capture moment, when asked for
    Plan drawn;                   // strokes drawn at random after the plan, when asked for
    JamFigures jams;              // when asked for

    double Estimate() const { return percentCompleted + pendingPercent; }
    // Won with `required` stars on the level-complete screen without the out-of-moves offer.
    bool Decides(int required) const { return won && stars >= required && !outOfMovesOffer; }
};

// How a play is run and watched.
struct PlayOptions {
    // Candidate next strokes as they stand `settleFrames` after the last stroke (or
    // `firstStrokeFrames` after the start for an empty plan): the moment a next stroke is drawn.
    bool wantNext = false;
    // Stop as soon as the outcome is certain (a measurement) instead of watching it to its
    // screen (a plan whose replay script is printed).
    bool untilCertain = false;
    // After the plan, strokes drawn one at a time, uniformly from the candidate set at that moment,
    // until this many moves are spent or the level is decided. The i-th play of a batch draws with
    // randomSeed + i.
    int randomMoves = 0;
    std::uint64_t randomSeed = 0;
    // Jam figures; the watch then follows the field until it is at rest (see JamWatch).
    bool watchJams = false;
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
    bool hasSolution = false;
    PlayResult solution; // the stored solution's play (jam figures included)
    LevelCurve curve;    // with --curve, regular levels
    int plays = 0;       // simulated plays of the level
    double seconds = 0;  // wall-clock time spent
    bool StarsMet() const { return result.won && result.stars >= requiredStars; }
    // The stored solution ends on the level-complete screen with the required stars, without the
    // out-of-moves offer.
    bool SolutionDecides() const { return hasSolution && solution.Decides(requiredStars); }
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

    // Plays `plan` from the start of the level and watches it to its end (see PlayOptions).
    PlayResult Play(const LevelChoice& choice, const Plan& plan, bool wantNext = false);
    PlayResult Play(const LevelChoice& choice, const Plan& plan, const PlayOptions& options);
    std::vector<PlayResult> PlayAll(const LevelChoice& choice, const std::vector<Plan>& plans, bool wantNext);
    // With a deadline, no play starts after it: the results are those of the plans started, in
    // order (fewer than the plans when the time ran out).
    std::vector<PlayResult> PlayAll(const LevelChoice& choice, const std::vector<Plan>& plans, const PlayOptions& options,
                                    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
    // One play in `session`, which must not have been started.
    PlayResult PlayIn(BotSession& session, const LevelChoice& choice, const Plan& plan, const PlayOptions& options) const;

    // A beam search over moves from the start of the level, depth by depth up to `maxDepth`
    // strokes, until `deadline`. `visit` sees every play; true from it ends the search once the
    // batch of plays it is in has been seen.
    void BeamSearch(const LevelChoice& choice, int maxDepth, std::chrono::steady_clock::time_point deadline,
                    const std::function<bool(const Plan&, const PlayResult&)>& visit);
    // Share of the level's area (%) in pieces past the progress zone, not yet consumed.
    static float PendingPercent(BotSession& session);

    int Jobs() const { return settings.jobs; }

    // The stored solution as a plan on the bot's schedule.
    Plan SolutionPlan(const LevelData& data) const;

private:
    struct Node {
        Plan plan;
        PlayResult result;
    };

    // Every candidate stroke that would split a live item at the session's current state, with
    // what the cut would do to the outlines (no physics).
    struct Scored {
        BotStroke stroke;
        double score;
        std::uint64_t split; // which targets the stroke splits
        int angleBucket;
    };
    static std::vector<Scored> CandidateSet(BotSession& session);
    // The candidates best first, at most `count`.
    std::vector<BotStroke> RankedCandidates(BotSession& session, int count, std::uint64_t salt) const;
    // Strokes drawn at random after a plan (PlayOptions::randomMoves).
    void DrawRandom(BotSession& session, const PlayOptions& options, bool first, int startMoves, PlayResult& r) const;
    // Whether the outcome of the play is certain by now; fills it in when it is.
    static bool Certain(BotSession& session, const GameState& state, int restFrames, PlayResult& r);
    void Report(const std::string& line) const;

    Settings settings;
    BotSession& prototype;
    int plays = 0;
};

// The replay script that plays an outcome's plan: seed, the stored level choice, start, the
// strokes, whatever leads to the outcome, and a final state.
std::vector<std::string> ReplayScriptLines(const LevelOutcome& outcome, std::uint64_t seed);

} // namespace levelbot
