/*
 * Plays the game at random through a BotSession until a level count or time limit is reached,
 * gathering findings and resource samples. Run alternates single frames with Act, which makes a
 * move once the frame counter reaches nextAction. The checks hang on the session's afterFrame
 * hook, so they also run in frames that a move itself takes, as in PauseAndResume. There
 * AfterFrame delivers due ad events, notices a new level and compares the stored progress with
 * progressLedger. Wrapped buttons report to the ledger through OnAction. Act also turns the ad
 * calls logged since its last turn into events for later frames.
 */
#include "levelbot/SoakRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ads/ScriptedAdSdk.h"
#include "audio/RecordingAudioBackend.h"
#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "haptics/RecordingHapticsBackend.h"
#include "levelbot/ResourceProbe.h"
#include "levelbot/StrokeCandidates.h"
#include "prefs/PreferenceStore.h"
#include "ui/Screen_LevelComplete.h"
#include "url/RecordingUrlOpener.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"

namespace levelbot {

// Wraps a button's bound operation so the soak learns of every press that ran it, whoever made
// the press. A copied button carries the wrapper along; the wrapper is recognised by its type,
// so nothing is wrapped twice.
struct SoakRunner::ClickRecorder {
    std::function<void()> inner;
    std::string action;
    // Not owned: the runner must outlive any button that can still run this wrapper.
    SoakRunner* owner;
    void operator()() const {
        // Reported before the operation runs, because the operation may change the level and
        // OnAction has to see the one the press was made in.
        owner->OnAction(action);
        // A button may have nothing bound, and calling an empty std::function throws.
        if (inner) inner();
    }
};

namespace {

constexpr int kSampleDelayFrames = 30; // level start to the resource sample
constexpr int kStuckFrames = 600;      // a screen up with nothing to press for this long is a freeze

bool IsLevelCompleteShowing(const core::World& world) { return world.FindObjectOfType<Screen_LevelComplete>() != nullptr; }

// Takes a double so that a negative fitted growth can be shown too; 1572864 bytes become "1.5 MB".
std::string Megabytes(double bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024.0));
    return text;
}

} // namespace

// The seed is read from settings because s has already been moved from, so settings must be
// declared before random in the class. The multiplication is unsigned and simply wraps.
SoakRunner::SoakRunner(Settings s) : settings(std::move(s)), random(settings.seed * 0x2545F4914F6CDD1Dull + 7) {
    // With neither limit set the loop in Run would never end. With both set, the first one reached
    // ends it.
    if (settings.levels <= 0 && settings.minutes <= 0) settings.levels = 20;
}

SoakRunner::~SoakRunner() = default;

// Repeats are recognised by the bare text, since the frame and level put in front later would make
// each one look new. It reads the session's frame counter, so it may only be called while the
// session exists.
void SoakRunner::Finding(const std::string& text) {
    // The same fault found again and again is one finding (with its first frame).
    if (std::find(findingsSeen.begin(), findingsSeen.end(), text) != findingsSeen.end()) return;
    findingsSeen.push_back(text);
    result.findings.push_back("frame " + std::to_string(session->FrameCount()) + ", level " +
                              std::to_string(result.counts.levels) + " (" + levelKey + "): " + text);
    if (settings.progress) settings.progress("soak finding: " + result.findings.back());
}

void SoakRunner::OnAction(const std::string& action) {
    const GameManager* gm = GameManager::Instance.Get();
    // Asks the game for the level rather than using playingBonus, which is brought up to date only
    // after a frame. With no level the action counts as one in a regular level.
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    const bool bonus = level && level->type == LevelType::BONUS;
    progressLedger.NoteAction(action, bonus);
    if (action == "Button_SkipLevelClicked") ++result.counts.skips;
    if (action == "Button_RestartLevelClicked" && !bonus) ++result.counts.replays;
    if (action == "Button_RestartClicked") ++result.counts.restarts;
}

