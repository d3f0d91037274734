// Scenarios across application runs: settings that persist, broken level files, and what the
// player sees.
#include <fstream>

#include "SceneFixture.h"

#include "ads/TestAdsOverlay.h"
#include "art/Image.h"
#include "audio/AudioSystem.h"
#include "levels/LevelData.h"
#include "render/OffscreenRenderer.h"
#include "render/Picture.h"
#include "slicing/Sliceable2D.h"
#include "ui/Screen_Settings.h"
#include "url/RecordingUrlOpener.h"

#ifndef SCENE_TEST_ASSETS
#error "SCENE_TEST_ASSETS must name the shipped assets folder"
#endif
#ifndef SCENE_TEST_OUTPUT
#error "SCENE_TEST_OUTPUT must name a folder for the screenshots"
#endif

namespace scenetest {
namespace {

class AppScenarioTest : public SceneTest {
protected:
    // Looks up the button by name and returns the image on its child "Icon", or null when the
    // button, the child or the image is missing.
    core::Image* SettingsIcon(const std::string& button) {
        core::GameObject* b = Object(button);
        core::GameObject* icon = b ? b->FindChild("Icon") : nullptr;
        return icon ? icon->GetComponent<core::Image>() : nullptr;
    }
};

// Three launches share one preferences folder. The first switches both settings off, the second
// must start with them off, and the third must start with sound on again.
TEST_F(AppScenarioTest, SettingsTogglesPersistAcrossARestart) {
    Launch();
    PastPreloader();
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_EQ(Top(), VelaScreenName::Settings);
    EXPECT_EQ(SettingsIcon("SoundButton")->picture, core::Picture::Named("icon/sound_on"));

    ASSERT_TRUE(Tap("SoundButton"));
    ASSERT_TRUE(Tap("VibrationButton"));
    EXPECT_EQ(SettingsIcon("SoundButton")->picture, core::Picture::Named("icon/sound_off"));
    EXPECT_EQ(SettingsIcon("VibrationButton")->picture, core::Picture::Named("icon/vibration_off"));
    EXPECT_TRUE(core::AudioSystem::Current()->IsPaused());
    ASSERT_TRUE(Tap("PrivacyButton"));
    ASSERT_EQ(runtime->urls()->Opened().size(), 1u);
    // rfind with start position 0 can match just at the beginning, so the result 0 means the
    // address starts with https.
    EXPECT_EQ(runtime->urls()->Opened()[0].rfind("https://", 0), 0u);
    ASSERT_TRUE(Tap("SettingsCloseButton"));
    Run(0.1f);

    // A new run on the same folder: the switches read off, nothing plays aloud, no haptics.
    Launch();
    // The fallback is 1, so a 0 can come only from the stored value and not from a missing key.
    EXPECT_EQ(runtime->preferences().GetInt("IsSoundEnabled", 1), 0);
    EXPECT_EQ(runtime->preferences().GetInt("IsVibrationEnabled", 1), 0);
    EXPECT_TRUE(core::AudioSystem::Current()->IsPaused()) << "the stored choice governs the output at launch";
    PastPreloader();
    ASSERT_TRUE(Tap("SettingsButton"));
    EXPECT_EQ(SettingsIcon("SoundButton")->picture, core::Picture::Named("icon/sound_off"));
    EXPECT_EQ(SettingsIcon("VibrationButton")->picture, core::Picture::Named("icon/vibration_off"));
    ASSERT_TRUE(Tap("SettingsCloseButton"));
    Run(0.5f);
    // The first stroke of the first level's own solution is played, an action that would normally
    // be felt and heard. Without such a stroke the two checks below would prove little.
    const StrokeData& s = runtime->levels().levelData.at(0).solution.at(0);
    Stroke(s.a, s.b);
    EXPECT_EQ(runtime->haptics().Requests().size(), 0u);
    // With sound off, clips may still be started, so the recorder can hold Play calls. The rule is
    // that each one is marked silent, not that there are none.
    for (const auto& play : runtime->audioRecorder()->CallsOf(core::AudioCall::Kind::Play))
        EXPECT_TRUE(play.silent) << play.clip << " was heard with sound switched off";

    // Switching sound on again is heard at once and kept.
    ASSERT_TRUE(Tap("SettingsButton"));
    ASSERT_TRUE(Tap("SoundButton"));
    EXPECT_FALSE(core::AudioSystem::Current()->IsPaused());
    // The last launch shows that switching back on was stored too, and did not just change the
    // running output.
    Launch();
    EXPECT_FALSE(core::AudioSystem::Current()->IsPaused());
}

// Skipping level 1 must store the new position. The second launch then reads it back, and the move
// count is compared with index 1, which is level 2 because the list counts from zero.
TEST_F(AppScenarioTest, ProgressSurvivesARestart) {
    Launch();
    Gm().Button_SkipLevelClicked();
    Run(0.1f);
    ASSERT_EQ(TextOf("LevelTitle"), "Level 2");
    Launch();
    EXPECT_EQ(TextOf("LevelTitle"), "Level 2");
    EXPECT_EQ(Gm().currentMoves, runtime->levels().levelData.at(1).movesAllowed);
}

TEST_F(AppScenarioTest, ABrokenLevelFileIsReportedByNameAndTheGameStillStarts) {
    // The test overwrites level files, so it works on a copy and leaves the shipped assets as they
    // are.
    TempFolder assets("assets");
    fs::copy(SCENE_TEST_ASSETS, assets.path, fs::copy_options::recursive);
    // Counts the level files in the copy instead of fixing a number, so adding levels does not
    // break the test. The broken files replace existing ones, so this count stays right after they
    // are written.
    const size_t shipped = [&] {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(assets.path / "levels/regular")) n += e.path().extension() == ".json";
        return n;
    }();
    struct Case {
        const char* file;
        const char* content;
        const char* fault; // a word the message must contain
    };
    // Two different faults: the first file stops in the middle of its JSON and cannot be parsed,
    // while the second is valid JSON whose outline has two points and so encloses no area.
    const Case cases[] = {
        {"levels/regular/05.json", "{ \"title\": \"oops\", ", "05.json"},
        {"levels/regular/07.json",
         R"({"moves": 3, "requiredStars": 1, "items": [{"kind": "orange", "outline": [[0,0],[1,0]], "position": [0,0]}]})",
         "07.json"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before Launch reads it.
        std::ofstream(assets.path / c.file) << c.content;
    }
    Launch(assets.path.string());
    // Exactly one message per broken file: a missing message or an extra one for a good file fails
    // here, before the names are checked.
    ASSERT_EQ(runtime->levelErrors().size(), std::size(cases));
    for (const Case& c : cases) {
        bool named = false;
        for (const std::string& e : runtime->levelErrors()) named = named || e.find(c.fault) != std::string::npos;
        EXPECT_TRUE(named) << "no message names " << c.file;
    }
    // A broken level is left out and the rest are kept. With two broken files, the list is two
    // shorter than the number of files.
    EXPECT_EQ(runtime->levels().levels.size(), shipped - std::size(cases));
    EXPECT_EQ(TextOf("LevelTitle"), "Level 1");
    EXPECT_GT(Gm().currentMoves, 0);
    EXPECT_TRUE(Gm().currentLevel);
}

// The folder exists but holds nothing. The title still reads Level 1 although there is no current
// level, so code that uses currentLevel has to cope with it being empty.
TEST_F(AppScenarioTest, AMissingLevelsFolderStillOpensTheGame) {
    TempFolder empty("assets");
    Launch(empty.path.string());
    ASSERT_FALSE(runtime->levelErrors().empty());
    EXPECT_NE(runtime->levelErrors().front().find("levels"), std::string::npos);
    EXPECT_EQ(TextOf("LevelTitle"), "Level 1");
    EXPECT_FALSE(Gm().currentLevel);
    Run(1.0f); // nothing to play, and nothing breaks
    EXPECT_EQ(Top(), VelaScreenName::GamePlay);
}

// Renders the game at start and in play; the pictures are kept for people to look at.
TEST_F(AppScenarioTest, ScreenshotsShowTheLevelAndTheHud) {
    Launch();
    PastPreloader();
    core::OffscreenRenderer* screen = runtime->offscreen();
    ASSERT_TRUE(screen && screen->IsReady());
    fs::create_directories(SCENE_TEST_OUTPUT);
    ASSERT_TRUE(screen->SavePng(std::string(SCENE_TEST_OUTPUT) + "/start.png"));

    // The watermelon of level 1 shows red flesh where it lies.
    core::Sliceable2D* item = core::Slicer::ActiveSliceables().at(0);
    // The item's position is in world units and the pixels are in screen units, so it is converted
    // before it can serve as an index.
    const core::Vec2 centre = ToScreen(item->gameObject()->position().XY());
    const art::Image frame = screen->ReadPixels();
    // Pixels are stored row by row, so the index is y times the width plus x.
    const uint32_t px = frame.pixels[size_t(int(centre.y) * frame.width + int(centre.x))];
    // Red is the lowest byte and green the next one. A pixel of 0xff3040e0 gives r = 224 and g =
    // 64, which passes because 224 is more than 124.
    const int r = int(px & 0xff), g = int((px >> 8) & 0xff);
    EXPECT_GT(r, g + 60) << "item centre pixel " << std::hex << px;

    const StrokeData& s = runtime->levels().levelData.at(0).solution.at(0);
    Stroke(s.a, s.b);
    Run(0.9f);
    ASSERT_TRUE(screen->SavePng(std::string(SCENE_TEST_OUTPUT) + "/play.png"));
    // Waits for the progress itself instead of a fixed time, so the last picture shows the level
    // partly completed. It gives up after 10 seconds.
    ASSERT_TRUE(RunUntil([&] { return Gm().percentCompleted > 30; }, 10.0f));
    Run(0.3f);
    ASSERT_TRUE(screen->SavePng(std::string(SCENE_TEST_OUTPUT) + "/blender.png"));
}

// Every screen over the play field, saved for people to look at; every control on it lies on
// the screen and clear of the ads banner strip at the bottom.
TEST_F(AppScenarioTest, EveryScreenFitsTheScreenAboveTheBanner) {
    runtime.reset();
    Launch();
    PastPreloader();
    fs::create_directories(SCENE_TEST_OUTPUT);
    // Canvas y grows downwards on a 540 by 960 screen, so this is the top edge of the banner strip
    // and the lowest point a control may reach.
    const float bottom = 960 - core::TestAdsOverlay::kBannerHeight;
    auto checkControls = [&](const std::string& screen) {
        int buttons = 0;
        World().ForEachObject([&](core::GameObject* o) {
            auto* b = o->GetComponent<core::Button>();
            // Controls that cannot be used or have no rectangle on a canvas are passed over and
            // not counted.
            if (!b || !b->IsInteractable()) return;
            core::Canvas* canvas = core::Canvas::Of(o);
            core::UiRect rect;
            if (!canvas || !canvas->RectOf(o, rect)) return;
            ++buttons;
            // Both corners are carried into canvas space. The transform may swap which of them is
            // smaller, so the checks take the minimum and maximum instead of trusting their order.
            const core::Vec2 a = rect.toCanvas.Apply(rect.min), c = rect.toCanvas.Apply(rect.max);
            EXPECT_GE(std::min(a.x, c.x), 0.0f) << screen << ": " << o->name;
            EXPECT_LE(std::max(a.x, c.x), 540.0f) << screen << ": " << o->name;
            EXPECT_GE(std::min(a.y, c.y), 0.0f) << screen << ": " << o->name;
            EXPECT_LE(std::max(a.y, c.y), bottom) << screen << ": " << o->name;
        });
        // Without this count a screen with no usable button would pass, since the checks above
        // would never run.
        EXPECT_GT(buttons, 0) << screen << " offers no control";
    };
    checkControls("GamePlay");
    // LevelComplete has to stay last: the loop does not go back from it, so a screen after it
    // would open on top of it and not over the play field.
    const std::pair<VelaScreenName, const char*> screens[] = {
        {VelaScreenName::Settings, "settings"},       {VelaScreenName::OutOfMoves, "out_of_moves"},
        {VelaScreenName::LevelFail, "level_fail"},    {VelaScreenName::RatingPopUp, "rating"},
        {VelaScreenName::PopUpMessage, "no_video"},   {VelaScreenName::LevelComplete, "level_complete"},
    };
    for (auto [screen, name] : screens) {
        Gui().OpenScreenExplicitly(screen);
        Run(2.5f); // stars and the bonus fill run on the real clock
        ASSERT_EQ(Top(), screen) << name;
        checkControls(name);
        EXPECT_TRUE(runtime->offscreen()->SavePng(std::string(SCENE_TEST_OUTPUT) + "/" + name + ".png"));
        if (screen != VelaScreenName::LevelComplete) Gui().Back();
        Run(0.1f);
    }
}

} // namespace
} // namespace scenetest
