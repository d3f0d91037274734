// Drives the built slicedrop-replay binary on small scripts and reads its trace back.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The framework's preloader covers the screen for the first second of a launch and takes
// every touch meanwhile.
constexpr const char* kPastPreloader = "wait 1.2\n";

// One run of the tool. lines and events are filled together, so the same index gives a trace line
// as text and as parsed JSON. exitCode stays -1 unless the run ended by a normal exit.
struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::vector<json> events;
    std::string errors; // what the tool wrote to stderr

    // Copies the events of one kind in trace order, so front() is the earliest and back() the
    // latest. An event without "ev" counts as having an empty name and does not match a real one.
    std::vector<json> Of(const std::string& ev) const {
        std::vector<json> found;
        for (const json& e : events)
            if (e.value("ev", "") == ev) found.push_back(e);
        return found;
    }
    // Gives a null JSON value when the trace has no such event.
    json Last(const std::string& ev) const {
        const auto found = Of(ev);
        return found.empty() ? json() : found.back();
    }
    // Tests pass the "line N:" prefix along with the message, so a match also proves that the
    // error was reported for the right script line.
    bool HasError(const std::string& part) const {
        for (const json& e : Of("error"))
            if (e.value("text", "").find(part) != std::string::npos) return true;
        return false;
    }
};

// A file that cannot be opened reads as an empty string, so a run that wrote no trace ends up with
// no lines and no events.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReplayToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a string literal.
        char pattern[] = "/tmp/replay-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the tool on `script`; with `toStdout` the trace is read from standard output.
    RunResult Replay(const std::string& script, bool toStdout = false) {
        // runs goes up here and again in RunOn, so the first replay uses script1.txt with
        // trace2.jsonl and the next one script3.txt with trace4.jsonl. A test can thus replay
        // several times without overwriting its own files.
        const fs::path scriptPath = dir / ("script" + std::to_string(++runs) + ".txt");
        // The unnamed stream closes at the end of the statement, so the script is fully on disk
        // before the tool starts.
        std::ofstream(scriptPath) << script;
        return RunOn(scriptPath.string(), toStdout);
    }

    // Runs the tool through the shell, waits for it to finish, and then reads both output files
    // back. The test folder has to exist by now, as the shell creates the redirected files in it.
    RunResult RunOn(const std::string& scriptPath, bool toStdout = false) {
        const fs::path trace = dir / ("trace" + std::to_string(++runs) + ".jsonl");
        const fs::path err = dir / ("stderr" + std::to_string(runs) + ".txt");
        // The single quotes keep a path with spaces as one argument. They hold only while the path
        // itself contains no single quote.
        std::string command = std::string("'") + SLICEDROP_REPLAY_BINARY + "' '" + scriptPath + "'";
        // For standard output the shell writes the trace file instead of the tool, so the reading
        // code below is the same in both modes.
        command += toStdout ? " > '" + trace.string() + "'" : " --trace '" + trace.string() + "'";
        command += " 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.errors = ReadFile(err);
        std::istringstream in(ReadFile(trace));
        for (std::string line; std::getline(in, line);) {
            r.lines.push_back(line);
            // With exceptions turned off, bad JSON comes back as a discarded value, so the check
            // below can name the faulty line where a throw would end the test.
            json e = json::parse(line, nullptr, false);
            EXPECT_FALSE(e.is_discarded()) << "not JSON: " << line;
            r.events.push_back(std::move(e));
        }
        return r;
    }

    // The first sliceable item of the first level, from a trace's state (once per test run:
    // every launch bakes the level pictures, which takes a few seconds in a debug build).
    json FirstItem() {
        // Shared by the tests of this process. Null means not found yet, so a failed attempt is
        // repeated on the next call, while a found item is reused.
        static json item;
        if (item.is_null()) {
            const RunResult r = Replay("start\n" + std::string(kPastPreloader) + "state\n");
            // Last returns a value that may be changed, so if there was no state event this lookup
            // yields null. Null counts as empty, and the expectation below then reports the
            // missing item.
            const json objects = r.Last("state")["objects"];
            if (!objects.empty()) item = objects.front();
        }
        EXPECT_FALSE(item.is_null()) << "level 1 has no sliceable item";
        return item;
    }

    // A horizontal world stroke through the item's origin, reaching past it on both sides.
    static std::string StrokeThrough(const json& item) {
        const double x = item["x"], y = item["y"];
        // Takes the square root of the area as a rough width. An area of 4 gives 2 * 1.5 + 0.5 =
        // 3.5 units to each side, where a square of that area reaches just 1 unit from its centre.
        // The added 0.5 keeps the stroke from getting too short for tiny items.
        const double reach = std::sqrt(double(item["area"])) * 1.5 + 0.5;
        std::ostringstream s;
        s << "wstroke " << x - reach << " " << y << " " << x + reach << " " << y << "\n";
        return s.str();
    }

    fs::path dir;
    int runs = 0;
};

