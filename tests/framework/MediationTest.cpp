// The mediation with several networks of different classes: start, priority, fallback, queues,
// rate control, the action slots and the interstitial buttons.
#include <memory>

#include "FakeNetwork.h"
#include "FrameworkScene.h"

using namespace fwtest;

namespace {

// Drives VelaUtilities with recording networks and checks which calls reach them and in which
// order. BuildScene puts the networks on one framework object and fills the two priority lists;
// Started then runs the start-up and empties the journal, so a test sees just what follows. The
// tests play both sides: they report loads, failures and closes as a network would, and ask for
// ads as the game would. The journal is shared by the networks, so leftovers of one step must be
// cleared or taken before the next comparison.
class MediationTest : public FrameworkScene {
protected:
    void SetUp() override {
        FrameworkScene::SetUp();
        Journal().clear();
    }
    void BuildScene(core::World& w) override {
        core::GameObject* fw = w.CreateObject("Mediation");
        auto* u = fw->AddComponent<VelaUtilities>();
        a = fw->AddComponent<NetA>();
        b = fw->AddComponent<NetB>();
        c = fw->AddComponent<NetC>();
        // A second object of the first network's class, listed for videos only. It shows that the
        // start-up tells networks apart by class and not by object.
        a2 = fw->AddComponent<NetA>();
        // On neither list, so it can play a network the mediation does not rank, or a banner
        // network of its own.
        d = fw->AddComponent<NetD>();
        u->interstitialImplementsPrioritized = VelaUtilities::NetworkList{a.Get(), b.Get(), c.Get()};
        u->videoAdImplementsPrioritized = VelaUtilities::NetworkList{a.Get(), a2.Get(), b.Get(), c.Get()};
        w.CreateObject("VELALOG")->AddComponent<core::Text>();
        core::GameObject* buttonObject = w.CreateObject("NextButton");
        button = buttonObject->AddComponent<core::Button>();
        u->interstitialAdButtons = {button};
        // Runs last, so a test's hook finds the lists already filled and can replace, extend or
        // reset them.
        if (extraScene) extraScene(w, fw);
    }
    void Started() {
        LoadAndStart();
        Journal().clear();
    }
    VelaUtilities& M() { return *Utilities(); }
    // Hands over the entries and leaves an empty journal behind, so two checks in a row do not see
    // the same call twice.
    std::vector<std::string> TakeJournal() { return std::exchange(Journal(), {}); }

