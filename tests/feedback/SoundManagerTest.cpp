/*
 * Plays sounds through the manager in a headless scene and checks what the recording audio output
 * was asked to start. Each scene load builds one object with `players` audio sources and hands the
 * manager the current `table`, so a test changes those two before it calls Load(). A reload in the
 * same world keeps the first manager. Only Restart(), which makes a new world over the same stored
 * values, lets a changed pool or table take effect, and it also stands for a new launch when the
 * saved choice is tested.
 */
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "FeedbackTestSupport.h"
#include "audio/AudioSource.h"
#include "audio/TestClips.h"
#include "feedback/VelaSoundManager.h"

using namespace core;

namespace {

class SoundManagerTest : public FeedbackTest {
protected:
    // Read when the scene is built, not when it is registered; a change after Load() does nothing
    // to the manager already living.
    int players = 2;
    std::vector<VelaSound> table;
    // Counts runs of the scene builder, so the reload test can show that a second copy really was
    // built each time.
    int loads = 0;

    // The second argument is the length in seconds. At 10 ms frames splat keeps its player busy
    // for 50 frames, cut for 10 and swing for 20.
    std::shared_ptr<const AudioClip> splat = Tone("splat", 0.5);
    std::shared_ptr<const AudioClip> cut = Tone("cut", 0.1);
    std::shared_ptr<const AudioClip> swing = Tone("swing", 0.2);

    // The base SetUp only registers the scene and loads nothing, so filling the table afterwards
    // is still in time. The three rows have different volumes and pitches, so a mixed-up row
    // shows.
    void SetUp() override {
        FeedbackTest::SetUp();
        table = {
            {{splat}, SoundType::SPLAT, 0.8f, 1.0f},
            {{cut}, SoundType::KNIFE_CUT, 1.0f, 1.5f},
            {{swing}, SoundType::KNIFE_SWING, 0.4f, 0.7f},
        };
    }
    void RegisterScene(World& w) override {
        // The builder captures the fixture and reads its fields on every load, which is how later
        // changes to them reach the scene.
        w.RegisterScene(0, [this](World& w) {
            ++loads;
            GameObject* o = w.CreateObject("SoundManager");
            // The players go on the same object as the manager, because that is where it gathers
            // its pool from.
            for (int i = 0; i < players; ++i) o->AddComponent<AudioSource>();
            o->AddComponent<VelaSoundManager>()->sounds = table;
        });
    }

    // Needs a loaded scene: before the first Load() of a world there is no manager to dereference.
    VelaSoundManager& Manager() { return *VelaSoundManager::Instance; }
    // Holds the plays since the last ClearCalls(), in the order they were made.
    std::vector<AudioCall> Plays() const { return audio.Recorder()->CallsOf(AudioCall::Kind::Play); }
    std::vector<std::string> PlayedClips() const {
        std::vector<std::string> out;
        for (auto& c : Plays()) out.push_back(c.clip);
        return out;
    }
};

// --- the table and the pool ------------------------------------------------------------------

struct RequestCase {
    const char* name;
    int players;
    std::vector<SoundType> requests; // all in the same step
    std::vector<std::string> heard;  // clips started, in order
};

// No frame runs between the requests, so a player taken by one is still busy for the next. With
// two players splat takes player 0 and cut moves on to player 1; with one player cut finds nobody
// idle and is lost.
TEST_F(SoundManagerTest, RequestsInOneStepTakeTheFirstIdlePlayersOrAreDropped) {
    const RequestCase cases[] = {
        {"cut stroke, two players: both sound", 2, {SoundType::SPLAT, SoundType::KNIFE_CUT}, {"splat", "cut"}},
        {"cut stroke, one player: only the splat", 1, {SoundType::SPLAT, SoundType::KNIFE_CUT}, {"splat"}},
        {"kind without a row: silence", 2, {SoundType::WIN}, {}},
        {"missing row does not use up a player", 1, {SoundType::STAR1, SoundType::KNIFE_SWING}, {"swing"}},
        {"three requests, three players", 3, {SoundType::SPLAT, SoundType::KNIFE_CUT, SoundType::KNIFE_SWING},
         {"splat", "cut", "swing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        players = c.players;
        // A reload alone would keep the previous case's manager and its pool size; a new world is
        // needed for `players` to count.
        Restart();
        Load();
        // The recorder belongs to the services, which outlive the world, so plays of the previous
        // case are dropped here.
        audio.Recorder()->ClearCalls();
        for (SoundType t : c.requests) Manager().Play(t);
        ASSERT_EQ(PlayedClips(), c.heard);
        auto plays = Plays();
        // Index i can serve for both lists because every play took the next player along; the
        // assertion above has already fixed the number of plays.
        for (size_t i = 0; i < plays.size(); ++i)
            EXPECT_EQ(plays[i].channel, Manager().audioSources[i]->Channel()) << "each sound on its own player, in list order";
    }
}

TEST_F(SoundManagerTest, VolumeAndPitchComeFromTheRowUnchangedAndStayOnThePlayer) {
    Load();
    Manager().Play(SoundType::KNIFE_CUT);
    Manager().Play(SoundType::KNIFE_SWING);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[1].pitch, 0.7f);
    // The cut still occupies player 0, so the swing's values must be found on player 1.
    EXPECT_FLOAT_EQ(Manager().audioSources[1]->volume, 0.4f);
    EXPECT_FLOAT_EQ(Manager().audioSources[1]->pitch, 0.7f);
}

TEST_F(SoundManagerTest, BusyPoolDropsTheRequestWithoutCuttingAnythingOffAndRecovers) {
    players = 2;
    Load();
    Manager().Play(SoundType::SPLAT);      // 0.5 s
    Manager().Play(SoundType::SPLAT);      // 0.5 s
    Manager().Play(SoundType::KNIFE_SWING); // dropped
    EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"splat", "splat"}));
    EXPECT_TRUE(audio.Recorder()->CallsOf(AudioCall::Kind::Stop).empty());
    // 30 frames of 10 ms: each splat has 0.2 s left, so both players are still busy. The next 0.3
    // s brings the total to 0.6 s, past their 0.5 s.
    Advance(0.3);
    Manager().Play(SoundType::KNIFE_SWING); // still busy: dropped, not queued
    Advance(0.3);                           // both splats are over
    EXPECT_EQ(Plays().size(), 2u) << "a dropped request is never played later";
    Manager().Play(SoundType::KNIFE_SWING);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[2].clip, "swing");
    // With both players idle again the search starts from the front, so the swing lands on player
    // 0.
    EXPECT_EQ(plays[2].channel, Manager().audioSources[0]->Channel());
}

