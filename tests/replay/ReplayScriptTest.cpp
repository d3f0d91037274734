/*
 * Pins down the replay script language: which command a line becomes, which lines turn into error
 * commands, and how files are loaded. Two tables feed single lines through One, which parses a
 * one-line script and hands back its command, for comparison with the expected kind, values or
 * error text. The remaining tests parse whole scripts, where comments and blank lines yield no
 * command but still count towards line numbers, and load files at and just over the size bound.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "replay/ReplayScript.h"

namespace {

using replay::CommandKind;
using replay::ReplayCommand;
using replay::ReplayScript;

// Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function that
// returns one. The empty check then keeps front() off an empty vector, and a default command goes
// back to the caller's own checks.
ReplayCommand One(const std::string& line) {
    const ReplayScript s = ReplayScript::Parse(line);
    EXPECT_EQ(s.Commands().size(), 1u) << line;
    return s.Commands().empty() ? ReplayCommand{} : s.Commands().front();
}

// Numeric arguments are expected in numbers and text arguments in words, each in the order
// written, so a line such as "pref int currentLevel 7" splits into {7} and {"currentLevel"}.
struct GoodCase {
    const char* line;
    CommandKind kind;
    std::vector<double> numbers;
    std::vector<std::string> words;
};

TEST(ReplayScriptTest, ReadsEveryCommand) {
    // The stroke lines without a duration expect 0.15 as a fifth number, so a reader of the
    // command finds five either way. Paths and the last ad argument keep their inner spaces as one
    // word, as in "509 No fill".
    const GoodCase cases[] = {
        {"size 1080 1920", CommandKind::Size, {1080, 1920}, {}},
        {"prefs-dir /tmp/my prefs", CommandKind::PrefsDir, {}, {"/tmp/my prefs"}},
        {"pref int currentLevel 7", CommandKind::PrefInt, {7}, {"currentLevel"}},
        {"pref int _bonusLevelFlagIndex -1", CommandKind::PrefInt, {-1}, {"_bonusLevelFlagIndex"}},
        {"pref float currentBonusLevelPercentageCompleted 0.75", CommandKind::PrefFloat, {0.75},
         {"currentBonusLevelPercentageCompleted"}},
        {"ads auto", CommandKind::Ads, {}, {"auto"}},
        {"ads manual", CommandKind::Ads, {}, {"manual"}},
        {"start", CommandKind::Start, {}, {}},
        {"wait 1.5", CommandKind::Wait, {1.5}, {}},
        {"wait 0", CommandKind::Wait, {0}, {}},
        {"down 10 20.5", CommandKind::Down, {10, 20.5}, {}},
        {"move -5 +7", CommandKind::Move, {-5, 7}, {}},
        {"up", CommandKind::Up, {}, {}},
        {"stroke 0 400 540 420", CommandKind::Stroke, {0, 400, 540, 420, 0.15}, {}},
        {"stroke 0 400 540 420 0.5", CommandKind::Stroke, {0, 400, 540, 420, 0.5}, {}},
        {"wstroke -3 1 3 1.25", CommandKind::WStroke, {-3, 1, 3, 1.25, 0.15}, {}},
        {"click Button_NoThanksClicked", CommandKind::Click, {}, {"Button_NoThanksClicked"}},
        {"ad interstitial-ready", CommandKind::Ad, {}, {"interstitial-ready"}},
        {"ad video-available false", CommandKind::Ad, {}, {"video-available", "false"}},
        {"ad interstitial-load-failed 509 No fill", CommandKind::Ad, {}, {"interstitial-load-failed", "509 No fill"}},
        {"ad video-rewarded Bonus", CommandKind::Ad, {}, {"video-rewarded", "Bonus"}},
        {"push token abc123", CommandKind::PushToken, {}, {"abc123"}},
        {"push message /topics/all m-1", CommandKind::PushMessage, {}, {"/topics/all", "m-1"}},
        {"background", CommandKind::Background, {}, {}},
        {"foreground", CommandKind::Foreground, {}, {}},
        {"screenshot out/level 1.png", CommandKind::Screenshot, {}, {"out/level 1.png"}},
        {"state", CommandKind::State, {}, {}},
        {"quit", CommandKind::Quit, {}, {}},
    };
    for (const GoodCase& c : cases) {
        const ReplayCommand cmd = One(c.line);
        EXPECT_EQ(cmd.kind, c.kind) << c.line << ": " << cmd.error;
        // Compares doubles exactly, so a parsed 0.15 must be the same double as the literal in the
        // table.
        EXPECT_EQ(cmd.numbers, c.numbers) << c.line;
        EXPECT_EQ(cmd.words, c.words) << c.line;
    }
}

TEST(ReplayScriptTest, SeedAndFramesKeepWholeNumbersExactly) {
    // This is 2^64 - 1, which a double would round to 2^64. That is why whole numbers are read
    // from count and not from numbers.
    EXPECT_EQ(One("seed 18446744073709551615").count, 18446744073709551615ull);
    EXPECT_EQ(One("frames 120").count, 120u);
    EXPECT_EQ(One("frames 0").kind, CommandKind::Frames);
}

// The message is matched as a substring, so the rest of an error text can change without breaking
// the table.
struct BadCase {
    const char* line;
    const char* message; // a part of the error text
};

TEST(ReplayScriptTest, BadLinesBecomeErrorsThatSayWhatToWrite) {
    // Several rows sit on a rule's edge: "nan" is refused as not a number, 99999999999 is beyond
    // the 32-bit maximum of 2147483647, and "size 540.5 960" gets the range message although 540.5
    // lies between 16 and 8192, because a size must be whole.
    const BadCase cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"wait", "write: wait SECONDS"},
        {"wait soon", "SECONDS must be a number, not 'soon'"},
        {"wait -1", "SECONDS must be from 0"},
        {"wait 1e9", "SECONDS must be from 0"},
        {"wait nan", "must be a number"},
        {"frames 1.5", "whole number"},
        {"frames -2", "whole number"},
        {"seed -1", "whole number"},
        {"size 540", "write: size WIDTH HEIGHT"},
        {"size 0 960", "from 16 to 8192"},
        {"size 540.5 960", "from 16 to 8192"},
        {"pref bool IsSoundEnabled 1", "the type must be int or float"},
        {"pref int currentLevel 2.5", "fits 32 bits"},
        {"pref int currentLevel 99999999999", "fits 32 bits"},
        {"pref int currentLevel", "write: pref int|float KEY VALUE"},
        {"ads sometimes", "'ads manual' or 'ads auto'"},
        {"start now", "too many arguments ('now')"},
        {"down 10", "write: down X Y"},
        {"move 10 y", "must be a number, not 'y'"},
        {"stroke 0 0 1", "write: stroke X0 Y0 X1 Y1 [SECONDS]"},
        {"stroke 0 0 1 1 -0.1", "SECONDS must be from 0"},
        {"click", "write: click NAME"},
        {"ad", "write: ad EVENT [ARG]"},
        {"ad banner-loaded", "unknown event 'banner-loaded'"},
        {"ad video-available maybe", "true or false"},
        {"ad video-available", "true or false"},
        {"ad interstitial-ready now", "takes no argument"},
        {"push", "push token TEXT"},
        {"push token", "write: push token TEXT"},
        {"push message /topics/all", "FROM ID"},
        {"screenshot shot.jpg", "must end in .png"},
        {"screenshot", "write: screenshot FILE.png"},
    };
    for (const BadCase& c : cases) {
        // One also expects exactly one command here, so a bad line must stay in the script as an
        // Invalid command and may not vanish.
        const ReplayCommand cmd = One(c.line);
        EXPECT_EQ(cmd.kind, CommandKind::Invalid) << c.line;
        EXPECT_NE(cmd.error.find(c.message), std::string::npos) << c.line << " gave: " << cmd.error;
    }
}

TEST(ReplayScriptTest, CommentsBlankLinesAndLineNumbers) {
    const ReplayScript s = ReplayScript::Parse(
        "# a first launch\n"
        "\n"
        "seed 7   # a fixed seed\r\n"
        "   \t\n"
        "click Button#1\n"
        "#start\n"
        "state");
    // Fatal on a wrong count, because the checks below index the commands directly.
    ASSERT_EQ(s.Commands().size(), 3u);
    EXPECT_EQ(s.Commands()[0].kind, CommandKind::Seed);
    EXPECT_EQ(s.Commands()[0].line, 3);
    EXPECT_EQ(s.Commands()[0].count, 7u);
    // A '#' inside a word is part of it: only a word that starts with '#' starts a comment.
    EXPECT_EQ(s.Commands()[1].words, std::vector<std::string>{"Button#1"});
    EXPECT_EQ(s.Commands()[1].line, 5);
    EXPECT_EQ(s.Commands()[2].kind, CommandKind::State);
    EXPECT_EQ(s.Commands()[2].line, 7);
}

TEST(ReplayScriptTest, AnEmptyScriptHasNoCommands) {
    EXPECT_TRUE(ReplayScript::Parse("").Commands().empty());
    EXPECT_TRUE(ReplayScript::Parse("\n# nothing\n\n").Commands().empty());
}

TEST(ReplayScriptTest, LoadReportsAFileThatCannotBeRead) {
    ReplayScript s;
    std::string error;
    EXPECT_FALSE(ReplayScript::Load("/nonexistent/folder/script.txt", s, error));
    EXPECT_NE(error.find("/nonexistent/folder/script.txt"), std::string::npos) << error;
    EXPECT_FALSE(ReplayScript::Load("/tmp", s, error)); // a folder is not a script
    EXPECT_NE(error.find("/tmp"), std::string::npos) << error;
}

TEST(ReplayScriptTest, LoadReadsAScriptUpToTheBoundAndRefusesOneBeyondIt) {
    // The process id in the name keeps test processes that run at the same time from writing to
    // one file.
    const std::string path = std::filesystem::temp_directory_path() / ("replay-bound-" + std::to_string(::getpid()) + ".txt");
    // Blank lines up to the bound, with one command at the end.
    std::string text(ReplayScript::kMaxBytes - 6, '\n');
    // "start\n" is 6 bytes, which brings the text to exactly kMaxBytes, the largest size that must
    // still load.
    text += "start\n";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load opens it. Binary mode keeps the byte count exact.
    std::ofstream(path, std::ios::binary) << text;
    ReplayScript s;
    std::string error;
    ASSERT_TRUE(ReplayScript::Load(path, s, error)) << error;
    ASSERT_EQ(s.Commands().size(), 1u);
    EXPECT_EQ(s.Commands()[0].kind, CommandKind::Start);

    // Appends a single byte, so the file is now kMaxBytes + 1 long and must be refused.
    std::ofstream(path, std::ios::binary | std::ios::app) << "\n";
    EXPECT_FALSE(ReplayScript::Load(path, s, error));
    EXPECT_NE(error.find("'" + path + "' is larger than 16 MiB"), std::string::npos) << error;
    std::filesystem::remove(path);

    // A device that never ends is read only up to the bound.
    EXPECT_FALSE(ReplayScript::Load("/dev/zero", s, error));
    EXPECT_NE(error.find("'/dev/zero' is larger than 16 MiB"), std::string::npos) << error;
}

} // namespace
