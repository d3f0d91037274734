// The curve measurements played out on five small levels of the tests' own: one its stored
// solution decides, one it wins only through the out-of-moves offer, one where a cut piece drops
// onto a lower shelf and stays there, one that loses area into a pit, and one where a piece of a
// stack drops onto the stack's own pedestal.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UniqueTempFolder.h"
#include "CaseName.h"
#include "levelbot/BotSession.h"
#include "levelbot/CurveMeasure.h"
#include "levelbot/LevelReport.h"
#include "levelbot/PlanSearch.h"

namespace fs = std::filesystem;

namespace {

using namespace levelbot;

// A watermelon on a slim pedestal: the middle cut tips both halves off, into the blender.
constexpr const char* kDecides = R"({ "title": "Decides", "moves": 3, "requiredStars": 1,
  "scenery": [ { "kind": "pedestal", "shape": { "type": "box", "width": 0.5, "height": 1.9 }, "position": [0, -1.55] } ],
  "items": [ { "kind": "watermelon", "size": 2.6, "position": [0, 1.5], "drop": true } ],
  "solution": [[0, 3.5, 0, -1]] })";

// Two crates and one move: the solution halves one crate, which is half the level, and the moves
// run out below the decision percentage.
constexpr const char* kOffer = R"({ "title": "Offer", "moves": 1, "requiredStars": 1,
  "scenery": [ { "kind": "pedestal", "shape": { "type": "box", "width": 0.26, "height": 1.2 }, "position": [-1.3, -1.4] },
               { "kind": "pedestal", "shape": { "type": "box", "width": 0.26, "height": 1.2 }, "position": [1.3, -1.4] } ],
  "items": [ { "kind": "crate", "size": 1.2, "position": [-1.3, 0.5], "drop": true },
             { "kind": "crate", "size": 1.2, "position": [1.3, 0.5], "drop": true } ],
  "solution": [[-1.3, 2.5, -1.3, -1.2]] })";

// A crate on a high shelf; the solution cuts off the end over the shelf's edge, which falls onto
// a long wall below and lies there: a piece stuck on its way down.
constexpr const char* kLedge = R"({ "title": "Ledge", "moves": 3, "requiredStars": 1,
  "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 1.4, "height": 0.2 }, "position": [-1.5, 2.0] },
               { "kind": "wall", "shape": { "type": "box", "width": 3.0, "height": 0.2 }, "position": [0.6, -0.5] } ],
  "items": [ { "kind": "crate", "size": 1.0, "position": [-1.0, 3.0], "drop": true } ],
  "solution": [[-0.75, 3.8, -0.75, 1.7]] })";

// A crate beside an open pit, three stars required: halved, what falls left is lost and the
// decision fails the level.
constexpr const char* kPit = R"({ "title": "Pit", "moves": 3, "requiredStars": 3, "open": ["leftPit"],
  "scenery": [ { "kind": "pedestal", "shape": { "type": "box", "width": 0.26, "height": 1.2 }, "position": [-2.05, -1.4] } ],
  "items": [ { "kind": "crate", "size": 0.8, "position": [-2.05, 0.5], "drop": true } ],
  "solution": [[-2.05, 1.5, -2.05, -1.2]] })";

// A board balanced on a small crate on a wide pedestal; the solution cuts off the board's left end,
// which drops onto the pedestal beside the crate and lies there: the stack's own stand.
constexpr const char* kStack = R"({ "title": "Stack", "moves": 3, "requiredStars": 1,
  "scenery": [ { "kind": "pedestal", "shape": { "type": "box", "width": 2.4, "height": 1.2 }, "position": [0.9, -1.4] } ],
  "items": [ { "kind": "crate", "shape": { "type": "box", "width": 0.5, "height": 0.5 }, "position": [0.9, -0.5], "drop": true },
             { "kind": "bread", "shape": { "type": "box", "width": 1.6, "height": 0.3 }, "position": [0.9, 0.2], "drop": true } ],
  "solution": [[0.35, 1.0, 0.35, -0.7]] })";

// The second value is the level's number counted from 1. It matches the file name written in
// SetUpTestSuite, so 3 is 03.json, and Data turns it into index 2.
constexpr LevelChoice kDecidesLevel{false, 1}, kOfferLevel{false, 2}, kLedgeLevel{false, 3}, kPitLevel{false, 4},
    kStackLevel{false, 5};

