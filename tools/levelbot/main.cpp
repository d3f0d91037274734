// slicedrop-levelbot: proves every level can be won, and (with --soak) that long play holds up.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Log.h"
#include "levelbot/CurveMeasure.h"
#include "levelbot/LevelReport.h"
#include "levelbot/PlanSearch.h"
#include "levelbot/SoakRunner.h"
#include "scene/GameRuntime.h"

namespace fs = std::filesystem;

namespace {

// Goes to stdout for --help and to stderr after a bad argument. The defaults quoted here repeat
// the initial values in Arguments, so change both together.
constexpr const char* kUsage =
    "usage: slicedrop-levelbot [options] [LEVEL...]\n"
    "       slicedrop-levelbot --soak [--minutes M | --levels N] [--seed N] [--assets DIR]\n"
    "\n"
    "Plays every level headless and searches stroke plans that win it: the level's stored solution\n"
    "first, then strokes through the items' outlines. Prints one row per level and each level's plan\n"
    "as a replay script. Exits 1 when a regular level cannot be won within its moves with its\n"
    "required stars (or a level file is broken; with --strict also when a stored solution does not\n"
    "decide its level; or a file asked for could not be written), 2 on bad arguments.\n"
    "docs/levels.md explains every figure.\n"
    "\n"
    "  LEVEL              regular/07, bonus/2, regular/07.json or a regular level number (default: all)\n"
    "  --assets DIR       the game's assets folder (default: the game's own)\n"
    "  --seed N           the game's random seed (default 1)\n"
    "  --solution-only    do not search when the stored solution fails\n"
    "  --search-always    search even when the stored solution wins\n"
    "  --budget SECONDS   wall-clock limit of one level's search (default 120)\n"
    "  --no-bonus         regular levels only\n"
    "  --jobs N           plays run at once (default 2)\n"
    "  --scripts DIR      write each level's plan as DIR/<type>-<NN>.replay\n"
    "  --strict           a stored solution that does not end on the level-complete screen with the\n"
    "                     required stars without the out-of-moves offer is a fault\n"
    "  --curve            measure the difficulty curve of the regular levels: random plans, fewest\n"
    "                     moves, the solution moved by 3 pixels, whether the level can be failed;\n"
    "                     prints the curve table and the chapters\n"
    "  --random-plans N   random plans a level (default 200)\n"
    "  --curve-seconds S  wall-clock limit of one level's curve measurements (default 90)\n"
    "  --report FILE      write the figures as JSON lines (one object a level, then a chapter)\n"
    "  --quiet            no progress lines on stderr\n"
    "\n"
    "  --soak             play levels back to back with random input, ad events, pauses and reloads,\n"
    "                     checking stored progress and object and memory growth; exits 1 on a finding\n"
    "  --minutes M        soak for M minutes of wall-clock time\n"
    "  --levels N         soak for N levels (default 20 when neither is given)\n";

// The initial values double as "not given": 0 for minutes and levels, an empty report or scripts
// for no file, and an empty selection for all levels.
struct Arguments {
    std::string assets;
    std::uint64_t seed = 1;
    bool solutionOnly = false, searchAlways = false, noBonus = false, quiet = false, soak = false;
    bool strict = false, curve = false;
    int randomPlans = 200;
    double curveSeconds = 90;
    std::string report;
    double budget = 120, minutes = 0;
    int levels = 0;
    int jobs = 2;
    std::string scripts;
    std::vector<std::string> selection;
};

// The whole text must be the number: `end != text` refuses an empty word and `*end` refuses "12x".
// The last test refuses negatives, and also NaN, for which the comparison is false. `out` is
// written even on failure, which does no harm here because the callers then end the run.
bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text && out >= 0;
}