TEST_F(ReplayToolTest, FirstLaunchLoadsLevelOneAndReportsItsState) {
    const RunResult r = Replay("# a first launch\nstart\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    ASSERT_FALSE(r.events.empty());
    // Each event must carry t, rt and ev. The helpers select by ev, and the comparison of two runs
    // leaves out rt, the one field allowed to differ.
    for (const json& e : r.events) {
        EXPECT_TRUE(e.contains("t") && e["t"].is_number()) << e.dump();
        EXPECT_TRUE(e.contains("rt") && e["rt"].is_number()) << e.dump();
        EXPECT_TRUE(e.contains("ev") && e["ev"].is_string()) << e.dump();
    }
    const json scene = r.Last("scene");
    EXPECT_EQ(scene["op"], "load");
    EXPECT_EQ(scene["index"], 0);
    bool gamePlayPushed = false;
    // Accepts the push anywhere in the trace, so other screens may come and go around it.
    for (const json& s : r.Of("screen")) gamePlayPushed = gamePlayPushed || (s["op"] == "push" && s["name"] == "GamePlay");
    EXPECT_TRUE(gamePlayPushed);

    // One state for the line, one at the end.
    ASSERT_EQ(r.Of("state").size(), 2u);
    // Takes the state written for the script's own line, not the one added at the end of the run.
    const json state = r.Of("state").front();
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["levelType"], "REGULAR");
    EXPECT_GT(state["currentMoves"].get<int>(), 0);
    EXPECT_EQ(state["percentCompleted"], 0);
    EXPECT_EQ(state["percentLost"], 0);
    EXPECT_EQ(state["starsAchieved"], 0);
    EXPECT_EQ(state["timeScale"], 1);
    EXPECT_EQ(state["screens"], json::array({"GamePlay"}));
    const json hud = state["hud"];
    EXPECT_NE(hud["title"].get<std::string>().find('1'), std::string::npos) << hud.dump();
    // Compares the label with the state's own move count, so the test does not depend on how many
    // moves level 1 grants.
    EXPECT_NE(hud["moves"].get<std::string>().find(std::to_string(state["currentMoves"].get<int>())), std::string::npos)
        << hud.dump();
    EXPECT_EQ(hud["progress"], 0);
    ASSERT_FALSE(state["objects"].empty());
    for (const json& o : state["objects"]) {
        EXPECT_TRUE(o["name"].is_string());
        EXPECT_GT(o["area"].get<double>(), 0);
        EXPECT_EQ(o["layer"], 10) << "items start on the item layer";
    }
    ASSERT_FALSE(state["buttons"].empty());
    for (const json& b : state["buttons"]) {
        EXPECT_FALSE(b["name"].get<std::string>().empty());
        EXPECT_FALSE(b["action"].get<std::string>().empty());
        EXPECT_TRUE(b["interactable"].is_boolean());
    }
}