    core::Ref<NetA> a, a2;
    core::Ref<NetB> b;
    core::Ref<NetC> c;
    core::Ref<NetD> d;
    core::Ref<core::Button> button;
};

using Calls = std::vector<std::string>;

// The networks are initialized once per class, then just the head of each list is asked: A for an
// interstitial and A for a video. B and C get no request until a failure passes one down.
TEST_F(MediationTest, StartInitializesEachClassOnceAndAsksOnlyTheTopNetworks) {
    LoadAndStart();
    EXPECT_EQ(Journal(), (Calls{"A.InitializeAdNetwork", "B.InitializeAdNetwork", "C.InitializeAdNetwork",
                                "A.RequestInterstitial", "A.RequestVideoAd"}));
    EXPECT_EQ(a->initialized, 1);
    EXPECT_EQ(a2->initialized, 0) << "a second entry of a class counts as the same network";
    EXPECT_EQ(d->initialized, 0);
    // The pieces are appended without separators, so the text reads as one unbroken string. The
    // initializing part appears three times, for A, B and C; a2 adds none.
    EXPECT_EQ(VelaLog(), "ADNETWORK INITIALIZED FROM TIME EXPIRATION"
                         "Implements Initialized"
                         "Banner Network is null"
                         "Count To = 3"
                         "-Initializing Now-Pass1--Initializing Now-Pass1--Initializing Now-Pass1-"
                         "-Pass2-");
}

TEST_F(MediationTest, ABannerNetworkOfItsOwnIsStartedFirstAndAskedForTheBanner) {
    extraScene = [this](core::World&, core::GameObject*) { Utilities(); };
    Load();
    // Has to be set after the load and before the 2 s mark, when the networks are started. D is on
    // no list, so both its initialization and its banner request come from this field.
    M().BANNERNETWORK = d.Get();
    AdvanceTo(2.0);
    EXPECT_EQ(Journal(), (Calls{"D.InitializeAdNetwork", "A.InitializeAdNetwork", "B.InitializeAdNetwork",
                                "C.InitializeAdNetwork", "D.RequestBanner", "A.RequestInterstitial", "A.RequestVideoAd"}));
    Journal().clear();
    M().DestroyBannerAd();
    EXPECT_EQ(Journal(), (Calls{"D.DestroyBanner"}));
}

// The lists are optional values, and reset() leaves them with no value at all, unlike the empty
// lists of the last test. A video request must still answer the game through the not-available
// action, while the interstitial request ends without running its close action.
TEST_F(MediationTest, BeforeTheStartNothingIsRequestedAndNoVideoIsAvailable) {
    extraScene = [](core::World&, core::GameObject* fw) {
        auto* u = fw->GetComponent<VelaUtilities>();
        u->interstitialImplementsPrioritized.reset(); // as before any start
        u->videoAdImplementsPrioritized.reset();
    };
    Load();
    int notAvailable = 0, reward = 0, closed = 0;
    EXPECT_FALSE(M().IsVideoAdAvailable());
    M().ShowVideoAd([&] { ++reward; }, [&] { ++notAvailable; });
    M().ShowInterstitialAd(false, [&] { ++closed; });
    EXPECT_EQ(notAvailable, 1);
    EXPECT_EQ(reward, 0);
    EXPECT_EQ(closed, 0);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(Journal().empty()) << Journal().front();
}

TEST_F(MediationTest, AFailedLoadAsksTheNextIdleNetworkBelowTheOneThatFailed) {
    Started();
    struct Case {
        const char* name;
        bool busyA, busyB, busyC;
        char reporter;
        Calls expected;
    };
    const Case cases[] = {
        {"top fails: the next one is asked", false, false, false, 'A', {"B.Request"}},
        {"the next one is busy: the one after it", false, true, false, 'A', {"C.Request"}},
        {"no wrap-around to the top", false, false, false, 'B', {"C.Request"}},
        {"the last one fails: nobody is asked", false, false, false, 'C', {}},
        {"everyone below is busy: nobody is asked", false, true, true, 'A', {}},
        {"an unlisted network scans from the top", false, false, false, 'D', {"A.Request"}},
        {"an unlisted network while every network is busy", true, true, true, 'D', {}},
    };
    // One table serves both kinds of ad because both lists follow the same rule. The expected
    // entries hold only the stem: "B.Request" becomes "B.RequestInterstitial" or
    // "B.RequestVideoAd" before the comparison.
    for (bool interstitial : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(interstitial ? "interstitial: " : "video: ") + k.name);
            // The busy flags are set anew for each case, since the same network objects carry
            // their state over from the case before.
            a->SetBusy(k.busyA);
            a2->SetBusy(true); // keeps the video list's second entry out of the way
            b->SetBusy(k.busyB);
            c->SetBusy(k.busyC);
            d->SetBusy(false);
            Journal().clear();
            // Generic because the four references have different types; this is also why the
            // reporter is picked by a switch and not from an array.
            auto fail = [&](auto& net) { interstitial ? net->InterstitialFailed(M()) : net->VideoFailed(M()); };
            switch (k.reporter) {
            case 'A': fail(a); break;
            case 'B': fail(b); break;
            case 'C': fail(c); break;
            default: fail(d); break;
            }
            Calls expected;
            for (const std::string& e : k.expected) expected.push_back(e + (interstitial ? "Interstitial" : "VideoAd"));
            EXPECT_EQ(TakeJournal(), expected);
        }
    }
}

// Only ads of the top network jump the queue. The reports build it up as B, then A B, then A A B,
// and the shows take it from the front.
TEST_F(MediationTest, TheTopNetworksAdsAreShownBeforeEarlierAdsOfLowerNetworks) {
    Started();
    b->InterstitialLoaded(M());  // a lower network's ad arrives first
    a->InterstitialLoaded(M());
    a->InterstitialLoaded(M());  // the top network reports twice: queued twice, at the front
    ASSERT_EQ(M().interstitialQueue.size(), 3u);
    Journal().clear();
    for (int i = 0; i < 3; ++i) {
        M().ShowInterstitialAd(false, nullptr);
        M().InterstitialCompleted(); // one ad at a time: each closes before the next is asked for
    }
    Calls shows;
    // Each show may also bring a new request to the top network, so the requests are filtered out
    // before the order is compared.
    for (const std::string& e : TakeJournal())
        if (e.ends_with("ShowInterstitialAd")) shows.push_back(e);
    EXPECT_EQ(shows, (Calls{"A.ShowInterstitialAd", "A.ShowInterstitialAd", "B.ShowInterstitialAd"}));
    EXPECT_TRUE(M().interstitialQueue.empty());
}

