// The curve report's arithmetic and verdicts, on outcomes made up for the purpose: the shares'
// intervals, what a play tells of the fewest moves, the chapters against their goals, the
// machine-readable lines and the faults with and without --strict.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "levelbot/CurveMeasure.h"
#include "levelbot/LevelReport.h"

namespace {

using namespace levelbot;

// One row of the interval table: hits out of plays, the plain share, and the bounds of its 95 %
// interval. With z = 1.96, no hit in 200 plays gives an upper bound of 3.8416 / 203.8416 =
// 0.01885.
struct ShareCase {
    int hits, plays;
    double value, low, high;
};

class ShareIntervals : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareIntervals, AreWilsonsScoreInterval) {
    const ShareCase& c = GetParam();
    const PlanShare s{c.hits, c.plays};
    // The share is a plain quotient and is held to 1e-9; the bounds in the table are rounded to
    // five decimals, so they get a wider tolerance.
    EXPECT_NEAR(s.Value(), c.value, 1e-9);
    EXPECT_NEAR(s.Low(), c.low, 5e-5);
    EXPECT_NEAR(s.High(), c.high, 5e-5);
}

// The rows with no hit and with nothing but hits keep the bounds within 0 and 1. The 0 of 0 row is
// the one that could divide by zero: it must give the value 0 and the full interval from 0 to 1.
INSTANTIATE_TEST_SUITE_P(Shares, ShareIntervals,
                         ::testing::Values(ShareCase{0, 200, 0, 0, 0.01885},        // never: still not surely 0
                                           ShareCase{100, 200, 0.5, 0.43136, 0.56864},
                                           ShareCase{200, 200, 1, 0.98115, 1},
                                           ShareCase{20, 200, 0.1, 0.06567, 0.14941}, // the chapter-2 limit
                                           ShareCase{5, 10, 0.5, 0.23659, 0.76341},  // few plays, wide
                                           ShareCase{1, 1, 1, 0.20655, 1},
                                           ShareCase{0, 0, 0, 0, 1}));               // nothing known

// Builds a play from the two fields Absorb is tested on. The array is indexed by the number of
// stars and holds the moves spent when that many were reached, or -1 if they never were.
PlayResult Reached(std::array<int, 4> movesAtStars, bool failScreen = false) {
    PlayResult r;
    r.movesAtStars = movesAtStars;
    r.failScreen = failScreen;
    return r;
}

TEST(CurveEvidence, TheFewestMovesAreTheFewestOfAnyPlayAndAFailScreenMakesTheLevelFailable) {
    LevelCurve c;
    // The last argument is the number of stars the level requires, so fewestRequired follows entry
    // 2 and fewestThree entry 3. The -1 in entry 3 must leave fewestThree at 0, which stands for
    // "not found".
    CurveMeasure::Absorb(c, Reached({-1, 3, 3, -1}), 2); // two stars after 3 moves, never three
    EXPECT_EQ(c.fewestRequired, 3);
    EXPECT_EQ(c.fewestThree, 0);
    // Lowers fewestRequired from 3 to 2 and sets fewestThree for the first time. A bare minimum
    // would keep the 0 there, so 0 has to be treated as no value yet and not as the smallest one.
    CurveMeasure::Absorb(c, Reached({-1, 1, 2, 3}), 2);
    EXPECT_EQ(c.fewestRequired, 2);
    EXPECT_EQ(c.fewestThree, 3);
    CurveMeasure::Absorb(c, Reached({-1, 1, 3, 4}), 2); // a longer way changes nothing
    EXPECT_EQ(c.fewestRequired, 2);
    EXPECT_EQ(c.fewestThree, 3);
    EXPECT_FALSE(c.failable);
    // One play that ends on the fail screen is enough, even after three that did not. It counts as
    // a play like the others, which makes four.
    CurveMeasure::Absorb(c, Reached({-1, 2, -1, -1}, true), 2);
    EXPECT_TRUE(c.failable);
    EXPECT_EQ(c.plays, 4);

    LevelCurve noStarsNeeded; // stars held without a move are no evidence of a move count
    CurveMeasure::Absorb(noStarsNeeded, Reached({-1, 0, 0, 0}), 0);
    EXPECT_EQ(noStarsNeeded.fewestRequired, 0);
    EXPECT_EQ(noStarsNeeded.fewestThree, 0);
}