// Puts the levels into a temporary assets folder and loads them once for the whole suite. The
// tests share that folder and the loaded session through static members, and each builds its own
// PlanSearch on top of them. Tests should therefore leave the level files as they found them,
// since later tests play the same ones.
class CurvePlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root = UniqueTempFolder("levelbot_curve_");
        fs::create_directories(root / "levels/regular");
        fs::create_directories(root / "levels/bonus");
        std::ofstream(root / "levels/regular/01.json") << kDecides;
        std::ofstream(root / "levels/regular/02.json") << kOffer;
        std::ofstream(root / "levels/regular/03.json") << kLedge;
        std::ofstream(root / "levels/regular/04.json") << kPit;
        std::ofstream(root / "levels/regular/05.json") << kStack;
        // The bonus level comes from the real assets. It is not part of levelData, which is why
        // the count checked below is 5 and not 6.
        fs::copy_file(fs::path(LEVELBOT_ASSETS_DIR) / "levels/bonus/01.json", root / "levels/bonus/01.json");
        BotSession::Options o;
        o.assetsFolder = root.string();
        o.render = false;
        prototype = new BotSession(o);
        // Load errors are checked before the count, so a level that does not parse is reported by
        // its own message. The front() after the assertion is evaluated only when the assertion
        // fails, which means when the list has an entry.
        ASSERT_TRUE(prototype->runtime().levelErrors().empty()) << prototype->runtime().levelErrors().front();
        ASSERT_EQ(prototype->runtime().levels().levelData.size(), 5u);
    }
    static void TearDownTestSuite() {
        // The session goes before the folder it was loaded from. Setting the pointer to null
        // leaves the static ready for the next suite that runs this setup.
        delete prototype;
        prototype = nullptr;
        fs::remove_all(root);
    }
    static PlanSearch::Settings Settings() {
        PlanSearch::Settings s;
        s.assetsFolder = root.string();
        s.jobs = 4;
        return s;
    }
    // Level numbers start at 1 and the vector at 0. A number outside the loaded levels makes at()
    // throw instead of reading past the end.
    static const LevelData& Data(const LevelChoice& c) { return prototype->runtime().levels().levelData.at(c.number - 1); }

    static inline fs::path root;
    static inline BotSession* prototype = nullptr;
};

// Solves two levels that both end as won and shows that winning is not the same as deciding. The
// first passes the 85 percent mark with its stroke. The second gets one of two equal crates in,
// about 50 percent, and wins only because the offer is declined, so SolutionDecides is false while
// StarsMet is true.
TEST_F(CurvePlay, AStoredSolutionDecidesOnlyWhenItWinsWithoutTheOutOfMovesOffer) {
    PlanSearch search(Settings(), *prototype);
    const LevelOutcome decides = search.Solve(kDecidesLevel, Data(kDecidesLevel));
    ASSERT_TRUE(decides.hasSolution);
    EXPECT_TRUE(decides.SolutionDecides());
    EXPECT_FALSE(decides.solution.outOfMovesOffer);
    EXPECT_GE(decides.solution.decisionPercent, 85.0f);

    const LevelOutcome offer = search.Solve(kOfferLevel, Data(kOfferLevel));
    ASSERT_TRUE(offer.hasSolution);
    EXPECT_TRUE(offer.solution.won);
    EXPECT_TRUE(offer.solution.outOfMovesOffer);
    EXPECT_TRUE(offer.solution.declinedOutOfMoves);
    EXPECT_FALSE(offer.SolutionDecides());
    // Half the level went in: the offer opened at about that, far below the decision percentage.
    EXPECT_GT(offer.solution.decisionPercent, 40.0f);
    EXPECT_LT(offer.solution.decisionPercent, 60.0f);
    EXPECT_TRUE(offer.StarsMet()) << "winnable: the offer's no thanks completes it";

    // The same two outcomes are judged twice. Without the strict flag a win through the offer is
    // accepted; with it, that level becomes the single failure and the one that decides stays
    // unlisted.
    EXPECT_TRUE(LevelReport::Failures({decides, offer}).empty());
    const std::vector<std::string> strict = LevelReport::Failures({decides, offer}, true);
    ASSERT_EQ(strict.size(), 1u);
    EXPECT_NE(strict[0].find("levels/regular/02.json"), std::string::npos) << strict[0];
}