// Runs after every frame because a scene load or a newly made object can bring buttons that are
// not wrapped yet. A press on such a button would move the stored level number without a note in
// the ledger.
void SoakRunner::WrapButtons() {
    session->world().ForEachObject([&](core::GameObject* o) {
        for (core::Button* b : o->GetComponents<core::Button>()) {
            if (b->onClick.target<ClickRecorder>()) continue;
            b->onClick = ClickRecorder{std::move(b->onClick), BotSession::ActionOf(*b), this};
        }
    });
}

void SoakRunner::ClearRecorders() {
    // The headless stand-ins record every call for tests; a soak would otherwise measure their
    // logs growing rather than the game.
    GameRuntime& rt = session->runtime();
    if (core::RecordingAudioBackend* audio = rt.audioRecorder()) audio->ClearCalls();
    rt.haptics().Clear();
    if (core::RecordingUrlOpener* urls = rt.urls()) urls->Clear();
}

void SoakRunner::OnLevelStart() {
    ++result.counts.levels;
    completionNoted = false;
    levelStartFrame = session->FrameCount();
    // The first move waits until after the sample, so samples of different levels are taken before
    // the bot has touched them. A level starting at frame 100 is sampled at 130 and first acted on
    // at 140.
    sampleFrame = levelStartFrame + kSampleDelayFrames;
    nextAction = sampleFrame + 10;
    stuckSince = -1;

    const GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    playingBonus = level && level->type == LevelType::BONUS;
    const std::string title = level ? level->gameObject()->name : "(no level)";
    levelKey = std::string(playingBonus ? "bonus " : "regular ") + title;

    // The level's stored solution, found by the template's name (the level's title).
    solution.clear();
    // Both lists are searched, and the type must match as well as the title. The first match with
    // strokes wins, since a filled solution stops later ones from adding theirs. Without a match
    // it stays empty and PlayStroke draws random strokes.
    solutionNext = 0;
    const LevelLoader::Result& levels = session->runtime().levels();
    for (const auto* list : {&levels.levelData, &levels.bonusLevelData})
        for (const LevelData& d : *list)
            if (solution.empty() && d.title == title && d.type == (playingBonus ? LevelType::BONUS : LevelType::REGULAR))
                for (const StrokeData& s : d.solution) solution.push_back(MakeStroke(s.a, s.b));
    // Between includes both ends, so six levels in ten follow the stored solution (policy 0) and
    // the rest get random strokes.
    policy = Between(0, 9) < 6 ? 0 : 1;
    ClearRecorders();

    // Every tenth level, and after ClearRecorders, so the heap figure leaves out the logs just
    // emptied.
    if (settings.progress && result.counts.levels % 10 == 0) {
        const ResourceSample now = ResourceProbe::Take(session->world(), session->LevelRoot());
        settings.progress("soak: " + std::to_string(result.counts.levels) + " levels, " +
                          std::to_string(result.findings.size()) + " findings, objects " + std::to_string(now.objects) +
                          ", handles " + std::to_string(now.handles) + ", heap " + Megabytes(double(now.heapBytes)) +
                          ", max rss " + std::to_string(now.maxRssKb / 1024) + " MB");
    }
}