TEST(JitterVariants, MoveOneStrokeAtATimeInEightDirections) {
    // The two strokes differ in direction and in the frames before them, so a variant that mixed
    // them up would show in the comparisons below.
    const Plan plan{MakeStroke({0, 3.5f}, {0, -1}, 90), MakeStroke({-1.2f, 2}, {1.2f, 2}, 150)};
    const float offset = 0.033f;
    const std::vector<Plan> variants = CurveMeasure::JitterVariants(plan, offset);
    ASSERT_EQ(variants.size(), 16u);
    for (size_t v = 0; v < variants.size(); ++v) {
        // Variants come in groups of eight per stroke: 0 to 7 move stroke 0 and 8 to 15 move
        // stroke 1. Variant 11, for example, gives 11 / 8 = 1.
        const size_t moved = v / 8;
        ASSERT_EQ(variants[v].size(), plan.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            const BotStroke &was = plan[i], &now = variants[v][i];
            EXPECT_EQ(now.framesBefore, was.framesBefore);
            if (i != moved) {
                // The stroke that is not moved is compared exactly, with no tolerance, because it
                // must come through unchanged.
                EXPECT_EQ(now.a, was.a);
                EXPECT_EQ(now.b, was.b);
                continue;
            }
            // Both ends by the same shift, of the given length (the 0.001 grid aside).
            const core::Vec2 da = now.a - was.a, db = now.b - was.b;
            EXPECT_NEAR(da.x, db.x, 1e-3f);
            EXPECT_NEAR(da.y, db.y, 1e-3f);
            // Rounding changes the length a little. A shift of 0.033 at 45 degrees is 0.0233 on
            // each axis; rounded to 0.023 it has a length of about 0.0325, well within the
            // tolerance.
            EXPECT_NEAR(da.Length(), offset, 1.5e-3f) << "variant " << v;
        }
    }
    // Eight different directions for each stroke.
    for (size_t first = 0; first < 16; first += 8)
        for (size_t i = first; i < first + 8; ++i)
            for (size_t j = i + 1; j < first + 8; ++j)
                EXPECT_NE(variants[i][first / 8].a, variants[j][first / 8].a) << i << " " << j;
}

// A regular level's outcome with the figures the chapters look at.
LevelOutcome Level(int number, int moves, double threeShare, int fewestThree, bool failable = false, float jam = 0) {
    LevelOutcome o;
    // The first member of the choice is the bonus flag, the second the level number.
    o.choice = {false, number};
    o.file = "levels/regular/" + std::to_string(number) + ".json";
    o.movesAllowed = moves;
    o.requiredStars = 1;
    o.hasSolution = true;
    // A rest on the way down (the chute), which the no-jam limit judges.
    o.solution.jams.longestRest = o.solution.jams.longestWallRest = jam;
    o.solution.jams.restPlace = o.solution.jams.wallRestPlace = jam > 0 ? "ChuteLeft" : "";
    o.curve.measured = true;
    // Turns the share into whole hits of 200 plays. The added 0.5 rounds to the nearest count, so
    // a product that lands just under a whole number does not lose a hit: 0.12 gives 24.
    o.curve.randomThree = {static_cast<int>(threeShare * 200 + 0.5), 200};
    o.curve.fewestThree = fewestThree;
    o.curve.failable = failable;
    return o;
}

