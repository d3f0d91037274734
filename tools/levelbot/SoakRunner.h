#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Handle.h"
#include "core/Math.h"
#include "ads/AdEvent.h"
#include "levelbot/BotSession.h"
#include "levelbot/BotStroke.h"
#include "levelbot/GrowthMonitor.h"
#include "levelbot/ProgressLedger.h"

class GameManager;

namespace levelbot {

// Plays level after level in one game process, as a restless player would: the levels' stored
// solutions, random strokes, random presses of whatever button is up, ad events (the answers an
// ad network gives to the game's calls, and stray ones), going to the background and back, and
// reloads. After every frame it checks the stored progress (see ProgressLedger) and at the start
// of every level it samples objects and memory (see GrowthMonitor). Crashes and sanitizer
// reports end the process; everything else is a finding in the result.
class SoakRunner {
public:
    struct Settings {
        std::string assetsFolder;
        std::uint64_t seed = 1;
        int levels = 0;        // stop after this many levels (0: no limit)
        double minutes = 0;    // stop after this much wall-clock time (0: no limit); neither: 20 levels
        int maxFramesPerLevel = 60 * 100; // then the soak presses restart (or reloads) itself
        std::function<void(const std::string&)> progress;
    };

    struct Counters {
        int levels = 0, completions = 0, skips = 0, replays = 0, reloads = 0, restarts = 0;
        int strokes = 0, solutionStrokes = 0, clicks = 0, adEvents = 0, pauses = 0, forcedMoves = 0;
        long long frames = 0;
    };

    struct Result {
        Counters counts;
        std::vector<std::string> findings;
        GrowthMonitor monitor;
        double seconds = 0;
        long maxRssStartKb = 0, maxRssEndKb = 0;
        bool Ok() const { return findings.empty(); }
    };

    explicit SoakRunner(Settings settings);
    ~SoakRunner();

    Result Run();
    static std::string Summary(const Result& result);

    // What the checks see of one frame; public for the soak's own tests.
    ProgressLedger& ledger() { return progressLedger; }

private:
    struct Scheduled {
        long long frame;
        core::AdEvent event;
    };

    void AfterFrame();
    void OnLevelStart();
    void Act();
    void PlayStroke();
    void RandomStroke();
    bool ClickRandomButton(bool screensOnly);
    void InjectRandomAd();
    void PauseAndResume();
    void AnswerAdCalls();
    void MoveOn();
    void WrapButtons();
    void Finding(const std::string& text);
    void ClearRecorders();
    void OnAction(const std::string& action);

    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    int Between(int lo, int hiInclusive) { return std::uniform_int_distribution<int>(lo, hiInclusive)(random); }

    struct ClickRecorder;

    Settings settings;
    std::unique_ptr<BotSession> session;
    std::mt19937_64 random;
    ProgressLedger progressLedger;
    Result result;
    std::vector<Scheduled> adQueue;
    size_t adCallsSeen = 0;

    core::ObjectId currentManager;
    bool playingBonus = false;
    bool completionNoted = false;
    std::string levelKey;
    Plan solution;
    size_t solutionNext = 0;
    int policy = 0;           // 0 the solution then random strokes, 1 random strokes only
    long long levelStartFrame = 0;
    long long sampleFrame = -1;
    long long nextAction = 0;
    long long stuckSince = -1; // a screen up with nothing to press since this frame
    std::vector<std::string> findingsSeen;
};

} // namespace levelbot