TEST_F(SoundManagerTest, ClipIsDrawnUniformlyFromTheFirstRowOfTheKindOnly) {
    auto a = Tone("a", 0.01), b = Tone("b", 0.01), c = Tone("c", 0.01), other = Tone("other", 0.01);
    table = {
        {{a, b, c}, SoundType::SHRED, 1, 1},
        {{other}, SoundType::SHRED, 1, 1}, // a second row for the same kind is never used
        {{a}, SoundType::STAR2, 1, 1},
    };
    players = 1;
    Load();
    std::map<std::string, int> seen;
    // Three clips over 600 draws should come to 200 each, and the check allows 60 either way. The
    // fixture seeds the random numbers with a fixed value, so the counts do not vary from run to
    // run.
    const int rounds = 600;
    for (int i = 0; i < rounds; ++i) {
        Manager().Play(SoundType::SHRED);
        // Two frames outlast the 0.01 s clip; without them the only player would be busy and the
        // next request dropped.
        Advance(0.02);
    }
    for (auto& name : PlayedClips()) ++seen[name];
    EXPECT_EQ(seen.count("other"), 0u);
    ASSERT_EQ(seen.size(), 3u);
    for (auto& [name, n] : seen) EXPECT_NEAR(n, rounds / 3, rounds / 10) << name;

    audio.Recorder()->ClearCalls();
    for (int i = 0; i < 20; ++i) {
        Manager().Play(SoundType::STAR2);
        Advance(0.02);
    }
    EXPECT_EQ(PlayedClips(), std::vector<std::string>(20, "a")) << "a single clip is always that clip";
}

TEST_F(SoundManagerTest, IntegerFormPlaysTheKindWithThatNumberAndIgnoresOthers) {
    // Three players leave room for all four requests, so the silence of the last three comes from
    // their numbers and not from a busy pool.
    players = 3;
    Load();
    Manager().Play(3); // SPLAT
    Manager().Play(0); // no kind 0
    Manager().Play(99);
    Manager().Play(-8);
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"splat"});
}

TEST_F(SoundManagerTest, RowWithoutClipsIsSilentAndKeepsThePlayerFree) {
    // The first WIN row has no clips and the second has one. Hearing only the cut shows that the
    // search stops at the empty row, and that the single player was still free afterwards.
    table = {{{}, SoundType::WIN, 1, 1}, {{swing}, SoundType::WIN, 1, 1}, {{cut}, SoundType::STAR3, 1, 1}};
    players = 1;
    Load();
    Manager().Play(SoundType::WIN);
    Manager().Play(SoundType::STAR3);
    EXPECT_EQ(PlayedClips(), std::vector<std::string>{"cut"});
}