TEST(Chapters, JudgeTheMedianTheBudgetFailingAndJamsByChapter) {
    std::vector<LevelOutcome> levels;
    // Chapter 1: generous and over budget, which only counts from level 11.
    levels.push_back(Level(1, 5, 0.60, 1));
    // Both levels would break the budget rule of later chapters: 5 > 1 + 1 and 3 > 1 + 1. The
    // empty overBudget list below shows that chapter 1 is exempt.
    levels.push_back(Level(2, 3, 0.40, 1, true));
    // Chapter 2: median of 0.08, 0.12, 0.15, 0.20 is 0.135, above its 10 %.
    levels.push_back(Level(11, 3, 0.08, 2));           // 3 <= 2 + 1
    levels.push_back(Level(12, 4, 0.12, 2));           // 4 > 2 + 1
    levels.push_back(Level(13, 4, 0.20, 0, false, 2.5f)); // three stars not found: no bound
    levels.push_back(Level(14, 2, 0.15, 1, false, 1.9f));
    // Chapter 3: median 0.04 is under its 5 %; one level failable.
    levels.push_back(Level(21, 2, 0.02, 2, true));
    levels.push_back(Level(22, 2, 0.04, 2));
    // A piece lying on a lower shelf is a state the player can still cut, not a jam.
    levels.back().solution.jams.longestRest = 6.0f;
    levels.back().solution.jams.restPlace = "Scenery 2 shelf";
    levels.push_back(Level(23, 2, 0.30, 2));
    // Chapter 4: a level without curve figures is judged on jams only.
    LevelOutcome plain = Level(31, 2, 0, 0, false, 3.0f);
    // Only the curve is cleared. The 3 s rest of the stored solution stays, so the level can still
    // be listed as jammed.
    plain.curve = LevelCurve{};
    levels.push_back(plain);
    LevelOutcome bonus = Level(1, 0, 0.9, 0, false, 9.0f); // bonus levels belong to no chapter
    // If this level were counted by its number, it would land in chapter 1, raise the median there
    // from 0.5 to 0.6 and add a jam of 9 s.
    bonus.choice.bonus = true;
    levels.push_back(bonus);
    // A random plan's jam counts like the solution's.
    levels[6].curve.randomJams.longestRest = levels[6].curve.randomJams.longestWallRest = 2.2f;
    // Index 6 is level 21, whose own solution has no rest. Only these 2.2 s of a random plan can
    // put it on the jammed list, so the index has to follow any change in the order of the levels
    // above.
    levels[6].curve.randomJams.restPlace = levels[6].curve.randomJams.wallRestPlace = "JugWall";

    const std::vector<ChapterSummary> chapters = LevelReport::Chapters(levels);
    ASSERT_EQ(chapters.size(), 4u);

    EXPECT_EQ(chapters[0].chapter, 1);
    EXPECT_EQ(chapters[0].firstLevel, 1);
    EXPECT_EQ(chapters[0].lastLevel, 2);
    // With an even number of levels the median is the mean of the middle two: (0.40 + 0.60) / 2.
    EXPECT_NEAR(chapters[0].medianThree, 0.5, 1e-9);
    EXPECT_TRUE(chapters[0].MedianMet()) << "chapter 1 has no limit";
    EXPECT_TRUE(chapters[0].overBudget.empty());
    EXPECT_EQ(chapters[0].failable, 1);
    EXPECT_TRUE(chapters[0].jammed.empty());

    EXPECT_NEAR(chapters[1].medianThree, 0.135, 1e-9);
    EXPECT_DOUBLE_EQ(chapters[1].medianLimit, 0.10);
    EXPECT_FALSE(chapters[1].MedianMet());
    EXPECT_EQ(chapters[1].overBudget, std::vector<int>{12});
    EXPECT_EQ(chapters[1].failable, 0);
    // Chapter 2 has four measured levels and none that can be failed, which misses the goal. In
    // chapter 3 a single failable level is enough to meet it.
    EXPECT_FALSE(chapters[1].FailableMet());
    EXPECT_EQ(chapters[1].jammed, std::vector<int>{13}) << "1.9 s is within the 2 s";

    // The middle one of 0.02, 0.04 and 0.30. The mean would be 0.12 and miss the limit, so one
    // easy level must not decide the chapter.
    EXPECT_NEAR(chapters[2].medianThree, 0.04, 1e-9);
    EXPECT_DOUBLE_EQ(chapters[2].medianLimit, 0.05);
    EXPECT_TRUE(chapters[2].MedianMet());
    EXPECT_TRUE(chapters[2].FailableMet());
    // Level 22 is left out in spite of its 6 s rest, because only longestRest was raised there and
    // longestWallRest stayed at 0.
    EXPECT_EQ(chapters[2].jammed, std::vector<int>{21});

    EXPECT_EQ(chapters[3].measured, 0);
    EXPECT_TRUE(chapters[3].MedianMet());
    EXPECT_TRUE(chapters[3].FailableMet()) << "not measured, not judged";
    EXPECT_EQ(chapters[3].jammed, std::vector<int>{31});

    const std::string table = LevelReport::ChapterTable(chapters);
    // The first three texts belong to chapter 2: its median, its level over budget and its count
    // of failable levels. "< 5 ok" is the median of chapter 3, and "NO: 13" the jam in chapter 2.
    EXPECT_NE(table.find("< 10 NO"), std::string::npos) << table;
    EXPECT_NE(table.find("NO: 12"), std::string::npos) << table;
    EXPECT_NE(table.find("0/4 NO"), std::string::npos) << table;
    EXPECT_NE(table.find("< 5 ok"), std::string::npos) << table;
    EXPECT_NE(table.find("NO: 13"), std::string::npos) << table;
}