// D has no place in either list, so its ad cannot be ranked and is left out of the queue. The
// report still counts as an occasion to ask the top network for an ad.
TEST_F(MediationTest, ALoadFromAnUnlistedNetworkIsNotQueuedButTheTopIsStillAsked) {
    Started();
    // A must be idle, or the follow-up request that the test looks for would not reach it.
    a->SetBusy(false);
    d->InterstitialLoaded(M());
    EXPECT_TRUE(M().interstitialQueue.empty());
    EXPECT_FALSE(button->interactable) << "no button follows an ad that was not queued";
    EXPECT_EQ(TakeJournal(), (Calls{"A.RequestInterstitial"}));
    d->VideoLoaded(M());
    EXPECT_FALSE(M().IsVideoAdAvailable());
    EXPECT_EQ(TakeJournal(), (Calls{"A.RequestVideoAd"}));
}

// Showing comes before asking, so the next ad starts loading while the current one is being
// watched. The sound is switched by a short wait on the real clock, so both checks of the paused
// state need a Settle first.
TEST_F(MediationTest, TheShowWorkerShowsFirstPausesTheSoundAndAsksTheTopAgain) {
    Started();
    a->InterstitialLoaded(M());
    Journal().clear();
    M().ShowInterstitialAd(false, nullptr);
    EXPECT_EQ(TakeJournal(), (Calls{"A.ShowInterstitialAd", "A.RequestInterstitial"}))
        << "the top network is asked while its ad is on screen";
    EXPECT_FALSE(AudioPaused()) << "the pause waits 0.01 s of real time";
    Settle();
    EXPECT_TRUE(AudioPaused());
    M().InterstitialCompleted();
    Settle();
    EXPECT_FALSE(AudioPaused());
}

// The button is usable just while an ad is queued. Two ads are loaded and two shown: after the
// first show one is left and the button stays on, after the second none is left and it goes off.
TEST_F(MediationTest, InterstitialButtonsFollowTheQueue) {
    Started();
    EXPECT_FALSE(button->interactable) << "made non-interactable by the start-up";
    a->InterstitialLoaded(M());
    EXPECT_TRUE(button->interactable) << "the first accepted interstitial";
    b->InterstitialLoaded(M());
    M().ShowInterstitialAd(false, nullptr);
    EXPECT_TRUE(button->interactable) << "one ad is still queued";
    M().InterstitialCompleted();
    M().ShowInterstitialAd(false, nullptr);
    EXPECT_FALSE(button->interactable) << "the show that empties the queue";
}

// Rate control: after a rate-controlled show at T, the next rate-controlled request waits for
// INTERSTITIALRATE x 10 s of game clock; it neither shows nor requests before then.
struct RateCase {
    // Seconds of game clock between the first rate-controlled show and the second request.
    double elapsed;
    bool shows;
};

// Adds a parameter to the mediation fixture, so each spacing runs in a freshly built scene with
// its own clock mark and queue.
class RateControlTest : public MediationTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateControlTest, RateControlSpacesInterstitialsByTenSecondsOfGameClock) {
    const RateCase k = GetParam();
    Started();
    // The mark starts at 0, so the first rate-controlled show also needs 10 s behind it. The clock
    // runs in frames of 0.25 s and ends one frame past the target, at 12.25, a value a float holds
    // exactly, which allows the plain equality below.
    AdvanceTo(12.0);
    b->InterstitialLoaded(M());
    M().ShowInterstitialAd(true, nullptr);
    ASSERT_EQ(M().timeInterstitialShown, 12.25f) << "the first rate-controlled show, past the spacing";
    M().InterstitialCompleted();

    // A lower network's ad waits in the queue while the top network is idle, so any request the
    // mediation made would show in the journal.
    b->InterstitialLoaded(M());
    a->SetBusy(false);
    Journal().clear();