TEST_F(SoundManagerTest, PoolIsGatheredOnceFromThePlayersOnTheManagersObject) {
    players = 3;
    Load();
    auto own = VelaSoundManager::Instance->gameObject()->GetComponents<AudioSource>();
    ASSERT_EQ(Manager().audioSources.size(), 3u);
    for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(Manager().audioSources[i].Get(), own[i]);
    VelaSoundManager::Instance->gameObject()->AddComponent<AudioSource>(); // added later: not pooled
    EXPECT_EQ(Manager().audioSources.size(), 3u);
}

// --- the stored choice -----------------------------------------------------------------------

TEST_F(SoundManagerTest, StoredChoiceReadsOnOnlyForExactlyOneOnEveryCall) {
    Load();
    // The 1 at the end follows values that read as off, so an answer remembered from an earlier
    // call would fail.
    const std::pair<std::optional<int>, bool> cases[] = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}, {1, true},
    };
    for (auto [stored, expected] : cases) {
        if (stored) store.SetInt("IsSoundEnabled", *stored);
        else store.DeleteKey("IsSoundEnabled");
        EXPECT_EQ(Manager().IsSoundEnabled(), expected) << (stored ? std::to_string(*stored) : "absent");
    }
}

TEST_F(SoundManagerTest, SetSoundStoresOneOrZeroAndLeavesTheOutputAndPlayAlone) {
    Load();
    Manager().SetSound(false);
    // -7 is a default that is never stored, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(store.GetInt("IsSoundEnabled", -7), 0);
    EXPECT_FALSE(Manager().IsSoundEnabled());
    EXPECT_FALSE(audio.IsPaused());
    Manager().Play(SoundType::SPLAT); // Play never reads the choice
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_FALSE(Plays()[0].silent);
    Manager().SetSound(true);
    EXPECT_EQ(store.GetInt("IsSoundEnabled", -7), 1);
    EXPECT_TRUE(Manager().IsSoundEnabled());
}

TEST_F(SoundManagerTest, LaunchWithSoundSwitchedOffSilencesTheOutput) {
    const std::pair<std::optional<int>, bool> cases[] = {{std::nullopt, false}, {1, false}, {0, true}, {2, true}};
    for (auto [stored, paused] : cases) {
        SCOPED_TRACE(stored ? std::to_string(*stored) : "absent");
        // The pause belongs to the audio service and survives Restart(); clearing it means a
        // paused output can only come from this launch.
        audio.SetPaused(false);
        if (stored) store.SetInt("IsSoundEnabled", *stored);
        else store.DeleteKey("IsSoundEnabled");
        // The saved choice reaches the output when a new manager starts, and a reload would keep
        // the old one.
        Restart(); // a new run of the app
        Load();
        EXPECT_EQ(audio.IsPaused(), paused);
        audio.Recorder()->ClearCalls();
        VelaSoundManager::Instance->Play(SoundType::SPLAT);
        auto plays = Plays();
        ASSERT_EQ(plays.size(), 1u) << "requests are still served while silenced";
        EXPECT_EQ(plays[0].silent, paused);
    }
    audio.SetPaused(false);
}

// --- one manager for the whole run -----------------------------------------------------------

TEST_F(SoundManagerTest, ReloadKeepsTheFirstManagerItsPoolAndItsTable) {
    Load();
    VelaSoundManager* first = VelaSoundManager::Instance.Get();
    // Noted before any reload, to prove at the end that the same players are still in use.
    const std::vector<int> channels{first->audioSources[0]->Channel(), first->audioSources[1]->Channel()};
    // The scene's copy of the table differs from now on; only the first manager's must be heard.
    table = {{{Tone("from reload", 0.1)}, SoundType::SPLAT, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        Load();
        EXPECT_EQ(VelaSoundManager::Instance.Get(), first);
        EXPECT_EQ(CountRoots("SoundManager"), 1u) << "the copy removed itself in its first frame";
        EXPECT_EQ(audio.OpenChannelCount(), 2) << "the copy's players are gone with it";
    }
    // One first load and three reloads: the builder did run each time, so there was a copy to
    // remove.
    EXPECT_EQ(loads, 4);
    // The changed table has another clip for SPLAT and no row for KNIFE_CUT, so hearing both
    // "splat" and "cut" is possible only with the first manager's table.
    first->Play(SoundType::SPLAT);
    first->Play(SoundType::KNIFE_CUT);
    auto plays = Plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "splat");
    EXPECT_EQ(plays[1].clip, "cut");
    EXPECT_EQ((std::vector<int>{plays[0].channel, plays[1].channel}), channels);
}

} // namespace