TEST(CurveTable, SaysWhenNothingWasFoundWithinTheBudgetAndWhetherTimeRanOut) {
    LevelOutcome found = Level(3, 3, 0.2, 2);
    found.curve.fewestRequired = 1;
    // Nothing was found, yet the search was neither cut short nor timed out, so the row may say ">
    // budget" without the asterisk's reservation.
    LevelOutcome searched = Level(4, 3, 0, 0);
    LevelOutcome cut = Level(5, 3, 0, 0);
    cut.curve.searchCutShort = cut.curve.timedOut = true;
    const std::string table = LevelReport::CurveTable({found, searched, cut});
    std::istringstream lines(table);
    std::string header, a, b, c;
    std::getline(lines, header);
    std::getline(lines, a);
    std::getline(lines, b);
    std::getline(lines, c);
    // The spaces are part of the expected text, so changing the column widths of the table breaks
    // this check.
    EXPECT_NE(a.find("        1         2 "), std::string::npos) << a;
    EXPECT_NE(b.find("> budget  > budget "), std::string::npos) << b;
    EXPECT_NE(c.find("> budget*"), std::string::npos) << c;
    EXPECT_NE(c.find("time ran out"), std::string::npos) << c;
    EXPECT_EQ(b.find("time ran out"), std::string::npos) << b;
}