    Advance(9.75);
    // One last frame of odd length lands on the wanted moment: 0.15 s brings the clock to 22.15,
    // just short of the spacing, and 0.25 s brings it to 22.25, exactly 10 s after the mark. The
    // limit itself therefore counts as enough.
    world.Step(static_cast<float>(k.elapsed - 9.75));
    M().ShowInterstitialAd(true, nullptr);
    if (k.shows) {
        EXPECT_EQ(TakeJournal(), (Calls{"B.ShowInterstitialAd", "A.RequestInterstitial"}));
        EXPECT_FLOAT_EQ(M().timeInterstitialShown, static_cast<float>(core::Time::time()));
    } else {
        EXPECT_TRUE(TakeJournal().empty());
        EXPECT_EQ(M().timeInterstitialShown, 12.25f);
        // A refused request must not use up the ad; it stays queued for a later request.
        EXPECT_EQ(M().interstitialQueue.size(), 1u);
    }
}

// Test names may hold only letters, digits and underscores, so 9.9 is written as 9_9.
INSTANTIATE_TEST_SUITE_P(Spacing, RateControlTest, ::testing::Values(RateCase{9.9, false}, RateCase{10.0, true}),
                         [](const auto& info) { return info.param.shows ? std::string("At10s") : std::string("At9_9s"); });

// Both shows happen at the same game time, so no spacing applies to them. The mark stays at 0,
// which means these shows do not delay a later rate-controlled one either.
TEST_F(MediationTest, WithoutRateControlEveryRequestShowsAndTheClockMarkStays) {
    Started();
    b->InterstitialLoaded(M());
    b->InterstitialLoaded(M());
    M().ShowInterstitialAd(false, nullptr);
    M().InterstitialCompleted();
    M().ShowInterstitialAd(false, nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "B.ShowInterstitialAd"), 2);
    EXPECT_EQ(M().timeInterstitialShown, 0.0f);
}

// Nothing has been shown yet, but the mark of 0 is treated like a show at game start: 2.25 s is
// too early although an ad is queued, and 10.25 s is late enough.
TEST_F(MediationTest, TheFirstRateControlledInterstitialWaitsForTheSpacingFromClockZero) {
    Started(); // game clock 2.25
    b->InterstitialLoaded(M());
    Journal().clear();
    M().ShowInterstitialAd(true, nullptr);
    EXPECT_TRUE(Journal().empty());
    AdvanceTo(10.0); // clock 10.25
    M().ShowInterstitialAd(true, nullptr);
    EXPECT_EQ(Journal().front(), "B.ShowInterstitialAd");
}

// The close action is stored by each call, even one that finds the queue empty, and the newest
// replaces the one before. It is not cleared by the close, so a second close runs it again; the
// video reward below behaves differently and is paid once.
TEST_F(MediationTest, InterstitialActionRunsOnCloseAndOnlyForACallThatShowed) {
    Started();
    int first = 0, second = 0;
    M().ShowInterstitialAd(false, [&] { ++first; }); // empty queue: stored, not run
    EXPECT_EQ(first, 0);
    a->InterstitialLoaded(M());
    M().ShowInterstitialAd(false, [&] { ++second; }); // replaces the stored action
    M().InterstitialCompleted();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    M().InterstitialCompleted(); // the action stays stored
    EXPECT_EQ(second, 2);
}

// Follows the reward slot through its whole life. The first call has no video, so it runs the
// not-available action and asks A, yet leaves its reward stored. The second call overwrites that
// reward, and the close pays the new one and empties the slot.
TEST_F(MediationTest, VideoActionsStoredReplacedRunOnceAndNotAvailablePath) {
    Started();
    int rewardA = 0, missingA = 0, rewardB = 0, missingB = 0;
    a->SetBusy(false);
    Journal().clear();
    M().ShowVideoAd([&] { ++rewardA; }, [&] { ++missingA; });
    EXPECT_EQ(missingA, 1) << "no video: the not-available action runs at once";
    EXPECT_EQ(rewardA, 0);
    EXPECT_EQ(TakeJournal(), (Calls{"A.RequestVideoAd"}));
    EXPECT_TRUE(M().rewardedVideoCompleteAction) << "the completion action is stored";

    a->VideoLoaded(M());
    ASSERT_TRUE(M().IsVideoAdAvailable());
    M().ShowVideoAd([&] { ++rewardB; }, [&] { ++missingB; });
    EXPECT_EQ(TakeJournal(), (Calls{"A.ShowVideoAd", "A.RequestVideoAd"}));
    EXPECT_FALSE(M().IsVideoAdAvailable());
    EXPECT_EQ(rewardB, 0) << "the reward waits for the close";

    M().VideoAdCompleted(a.Get());
    EXPECT_EQ(rewardB, 1);
    EXPECT_EQ(rewardA, 0) << "the replaced action never runs";
    EXPECT_FALSE(M().rewardedVideoCompleteAction) << "the slot is empty after the reward";
    M().VideoAdCompleted(a.Get());
    EXPECT_EQ(rewardB, 1) << "a second close pays nothing";
    EXPECT_EQ(missingB, 0);
}