TEST_F(ReplayToolTest, AStrokeThatCutsSpendsAMoveWithCutSoundsAndAHeavyImpact) {
    const json item = FirstItem();
    ASSERT_FALSE(item.is_null());
    // The run yields three states: index 0 before the stroke, index 1 half a second after it, and
    // the final one. The checks below compare the first two.
    const RunResult r = Replay("start\n" + std::string(kPastPreloader) + "state\n" + StrokeThrough(item) + "wait 0.5\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;

    std::vector<json> cuts;
    // Cut events with another source are left out, so the count below speaks for the stroke alone.
    for (const json& c : r.Of("cut"))
        if (c["source"] == "stroke") cuts.push_back(c);
    ASSERT_EQ(cuts.size(), 1u) << "one stroke, one cut event";
    EXPECT_GE(cuts[0]["objects"].get<int>(), 1);
    // A cut leaves at least two pieces for each object it hits, so one object needs 2 or more and
    // two objects need 4 or more.
    EXPECT_GE(cuts[0]["pieces"].get<int>(), 2 * cuts[0]["objects"].get<int>());

    // After the cut: SPLAT, the heavy haptic, KNIFE_CUT, in that order.
    std::vector<std::string> feedback;
    // Feedback is collected from the cut event onwards and stops at three entries, so sounds
    // before the cut or later in the run cannot disturb the comparison.
    bool afterCut = false;
    for (const json& e : r.events) {
        if (e["ev"] == "cut" && e["source"] == "stroke") afterCut = true;
        if (!afterCut) continue;
        // The suffix makes a dropped sound fail the comparison: a dropped "SPLAT" would be listed
        // as "SPLAT(dropped)".
        if (e["ev"] == "sound") feedback.push_back(e["type"].get<std::string>() + (e["dropped"].get<bool>() ? "(dropped)" : ""));
        if (e["ev"] == "haptic") feedback.push_back(e["preset"]);
        if (feedback.size() == 3) break;
    }
    EXPECT_EQ(feedback, (std::vector<std::string>{"SPLAT", "HeavyImpact", "KNIFE_CUT"}));
    const auto states = r.Of("state");
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[1]["currentMoves"].get<int>(), states[0]["currentMoves"].get<int>() - 1);
    EXPECT_GT(states[1]["objects"].size(), states[0]["objects"].size()) << "the item became pieces";
    EXPECT_NE(states[1]["hud"]["moves"], states[0]["hud"]["moves"]);
}

