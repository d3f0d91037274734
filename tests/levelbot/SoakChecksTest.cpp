// The soak's checks: the stored level number may move only as completions, skips and replays
// say; object and memory counts must not grow from level to level; and a short soak of the
// real game finds nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "geometry/Polygon.h"
#include "levelbot/GrowthMonitor.h"
#include "levelbot/ProgressLedger.h"
#include "levelbot/SoakRunner.h"
#include "levelbot/StrokeCandidates.h"

namespace {

using namespace levelbot;

// ---- the stored level number --------------------------------------------------------------

struct LedgerStep {
    enum Kind { Completion, Action, Stored } kind;
    std::string action; // Action: the button's operation
    bool bonus = false; // Action: played level is a bonus level
    int stored = 0;     // Stored: the number the store holds now
    bool flagged = false;
};

struct LedgerCase {
    const char* name;
    int start;
    std::vector<LedgerStep> steps;
};

class LedgerCases : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(LedgerCases, FlagsExactlyTheUnexplainedMoves) {
    ProgressLedger ledger;
    ledger.Reset(GetParam().start);
    for (size_t i = 0; i < GetParam().steps.size(); ++i) {
        const LedgerStep& s = GetParam().steps[i];
        if (s.kind == LedgerStep::Completion) ledger.NoteCompletion();
        if (s.kind == LedgerStep::Action) ledger.NoteAction(s.action, s.bonus);
        if (s.kind != LedgerStep::Stored) continue;
        const std::optional<std::string> finding = ledger.Check(s.stored);
        EXPECT_EQ(finding.has_value(), s.flagged) << "step " << i << ": " << finding.value_or("(no finding)");
    }
}

LedgerStep Completed() { return {LedgerStep::Completion, "", false, 0, false}; }
LedgerStep Pressed(const char* action, bool bonus = false) { return {LedgerStep::Action, action, bonus, 0, false}; }
LedgerStep Stored(int number, bool flagged = false) { return {LedgerStep::Stored, "", false, number, flagged}; }

INSTANTIATE_TEST_SUITE_P(
    ProgressLedger, LedgerCases,
    ::testing::Values(
        LedgerCase{"MovedWithoutACompletion", 3, {Stored(3), Stored(4, true)}},
        LedgerCase{"CompletionMovesItByOne", 3, {Completed(), Stored(4)}},
        LedgerCase{"CompletionThatDidNotMoveIt", 3, {Completed(), Stored(3, true)}},
        LedgerCase{"MovedTwiceForOneCompletion", 3, {Completed(), Stored(5, true)}},
        LedgerCase{"SkipMovesItByOne", 7, {Pressed("Button_SkipLevelClicked"), Stored(8)}},
        LedgerCase{"RetryLeavesIt", 7, {Pressed("Button_RetryClicked"), Stored(8, true)}},
        LedgerCase{"ReplayTakesTheCompletionBack", 5, {Completed(), Stored(6), Pressed("Button_RestartLevelClicked"), Stored(5)}},
        LedgerCase{"ReplayOfABonusLevelLeavesIt", 5, {Pressed("Button_RestartLevelClicked", true), Stored(4, true)}},
        LedgerCase{"MovedBackwardsOnItsOwn", 5, {Stored(4, true)}},
        // After a finding the stored number is the new truth: one fault, one report.
        LedgerCase{"OneFaultOneReport", 2, {Stored(9, true), Stored(9), Completed(), Stored(10)}}),
    [](const ::testing::TestParamInfo<LedgerCase>& info) { return std::string(info.param.name); });

TEST(ProgressLedger, CountsWhatItWasTold) {
    ProgressLedger ledger;
    ledger.Reset(1);
    ledger.NoteCompletion();
    ledger.NoteAction("Button_SkipLevelClicked", false);
    ledger.NoteAction("Button_RestartLevelClicked", false);
    ledger.NoteAction("GUIManager.OpenScreen(Settings)", false);
    EXPECT_EQ(ledger.Expected(), 2);
    EXPECT_EQ(ledger.Completions(), 1);
    EXPECT_EQ(ledger.Skips(), 1);
    EXPECT_EQ(ledger.Replays(), 1);
}

TEST(ProgressLedger, BonusValuesOutOfRangeAreFlagged) {
    EXPECT_FALSE(ProgressLedger::CheckBonusValues(-1, 1, 0.0f, 4));
    EXPECT_FALSE(ProgressLedger::CheckBonusValues(3, 4, 1.0f, 4));
    EXPECT_TRUE(ProgressLedger::CheckBonusValues(4, 1, 0.5f, 4));  // no fifth bonus level
    EXPECT_TRUE(ProgressLedger::CheckBonusValues(-2, 1, 0.5f, 4));
    EXPECT_TRUE(ProgressLedger::CheckBonusValues(-1, 0, 0.5f, 4)); // bonus numbers start at 1
    EXPECT_TRUE(ProgressLedger::CheckBonusValues(-1, 5, 0.5f, 4));
    EXPECT_TRUE(ProgressLedger::CheckBonusValues(-1, 1, 1.25f, 4));
    EXPECT_TRUE(ProgressLedger::CheckBonusValues(-1, 1, -0.1f, 4));
}

// ---- growth ---------------------------------------------------------------------------------

ResourceSample Sample(size_t objects, size_t handles, size_t heap) {
    ResourceSample s;
    s.objects = objects;
    s.handles = handles;
    s.heapBytes = heap;
    return s;
}

TEST(GrowthMonitor, SteadyLevelsAreNotGrowth) {
    GrowthMonitor m;
    // Levels of different sizes do not count (the level's own objects are left out of the
    // sample); small noise around a steady value is no trend.
    for (int i = 0; i < 40; ++i) m.Add("level " + std::to_string(i % 5), Sample(400 + (i % 3), 3000 + (i % 2), 50u << 20));
    EXPECT_TRUE(m.Findings().empty());
}

TEST(GrowthMonitor, ObjectsLeftBehindEveryLevelAreFound) {
    GrowthMonitor m;
    for (int i = 0; i < 20; ++i) m.Add("level " + std::to_string(i), Sample(400 + 5 * static_cast<size_t>(i), 3000, 50u << 20));
    const std::vector<std::string> findings = m.Findings();
    ASSERT_FALSE(findings.empty());
    EXPECT_NE(findings[0].find("scene objects"), std::string::npos) << findings[0];
    EXPECT_NEAR(m.Trend(&ResourceSample::objects), 5.0 * 16, 1e-6); // 16 levels after the warm-up
}

TEST(GrowthMonitor, HeapGrowingEveryLevelIsFound) {
    GrowthMonitor m;
    for (int i = 0; i < 30; ++i) m.Add("level", Sample(400, 3000, (50u << 20) + static_cast<size_t>(i) * (2u << 20)));
    const std::vector<std::string> findings = m.Findings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("heap"), std::string::npos) << findings[0];
}