TEST_F(MediationTest, ARewardThatAsksForTheNextVideoKeepsItsNewAction) {
    Started();
    int second = 0;
    a->VideoLoaded(M());
    // The single video is used up by the outer call, so the inner one finds none and merely stores
    // its action. A slot cleared after the reward had run, and not before, would lose that action.
    M().ShowVideoAd([&] { M().ShowVideoAd([&] { ++second; }, nullptr); }, nullptr);
    M().VideoAdCompleted(a.Get());
    EXPECT_TRUE(M().rewardedVideoCompleteAction) << "the action stored inside the reward stays";
    a->VideoLoaded(M());
    // The stored action is passed back in as the new one, so the slot is replaced by its own
    // content and must survive that.
    M().ShowVideoAd(M().rewardedVideoCompleteAction, nullptr);
    M().VideoAdCompleted(a.Get());
    EXPECT_EQ(second, 1);
}

TEST_F(MediationTest, EditorTestingPaysAtOnceOnlyInsideTheEditor) {
    struct Case {
        RuntimePlatform platform;
        bool switchOn;
        bool paysAtOnce;
    };
    const Case cases[] = {
        {RuntimePlatform::WindowsEditor, true, true},
        {RuntimePlatform::OSXEditor, true, true},
        {RuntimePlatform::LinuxEditor, true, true},
        {RuntimePlatform::WindowsEditor, false, false},
        {RuntimePlatform::Android, true, false},
        {RuntimePlatform::LinuxPlayer, true, false},
    };
    Started();
    for (const Case& k : cases) {
        // The switch adds 0 or 1 to ten times the platform's number, which gives each case a
        // distinct trace value.
        SCOPED_TRACE(static_cast<int>(k.platform) * 10 + k.switchOn);
        AppPlatform::SetForTesting(k.platform);
        M().ENABLE_EDITOR_TESTING = k.switchOn;
        a->VideoLoaded(M());
        // Keeps exactly one queued video, so the size check below can tell whether the call
        // consumed it.
        M().videoAdQueue.resize(1);
        Journal().clear();
        // The stored action keeps a reference to this local. When the reward is paid at once the
        // slot is not cleared, so the action outlives the loop pass; the next pass replaces it
        // through ShowVideoAd before a close could run it.
        int reward = 0;
        M().ShowVideoAd([&] { ++reward; }, nullptr);
        Settle();
        if (k.paysAtOnce) {
            EXPECT_EQ(reward, 1);
            EXPECT_TRUE(Journal().empty()) << "no ad is shown";
            EXPECT_FALSE(AudioPaused()) << "the sound is not touched";
            EXPECT_TRUE(M().rewardedVideoCompleteAction) << "the stored action is not cleared";
            EXPECT_EQ(M().videoAdQueue.size(), 1u);
        } else {
            EXPECT_EQ(reward, 0);
            EXPECT_EQ(Journal().front(), "A.ShowVideoAd");
            M().VideoAdCompleted(a.Get());
            EXPECT_EQ(reward, 1);
            // Lets the sound-on that follows the close take effect before the next case starts.
            Settle();
        }
        M().videoAdQueue.clear();
    }
}