TEST(JsonLines, GiveEveryLevelThenEveryChapterAsOneObjectALine) {
    LevelOutcome measured = Level(12, 4, 0.12, 2, true, 2.5f);
    // The quotes in the title must be escaped in the output, or parsing the line below would
    // throw.
    measured.title = "Hanging \"Star\"";
    measured.curve.fewestRequired = 1;
    measured.solution.won = true;
    measured.solution.stars = 2;
    // The solution wins but runs into the offer for more moves, which is why "decides" is expected
    // to be false further down.
    measured.solution.outOfMovesOffer = true;
    measured.solution.decisionPercent = 58.5f;
    measured.curve.randomJams.longestRest = 4.5f;
    measured.curve.randomJams.restPlace = "Scenery 3 hook";
    measured.curve.randomJamPlan = {MakeStroke({-1, 3}, {1, -1}, 90), MakeStroke({0.5f, 2}, {0.5f, -1})};
    LevelOutcome plain = Level(1, 3, 0, 0);
    plain.curve = LevelCurve{};
    plain.hasSolution = false;

    std::istringstream in(LevelReport::JsonLines({measured, plain}));
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u); // two levels, chapters 1 and 2

    const nlohmann::json& m = lines[0];
    EXPECT_EQ(m["kind"], "level");
    EXPECT_EQ(m["title"], "Hanging \"Star\"");
    EXPECT_EQ(m["chapter"], 2);
    EXPECT_EQ(m["solution"]["decides"], false);
    EXPECT_EQ(m["solution"]["outOfMovesOffer"], true);
    EXPECT_NEAR(m["solution"]["percentAtDecision"].get<double>(), 58.5, 1e-4);
    EXPECT_EQ(m["curve"]["fewestRequired"], 1);
    EXPECT_EQ(m["curve"]["fewestThree"], 2);
    // The level allows 4 moves and three stars were reached in 2, so 4 > 2 + 1.
    EXPECT_EQ(m["curve"]["overBudget"], true);
    EXPECT_EQ(m["curve"]["failable"], true);
    EXPECT_EQ(m["curve"]["randomThree"]["hits"], 24);
    EXPECT_EQ(m["curve"]["randomThree"]["plays"], 200);
    EXPECT_GT(m["curve"]["randomThree"]["high"].get<double>(), 0.12);
    // The worst random jam comes with the script lines that replay it.
    EXPECT_EQ(m["curve"]["randomJam"]["restOn"], "Scenery 3 hook");
    // Three lines for two strokes: the second stroke was made without a frame count and adds no
    // "frames" line of its own.
    EXPECT_EQ(m["curve"]["randomJam"]["plan"],
              nlohmann::json::array({"frames 90", "wstroke -1.000 3.000 1.000 -1.000", "wstroke 0.500 2.000 0.500 -1.000"}));

    const nlohmann::json& p = lines[1];
    EXPECT_TRUE(p["solution"].is_null());
    EXPECT_TRUE(p["curve"].is_null());
    plain.curve.measured = true;
    const std::string calmLines = LevelReport::JsonLines({plain});
    // A chapter line follows the level line, and two objects in a row are not one JSON document,
    // so only the text up to the first line break is parsed.
    const nlohmann::json calm = nlohmann::json::parse(calmLines.substr(0, calmLines.find('\n')));
    EXPECT_TRUE(calm["curve"]["randomJam"]["plan"].is_null()) << "no jam, no plan";

    EXPECT_EQ(lines[2]["kind"], "chapter");
    EXPECT_EQ(lines[2]["chapter"], 1);
    EXPECT_TRUE(lines[2]["medianThree"].is_null()) << "nothing measured in chapter 1";
    EXPECT_EQ(lines[3]["chapter"], 2);
    EXPECT_EQ(lines[3]["medianMet"], false);
    EXPECT_EQ(lines[3]["overBudget"], nlohmann::json::array({12}));
    // Level 12 is listed for the 2.5 s rest of its stored solution. The random plan's 4.5 s on a
    // hook set no wall rest and would not count by themselves.
    EXPECT_EQ(lines[3]["jammed"], nlohmann::json::array({12}));
}

TEST(Faults, AStoredSolutionThatDoesNotDecideIsAFaultOnlyWhenStrict) {
    LevelOutcome decides = Level(1, 3, 0, 0);
    decides.result.won = decides.solution.won = true;
    decides.result.stars = decides.solution.stars = 3;
    LevelOutcome offer = Level(2, 2, 0, 0);
    offer.result.won = offer.solution.won = true;
    offer.result.stars = offer.solution.stars = 1;
    // Wins, but only after the offer for more moves was turned down, so the stored strokes alone
    // do not end the level.
    offer.solution.outOfMovesOffer = offer.solution.declinedOutOfMoves = true;
    LevelOutcome lost = Level(3, 2, 0, 0); // neither the solution nor the search won
    lost.solution.outOfMovesOffer = true;

    EXPECT_TRUE(decides.SolutionDecides());
    EXPECT_FALSE(offer.SolutionDecides());
    const std::vector<LevelOutcome> all{decides, offer, lost};
    const std::vector<std::string> lenient = LevelReport::Failures(all);
    ASSERT_EQ(lenient.size(), 1u);
    EXPECT_NE(lenient[0].find("levels/regular/3.json: no plan found"), std::string::npos) << lenient[0];

    const std::vector<std::string> notes = LevelReport::SolutionNotes(all);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("levels/regular/2.json"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("no thanks"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("levels/regular/3.json"), std::string::npos) << notes[1];
    EXPECT_NE(notes[1].find("runs out of moves"), std::string::npos) << notes[1];

    // Strict mode adds the two solutions that do not decide to the one lenient fault. Level 3
    // therefore counts twice, once for having no plan and once for its solution.
    EXPECT_EQ(LevelReport::Failures(all, true).size(), 3u);
}

} // namespace
