/*
 * Checks how the GUI manager keeps a stack of open screens and switches their panels on and off. A
 * small scene is built from a table of panels that each test may edit before loading it, and the
 * manager registers the panels it finds under active canvases. Tests then open screens by name or
 * by panel, go back, and compare two views: the stack from bottom to top, and the visible panels
 * in registration order. A counter on each panel tells whether a screen was really shown again or
 * had stayed on. The rest covers missing panels, duplicate managers and a scene reload.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"
#include "widgets/Canvas.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreen.h"

using namespace core;

namespace {

// Stands in for a screen's behaviour: counts how often its panel was shown.
class ShowCounter : public Behaviour<ShowCounter> {
public:
    // Panels are created visible, so the count may already be above zero after the scene starts.
    // Tests compare it with an earlier reading, not with a fixed number.
    int shows = 0;
    void OnEnable() override { ++shows; }
};

// Describes one panel to build. Its place in the list is the order of creation, which decides
// which panel wins when several would fit.
struct PanelSetup {
    std::string object;
    VelaScreenName screen;
    bool fullScreen;
    bool firstScreen = false;
};

// The order is relied on: GamePlayPanel is at index 0, and LevelFailPanel comes before
// LoaderPanel. Panels that are not full screen are the pop-ups, which leave the screen beneath
// them visible.
std::vector<PanelSetup> StandardPanels() {
    return {{"GamePlayPanel", VelaScreenName::GamePlay, true, true},
            {"SettingsPanel", VelaScreenName::Settings, true},
            {"LevelCompletePanel", VelaScreenName::LevelComplete, true},
            {"OutOfMovesPanel", VelaScreenName::OutOfMoves, false},
            {"PopUpMessagePanel", VelaScreenName::PopUpMessage, false},
            {"RatingPopUpPanel", VelaScreenName::RatingPopUp, false},
            {"LevelFailPanel", VelaScreenName::LevelFail, true},
            {"LoaderPanel", VelaScreenName::Loader, true}};
}

// The panel list and the manager count are read when the scene is loaded, not in SetUp. A test
// changes them first and then calls StartScene; later edits have no effect until the scene is
// loaded again.
class ScreenStack : public ::testing::Test {
protected:
    World world;
    std::vector<PanelSetup> panels = StandardPanels();
    int managers = 1;

    void SetUp() override {
        // Checked before any manager exists, so the 60 expected after the start must have been set
        // during it.
        ASSERT_EQ(Application::targetFrameRate(), -1) << "a new world asks for the platform default";
        // Runs on every load of scene 0, so a reload builds new objects from the same table.
        // Capturing this is fine because the world is a member and does not outlive the fixture.
        world.RegisterScene(0, [this](World& w) {
            GameObject* canvas = w.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            for (const PanelSetup& p : panels) {
                GameObject* o = w.CreateObject(p.object, canvas); // authored visible
                auto* s = o->AddComponent<VelaScreen>();
                s->screenName = p.screen;
                s->fullScreen = p.fullScreen;
                s->firstScreen = p.firstScreen;
                o->AddComponent<ShowCounter>();
            }
            // Created after the canvas and its panels, in number order, so with two managers "GUI
            // 0" is the earlier one.
            for (int i = 0; i < managers; ++i) w.CreateObject("GUI " + std::to_string(i))->AddComponent<GUIManager>();
        });
    }

    // The step after the load gives the manager its first frame; the stack and the visible panels
    // are read after that.
    void StartScene() {
        world.LoadScene(0);
        world.Step(1.0f / 60);
    }
    // Looks the instance up on each call, so after a reload it gives the new manager. There has to
    // be one: call StartScene first.
    GUIManager& gui() const { return *GUIManager::Instance.Get(); }
    // Matches objects that carry a screen and are not being destroyed, and finds hidden panels
    // too. When names repeat, the first one met is returned.
    GameObject* Panel(const std::string& name) const {
        GameObject* found = nullptr;
        world.ForEachObject([&](GameObject* o) {
            if (!found && o->name == name && o->GetComponent<VelaScreen>() && !o->IsMarkedForDestroy()) found = o;
        });
        return found;
    }
    // Does no null check: the name has to belong to a panel built by the fixture's scene, since
    // those carry the counter.
    int Shows(const std::string& name) const { return Panel(name)->GetComponent<ShowCounter>()->shows; }
    // Lists names from the bottom of the stack to the top, so the last is the current screen. An
    // entry whose object has been destroyed shows as "<gone>" and makes the comparison fail
    // readably.
    std::vector<std::string> Stack() const {
        std::vector<std::string> out;
        for (const auto& p : gui().navPanel) out.push_back(p ? p->name : "<gone>");
        return out;
    }
    // Follows the registration order, not the stack: a pop-up registered before the screen under
    // it would be listed first. It looks at the panel's own switch and ignores its parents.
    std::vector<std::string> Visible() const {
        std::vector<std::string> out;
        for (const auto& p : gui().panels)
            if (p && p->activeSelf()) out.push_back(p->name);
        return out;
    }
    using Names = std::vector<std::string>;
};

// ---- start -----------------------------------------------------------------------------------

struct StartCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* name;
    std::vector<std::string> markedFirst;
    std::vector<std::string> stack;
};

class StartTest : public ScreenStack, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, OnlyTheGamePlayScreenIsVisibleAboveTheFirstScreen) {
    const StartCase& c = GetParam();
    // Sets the mark on every panel, both ways. GamePlayPanel is marked by default and has to lose
    // the mark in the cases that do not list it.
    for (PanelSetup& p : panels)
        p.firstScreen = std::find(c.markedFirst.begin(), c.markedFirst.end(), p.object) != c.markedFirst.end();
    StartScene();
    ASSERT_TRUE(GUIManager::Instance);
    EXPECT_EQ(Stack(), c.stack);
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
    // Whichever panel is marked first, game play ends on top and is the one panel left visible; a
    // different first screen waits hidden below it.
    EXPECT_EQ(gui().CURRENTPANEL(), Panel("GamePlayPanel"));
    EXPECT_EQ(gui().CURRENTSCREENNAME(), VelaScreenName::GamePlay);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

// When game play is itself the first screen it is stacked once, not twice. In the third case both
// LevelFailPanel and LoaderPanel are marked; LevelFailPanel stands earlier in the table, so it
// goes to the bottom and LoaderPanel is not opened.
INSTANTIATE_TEST_SUITE_P(
    Screens, StartTest,
    ::testing::Values(StartCase{"GamePlayIsTheFirstScreen", {"GamePlayPanel"}, {"GamePlayPanel"}},
                      StartCase{"LoaderIsTheFirstScreen", {"LoaderPanel"}, {"LoaderPanel", "GamePlayPanel"}},
                      StartCase{"FirstMarkedInRegistrationOrderWins", {"LevelFailPanel", "LoaderPanel"},
                                {"LevelFailPanel", "GamePlayPanel"}},
                      // Nothing marked: the game-play screen alone, so the level's display shows.
                      StartCase{"NoScreenIsMarkedFirst", {}, {"GamePlayPanel"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenStack, BackFromGamePlayRevealsTheFirstScreen) {
    for (PanelSetup& p : panels) p.firstScreen = p.object == "LoaderPanel";
    StartScene();
    // Takes game play off the stack, which leaves the first screen as the current one and makes it
    // visible for the first time since the start.
    gui().Back();
    EXPECT_EQ(Stack(), Names{"LoaderPanel"});
    EXPECT_EQ(Visible(), Names{"LoaderPanel"});
    EXPECT_EQ(gui().CURRENTSCREENNAME(), VelaScreenName::Loader);
}

TEST_F(ScreenStack, RegistersDirectChildrenOfActiveCanvasesInOrder) {
    // Uses index 1, so the fixture's scene 0 stays as registered and is simply not loaded. This
    // scene needs nesting and hidden objects that the panel table cannot describe.
    world.RegisterScene(1, [](World& w) {
        auto panel = [&](const char* name, GameObject* parent, VelaScreenName s) {
            GameObject* o = w.CreateObject(name, parent);
            o->AddComponent<VelaScreen>()->screenName = s;
            return o;
        };
        GameObject* first = w.CreateObject("CanvasA");
        first->AddComponent<Canvas>();
        GameObject* gamePlay = panel("A_GamePlay", first, VelaScreenName::GamePlay);
        gamePlay->GetComponent<VelaScreen>()->firstScreen = true;
        panel("A_NestedSettings", gamePlay, VelaScreenName::Settings); // deeper: not a panel
        // A panel that is switched off itself is still registered, unlike one under a canvas that
        // is switched off.
        panel("A_HiddenFail", first, VelaScreenName::LevelFail)->SetActive(false);
        w.CreateObject("A_Decoration", first);
        GameObject* hiddenCanvas = w.CreateObject("HiddenCanvas");
        hiddenCanvas->AddComponent<Canvas>();
        hiddenCanvas->SetActive(false);
        panel("H_Complete", hiddenCanvas, VelaScreenName::LevelComplete);
        GameObject* loose = w.CreateObject("NotACanvas");
        panel("N_Rating", loose, VelaScreenName::RatingPopUp);
        GameObject* second = w.CreateObject("CanvasB");
        second->AddComponent<Canvas>();
        panel("B_OutOfMoves", second, VelaScreenName::OutOfMoves);
        w.CreateObject("GUI")->AddComponent<GUIManager>();
    });
    world.LoadScene(1);
    world.Step(1.0f / 60);
    // Of the six screens built, three qualify. The nested one, the one under the hidden canvas and
    // the one under a plain object are left out, and the order follows the canvases and then their
    // children.
    Names registered;
    for (const auto& p : gui().panels) registered.push_back(p->name);
    EXPECT_EQ(registered, (Names{"A_GamePlay", "A_HiddenFail", "B_OutOfMoves"}));
    // The start hid every registered panel except the current one; others are not touched.
    EXPECT_EQ(Visible(), Names{"A_GamePlay"});
    EXPECT_NE(world.Find("N_Rating"), nullptr) << "a panel outside every canvas is left as authored";
    gui().OpenScreenExplicitly(VelaScreenName::RatingPopUp); // not registered: nothing opens
    EXPECT_EQ(Stack(), Names{"A_GamePlay"});
}

// ---- opening and closing ---------------------------------------------------------------------

TEST_F(ScreenStack, FullScreenHidesTheCurrentScreenAndBackShowsItAgain) {
    StartScene();
    // Read after the start, so the shows counted during the scene's creation do not matter. The
    // full screen hides game play and Back enables it again, which adds exactly one.
    const int gamePlayShows = Shows("GamePlayPanel");
    gui().OpenScreenExplicitly(VelaScreenName::LevelComplete);
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "LevelCompletePanel"}));
    EXPECT_EQ(Visible(), Names{"LevelCompletePanel"});
    EXPECT_EQ(gui().CURRENTSCREENNAME(), VelaScreenName::LevelComplete);
    gui().Back();
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
    EXPECT_EQ(Shows("GamePlayPanel"), gamePlayShows + 1) << "a hidden screen's show handler runs again";
}

TEST_F(ScreenStack, PopUpLaysOverTheScreenAndBackHidesOnlyThePopUp) {
    StartScene();
    gui().OpenScreenExplicitly(VelaScreenName::LevelComplete);
    // Read while the screen is open, before the pop-up. An equal count at the end means its show
    // handler did not run again, which being visible at the end would not prove by itself.
    const int completeShows = Shows("LevelCompletePanel");
    gui().OpenScreenExplicitly(VelaScreenName::RatingPopUp);
    EXPECT_EQ(Visible(), (Names{"LevelCompletePanel", "RatingPopUpPanel"}));
    gui().Back();
    EXPECT_EQ(Visible(), Names{"LevelCompletePanel"});
    EXPECT_EQ(Shows("LevelCompletePanel"), completeShows) << "the screen under a pop-up never left";
}

TEST_F(ScreenStack, OpeningTheCurrentScreenByNameChangesNothing) {
    StartScene();
    gui().OpenScreenExplicitly(VelaScreenName::OutOfMoves);
    const int shows = Shows("OutOfMovesPanel");
    // Opening by name is ignored when that screen is already on top, so a repeated request neither
    // stacks it twice nor reruns its show handler.
    gui().OpenScreenExplicitly(VelaScreenName::OutOfMoves);
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "OutOfMovesPanel"}));
    EXPECT_EQ(Shows("OutOfMovesPanel"), shows);
}

TEST_F(ScreenStack, ScreenInTheStackButNotOnTopIsPushedAgainAndTakesTwoBacks) {
    StartScene();
    gui().OpenScreenExplicitly(VelaScreenName::LevelComplete);
    // Just the top entry is compared, so a screen lower down does not count as open and is pushed
    // again. The stack now holds game play twice, with LevelComplete between.
    gui().OpenScreenExplicitly(VelaScreenName::GamePlay);
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "LevelCompletePanel", "GamePlayPanel"}));
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
    gui().Back();
    EXPECT_EQ(Visible(), Names{"LevelCompletePanel"});
    gui().Back();
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
}

TEST_F(ScreenStack, OpenScreenOnTheCurrentPanelPushesASecondEntry) {
    StartScene();
    // Opening by panel skips the check that opening by name makes, so the current panel is stacked
    // a second time.
    gui().OpenScreen(Panel("GamePlayPanel"));
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "GamePlayPanel"}));
    gui().Back();
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    // The entry that leaves and the one revealed are the same object here, so Back must end with
    // it switched on.
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
}

TEST_F(ScreenStack, BackOnTheLastEntryEmptiesTheStackAndLaterCallsDoNothing) {
    StartScene();
    gui().Back();
    // Back takes off even the last entry and hides its panel, so the stack may become empty and
    // there is then no current panel.
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(Visible().empty());
    EXPECT_EQ(gui().CURRENTPANEL(), nullptr);
    // Nothing is open: the player sees the play field, which is the default screen.
    EXPECT_EQ(gui().CURRENTSCREENNAME(), VelaScreenName::GamePlay);
    // With an empty stack, opening by name does nothing, and a further Back is harmless. Opening
    // by panel, tried below, does work from this state.
    gui().OpenScreenExplicitly(VelaScreenName::LevelComplete);
    gui().Back();
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(Visible().empty());
    // A scene control can still open a screen by its panel; there is nothing to hide.
    gui().OpenScreen(Panel("SettingsPanel"));
    EXPECT_EQ(Stack(), Names{"SettingsPanel"});
    EXPECT_EQ(Visible(), Names{"SettingsPanel"});
}

TEST_F(ScreenStack, PanelsWhoseObjectsShareANameCountAsTheSameScreen) {
    // Relies on GamePlayPanel being at index 0. The standard LevelFailPanel is removed below, so
    // the one panel for that screen has the same object name as the current panel.
    panels[0].object = "Panel";                                      // GamePlay
    panels.push_back({"Panel", VelaScreenName::LevelFail, true});   // a second LevelFail, same object name
    panels.erase(std::find_if(panels.begin(), panels.end(), [](auto& p) { return p.object == "LevelFailPanel"; }));
    StartScene();
    gui().OpenScreenExplicitly(VelaScreenName::LevelFail);
    // The check for the current screen goes by object name. LevelFail's panel is called "Panel"
    // like the one on top, so the request is taken as already open and nothing is pushed.
    EXPECT_EQ(Stack(), Names{"Panel"});
    EXPECT_EQ(gui().CURRENTSCREENNAME(), VelaScreenName::GamePlay);
}

TEST_F(ScreenStack, FirstRegisteredPanelOfAScreenIsTheOneUsed) {
    // Added at the end, so it is registered after the standard SettingsPanel. It is a pop-up where
    // the standard one is full screen, which lets the test tell whose setting was used.
    panels.push_back({"SecondSettingsPanel", VelaScreenName::Settings, false});
    StartScene();
    // The given panel says how to open (a pop-up); the first registered Settings panel opens.
    gui().OpenScreen(Panel("SecondSettingsPanel"));
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "SettingsPanel"}));
    // Game play stays visible although SettingsPanel is full screen, because the way of opening
    // came from the panel passed in.
    EXPECT_EQ(Visible(), (Names{"GamePlayPanel", "SettingsPanel"}));
    gui().Back();
    gui().OpenScreenExplicitly(VelaScreenName::Settings);
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "SettingsPanel"}));
    // Opened by name, the same panel follows its own full-screen setting and hides game play.
    EXPECT_EQ(Visible(), Names{"SettingsPanel"});
}

TEST_F(ScreenStack, ScreenWithoutAPanelOpensNothingAndSaysWhichIsMissing) {
    // Removed before the scene is built, so no panel is registered for LevelFail when it is asked
    // for.
    panels.erase(std::find_if(panels.begin(), panels.end(), [](auto& p) { return p.object == "LevelFailPanel"; }));
    StartScene();
    LogCapture log;
    gui().OpenScreenExplicitly(VelaScreenName::LevelFail);
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
    // The log has to name the screen that was asked for, so that a missing panel can be found from
    // the message.
    EXPECT_TRUE(log.Contains("LevelFail")) << log.Text();
}

TEST_F(ScreenStack, OpenScreenWithAPanelThatIsNoScreenOpensNothing) {
    // With the standard LoaderPanel in place, the unregistered screen below would open that one
    // instead, as the test on the first registered panel shows. Removing it leaves nothing to fall
    // back on.
    panels.erase(std::find_if(panels.begin(), panels.end(), [](auto& p) { return p.object == "LoaderPanel"; }));
    StartScene();
    LogCapture log;
    GameObject* stray = world.CreateObject("Stray"); // no VelaScreen
    gui().OpenScreen(stray);
    // A null panel is accepted and ignored; the stack checked below must be unchanged by it.
    gui().OpenScreen(nullptr);
    GameObject* unregistered = world.CreateObject("Unregistered"); // a screen no registered panel is
    unregistered->AddComponent<VelaScreen>()->screenName = VelaScreenName::Loader;
    // Full screen on purpose: if the manager hid the current screen before finding out that it has
    // no panel to open, game play would disappear and the check on the visible panels would fail.
    unregistered->GetComponent<VelaScreen>()->fullScreen = true;
    gui().OpenScreen(unregistered);
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"}) << "nothing was hidden for a screen that did not open";
    EXPECT_TRUE(log.Contains("Stray")) << log.Text();
    EXPECT_TRUE(log.Contains("Unregistered")) << log.Text();
}

// ---- one manager per scene -------------------------------------------------------------------

TEST_F(ScreenStack, ManagerAddedLaterRemovesItselfAndTheFirstKeepsItsStack) {
    StartScene();
    gui().OpenScreenExplicitly(VelaScreenName::LevelComplete);
    // Kept as a plain address, to compare with the instance once the late manager has had its
    // frame.
    GUIManager* first = &gui();
    GameObject* late = world.CreateObject("LateGUI");
    late->AddComponent<GUIManager>();
    // Gives the late manager a frame in which to find the instance taken and remove its whole
    // object, which the search by name then confirms.
    world.Step(1.0f / 60);
    EXPECT_EQ(GUIManager::Instance.Get(), first);
    EXPECT_EQ(world.Find("LateGUI"), nullptr);
    EXPECT_EQ(Stack(), (Names{"GamePlayPanel", "LevelCompletePanel"}));
    EXPECT_EQ(Visible(), Names{"LevelCompletePanel"});
}

TEST_F(ScreenStack, TwoManagersBuiltIntoOneSceneLeaveTheFirstInCharge) {
    // Has to be set before StartScene, since the scene's builder reads it while loading.
    managers = 2;
    StartScene();
    ASSERT_TRUE(GUIManager::Instance);
    EXPECT_EQ(gui().gameObject()->name, "GUI 0");
    EXPECT_EQ(world.Find("GUI 1"), nullptr);
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    // The surviving manager must still work after the other is removed, so a screen is opened
    // through it as well.
    gui().OpenScreenExplicitly(VelaScreenName::LevelFail);
    EXPECT_EQ(Visible(), Names{"LevelFailPanel"});
}

TEST_F(ScreenStack, SceneReloadStartsAFreshStack) {
    StartScene();
    gui().OpenScreenExplicitly(VelaScreenName::LevelComplete);
    // A reference that tests false once its manager is destroyed. That makes it safe to check
    // after the reload, where a plain pointer would dangle.
    Ref<GUIManager> before = GUIManager::Instance;
    // LevelComplete is open at this point. The load builds new panels and a new manager from the
    // same table, so the stack starts over with game play alone.
    world.LoadScene(0);
    world.Step(1.0f / 60);
    EXPECT_FALSE(before);
    ASSERT_TRUE(GUIManager::Instance);
    EXPECT_EQ(Stack(), Names{"GamePlayPanel"});
    EXPECT_EQ(Visible(), Names{"GamePlayPanel"});
}

} // namespace