// The queues can hold references to networks that have since been destroyed. Such entries must be
// skipped when an ad is wanted, without costing the game a show, a reward or the rate-control
// spacing.
TEST_F(MediationTest, QueuedAdsOfARemovedNetworkAreDroppedBeforeUse) {
    Started();
    AdvanceTo(12.0); // past the spacing of a rate-controlled interstitial
    int reward = 0, missing = 0;
    // A second network of the top class on an object of its own: its ads go to the front.
    auto addLateNetwork = [this] {
        core::GameObject* o = world.CreateObject("LateNetwork");
        NetA* late = o->AddComponent<NetA>();
        late->InterstitialLoaded(M());
        late->VideoLoaded(M());
        return o;
    };
    // Also empties the journal, so each call covers only what happened since the one before.
    auto shows = [this] {
        Calls out;
        for (const std::string& e : TakeJournal())
            if (e.find(".Show") != std::string::npos) out.push_back(e);
        return out;
    };

    // Removed while queued ahead of a live network's ads: the next one shows.
    b->InterstitialLoaded(M());
    b->VideoLoaded(M());
    core::GameObject* late = addLateNetwork();
    ASSERT_EQ(M().interstitialQueue.front().Get(), late->GetComponent<NetA>());
    ASSERT_EQ(M().videoAdQueue.front().Get(), late->GetComponent<NetA>());
    world.Destroy(late);
    // The destruction has to be complete before the shows, or the queue would still refer to a
    // live network.
    Settle();
    Journal().clear();
    M().ShowInterstitialAd(true, nullptr);
    M().InterstitialCompleted();
    M().ShowVideoAd([&] { ++reward; }, [&] { ++missing; });
    EXPECT_EQ(shows(), (Calls{"B.ShowInterstitialAd", "B.ShowVideoAd"}));
    EXPECT_EQ(missing, 0);
    EXPECT_TRUE(M().interstitialQueue.empty());
    EXPECT_TRUE(M().videoAdQueue.empty());
    const float shownAt = M().timeInterstitialShown;
    EXPECT_FLOAT_EQ(shownAt, static_cast<float>(core::Time::time()));
    // The reward is paid although no network is named, so the payout does not depend on who
    // reports the close.
    M().VideoAdCompleted(nullptr); // the video closes: its reward is paid
    EXPECT_EQ(reward, 1);

    // Removed while it was all the queue held: nothing is shown, the top network is asked, the
    // rate control is not spent, and the next ad that arrives shows at once.
    AdvanceTo(24.0);
    world.Destroy(addLateNetwork());
    Settle();
    a->SetBusy(false);
    Journal().clear();
    M().ShowInterstitialAd(true, nullptr);
    EXPECT_EQ(TakeJournal(), (Calls{"A.RequestInterstitial"}));
    EXPECT_EQ(M().timeInterstitialShown, shownAt);
    a->InterstitialLoaded(M());
    Journal().clear();
    // No game time has passed since the request that found nothing, so this show succeeds only
    // because that request left the clock mark alone.
    M().ShowInterstitialAd(true, nullptr);
    EXPECT_EQ(shows(), (Calls{"A.ShowInterstitialAd"}));
    M().InterstitialCompleted();

    // The queue received a video from the late network, but an entry whose network is gone does
    // not count as available.
    EXPECT_FALSE(M().IsVideoAdAvailable());
    M().ShowVideoAd([&] { ++reward; }, [&] { ++missing; });
    EXPECT_EQ(missing, 1) << "no video left: the not-available action";
    EXPECT_TRUE(shows().empty());
    EXPECT_EQ(reward, 1) << "nothing more";
}

// A network that finds inside its show that the ad can no longer be shown and reports the
// failure at once, before the show returns; later shows go ahead.
class FailingNetwork : public core::Behaviour<FailingNetwork, BasicAdNetwork> {
public:
    int failuresLeft = 1;
    void ShowInterstitialAd() override {
        Journal().push_back("F.ShowInterstitialAd");
        if (failuresLeft > 0) {
            // Counted down before the report, because the report runs the game's action, which may
            // ask for another show before this call returns.
            --failuresLeft;
            VelaUtilities::Instance->InterstitialShowFailed(this);
        }
    }
};

// Watches the first action from outside it: nothing the action captured is read once it has
// asked for the next ad, since that request replaces the stored action.
std::weak_ptr<int> firstActionToken;
// Kept outside the action, together with the weak token, so the result can be written after the
// action's own captures may no longer be used. The test resets it at its start, since it outlives
// a single run.
bool firstActionWholeAfterItsRequest = false;