// Plays every plan twice, once to its final screen and once with untilCertain, and demands the
// same verdict from both. This equality is what lets the other tests and measurements use the
// shorter play. Only the frame count may differ, and then only downwards.
TEST_F(CurvePlay, APlayJudgedOnceItsOutcomeIsCertainEndsAsThePlayWatchedToItsScreen) {
    PlanSearch search(Settings(), *prototype);
    struct Case {
        LevelChoice level;
        Plan plan;
    };
    // The cases cover the different ways a play can end. The fifth plan holds two strokes for a
    // level that allows one move, so both modes also have to agree on what becomes of a stroke
    // beyond the limit. The last stroke runs at x = -2.6, well to the left of the melon centred on
    // x = 0.
    const std::vector<Case> cases{
        {kDecidesLevel, search.SolutionPlan(Data(kDecidesLevel))},  // won with moves left
        {kOfferLevel, search.SolutionPlan(Data(kOfferLevel))},      // won through the offer
        {kLedgeLevel, search.SolutionPlan(Data(kLedgeLevel))},      // waits for the player
        {kPitLevel, search.SolutionPlan(Data(kPitLevel))},          // the fail screen
        {kOfferLevel, {MakeStroke({-1.3f, 2.5f}, {-1.3f, -1.2f}, 90), MakeStroke({1.3f, 2.5f}, {1.3f, -1.2f}, 150)}},
        {kDecidesLevel, {MakeStroke({-2.6f, 3.5f}, {-2.6f, -1.0f}, 90)}}, // cuts nothing
    };
    PlayOptions certain;
    certain.untilCertain = true;
    for (const Case& c : cases) {
        const PlayResult full = search.Play(c.level, c.plan);
        const PlayResult early = search.Play(c.level, c.plan, certain);
        SCOPED_TRACE("level " + std::to_string(c.level.number) + ", " + std::to_string(c.plan.size()) + " strokes");
        EXPECT_EQ(early.won, full.won);
        EXPECT_EQ(early.failed, full.failed);
        EXPECT_EQ(early.decided, full.decided);
        EXPECT_EQ(early.outOfMovesOffer, full.outOfMovesOffer);
        EXPECT_EQ(early.failScreen, full.failScreen);
        EXPECT_EQ(early.stars, full.stars);
        EXPECT_EQ(early.movesUsed, full.movesUsed);
        EXPECT_FLOAT_EQ(early.percentCompleted, full.percentCompleted);
        EXPECT_LE(early.frames, full.frames);
    }
}

// Random play must be repeatable from its seed. The same batch is played twice and compared stroke
// by stroke, then every drawn list is played back as an ordinary plan and has to give the same
// result. A drawn plan that won can therefore be kept and replayed without its seed.
TEST_F(CurvePlay, RandomPlansAreSeededDrawFromTheCandidatesAndReplayAsTheStrokesTheyDrew) {
    PlanSearch search(Settings(), *prototype);
    PlayOptions random;
    random.untilCertain = true;
    random.randomMoves = Data(kDecidesLevel).movesAllowed;
    random.randomSeed = 40;
    // Four empty plans: the strokes come from the random draw, at most movesAllowed of them, which
    // is 3 on this level. Both calls pass the same options, so they start from the same seed of
    // 40.
    const std::vector<PlayResult> first = search.PlayAll(kDecidesLevel, std::vector<Plan>(4), random);
    const std::vector<PlayResult> again = search.PlayAll(kDecidesLevel, std::vector<Plan>(4), random);
    ASSERT_EQ(first.size(), 4u);
    bool differ = false;
    for (size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE("plan " + std::to_string(i));
        ASSERT_FALSE(first[i].drawn.empty());
        EXPECT_LE(first[i].movesUsed, random.randomMoves);
        EXPECT_EQ(first[i].drawn.front().framesBefore, 90) << "the first stroke waits for the level to settle";
        // The sizes must match before the loop below may index both lists with k.
        ASSERT_EQ(again[i].drawn.size(), first[i].drawn.size());
        for (size_t k = 0; k < first[i].drawn.size(); ++k) {
            EXPECT_EQ(again[i].drawn[k].a, first[i].drawn[k].a);
            EXPECT_EQ(again[i].drawn[k].b, first[i].drawn[k].b);
        }
        EXPECT_FLOAT_EQ(again[i].percentCompleted, first[i].percentCompleted);
        // Plan 0 is the reference. One later plan whose first stroke starts elsewhere is enough,
        // so two plans may still happen to draw the same start.
        if (i > 0) differ = differ || !(first[i].drawn.front().a == first[0].drawn.front().a);
        // The strokes it drew, played as a plan, play the same.
        const PlayResult replay = search.Play(kDecidesLevel, first[i].drawn, PlayOptions{.untilCertain = true});
        EXPECT_EQ(replay.won, first[i].won);
        EXPECT_EQ(replay.stars, first[i].stars);
        EXPECT_FLOAT_EQ(replay.percentCompleted, first[i].percentCompleted);
    }
    EXPECT_TRUE(differ) << "each plan of a batch draws with its own seed";
}

