#include "levelbot/CurveMeasure.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "render/Screen.h"
#include "scene/GameScene.h"

namespace levelbot {

void CurveMeasure::Report(const std::string& line) const {
    if (settings.progress) settings.progress(line);
}

float CurveMeasure::WorldPerDesignPixel() {
    // The camera shows 2 * kCameraSize world units over the design space's height.
    return 2.0f * GameScene::kCameraSize / static_cast<float>(core::Screen::height());
}

std::vector<Plan> CurveMeasure::JitterVariants(const Plan& plan, float offset) {
    std::vector<Plan> variants;
    for (size_t i = 0; i < plan.size(); ++i)
        for (int direction = 0; direction < 8; ++direction) {
            const float angle = static_cast<float>(direction) * 3.14159265f / 4.0f;
            const core::Vec2 shift{std::cos(angle) * offset, std::sin(angle) * offset};
            Plan variant = plan;
            const BotStroke& s = plan[i];
            variant[i] = MakeStroke(s.a + shift, s.b + shift, s.framesBefore);
            variants.push_back(std::move(variant));
        }
    return variants;
}

void CurveMeasure::Absorb(LevelCurve& curve, const PlayResult& play, int requiredStars) {
    ++curve.plays;
    if (play.failScreen) curve.failable = true;
    // Stars once held are never lost: the level is won with them once the moves are spent.
    auto fewer = [](int& best, int moves) {
        if (moves > 0 && (best == 0 || moves < best)) best = moves;
    };
    if (requiredStars > 0) fewer(curve.fewestRequired, play.movesAtStars[std::min(requiredStars, 3)]);
    fewer(curve.fewestThree, play.movesAtStars[3]);
}

LevelCurve CurveMeasure::Measure(const LevelChoice& choice, const LevelData& data, const LevelOutcome& solved) {
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + std::chrono::milliseconds(static_cast<long long>(settings.secondsPerLevel * 1000));
    auto outOfTime = [&] { return std::chrono::steady_clock::now() >= deadline; };
    const int required = data.requiredStarsForLevel;
    const int budget = data.movesAllowed;

    LevelCurve c;
    c.measured = true;
    if (solved.hasSolution) Absorb(c, solved.solution, required);
    if (solved.source == "search") Absorb(c, solved.result, required);

    PlayOptions certain;
    certain.untilCertain = true;

    // An imprecise finger: every variant of the stored solution with one stroke moved.
    if (solved.hasSolution) {
        const std::vector<Plan> variants = JitterVariants(search.SolutionPlan(data), settings.jitterPixels * WorldPerDesignPixel());
        c.jitterVariants = static_cast<int>(variants.size());
        for (const PlayResult& r : search.PlayAll(choice, variants, certain, deadline)) {
            Absorb(c, r, required);
            ++c.jitterPlayed;
            if (r.won && r.stars >= required) ++c.jitterHolds;
            if (r.Decides(required)) ++c.jitterDecides;
        }
    }

    // Random plans, each seeded by the level and its place in the series (play i draws with
    // the level's seed + i, so a run cut short plays a prefix of the same series).
    PlayOptions random = certain;
    random.randomMoves = budget;
    random.watchJams = true;
    random.randomSeed = settings.seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(choice.number) * 7919u;
    for (const PlayResult& r : search.PlayAll(choice, std::vector<Plan>(static_cast<size_t>(settings.randomPlans)), random, deadline)) {
        Absorb(c, r, required);
        ++c.randomRequired.plays;
        ++c.randomThree.plays;
        if (r.won && r.stars >= required) ++c.randomRequired.hits;
        if (r.won && r.stars >= 3) ++c.randomThree.hits;
        if (r.failScreen) ++c.randomFailScreen;
        const JamFigures& j = r.jams;
        if (c.randomJams.KeepRest(j.longestRest, j.restPlace)) c.randomJamPlan = r.drawn;
        if (c.randomJams.KeepWallRest(j.longestWallRest, j.wallRestPlace)) c.randomWallJamPlan = r.drawn;
        // The longest wait; one not over when its plan was left counts as at least its watch.
        if (j.cut && (!c.randomJams.cut || j.settleSeconds > c.randomJams.settleSeconds ||
                      (j.settleSeconds == c.randomJams.settleSeconds && !j.settled))) {
            c.randomJams.settleSeconds = j.settleSeconds;
            c.randomJams.settled = j.settled;
            c.randomJams.cut = true;
        }
    }

    // Shorter plans than any play so far, by the beam search, as far as the time allows.
    const int longest = std::max(c.fewestRequired > 0 ? c.fewestRequired - 1 : budget, c.fewestThree > 0 ? c.fewestThree - 1 : budget);
    if (longest >= 1 && !outOfTime()) {
        search.BeamSearch(choice, std::min(longest, budget), deadline, [&](const Plan& plan, const PlayResult& r) {
            Absorb(c, r, required);
            const int depth = static_cast<int>(plan.size());
            // Depth by depth: once both are found at this length, nothing shorter is left to find.
            return c.fewestThree > 0 && c.fewestThree <= depth && (required <= 0 || (c.fewestRequired > 0 && c.fewestRequired <= depth));
        });
    }
    c.timedOut = outOfTime();
    c.searchCutShort = c.timedOut && (c.fewestThree == 0 || c.fewestRequired == 0);
    c.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    Report(data.name + ": curve measured in " + std::to_string(static_cast<int>(c.seconds)) + " s (" + std::to_string(c.plays) +
           " plays)");
    return c;
}

} // namespace levelbot