// Only prints and hands back the exit code for bad arguments; the caller has to return it from
// main to stop the run.
int Fail(const std::string& message) {
    std::fprintf(stderr, "slicedrop-levelbot: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

// A whole number written out, or -1.
long NumberIn(const std::string& digits) {
    // Base 10 is given outright so that "07" and "08" read as 7 and 8; leading zeros do not make
    // them octal.
    char* end = nullptr;
    const long n = std::strtol(digits.c_str(), &end, 10);
    return !digits.empty() && end && *end == '\0' ? n : -1;
}

// "regular/07", "regular/07.json", "bonus/2", "7" -> the level's display name "regular/07.json".
// "regular/7" names the file regular/07.json (a broken file before it does not shift it); a bare
// "7" is the seventh regular level played.
bool Selected(const std::vector<std::string>& selection, const std::string& name, bool bonus, int number) {
    // `number` is the level's place in the loaded list, while the number in the file name is read
    // from `name`. The two part ways once a file fails to load: without regular/03.json, a bare 7
    // picks regular/08.json and "regular/7" still picks regular/07.json.
    if (selection.empty()) return true;
    std::string stem = name;
    if (stem.ends_with(".json")) stem.resize(stem.size() - 5);
    const std::string type = bonus ? "bonus" : "regular";
    // The file's own number: the stem's last part, "levels/regular/07" -> 7.
    const long file = NumberIn(stem.substr(stem.rfind('/') + 1));
    // Taken by value, because the suffix is cut off the copy and the selection is used again for
    // the next level.
    for (std::string s : selection) {
        if (s.ends_with(".json")) s.resize(s.size() - 5);
        const auto slash = s.find('/');
        if (slash == std::string::npos) {
            // A bare number stands for a regular level only; a bonus level has to be named with
            // its folder.
            if (!bonus && NumberIn(s) == number) return true;
        } else if (stem == s || stem.ends_with("/" + s) ||
                   (s.substr(0, slash) == type && file >= 0 && NumberIn(s.substr(slash + 1)) == file)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Parses all arguments first, then goes one of two ways. A soak runs and returns before the level
// list is built. Otherwise the levels are loaded, solved one after another, printed, written to
// the files asked for and judged. The exit code is 0 for success, 1 for faults, findings or an
// unwritten file, and 2 for arguments that make no sense.
int main(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves `i` past the value, so the loop does not read it again as an option or a level.
        // The next word is taken as it stands, even when it starts with a dash. Null means that
        // the command line ended.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        double number = 0;
        if (arg == "-h" || arg == "--help") {
            std::printf("%s", kUsage);
            return 0;
        } else if (arg == "--assets") {
            const char* v = value("DIR");
            if (!v) return Fail("--assets needs a folder");
            a.assets = v;
        } else if (arg == "--seed") {
            const char* v = value("N");
            // The trip to an integer and back refuses fractions: 2.5 becomes 2, which no longer
            // equals 2.5.
            if (!v || !ParseNumber(v, number) || number != static_cast<double>(static_cast<std::uint64_t>(number)))
                return Fail("--seed needs a whole number");
            a.seed = static_cast<std::uint64_t>(number);
        } else if (arg == "--budget") {
            const char* v = value("SECONDS");
            if (!v || !ParseNumber(v, a.budget)) return Fail("--budget needs a number of seconds");
        } else if (arg == "--minutes") {
            const char* v = value("M");
            // Zero is refused because 0 already stands for "no limit given".
            if (!v || !ParseNumber(v, a.minutes) || a.minutes <= 0) return Fail("--minutes needs a number above 0");
        } else if (arg == "--levels") {
            const char* v = value("N");
            if (!v || !ParseNumber(v, number) || number < 1 || number != static_cast<int>(number))
                return Fail("--levels needs a whole number above 0");
            a.levels = static_cast<int>(number);
        } else if (arg == "--jobs") {
            const char* v = value("N");
            // The range is tested before the cast, so the conversion to int only sees values from
            // 1 to 64.
            if (!v || !ParseNumber(v, number) || number < 1 || number > 64 || number != static_cast<int>(number))
                return Fail("--jobs needs a whole number from 1 to 64");
            a.jobs = static_cast<int>(number);
        } else if (arg == "--scripts") {
            const char* v = value("DIR");
            if (!v) return Fail("--scripts needs a folder");
            a.scripts = v;
        } else if (arg == "--random-plans") {
            const char* v = value("N");
            if (!v || !ParseNumber(v, number) || number < 1 || number > 100000 || number != static_cast<int>(number))
                return Fail("--random-plans needs a whole number from 1 to 100000");
            a.randomPlans = static_cast<int>(number);
        } else if (arg == "--curve-seconds") {
            const char* v = value("S");
            if (!v || !ParseNumber(v, a.curveSeconds) || a.curveSeconds <= 0) return Fail("--curve-seconds needs a number above 0");
        } else if (arg == "--report") {
            const char* v = value("FILE");
            if (!v) return Fail("--report needs a file");
            a.report = v;
        } else if (arg == "--strict") {
            a.strict = true;
        } else if (arg == "--curve") {
            a.curve = true;
        } else if (arg == "--solution-only") {
            a.solutionOnly = true;
        } else if (arg == "--search-always") {
            a.searchAlways = true;
        } else if (arg == "--no-bonus") {
            a.noBonus = true;
        } else if (arg == "--quiet") {
            a.quiet = true;
        } else if (arg == "--soak") {
            a.soak = true;
        } else if (!arg.empty() && arg[0] == '-') {
            // Comes after the known options, so whatever still starts with a dash is a mistake and
            // not a level name.
            return Fail("unknown option " + arg);
        } else {
            a.selection.push_back(arg);
        }
    }
    // Tested after the loop, so that --soak may stand before or after its limits.
    if (!a.soak && (a.minutes > 0 || a.levels > 0)) return Fail("--minutes and --levels belong to --soak");

    // The game's own log lines (warnings of every level load) are not the bot's report.
    core::Log::SetSink([quiet = a.quiet](core::LogLevel level, std::string_view line) {
        // The length is passed along because a string_view need not end in a null character.
        if (!quiet && level >= core::LogLevel::Error) std::fprintf(stderr, "game: %.*s\n", int(line.size()), line.data());
    });
    // Progress goes to stderr, which leaves stdout to the report alone. `quiet` is captured by
    // value, so copies of this function do not depend on `a`.
    auto progress = [quiet = a.quiet](const std::string& line) {
        if (!quiet) std::fprintf(stderr, "%s\n", line.c_str());
    };

    if (a.soak) {
        levelbot::SoakRunner::Settings s;
        s.assetsFolder = a.assets;
        s.seed = a.seed;
        // With both limits at 0 the soak falls back to its own default of 20 levels.
        s.levels = a.levels;
        s.minutes = a.minutes;
        s.progress = progress;
        levelbot::SoakRunner soak(s);
        const levelbot::SoakRunner::Result r = soak.Run();
        std::printf("%s", levelbot::SoakRunner::Summary(r).c_str());
        // Findings are reported through the exit code, so a script can run the soak without
        // reading the summary.
        return r.Ok() ? 0 : 1;
    }

    // The level list as the game loads it (its broken files included, as faults).
    // One runtime, never started: every play starts a copy of it (see PlanSearch).
    levelbot::BotSession::Options o;
    o.assetsFolder = a.assets;
    o.seed = a.seed;
    o.render = false;
    // Declared before `search` and `curve`, which are built on it, so it is destroyed after them.
    levelbot::BotSession prototype(o);
    // Kept for the end of the run, where these errors open the list of faults.
    const std::vector<std::string> loadErrors = prototype.runtime().levelErrors();
    std::vector<std::pair<levelbot::LevelChoice, LevelData>> levels;
    const LevelLoader::Result& loaded = prototype.runtime().levels();
    // Level numbers count from 1 in each list, so regular 1 and bonus 1 both exist and the bonus
    // flag tells them apart. Regular levels go in first, and the outcomes keep that order.
    for (size_t i = 0; i < loaded.levelData.size(); ++i) levels.push_back({{false, static_cast<int>(i) + 1}, loaded.levelData[i]});
    if (!a.noBonus)
        for (size_t i = 0; i < loaded.bonusLevelData.size(); ++i)
            levels.push_back({{true, static_cast<int>(i) + 1}, loaded.bonusLevelData[i]});

    levelbot::PlanSearch::Settings s;
    s.assetsFolder = a.assets;
    s.seed = a.seed;
    s.budgetSeconds = a.budget;
    s.search = !a.solutionOnly;
    s.searchAlways = a.searchAlways;
    s.progress = progress;
    s.jobs = a.jobs;
    levelbot::PlanSearch search(s, prototype);

    levelbot::CurveMeasure::Settings cs;
    cs.randomPlans = a.randomPlans;
    cs.secondsPerLevel = a.curveSeconds;
    cs.seed = a.seed;
    cs.progress = progress;
    // Measures with the same search object that solves the levels, so `search` has to be built
    // first.
    levelbot::CurveMeasure curve(cs, search);

    std::vector<levelbot::LevelOutcome> outcomes;
    for (const auto& [choice, data] : levels) {
        if (!Selected(a.selection, data.name, choice.bonus, choice.number)) continue;
        // Solved and stored first, because the curve measurement takes the finished outcome as
        // input.
        outcomes.push_back(search.Solve(choice, data));
        // The curve is the regular levels' (bonus levels have no budget to measure against).
        if (a.curve && !choice.bonus) outcomes.back().curve = curve.Measure(choice, data, outcomes.back());
    }
    // With load errors the run goes on even when nothing matched: the level asked for may be the
    // broken one, and the faults below then name it.
    if (outcomes.empty() && loadErrors.empty()) return Fail("no level matches the selection");

    std::printf("%s\n", levelbot::LevelReport::Table(outcomes).c_str());
    if (a.curve) {
        std::printf("%s\n", levelbot::LevelReport::CurveTable(outcomes).c_str());
    }
    std::printf("%s\n", levelbot::LevelReport::ChapterTable(levelbot::LevelReport::Chapters(outcomes)).c_str());
    std::printf("%s", levelbot::LevelReport::Plans(outcomes, a.seed).c_str());

    // A file asked for and not written is a failed run: scripts that read it would read nothing.
    bool written = true;
    // Closing comes before the test because buffered text may fail only when it is flushed, as on
    // a full disk. A file that never opened is in a failed state too, so one test covers opening,
    // writing and closing. A failure is noted and the remaining files are still tried.
    auto wrote = [&](std::ofstream& file, const std::string& what) {
        file.close();
        if (file) return;
        std::fprintf(stderr, "slicedrop-levelbot: cannot write %s\n", what.c_str());
        written = false;
    };
    if (!a.report.empty()) {
        std::ofstream file(a.report);
        file << levelbot::LevelReport::JsonLines(outcomes);
        wrote(file, "the report " + a.report);
    }
    if (!a.scripts.empty()) {
        std::error_code ec;
        // The error code overload does not throw. The code itself is not looked at: if the folder
        // is missing, opening the files fails and `wrote` reports each one.
        fs::create_directories(a.scripts, ec);
        for (const levelbot::LevelOutcome& o : outcomes) {
            char name[64];
            // The number is the level's place in the loaded list, padded to two digits: the second
            // bonus level gives bonus-02.replay.
            std::snprintf(name, sizeof name, "%s-%02d.replay", o.choice.bonus ? "bonus" : "regular", o.choice.number);
            std::ofstream file(fs::path(a.scripts) / name);
            for (const std::string& line : levelbot::ReplayScriptLines(o, a.seed)) file << line << "\n";
            wrote(file, std::string(name) + " in " + a.scripts);
        }
    }

    // Load errors count whatever was selected, so a broken file fails even a run of one other
    // level.
    std::vector<std::string> faults = loadErrors;
    for (const std::string& f : levelbot::LevelReport::Failures(outcomes, a.strict)) faults.push_back(f);
    // Without --strict these notes are printed for information and leave the exit code alone.
    if (!a.strict) {
        const std::vector<std::string> notes = levelbot::LevelReport::SolutionNotes(outcomes);
        if (!notes.empty()) std::printf("stored solutions that do not decide their level (faults with --strict):\n");
        for (const std::string& n : notes) std::printf("  %s\n", n.c_str());
    }
    if (faults.empty()) {
        std::printf("every regular level is won within its moves with its required stars%s\n",
                    a.strict ? ", and its stored solution decides it" : "");
        // Winning every level is not enough for 0: a file that could not be written still fails
        // the run.
        return written ? 0 : 1;
    }
    std::printf("level faults:\n");
    for (const std::string& f : faults) std::printf("  %s\n", f.c_str());
    return 1;
}