// A jam depends on where a piece rests compared with where its item began. Three levels show the
// three answers: rest on foreign scenery counts, falling clear leaves nothing to count, and rest
// on the stand of the item's own stack does not count. A last play without watchJams shows that
// the measurement has to be switched on.
TEST_F(CurvePlay, APieceLyingOnSceneryItsItemDidNotStartOnIsAJamAndItsOwnShelfIsNot) {
    PlanSearch search(Settings(), *prototype);
    PlayOptions watch;
    watch.watchJams = true;
    // The crate spans x from -1.5 to -0.5 and its shelf ends at -0.8. The cut at -0.75 frees a
    // piece 0.25 wide that has no shelf under it, and the wall below, from -0.9 to 2.1, catches
    // it.
    const PlayResult ledge = search.Play(kLedgeLevel, search.SolutionPlan(Data(kLedgeLevel)), watch);
    EXPECT_EQ(ledge.movesUsed, 1);
    // The end piece lies on the lower shelf; the rest of the crate stays on its own shelf, longer,
    // and does not count.
    EXPECT_EQ(ledge.jams.restPlace, "Scenery 2 wall");
    // The place is named by its position in the level's scenery list, counted from 1, and its
    // kind: the shelf is entry 1 and the wall entry 2.
    EXPECT_EQ(ledge.jams.wallRestPlace, "Scenery 2 wall") << "a wall on the way down";
    // The longest rest of all was the one on the wall, so both times are the same number.
    EXPECT_EQ(ledge.jams.longestWallRest, ledge.jams.longestRest);
    EXPECT_GE(ledge.jams.longestRest, LevelReport::kJamLimitSeconds);
    EXPECT_TRUE(ledge.jams.cut);
    EXPECT_TRUE(ledge.jams.settled);
    EXPECT_GT(ledge.jams.settleSeconds, 0.0f);

    // The watermelon's halves tip off their own pedestal into the blender: nothing is stuck.
    const PlayResult clean = search.Play(kDecidesLevel, search.SolutionPlan(Data(kDecidesLevel)), watch);
    EXPECT_EQ(clean.jams.restPlace, "");
    EXPECT_EQ(clean.jams.longestRest, 0.0f);
    EXPECT_TRUE(clean.jams.settled);

    // The board's end lies on the pedestal the board's crate stands on: the stack's own stand.
    const PlayResult stack = search.Play(kStackLevel, search.SolutionPlan(Data(kStackLevel)), watch);
    // The board spans 0.1 to 1.7 and the cut at 0.35 misses the crate, which starts at 0.65. The
    // end piece lands on the pedestal, which reaches from -0.3 to 2.1. Checking that the move was
    // used keeps the empty rest place below from passing just because no stroke was made.
    EXPECT_EQ(stack.movesUsed, 1);
    EXPECT_EQ(stack.percentCompleted, 0.0f) << "nothing reached the blender: the end piece lies on the pedestal";
    EXPECT_EQ(stack.jams.restPlace, "");
    EXPECT_TRUE(stack.jams.settled);

    const PlayResult unwatched = search.Play(kLedgeLevel, search.SolutionPlan(Data(kLedgeLevel)));
    EXPECT_FALSE(unwatched.jams.cut) << "jams are measured only when asked for";
}