TEST_F(ReplayToolTest, AStrokeThroughNothingSwingsTheKnife) {
    // Across the play field well above level 1's item.
    const RunResult r = Replay("start\n" + std::string(kPastPreloader) + "stroke 20 250 520 250\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    bool swing = false;
    for (const json& s : r.Of("sound")) swing = swing || s["type"] == "KNIFE_SWING";
    EXPECT_TRUE(swing);
    for (const json& c : r.Of("cut")) EXPECT_NE(c["source"], "stroke");
    // The empty case is tested first so that "preset" is not looked up in the null value Last
    // gives when there was no haptic.
    EXPECT_TRUE(r.Of("haptic").empty() || r.Last("haptic")["preset"] != "HeavyImpact");
}

TEST_F(ReplayToolTest, ClickOnAMissingButtonIsAnErrorEventAndTheRunGoesOn) {
    const RunResult r = Replay("start\nclick NoSuchButton\nstate\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.HasError("line 2: click NoSuchButton")) << r.lines.size();
    EXPECT_EQ(r.Of("state").size(), 2u) << "the lines after the error still ran";
}

TEST_F(ReplayToolTest, ClickFindsAButtonByItsObjectNameOrItsAction) {
    const RunResult first = Replay("start\nstate\n");
    const json buttons = first.Last("state")["buttons"];
    // Points into buttons, which therefore has to outlive it. If several controls match, the last
    // one is used.
    const json* settings = nullptr;
    for (const json& b : buttons)
        if (b["interactable"] == true && b["action"].get<std::string>().find("Setting") != std::string::npos) settings = &b;
    ASSERT_NE(settings, nullptr) << "the game-play screen has a settings control: " << buttons.dump();

    // Replays once with the object name and once with the action. Each script first waits out the
    // preloader, which would otherwise take the touch.
    for (const std::string& name : {(*settings)["name"].get<std::string>(), (*settings)["action"].get<std::string>()}) {
        const RunResult r = Replay("start\n" + std::string(kPastPreloader) + "click " + name + "\nwait 0.2\nstate\n");
        EXPECT_FALSE(r.HasError("click")) << name;
        // The last entry of the screen list is the one on top, so Settings must have opened over
        // the others.
        EXPECT_EQ(r.Last("state")["screens"].back(), "Settings") << name;
        bool pushed = false;
        for (const json& s : r.Of("screen")) pushed = pushed || (s["op"] == "push" && s["name"] == "Settings");
        EXPECT_TRUE(pushed) << name;
    }
}

TEST_F(ReplayToolTest, AClickThatSomethingCoversIsAnErrorEvent) {
    // During the preloader the settings control is under it: the touch never reaches it.
    const RunResult r = Replay("start\nclick SettingsButton\nstate\n");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.HasError("line 2: click SettingsButton: the touch at the centre of 'SettingsButton' was taken"));
    // The screen list is unchanged, which shows that the click had no effect besides the error.
    EXPECT_EQ(r.Last("state")["screens"], json::array({"GamePlay"}));
}

TEST_F(ReplayToolTest, AScriptThatCannotBeReadExitsWithTwo) {
    // The commands are built by hand here because the trace path must be known afterwards, to
    // check that the file was not created.
    const fs::path trace = dir / "never.jsonl";
    // Three ways to fail: a file that does not exist, a folder, and a device that never ends and
    // so goes over the size bound.
    for (const std::string& path : {(dir / "missing.txt").string(), dir.string(), std::string("/dev/zero")}) {
        const std::string command = std::string("'") + SLICEDROP_REPLAY_BINARY + "' '" + path + "' --trace '" +
                                    trace.string() + "' 2> '" + (dir / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << path;
        EXPECT_NE(ReadFile(dir / "err.txt").find(path), std::string::npos) << "the message names the script";
        EXPECT_FALSE(fs::exists(trace)) << "no trace for a script that was not run";
    }
    const int noArgs = std::system((std::string("'") + SLICEDROP_REPLAY_BINARY + "' 2>/dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(noArgs), 2);
}

TEST_F(ReplayToolTest, ScriptErrorsAreEventsWithTheirLine) {
    const RunResult r = Replay(
        "wait 1\n"              // 1: before start
        "start\n"               // 2
        "seed 5\n"              // 3: set-up after start
        "jump\n"                // 4: unknown
        "up\n"                  // 5: no finger down
        "ads auto\n"            // 6: set-up after start
        "quit\n"                // 7
        "state\n"               // 8: after quit
        "state\n");             // 9
    // Faulty lines do not change the exit code. They are reported as events, and 2 is expected for
    // a script that could not be read or was not given.
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_TRUE(r.HasError("line 1: wait: the game is not running yet"));
    EXPECT_TRUE(r.HasError("line 3: seed: set-up lines"));
    EXPECT_TRUE(r.HasError("line 4: unknown command 'jump'"));
    EXPECT_TRUE(r.HasError("line 5: up: no finger is down"));
    EXPECT_TRUE(r.HasError("line 6: ads: set-up lines"));
    EXPECT_TRUE(r.HasError("line 8: 2 lines after 'quit' were not run"));
    EXPECT_EQ(r.Of("state").size(), 1u) << "only the final state";
    EXPECT_EQ(r.events.back()["ev"], "state") << "the trace ends with the final state";
}

TEST_F(ReplayToolTest, APrefWrittenBeforeStartIsReadByTheGame) {
    const RunResult r = Replay("pref int currentLevel 3\nstart\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const json state = r.Last("state");
    EXPECT_EQ(state["level"], 3);
    EXPECT_NE(state["hud"]["title"].get<std::string>().find('3'), std::string::npos) << state["hud"].dump();
    bool traced = false;
    // The setting must also show up as an event of its own, with the value as a number and not as
    // text.
    for (const json& p : r.Of("pref")) traced = traced || (p["key"] == "currentLevel" && p["value"] == 3);
    EXPECT_TRUE(traced);

    // Each run starts from fresh preferences: the next run is a first launch again.
    EXPECT_EQ(Replay("start\nstate\n").Last("state")["level"], 1);
}

TEST_F(ReplayToolTest, APrefsFolderKeepsProgressBetweenRuns) {
    const std::string prefsLine = "prefs-dir " + (dir / "prefs").string() + "\n";
    // This run has to succeed first, since the next one depends on the preferences it leaves in
    // the folder.
    ASSERT_EQ(Replay(prefsLine + "pref int currentLevel 2\npref int IsSoundEnabled 0\nstart\n").exitCode, 0);
    EXPECT_TRUE(fs::exists(dir / "prefs"));
    // This script sets no preferences itself, so level 2 and the muted sound can come only from
    // the folder.
    const RunResult second = Replay(prefsLine + "start\nstate\n");
    EXPECT_EQ(second.Last("state")["level"], 2);
    // The stored sound choice pauses the output at launch.
    EXPECT_EQ(second.Last("audio")["paused"], true);
}

TEST_F(ReplayToolTest, AdEventsInjectedInManualModeAppearAndReachTheGame) {
    // The script has no "ads" line, so it also shows that manual mode is the default. The wait of
    // 2.5 goes past the 2 s start of the ad network, so the injected events arrive after it is set
    // up.
    const RunResult r = Replay("start\nwait 2.5\nad video-available true\nad interstitial-load-failed 509 No fill\nwait 0.1\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    // The framework starts the ad network after 2 s of game time: the SDK calls are traced.
    bool init = false;
    for (const json& a : r.Of("ad")) init = init || a.value("call", "") == "init";
    EXPECT_TRUE(init);
    bool available = false, failed = false;
    for (const json& a : r.Of("ad")) {
        // Assigns rather than accumulates, so the last availability event in the trace decides the
        // result.
        if (a.value("event", "") == "onRewardedVideoAvailabilityChangedEvent") available = a["available"] == true;
        if (a.value("event", "") == "onInterstitialAdLoadFailedEvent")
            failed = a["code"] == 509 && a["description"] == "No fill";
    }
    EXPECT_TRUE(available);
    EXPECT_TRUE(failed);
    // The adapter heard them: its debug lines are in the trace.
    int adapterLines = 0;
    // find gives a yes or no that adds 1 or 0, so this counts the matching log lines.
    for (const json& l : r.Of("log")) adapterLines += l["text"].get<std::string>().find("VELADEBUG") != std::string::npos;
    EXPECT_GT(adapterLines, 0);

    const RunResult automatic = Replay("ads auto\nstart\nad interstitial-ready\n");
    EXPECT_TRUE(automatic.HasError("line 3: ad: ad events can only be injected with 'ads manual'"));
}

TEST_F(ReplayToolTest, AScreenshotIsWrittenAtTheOutputSize) {
    const fs::path shot = dir / "shot.png";
    const RunResult r = Replay("size 270 480\nstart\nwait 0.5\nscreenshot " + shot.string() + "\nscreenshot " +
                               (dir / "no/such/folder/x.png").string() + "\n");
    ASSERT_EQ(r.exitCode, 0) << r.errors;
    const std::string png = ReadFile(shot);
    // The last byte read below is at index 23, so the file must be longer than that before its
    // header is decoded.
    ASSERT_GT(png.size(), 24u);
    // The PNG signature starts with a byte that is not text, and the three letters follow at index
    // 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads four bytes, highest first. 270 is stored as 0, 0, 1, 14, which gives 256 + 14. The
    // cast to uint8_t comes first because a plain char above 127 may be negative and would fill
    // the upper bits with ones.
    const auto be32 = [&](size_t at) {
        return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
               (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
    };
    // Width and height follow the 8-byte signature and the 8 bytes of chunk length and type, so
    // they start at 16 and 20.
    EXPECT_EQ(be32(16), 270u);
    EXPECT_EQ(be32(20), 480u);
    EXPECT_TRUE(r.HasError("line 5: screenshot")) << "an unwritable path is reported";
}

TEST_F(ReplayToolTest, TheSameScriptGivesTheSameTrace) {
    const json item = FirstItem();
    ASSERT_FALSE(item.is_null());
    const std::string script = "seed 42\nstart\n" + std::string(kPastPreloader) + StrokeThrough(item) + "wait 3\nstate\n";
    const RunResult a = Replay(script), b = Replay(script);
    ASSERT_EQ(a.exitCode, 0);
    ASSERT_EQ(b.exitCode, 0);
    // Fatal on a difference in length, as the loop below uses one index for both traces.
    ASSERT_EQ(a.events.size(), b.events.size());
    for (size_t i = 0; i < a.events.size(); ++i) {
        json x = a.events[i], y = b.events[i];
        // Removed from both copies before they are compared, since rt may differ from run to run
        // while t and the remaining fields must match.
        x.erase("rt");
        y.erase("rt");
        EXPECT_EQ(x, y) << "event " << i;
    }
    // Makes sure the stroke really cut something, so the equality above covers the cut and the 3
    // seconds after it and not just an idle level.
    EXPECT_FALSE(a.Of("cut").empty());
}

TEST_F(ReplayToolTest, WithoutTraceFileTheTraceGoesToStdout) {
    // The script has no state line, so the event read below is the final state that closes the
    // trace.
    const RunResult r = Replay("start\n", true);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.Last("state")["level"], 1);
}

} // namespace
