// The framework object's start-up: persistence, the duplicate rule, the preloader, the network
// start on the game clock and the on-screen progress text.
#include "FrameworkScene.h"

using namespace fwtest;

namespace {

// Follows the framework object from scene load to the network start, with the real adapter talking
// to a fake SDK that records its calls. The start-up runs on the game clock: the preloader goes at
// 1 s and the networks start at 2 s. Tests move the clock in frames and count SDK calls at chosen
// moments. Later tests reload the scene to check that the first framework object stays the only
// one.
class StartupTest : public FrameworkScene {
protected:
    void SetUp() override {
        FrameworkScene::SetUp();
        extraScene = [this](core::World& w, core::GameObject*) {
            core::GameObject* o = w.CreateObject("NextLevelButton");
            button = o->AddComponent<core::Button>();
        };
    }
    // Looked up anew on each call through the framework object, so it works before the start-up
    // has filled velaPreLoaderCanvas.
    core::GameObject* Preloader() const { return Utilities()->gameObject()->FindChild("VelaPreLoaderCanvas"); }

    core::Ref<core::Button> button;
};

TEST_F(StartupTest, TimelineAtZeroOneAndTwoSecondsOfGameClock) {
    Load();
    VelaUtilities* u = Utilities();
    ASSERT_NE(u, nullptr) << "the first framework object names itself the instance at creation";
    // Assigned before the 1 s mark, because that is when the start-up switches the listed buttons
    // off.
    u->interstitialAdButtons = {button};
    EXPECT_EQ(Adapter()->HasSdkHandlers(), true) << "the adapter listens from 0 s";
    EXPECT_EQ(sdk.events.TotalHandlerCount(), 14u);
    EXPECT_TRUE(Preloader()->activeSelf());
    EXPECT_TRUE(button->interactable);

    AdvanceTo(0.75);
    EXPECT_TRUE(Preloader()->activeSelf()) << "the preloader stays until 1 s";

    AdvanceTo(1.0);
    EXPECT_FALSE(Preloader()->activeSelf()) << "1 s: preloader hidden";
    EXPECT_EQ(u->velaPreLoaderCanvas.Get(), Preloader());
    EXPECT_FALSE(button->interactable) << "1 s: interstitial buttons wait for an ad";
    EXPECT_EQ(sdk.CountOf("init"), 0);
    EXPECT_FALSE(u->ADNETWORKSTARTED);

    // The last frame before the second wait ends, which shows that the networks start no sooner
    // than 2 s.
    AdvanceTo(1.75);
    EXPECT_EQ(sdk.CountOf("init"), 0) << "the networks start 1 s after the preloader goes";

    AdvanceTo(2.0);
    EXPECT_TRUE(u->ADNETWORKSTARTED);
    EXPECT_EQ(sdk.CountOf("init"), 1);
    EXPECT_EQ(sdk.CountOf("validateIntegration"), 1);
    EXPECT_EQ(sdk.CountOf("loadBanner"), 1);
    EXPECT_EQ(sdk.CountOf("loadInterstitial"), 1);
    EXPECT_TRUE(Adapter()->IsVideoAdRequested()) << "the first video is wished for";

    AdvanceTo(10.0);
    EXPECT_EQ(sdk.CountOf("init"), 1) << "the network start runs once";
}

TEST_F(StartupTest, AStoppedGameClockHoldsTheStartUpUntilItRunsAgain) {
    Load();
    core::Time::SetTimeScale(0);
    // Fifty seconds would be ample for both waits if they ran on real time; with the game clock at
    // 0 neither may end.
    world.RunFrames(200, kFrame); // 50 s of real time
    EXPECT_TRUE(Preloader()->activeSelf());
    EXPECT_EQ(sdk.CountOf("init"), 0);

    core::Time::SetTimeScale(1);
    // The clock did not stand at 0 when it was stopped, so the remaining time is measured from
    // here. The 0.75 s and 0.25 s add up to the full first wait.
    const double resumed = core::Time::time();
    Advance(0.75);
    EXPECT_TRUE(Preloader()->activeSelf());
    Advance(0.25);
    EXPECT_FALSE(Preloader()->activeSelf());
    EXPECT_DOUBLE_EQ(core::Time::time() - resumed, 1.0);
    Advance(1.0);
    EXPECT_EQ(sdk.CountOf("init"), 1);
}

// One network is on the lists here, so the count is 1 and the initializing part appears once; the
// banner request closes the text.
TEST_F(StartupTest, TheProgressTextReadsExactlyInOrder) {
    LoadAndStart();
    EXPECT_EQ(VelaLog(),
              "ADNETWORK INITIALIZED FROM TIME EXPIRATION"
              "Implements Initialized"
              "Count To = 1"
              "-Initializing Now"
              "-Pass1-"
              "-Pass2-"
              "Requesting Banner");
}

// The text is appended before or apart from the check for an earlier start, so it grows while the
// SDK calls stay at one.
TEST_F(StartupTest, ASecondStartOnlyAppendsItsText) {
    LoadAndStart();
    const std::string before = VelaLog();
    Utilities()->StartAdNetwork("AGAIN");
    EXPECT_EQ(VelaLog(), before + "AGAIN");
    EXPECT_EQ(sdk.CountOf("init"), 1);
    EXPECT_EQ(sdk.CountOf("loadBanner"), 1);
}

TEST_F(StartupTest, TheApplicationKeyPassedIsThePlatformsAndNeverLogged) {
    struct Case {
        RuntimePlatform platform;
        std::string expectedKey;
    };
    settings.adAppKeyAndroid = "android-key-123";
    settings.adAppKeyIOS = "ios-key-456";
    // The Linux player has no key of its own and gets the Android one.
    for (const Case& c : {Case{RuntimePlatform::Android, "android-key-123"}, Case{RuntimePlatform::IPhonePlayer, "ios-key-456"},
                          Case{RuntimePlatform::LinuxPlayer, "android-key-123"}}) {
        SCOPED_TRACE(static_cast<int>(c.platform));
        AppPlatform::SetForTesting(c.platform);
        // Built outside the world, so only the direct call to InitializeAdNetwork runs and no
        // start-up timing is involved.
        VelaIronSourceImplementation adapter;
        adapter.appKeyAndroid = settings.adAppKeyAndroid;
        adapter.appKeyIOS = settings.adAppKeyIOS;
        adapter.InitializeAdNetwork();
        EXPECT_EQ(adapter.appKey, c.expectedKey);
        EXPECT_EQ(sdk.AppKey(), c.expectedKey);
    }
    // Both keys contain "key-", so one search over the recorded arguments covers them.
    for (const core::AdSdkCall& call : sdk.Calls()) {
        EXPECT_EQ(call.arguments.find("key-"), std::string::npos) << call.name << " " << call.arguments;
    }
    EXPECT_FALSE(log.Contains("key-123"));
    EXPECT_FALSE(log.Contains("key-456"));
}

TEST_F(StartupTest, WithoutTheProgressTextTheNetworksStartAllTheSame) {
    // Removing the canvas takes the progress text with it, so the start-up has nothing to write
    // to.
    extraScene = [](core::World& w, core::GameObject* fw) { w.Destroy(fw->FindChild("VelaLogCanvas")); };
    LoadAndStart();
    EXPECT_EQ(world.Find("VELALOG"), nullptr);
    EXPECT_TRUE(Utilities()->ADNETWORKSTARTED);
    EXPECT_EQ(sdk.CountOf("init"), 1);
}

TEST_F(StartupTest, AMissingPreloaderIsNoErrorAndItsOperationsDoNothing) {
    extraScene = [](core::World& w, core::GameObject* fw) { w.Destroy(fw->FindChild("VelaPreLoaderCanvas")); };
    Load();
    // At this point the reference to the preloader is still unset, so the call must cope with that
    // as well as with a preloader that was looked for and not found.
    Utilities()->ShowPreLoader(); // before the start-up looked for it
    AdvanceTo(2.0);
    EXPECT_FALSE(Utilities()->velaPreLoaderCanvas);
    Utilities()->ShowPreLoader();
    Utilities()->HidePreLoader();
    EXPECT_TRUE(Utilities()->ADNETWORKSTARTED);
}

TEST_F(StartupTest, ThePreloaderOperationsActOnceItWasFound) {
    LoadAndStart();
    Utilities()->ShowPreLoader();
    EXPECT_TRUE(Preloader()->activeSelf());
    Utilities()->HidePreLoader();
    EXPECT_FALSE(Preloader()->activeSelf());
}

TEST_F(StartupTest, AReloadedSceneDoesNotBringASecondFrameworkOrStartUp) {
    LoadAndStart();
    VelaUtilities* first = Utilities();
    // Counted after the start-up, so each reload must bring the world back to this number: new
    // scene objects replace the old ones, and the framework copy adds nothing.
    const size_t objectsBefore = world.ObjectCount();
    for (int reload = 0; reload < 3; ++reload) {
        SCOPED_TRACE(reload);
        world.LoadScene(0);
        world.Step(kFrame);
        EXPECT_EQ(Utilities(), first) << "the instance still names the first";
        EXPECT_EQ(CountUtilities(), 1) << "the copy removed itself";
        EXPECT_EQ(sdk.events.TotalHandlerCount(), 14u) << "the copy left no handlers with the SDK";
        EXPECT_EQ(world.ObjectCount(), objectsBefore) << "nothing of the copy stays behind";
    }
    // Longer than the 2 s a start-up takes, so a copy that was still running its own would show up
    // as a second init.
    Advance(5.0);
    EXPECT_EQ(sdk.CountOf("init"), 1);
    EXPECT_EQ(sdk.CountOf("loadBanner"), 1);
    // One report per event: the first adapter alone answers.
    sdk.Inject(core::AdEventKind::InterstitialAdReady);
    Settle();
    EXPECT_EQ(first->interstitialQueue.size(), 1u);
}

// The copy removes itself whether the adapter wakes before or after VelaUtilities on it.
TEST_F(StartupTest, ACopyWithTheAdapterFirstAlsoLeavesNoHandlers) {
    LoadAndStart();
    VelaUtilities* first = Utilities();
    // Replaces the scene used for the reload. With the adapter added first, it may already listen
    // to the SDK when VelaUtilities finds out that it is a duplicate, so its handlers have to be
    // taken back.
    world.RegisterScene(0, [](core::World& w) {
        core::GameObject* fw = w.CreateObject("VelaUtilities");
        fw->AddComponent<VelaIronSourceImplementation>();
        fw->AddComponent<VelaUtilities>();
    });
    world.LoadScene(0);
    world.Step(kFrame);
    EXPECT_EQ(Utilities(), first);
    EXPECT_EQ(CountUtilities(), 1);
    EXPECT_EQ(sdk.events.TotalHandlerCount(), 14u);
}

TEST_F(StartupTest, TheFirstObjectSurvivesSceneLoadsWhileSceneObjectsDoNot) {
    Load();
    core::Ref<core::GameObject> framework = Utilities()->gameObject();
    // Taken before the reload, since building the scene again may point the button field at a new
    // object.
    core::Ref<core::GameObject> sceneButton = button->gameObject();
    world.LoadScene(0);
    world.Step(kFrame);
    EXPECT_TRUE(framework);
    EXPECT_FALSE(sceneButton);
}

} // namespace