// The level asks for three stars, and area that falls into the pit cannot earn any. Lost area
// still counts towards the decision, so the play passes 85 percent and ends on the fail screen.
// The outcome is then handed to the curve measurement, which must call the level failable.
TEST_F(CurvePlay, ALevelThatLosesAreaWithoutTheStarsIsFailable) {
    PlanSearch search(Settings(), *prototype);
    const LevelOutcome pit = search.Solve(kPitLevel, Data(kPitLevel));
    ASSERT_TRUE(pit.hasSolution);
    EXPECT_TRUE(pit.solution.failScreen);
    EXPECT_FALSE(pit.solution.won);
    EXPECT_GT(pit.solution.percentLost, 0.0f);
    EXPECT_GE(pit.solution.decisionPercent, 85.0f) << "decided by consumed and lost area together";
    const std::vector<std::string> notes = LevelReport::SolutionNotes({pit});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("fail screen"), std::string::npos) << notes[0];

    CurveMeasure::Settings s;
    s.randomPlans = 8;
    const LevelCurve c = CurveMeasure(s, search).Measure(kPitLevel, Data(kPitLevel), pit);
    EXPECT_TRUE(c.failable);
    // Fail screens are counted among the random plays, so there can never be more of them than
    // plays.
    EXPECT_LE(c.randomFailScreen, c.randomRequired.plays);
}

TEST_F(CurvePlay, TheJitterMovesAStrokeByThreeDesignPixelsOnTheScreen) {
    PlanSearch search(Settings(), *prototype);
    const Plan plan = search.SolutionPlan(Data(kDecidesLevel));
    // The offset is given in world units, so three design pixels are converted first. The check
    // below goes the opposite way, from world points back to the screen.
    const std::vector<Plan> variants = CurveMeasure::JitterVariants(plan, 3 * CurveMeasure::WorldPerDesignPixel());
    BotSession::Options o;
    o.assetsFolder = root.string();
    o.render = false;
    // A session of its own, because ToScreen is asked here for a started level and the shared
    // prototype should stay as it was loaded.
    BotSession session(o);
    session.Start(kDecidesLevel);
    for (const Plan& v : variants)
        for (auto end : {&BotStroke::a, &BotStroke::b}) {
            // The member pointer picks the stroke's start or its end, so both ends of every
            // variant are measured. The stored solution has a single stroke, hence index 0.
            const core::Vec2 was = session.ToScreen(plan[0].*end), now = session.ToScreen(v[0].*end);
            EXPECT_NEAR((now - was).Length(), 3.0f, 0.15f); // the 0.001 grid is a tenth of a pixel
        }
}

// Measures the full curve of the easiest level. Most limits are bounds and not exact values,
// because they depend on how the simulated halves fall; only the counts fixed by the settings or
// by the plan are compared exactly.
TEST_F(CurvePlay, TheCurveOfALevelWonAtAGlance) {
    PlanSearch search(Settings(), *prototype);
    const LevelOutcome solved = search.Solve(kDecidesLevel, Data(kDecidesLevel));
    CurveMeasure::Settings s;
    s.randomPlans = 24;
    CurveMeasure curve(s, search);
    const LevelCurve c = curve.Measure(kDecidesLevel, Data(kDecidesLevel), solved);

    EXPECT_TRUE(c.measured);
    EXPECT_FALSE(c.timedOut);
    EXPECT_EQ(c.fewestRequired, 1);
    EXPECT_EQ(c.fewestThree, 1) << "the stored solution takes three stars with its one stroke";
    EXPECT_EQ(c.jitterVariants, 8);
    EXPECT_EQ(c.jitterPlayed, 8);
    // Deciding is the stricter result, so a variant that decides is also among those that hold.
    EXPECT_LE(c.jitterDecides, c.jitterHolds);
    EXPECT_GE(c.jitterHolds, 6) << "a middle cut with a few pixels to spare";
    EXPECT_EQ(c.randomRequired.plays, 24);
    EXPECT_EQ(c.randomThree.plays, 24);
    // This level requires one star, so a play that takes three stars also meets the requirement
    // and the stricter count cannot be the larger one.
    EXPECT_LE(c.randomThree.hits, c.randomRequired.hits);
    EXPECT_GT(c.randomRequired.hits, 0) << "one big melon: most strokes through it win";
    EXPECT_FALSE(c.failable) << "nothing of this level can be lost";
    EXPECT_EQ(c.randomFailScreen, 0);
    EXPECT_TRUE(c.randomJams.cut);
    // At least 33 plays: the stored solution, 8 jitter variants and 24 random plans. Any search
    // for fewer strokes comes on top, so this is a lower bound.
    EXPECT_GE(c.plays, 1 + 8 + 24);
}