TEST_F(MediationTest, AnActionThatAsksForTheNextAdDuringAFailedShowIsSafe) {
    core::Ref<FailingNetwork> failing;
    extraScene = [&failing](core::World&, core::GameObject* fw) {
        failing = fw->AddComponent<FailingNetwork>();
        // Listed last, because an ad from an unlisted network would not be queued.
        fw->GetComponent<VelaUtilities>()->interstitialImplementsPrioritized->emplace_back(failing.Get());
    };
    Started();
    M().InterstitialLoadSuccess(failing.Get());
    // B ranks above the failing network but is not the top one, so its ad goes behind the ad
    // already waiting and the failing show comes first.
    b->InterstitialLoaded(M());
    ASSERT_EQ(M().interstitialQueue.size(), 2u);
    Journal().clear();

    int firstRuns = 0, nextRuns = 0;
    auto token = std::make_shared<int>(0);
    firstActionToken = token;
    firstActionWholeAfterItsRequest = false;
    // The game's answer to an ended (here: failed) interstitial is to ask for the next one.
    M().ShowInterstitialAd(false, [this, &firstRuns, &nextRuns, token = std::move(token)] {
        ++firstRuns;
        M().ShowInterstitialAd(false, [&nextRuns] { ++nextRuns; });
        firstActionWholeAfterItsRequest = !firstActionToken.expired();
    });

    Calls shows;
    for (const std::string& e : TakeJournal())
        if (e.ends_with("ShowInterstitialAd")) shows.push_back(e);
    EXPECT_EQ(shows, (Calls{"F.ShowInterstitialAd", "B.ShowInterstitialAd"})) << "each queued ad shown once";
    EXPECT_TRUE(M().interstitialQueue.empty());
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(nextRuns, 0) << "the second ad is still on screen";
    EXPECT_TRUE(firstActionWholeAfterItsRequest) << "the running action was destroyed under itself";
    EXPECT_TRUE(firstActionToken.expired()) << "replaced: nothing keeps the first action";

    M().InterstitialCompleted(); // the second ad closes
    EXPECT_EQ(nextRuns, 1);
    EXPECT_EQ(firstRuns, 1);
}

// A screen removed by a scene reload must never be called back by an action it left stored.
class Screen : public core::Behaviour<Screen> {
public:
    // Static, so the count can still be read after the screen object has been destroyed.
    static inline int calls = 0;
    void OnVideoWatched() { ++calls; }
};

TEST_F(MediationTest, AnActionBoundToARemovedScreenDoesNothing) {
    Started();
    Screen::calls = 0;
    core::GameObject* screenObject = world.CreateObject("OutOfMoves");
    Screen* screen = screenObject->AddComponent<Screen>();
    a->VideoLoaded(M());
    // Binds an object and a method instead of a lambda, which lets the action notice that its
    // target is gone. The screen is destroyed between the show and the close.
    M().ShowVideoAd({screen, &Screen::OnVideoWatched}, nullptr);
    world.Destroy(screenObject);
    Settle();
    M().VideoAdCompleted(a.Get());
    EXPECT_EQ(Screen::calls, 0);

    // The counterpart with a living screen: without it, a binding that does nothing at all would
    // pass the first half too.
    core::GameObject* again = world.CreateObject("OutOfMoves");
    a->VideoLoaded(M());
    M().ShowVideoAd({again->AddComponent<Screen>(), &Screen::OnVideoWatched}, nullptr);
    M().VideoAdCompleted(a.Get());
    EXPECT_EQ(Screen::calls, 1) << "a live screen is called";
}

// Here the lists exist but hold no entry. A failure reported by A, now unlisted, scans from the
// top and finds nobody, and the video request still gets its not-available answer.
TEST_F(MediationTest, WithEmptyListsNothingIsEverRequested) {
    extraScene = [](core::World&, core::GameObject* fw) {
        auto* u = fw->GetComponent<VelaUtilities>();
        u->interstitialImplementsPrioritized = VelaUtilities::NetworkList{};
        u->videoAdImplementsPrioritized = VelaUtilities::NetworkList{};
    };
    Started();
    int missing = 0;
    M().ShowVideoAd(nullptr, [&] { ++missing; });
    M().ShowInterstitialAd(false, nullptr);
    M().InterstitialLoadFailed(a.Get());
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(Journal().empty());
}

} // namespace