// The order matters: buttons are wrapped before the next press, a new level resets the per-level
// state before the completion test reads it, and a completion is noted before the ledger compares.
void SoakRunner::AfterFrame() {
    ++result.counts.frames;
    core::World& world = session->world();
    WrapButtons();

    // Scripted ad events fall due.
    for (size_t i = 0; i < adQueue.size();) {
        if (adQueue[i].frame <= session->FrameCount()) {
            if (core::ScriptedAdSdk* sdk = session->runtime().scriptedAds()) sdk->Inject(adQueue[i].event);
            // Erasing moves the next event to index i, so i stays put. Events due on the same
            // frame go out in the order they were queued.
            adQueue.erase(adQueue.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }

    // A new controller is a new level (every level change reloads the scene).
    const GameManager* gm = GameManager::Instance.Get();
    const core::ObjectId id = gm ? gm->Id() : core::ObjectId{};
    // While there is no controller the last id is kept, so a gap between scenes does not count as
    // a level.
    if (gm && !(id == currentManager)) {
        currentManager = id;
        OnLevelStart();
    }

    // The screen stays up for many frames, and completionNoted makes it count once. Bonus levels
    // are left out because their completion does not move the stored level number.
    if (!completionNoted && !playingBonus && IsLevelCompleteShowing(world)) {
        completionNoted = true;
        ++result.counts.completions;
        progressLedger.NoteCompletion();
    }

    const prefs::PreferenceStore& store = session->runtime().preferences();
    // The default of 1 for a missing value agrees with the Reset(1) in Run, so a fresh store
    // passes.
    if (auto problem = progressLedger.Check(store.GetInt("currentLevel", 1))) Finding(*problem);
    if (auto problem = ProgressLedger::CheckBonusValues(
            store.GetInt("_bonusLevelFlagIndex", -1), store.GetInt("currentBonusLevel", 1),
            store.GetFloat("currentBonusLevelPercentageCompleted", 0.0f),
            static_cast<int>(session->runtime().levels().bonusLevels.size())))
        Finding(*problem);

    // The counter has to equal sampleFrame, which gives one sample per level. A level replaced
    // within its first 30 frames moves sampleFrame on and leaves none.
    if (session->FrameCount() == sampleFrame) result.monitor.Add(levelKey, ResourceProbe::Take(world, session->LevelRoot()));
}

void SoakRunner::AnswerAdCalls() {
    core::ScriptedAdSdk* sdk = session->runtime().scriptedAds();
    if (!sdk) return;
    const long long now = session->FrameCount();
    using K = core::AdEventKind;
    // Delays count from this turn of Act, not from the frame in which the game made the call.
    // AfterFrame delivers the events.
    auto at = [&](int delay, core::AdEvent e) { adQueue.push_back({now + delay, std::move(e)}); };
    const auto& calls = sdk->Calls();
    for (size_t i = adCallsSeen; i < calls.size(); ++i) {
        const std::string& name = calls[i].name;
        // Drawn for every call, even where it is not used, so moving it into the branches would
        // change the random sequence a seed gives.
        const int roll = Between(0, 99);
        if (name == "init") {
            at(60, core::AdEvent::Availability(true));
        } else if (name == "loadInterstitial") {
            if (roll < 75) at(30, core::AdEvent::Of(K::InterstitialAdReady));
            else at(30, core::AdEvent::Failure(K::InterstitialAdLoadFailed, {509, "No fill"}));
        } else if (name == "showInterstitial") {
            if (roll < 90) {
                at(5, core::AdEvent::Of(K::InterstitialAdOpened));
                at(6, core::AdEvent::Of(K::InterstitialAdShowSucceeded));
                // The shortest delay, 30, still puts the closing after the opening at 5 and the
                // success at 6.
                at(Between(30, 180), core::AdEvent::Of(K::InterstitialAdClosed));
            } else {
                at(5, core::AdEvent::Failure(K::InterstitialAdShowFailed, {520, "Show failed"}));
            }
        } else if (name == "showRewardedVideo") {
            // Rolls 0 to 79 watch to the end and get the reward just before the closing, 80 to 89
            // close early, and 90 to 99 fail to show.
            if (roll < 80) {
                at(5, core::AdEvent::Of(K::RewardedVideoAdOpened));
                at(6, core::AdEvent::Of(K::RewardedVideoAdStarted));
                at(120, core::AdEvent::Of(K::RewardedVideoAdEnded));
                at(121, core::AdEvent::Rewarded());
                at(122, core::AdEvent::Of(K::RewardedVideoAdClosed));
            } else if (roll < 90) {
                at(5, core::AdEvent::Of(K::RewardedVideoAdOpened));
                at(60, core::AdEvent::Of(K::RewardedVideoAdClosed)); // closed early: no reward
            } else {
                at(5, core::AdEvent::Failure(K::RewardedVideoAdShowFailed, {1022, "No ads to show"}));
            }
            // Comes after all three outcomes, the latest of which ends at 122, and says in eight
            // cases of ten that another video is ready.
            at(240, core::AdEvent::Availability(Between(0, 9) < 8));
        }
    }
    // The record is the stand-in's log for tests; keep it from growing over a long run.
    sdk->ClearCalls();
    // The index has to go back with the emptied log, or the next calls would be passed over
    // unanswered.
    adCallsSeen = 0;
}

// Sends an event that no call asked for, at once and not through adQueue, to try the game with
// callbacks at odd moments.
void SoakRunner::InjectRandomAd() {
    core::ScriptedAdSdk* sdk = session->runtime().scriptedAds();
    if (!sdk) return;
    // The cast relies on the kinds being numbered from 0 without gaps. Kinds that carry a value or
    // an error are filled in below.
    const auto kind = static_cast<core::AdEventKind>(Between(0, core::kAdEventKindCount - 1));
    core::AdEvent e = core::AdEvent::Of(kind);
    if (kind == core::AdEventKind::RewardedVideoAvailabilityChanged) e = core::AdEvent::Availability(Between(0, 1) == 1);
    if (kind == core::AdEventKind::RewardedVideoAdRewarded) e = core::AdEvent::Rewarded();
    if (kind == core::AdEventKind::InterstitialAdLoadFailed || kind == core::AdEventKind::InterstitialAdShowFailed ||
        kind == core::AdEventKind::RewardedVideoAdShowFailed)
        e.error = {Between(500, 1100), "soak"};
    sdk->Inject(e);
    ++result.counts.adEvents;
}

void SoakRunner::PauseAndResume() {
    ++result.counts.pauses;
    session->world().SetApplicationPaused(true);
    // AfterFrame keeps running in these frames, so the stored progress is checked while the game
    // is paused too.
    session->Frames(Between(1, 20));
    session->world().SetApplicationPaused(false);
}

// Returns false when nothing can be pressed, which Act uses to detect a freeze and MoveOn to fall
// back on a reload.
bool SoakRunner::ClickRandomButton(bool screensOnly) {
    std::vector<core::Button*> clickable;
    for (core::Button* b : session->ActiveButtons()) {
        if (!b->IsInteractable()) continue;
        core::GameObject* o = b->gameObject();
        core::Canvas* canvas = core::Canvas::Of(o);
        core::UiRect rect;
        // The button must be what the canvas finds at its own centre. One covered by another is
        // dropped, because a tap there would reach the other.
        if (!canvas || !canvas->RectOf(o, rect) || canvas->ButtonAt(rect.Centre()) != b) continue;
        clickable.push_back(b);
    }
    if (clickable.empty()) return false;
    core::Button* pick = clickable[static_cast<size_t>(Between(0, static_cast<int>(clickable.size()) - 1))];
    // The flag does not narrow the candidates; it only leans the choice, seven times in ten,
    // towards the next level's button.
    if (screensOnly) {
        // Mostly on to the next level, so the soak travels through the game.
        for (core::Button* b : clickable)
            if (BotSession::ActionOf(*b) == "Button_PlayNextLevelClicked" && Between(0, 9) < 7) pick = b;
    }
    ++result.counts.clicks;
    session->Tap(*pick);
    return true;
}

void SoakRunner::RandomStroke() {
    ++result.counts.strokes;
    const std::vector<LiveItem> items = session->LiveItems();
    // Six strokes in ten aim at one item picked at random. If its outline yields no candidates,
    // the free stroke below is used instead.
    if (!items.empty() && Between(0, 9) < 6) {
        std::vector<geom::Polygon> outlines;
        outlines.push_back(items[static_cast<size_t>(Between(0, static_cast<int>(items.size()) - 1))].outline);
        const std::vector<BotStroke> candidates = StrokeCandidates::Generate(outlines);
        if (!candidates.empty()) {
            const BotStroke& s = candidates[static_cast<size_t>(Between(0, static_cast<int>(candidates.size()) - 1))];
            session->WorldStroke(s.a, s.b, Uniform(0.02f, 0.4f));
            return;
        }
    }
    // Braced initialisers are evaluated from left to right, so x is drawn before y and a seed
    // gives the same stroke again.
    const core::Vec2 a{Uniform(-2.8f, 2.8f), Uniform(-2.6f, 4.8f)};
    const core::Vec2 b{Uniform(-2.8f, 2.8f), Uniform(-2.6f, 4.8f)};
    session->WorldStroke(a, b, Uniform(0.0f, 0.3f));
}

void SoakRunner::PlayStroke() {
    if (policy == 0 && solutionNext < solution.size()) {
        // Solutions want the pieces of the previous stroke to have settled.
        if (session->FrameCount() - levelStartFrame < 90) return;
        const BotStroke& s = solution[solutionNext++];
        ++result.counts.strokes;
        ++result.counts.solutionStrokes;
        session->WorldStroke(s.a, s.b);
        // Replaces the shorter wait set by Act and counts from the frame reached after the stroke.
        // Once the solution is used up, later turns fall through to random strokes.
        nextAction = session->FrameCount() + 150;
        return;
    }
    RandomStroke();
}

void SoakRunner::MoveOn() {
    // The level has gone on for long enough: restart it as a player would, or reload.
    ++result.counts.forcedMoves;
    if (session->Click("Button_RestartClicked")) return;
    if (ClickRandomButton(true)) return;
    ++result.counts.reloads;
    session->world().LoadScene(0);
    session->Frames(1);
}

void SoakRunner::Act() {
    AnswerAdCalls();
    const GameState st = session->State();
    const long long now = session->FrameCount();
    // Set before the move, so that OnLevelStart or PlayStroke can replace it with a later frame.
    nextAction = now + Between(10, 60);

    if (now - levelStartFrame > settings.maxFramesPerLevel) {
        MoveOn();
        return;
    }
    // A time scale of zero counts as a screen even when the game names GamePlay, since play stands
    // still.
    const bool screenUp = st.screen != VelaScreenName::GamePlay || st.timeScale == 0;
    if (screenUp) {
        const int roll = Between(0, 99);
        // Only a successful press clears stuckSince here; pauses and ad events let the wait run
        // on. If the first failed try was at frame 1000, a failed try at 1600 is still silent and
        // one at 1601 is a finding.
        if (roll < 8) PauseAndResume();
        else if (roll < 16) InjectRandomAd();
        else if (ClickRandomButton(true)) stuckSince = -1;
        else if (stuckSince < 0) stuckSince = now;
        else if (now - stuckSince > kStuckFrames)
            Finding("screen " + std::to_string(static_cast<int>(st.screen)) + " is up (time scale " +
                    std::to_string(st.timeScale) + ") with no button to press for " + std::to_string(now - stuckSince) +
                    " frames");
        return;
    }
    stuckSince = -1;
    const int roll = Between(0, 99);
    // Out of 100 rolls, 60 draw, 4 press a button, 12 send an ad event, 7 pause, 2 reload the
    // scene and 15 do nothing.
    if (roll < 60) PlayStroke();
    else if (roll < 64) ClickRandomButton(false);
    else if (roll < 76) InjectRandomAd();
    else if (roll < 83) PauseAndResume();
    else if (roll < 85) {
        ++result.counts.reloads;
        session->world().LoadScene(0);
    }
    // else: the player watches
}

SoakRunner::Result SoakRunner::Run() {
    const auto started = std::chrono::steady_clock::now();
    // Without a time limit this is the start time itself, and the test of minutes in the loop
    // keeps it from ending the run at once.
    const auto deadline = started + std::chrono::milliseconds(static_cast<long long>(settings.minutes * 60000));
    result = Result{};
    // Read before the session is made, so the later peak can be set against the process without
    // the game.
    result.maxRssStartKb = ResourceProbe::MaxRssKb();

    BotSession::Options options;
    options.assetsFolder = settings.assetsFolder;
    options.seed = settings.seed;
    session = std::make_unique<BotSession>(options);
    // Set before Start, so that the first level's frames are seen as well.
    session->afterFrame = [this] { AfterFrame(); };
    for (const std::string& e : session->runtime().levelErrors()) Finding("level file: " + e);

    // A first launch: nothing stored, the first level.
    progressLedger.Reset(1);
    session->runtime().Start();
    session->Frames(1);

    for (;;) {
        // The start of one level more ends the run, so the last wanted level is played out. With
        // 20 levels the count reaches 21 and is put back to 20 below.
        if (settings.levels > 0 && result.counts.levels > settings.levels) break;
        if (settings.minutes > 0 && std::chrono::steady_clock::now() >= deadline) break;
        // Act may return without running a frame, but it has moved nextAction on by at least 10,
        // so the loop goes on to run frames and cannot stall.
        if (session->FrameCount() >= nextAction) Act();
        else session->Frames(1);
    }
    if (settings.levels > 0 && result.counts.levels > settings.levels) result.counts.levels = settings.levels;

    // Has to come before the session is released, because Finding reads its frame counter.
    for (const std::string& f : result.monitor.Findings()) Finding(f);
    // Taken off first, so that no frame check can run into a session being torn down.
    session->afterFrame = nullptr;
    session.reset();
    result.maxRssEndKb = ResourceProbe::MaxRssKb();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

std::string SoakRunner::Summary(const Result& r) {
    const Counters& c = r.counts;
    char text[512];
    std::string out;
    std::snprintf(text, sizeof text,
                  "soak: %d levels in %.1f s (%lld frames): %d completions, %d skips, %d replays, %d restarts, %d reloads, "
                  "%d strokes (%d from solutions), %d button presses, %d stray ad events, %d background/foreground, %d "
                  "forced moves\n",
                  c.levels, r.seconds, c.frames, c.completions, c.skips, c.replays, c.restarts, c.reloads, c.strokes,
                  c.solutionStrokes, c.clicks, c.adEvents, c.pauses, c.forcedMoves);
    out += text;
    const auto& samples = r.monitor.Samples();
    if (!samples.empty()) {
        // The member pointer lets one helper serve all three fields. It starts from the first
        // sample, so it needs at least one.
        auto range = [&](size_t ResourceSample::*field, size_t& lo, size_t& hi) {
            lo = hi = samples.front().*field;
            for (const ResourceSample& s : samples) lo = std::min(lo, s.*field), hi = std::max(hi, s.*field);
        };
        size_t lo, hi;
        range(&ResourceSample::objects, lo, hi);
        std::snprintf(text, sizeof text,
                      "objects outside the level at level start: first %zu, last %zu, range %zu..%zu, fitted growth %+.1f\n",
                      samples.front().objects, samples.back().objects, lo, hi, r.monitor.Trend(&ResourceSample::objects));
        out += text;
        range(&ResourceSample::handles, lo, hi);
        std::snprintf(text, sizeof text,
                      "live handles outside the level at level start: first %zu, last %zu, range %zu..%zu, fitted growth %+.1f\n",
                      samples.front().handles, samples.back().handles, lo, hi, r.monitor.Trend(&ResourceSample::handles));
        out += text;
        range(&ResourceSample::heapBytes, lo, hi);
        out += "heap in use at level start (" + std::string(ResourceProbe::HeapSource()) + "): first " +
               Megabytes(double(samples.front().heapBytes)) + ", last " + Megabytes(double(samples.back().heapBytes)) +
               ", range " + Megabytes(double(lo)) + ".." + Megabytes(double(hi)) + ", fitted growth " +
               Megabytes(r.monitor.Trend(&ResourceSample::heapBytes)) + "\n";
    }
    // Whole megabytes, rounded down: 2047 KB show as 1 MB.
    std::snprintf(text, sizeof text, "peak resident memory: %ld MB before the game, %ld MB at the end\n",
                  r.maxRssStartKb / 1024, r.maxRssEndKb / 1024);
    out += text;
    if (r.findings.empty()) out += "findings: none\n";
    else {
        out += "findings: " + std::to_string(r.findings.size()) + "\n";
        for (const std::string& f : r.findings) out += "  " + f + "\n";
    }
    return out;
}

} // namespace levelbot