TEST_F(CurvePlay, ALevelsCurveStopsWhenItsTimeRunsOut) {
    PlanSearch search(Settings(), *prototype);
    const LevelOutcome solved = search.Solve(kOfferLevel, Data(kOfferLevel));
    CurveMeasure::Settings s;
    // A microsecond is over before the first play can start. The jitter variants are still built,
    // which is why 8 are listed and none played, while the results already in the solved outcome
    // need no time and are kept.
    s.secondsPerLevel = 1e-6;
    CurveMeasure curve(s, search);
    const LevelCurve c = curve.Measure(kOfferLevel, Data(kOfferLevel), solved);
    EXPECT_TRUE(c.timedOut);
    EXPECT_EQ(c.randomRequired.plays, 0);
    EXPECT_EQ(c.jitterPlayed, 0);
    EXPECT_EQ(c.jitterVariants, 8);
    // What the stored solution showed still counts: one star after its one move.
    EXPECT_EQ(c.fewestRequired, 1);
    EXPECT_TRUE(c.searchCutShort) << "three stars were not looked for";
}

// ---- the command line --------------------------------------------------------------------

struct BotRun {
    // Stays -1 when the program gave no exit status of its own: the shell could not be started, it
    // was ended by a signal, or the time limit struck.
    int status = -1;
    std::string out, err;
};

// Runs the real program through the shell and returns its exit status and both output streams. The
// streams go to fixed file names in the assets folder and are overwritten by the next run there,
// so they are read back before returning. The dummy drivers let it run without a display or a
// sound device.
BotRun Levelbot(const std::string& arguments, const fs::path& assets) {
    const fs::path out = assets / "stdout.txt", err = assets / "stderr.txt";
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 '" LEVELBOT_BINARY "' --quiet --no-bonus --assets '" +
                                assets.string() + "' " + arguments + " >'" + out.string() + "' 2>'" + err.string() + "'";
    const int raw = std::system(command.c_str());
    BotRun run;
    // The timeout command exits with 124 when the limit of 120 seconds is reached. Leaving that as
    // -1 keeps a hung run from being taken for a status of the program.
    if (raw != -1 && WIFEXITED(raw) && WEXITSTATUS(raw) != 124) run.status = WEXITSTATUS(raw);
    std::ifstream o(out), e(err);
    run.out.assign(std::istreambuf_iterator<char>(o), {});
    run.err.assign(std::istreambuf_iterator<char>(e), {});
    return run;
}

struct CommandCase {
    const char* name;
    std::string arguments; // "{root}" stands for the tests' assets folder
    int status;
    const char* says;      // in stdout or stderr
};

// A suite of its own for the parameterized cases. The inherited setup runs again for it, so it
// gets a fresh folder and session in the same static members.
class CurveCommandLine : public CurvePlay, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CurveCommandLine, ExitsAsTheFaultsSay) {
    const CommandCase& c = GetParam();
    std::string arguments = c.arguments;
    // The folder is known only at run time, after the case table is built, so the placeholder is
    // filled in here. It is 6 characters long and only its first occurrence is replaced. The
    // report case uses it to name a directory as the output file, which cannot be opened for
    // writing.
    if (const size_t at = arguments.find("{root}"); at != std::string::npos) arguments.replace(at, 6, root.string());
    const BotRun run = Levelbot(arguments, root);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // Both streams are searched together, so a case need not say which one carries the message.
    EXPECT_NE((run.out + run.err).find(c.says), std::string::npos) << run.out << run.err;
}