TEST(GrowthMonitor, TheSameLevelWithMoreObjectsOnARevisitIsFound) {
    GrowthMonitor m;
    for (int i = 0; i < 4; ++i) m.Add("warm-up", Sample(900, 9000, 0));
    m.Add("regular First Slice", Sample(400, 3000, 0));
    m.Add("regular Double Up", Sample(400, 3000, 0));
    m.Add("regular First Slice", Sample(403, 3002, 0)); // within the slack
    EXPECT_TRUE(m.Findings().empty());
    m.Add("regular First Slice", Sample(420, 3000, 0));
    const std::vector<std::string> findings = m.Findings();
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("First Slice"), std::string::npos) << findings[0];
}

// ---- candidate strokes ------------------------------------------------------------------------

TEST(StrokeCandidates, ShortStrokesRunAllTheWayThroughTheirItemAndStayInTheField) {
    geom::Polygon box{{{-1, 0}, {1, 0}, {1, 0.8f}, {-1, 0.8f}}, {}};
    const StrokeCandidates::Settings settings;
    const std::vector<BotStroke> strokes = StrokeCandidates::Generate({box}, settings);
    ASSERT_GT(strokes.size(), 20u);
    for (const BotStroke& s : strokes) {
        for (core::Vec2 p : {s.a, s.b}) {
            EXPECT_GE(p.x, settings.minX - 1e-3f);
            EXPECT_LE(p.x, settings.maxX + 1e-3f);
            EXPECT_GE(p.y, settings.minY - 1e-3f);
            EXPECT_LE(p.y, settings.maxY + 1e-3f);
            // Both ends outside the item: a cut that stops inside would split nothing.
            EXPECT_FALSE(geom::PointInRing(box.outer, {p.x, p.y})) << p.x << " " << p.y;
        }
        EXPECT_GE(s.a.y, s.b.y); // drawn from the upper end, as a player would
    }
}

TEST(StrokeCandidates, LineAcrossTheFieldAndMissesAreHandled) {
    const StrokeCandidates::Settings settings;
    geom::Polygon box{{{-1, 0}, {1, 0}, {1, 1}, {-1, 1}}, {}};
    BotStroke s;
    EXPECT_FALSE(StrokeCandidates::AcrossOutline(box, {0, 3}, {1, 0}, 0.3f, settings, s)); // passes above it
    ASSERT_TRUE(StrokeCandidates::AcrossOutline(box, {0, 0.5f}, {1, 0}, 0.3f, settings, s));
    EXPECT_NEAR(s.a.x, -1.3f, 1e-3f);
    EXPECT_NEAR(s.b.x, 1.3f, 1e-3f);
    ASSERT_TRUE(StrokeCandidates::AcrossField({0, 0.5f}, {1, 0}, settings, s));
    EXPECT_NEAR(s.a.x, settings.minX, 1e-3f);
    EXPECT_NEAR(s.b.x, settings.maxX, 1e-3f);
    EXPECT_FALSE(StrokeCandidates::AcrossField({0, 20}, {1, 0}, settings, s)); // above the field
    EXPECT_TRUE(StrokeCandidates::Generate({geom::Polygon{{{0, 0}, {1, 0}}, {}}}).empty()); // not an outline
}

// ---- the soak itself ---------------------------------------------------------------------------

TEST(Soak, AShortSoakOfTheRealGameFindsNothing) {
    SoakRunner::Settings s;
    s.assetsFolder = LEVELBOT_ASSETS_DIR;
    s.levels = 3;
    SoakRunner soak(s);
    const SoakRunner::Result r = soak.Run();
    EXPECT_TRUE(r.Ok()) << SoakRunner::Summary(r);
    EXPECT_EQ(r.counts.levels, 3);
    EXPECT_GT(r.counts.strokes, 0);
    EXPECT_EQ(r.monitor.Count(), 3u); // one sample per level
}

} // namespace
