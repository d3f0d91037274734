// The level bot on the shipped level 1: its stored solution wins and the report says so in a
// form the replay tool can play; a plan that cuts nothing is reported as a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "levelbot/BotSession.h"
#include "levelbot/LevelReport.h"
#include "levelbot/PlanSearch.h"

namespace {

using namespace levelbot;

class LevelBotTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        BotSession::Options o;
        o.assetsFolder = LEVELBOT_ASSETS_DIR;
        o.render = false;
        prototype = new BotSession(o);
    }
    static void TearDownTestSuite() {
        delete prototype;
        prototype = nullptr;
    }
    static PlanSearch::Settings SolutionOnly() {
        PlanSearch::Settings s;
        s.assetsFolder = LEVELBOT_ASSETS_DIR;
        s.search = false;
        return s;
    }
    static const LevelData& Level1() { return prototype->runtime().levels().levelData.at(0); }

    static inline BotSession* prototype = nullptr;
};

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(LevelBotTest, WinsLevelOneWithItsStoredSolutionAndReportsIt) {
    ASSERT_EQ(Level1().name, "levels/regular/01.json");
    PlanSearch search(SolutionOnly(), *prototype);
    const LevelOutcome o = search.Solve({false, 1}, Level1());

    EXPECT_TRUE(o.result.won);
    EXPECT_TRUE(o.StarsMet());
    EXPECT_GE(o.result.stars, Level1().requiredStarsForLevel);
    EXPECT_EQ(o.source, "solution");
    EXPECT_EQ(o.plays, 1);
    ASSERT_EQ(o.plan.size(), Level1().solution.size());
    EXPECT_EQ(o.result.movesUsed, static_cast<int>(Level1().solution.size()));
    EXPECT_LE(o.result.movesUsed, Level1().movesAllowed);
    EXPECT_TRUE(LevelReport::Failures({o}).empty());

    const std::string table = LevelReport::Table({o});
    EXPECT_NE(table.find("levels/regular/01.json"), std::string::npos) << table;
    EXPECT_NE(table.find("yes"), std::string::npos) << table;

    // The plan as a replay script: the level chosen by the stored number, the stored stroke in
    // world coordinates after the settle frames, and the frames that lead to the outcome.
    const std::vector<std::string> script = ReplayScriptLines(o, 1);
    EXPECT_TRUE(Contains(script, "pref int currentLevel 1"));
    EXPECT_TRUE(Contains(script, "start"));
    EXPECT_TRUE(Contains(script, "frames 90"));
    EXPECT_TRUE(Contains(script, "wstroke 0.000 3.500 0.000 -1.000"));
    EXPECT_EQ(script.back(), "state");
}

TEST_F(LevelBotTest, ThePlayIsTheSameEveryTime) {
    // The search trusts a plan's play to be what a replay of it gives: same seed, same result.
    PlanSearch search(SolutionOnly(), *prototype);
    const Plan plan = search.SolutionPlan(Level1());
    const std::vector<PlayResult> runs = search.PlayAll({false, 1}, {plan, plan}, false);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].percentCompleted, runs[1].percentCompleted);
    EXPECT_EQ(runs[0].frames, runs[1].frames);
    EXPECT_EQ(runs[0].finishLines, runs[1].finishLines);
}

TEST_F(LevelBotTest, APlanThatCutsNothingIsAFault) {
    PlanSearch search(SolutionOnly(), *prototype);
    // A stroke down the field's left edge, far from the watermelon.
    const Plan miss{MakeStroke({-2.6f, 3.5f}, {-2.6f, -1.0f}, 90)};
    LevelOutcome o;
    o.choice = {false, 1};
    o.file = Level1().name;
    o.movesAllowed = Level1().movesAllowed;
    o.requiredStars = Level1().requiredStarsForLevel;
    o.plan = miss;
    o.result = search.Play({false, 1}, miss);
    o.source = "test";

    EXPECT_FALSE(o.result.won);
    EXPECT_EQ(o.result.movesUsed, 0);
    EXPECT_EQ(o.result.strokesWithoutCut, 1);
    EXPECT_EQ(o.result.percentCompleted, 0.0f);
    const std::vector<std::string> failures = LevelReport::Failures({o});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("levels/regular/01.json"), std::string::npos) << failures[0];
}

TEST_F(LevelBotTest, OffersCandidatesThroughTheLiveItem) {
    PlanSearch search(SolutionOnly(), *prototype);
    const PlayResult start = search.Play({false, 1}, {}, true);
    ASSERT_FALSE(start.next.empty());
    // Every candidate is a stroke the slicer splits the watermelon with; the best of them, played,
    // spends a move.
    const PlayResult played = search.Play({false, 1}, {MakeStroke(start.next[0].a, start.next[0].b, 90)});
    EXPECT_EQ(played.movesUsed, 1);
    EXPECT_EQ(played.strokesWithoutCut, 0);
}

} // namespace