// The first two cases choose the same level and differ only in --strict, which turns exit status 0
// into 1. The third shows that --strict alone is no fault.
INSTANTIATE_TEST_SUITE_P(
    Runs, CurveCommandLine,
    ::testing::Values(
        CommandCase{"a solution won through the offer is listed", "--solution-only regular/02", 0,
                    "levels/regular/02.json: the stored solution wins only through the out-of-moves offer"},
        CommandCase{"and is a fault when strict", "--strict --solution-only regular/02", 1, "level faults:"},
        CommandCase{"a solution that decides passes strict", "--strict --solution-only regular/01", 0,
                    "and its stored solution decides it"},
        CommandCase{"a report that cannot be written fails the run", "--solution-only regular/01 --report '{root}'", 1,
                    "cannot write the report"}),
    CaseName{});

// A file named on the command line is that file: a broken file before it does not shift the
// names, while a bare number stays the level's place in the play order.
TEST_F(CurvePlay, ALevelNamedByItsFileIsThatFile) {
    // A folder of its own, because the broken level would make every other test's load report an
    // error.
    const fs::path assets = UniqueTempFolder("levelbot_names_");
    fs::create_directories(assets / "levels/regular");
    std::ofstream(assets / "levels/regular/01.json") << kDecides;
    // Cut off after the key, so it is not valid JSON and the level cannot be loaded.
    std::ofstream(assets / "levels/regular/02.json") << "{ \"moves\": ";
    std::ofstream(assets / "levels/regular/03.json") << kDecides;
    struct Case {
        std::string selection;
        int status;
        bool rowOf03;
    };
    // With 02 broken, the play order holds 01 and 03, so the bare number 2 means 03.json. The
    // names with a folder go by the file: regular/02 stays the broken one and prints no row for
    // 03, and regular/3 finds 03.json without its leading zero.
    for (const Case& c : {Case{"regular/02", 1, false}, Case{"regular/3", 1, true}, Case{"regular/03.json", 1, true},
                          Case{"2", 1, true}}) {
        const BotRun run = Levelbot("--solution-only " + c.selection, assets);
        EXPECT_EQ(run.status, c.status) << c.selection << ": the broken file is a fault in every run\n" << run.out << run.err;
        EXPECT_NE((run.out + run.err).find("levels/regular/02.json"), std::string::npos) << c.selection << run.out << run.err;
        EXPECT_EQ(run.out.find("levels/regular/03.json") != std::string::npos, c.rowOf03) << c.selection << run.out << run.err;
    }
    // The checks above are all EXPECT, which do not leave the test early, so the folder is removed
    // after a failed check too.
    fs::remove_all(assets);
}

TEST_F(CurvePlay, TheReportHasALineForEveryLevelAndChapter) {
    const fs::path report = root / "report.jsonl";
    const BotRun run = Levelbot("--solution-only --report '" + report.string() + "'", root);
    EXPECT_EQ(run.status, 1) << "the ledge and the pit are not won: " << run.out << run.err;
    std::ifstream in(report);
    std::vector<nlohmann::json> lines;
    // Every line is a JSON document by itself. A line that does not parse throws, and that fails
    // the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Five levels and one chapter, as --no-bonus leaves the bonus level out. The test stops here
    // on another count, because the checks below index up to 5.
    ASSERT_EQ(lines.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[i]["kind"], "level");
        EXPECT_EQ(lines[i]["number"], i + 1);
        // Reading a key that is absent also yields null, so this holds whether the field is
        // written as null or left out.
        EXPECT_TRUE(lines[i]["curve"].is_null()) << "no --curve";
    }
    EXPECT_EQ(lines[0]["solution"]["decides"], true);
    EXPECT_EQ(lines[1]["solution"]["decides"], false);
    EXPECT_EQ(lines[2]["solution"]["jam"]["restOn"], "Scenery 2 wall");
    EXPECT_EQ(lines[2]["solution"]["jam"]["wallRestOn"], "Scenery 2 wall");
    EXPECT_EQ(lines[5]["kind"], "chapter");
    // The chapter line lists jammed levels by number. Level 3 is the ledge, whose piece rests on
    // the wall.
    EXPECT_EQ(lines[5]["jammed"], nlohmann::json::array({3})) << "the stack's piece on its own pedestal is no jam";
}

} // namespace
