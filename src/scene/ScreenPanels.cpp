/*
 * Builds the whole menu and HUD tree in code on each call: an empty panel for each screen first,
 * then the contents of each panel, then the GUI manager. Screens with a component of their own get
 * it on their panel, and the images, texts and sections it has to change are handed to it as
 * members. Buttons reach their targets through callbacks that run long after the build has
 * returned. The references to the live HUD parts go back to the caller, which is the only way out
 * for them.
 */
#include "scene/ScreenPanels.h"

#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/World.h"
#include "framework/VelaAppSettings.h"
#include "game/GameManager.h"
#include "ui/GUIManager.h"
#include "ui/Screen_LevelComplete.h"
#include "ui/Screen_OutOfMoves.h"
#include "ui/Screen_RatingPopUp.h"
#include "ui/Screen_Settings.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

using core::Color;
using core::GameObject;
using core::Vec2;
using namespace palette;

namespace {
constexpr float kHudSmallText = 26; // design pixels of 960: above 2.5 % of the screen's height
} // namespace

// All panels are made before any is filled, because a button on one can open another: the HUD's
// settings button needs the settings panel. The order of the Panel calls is also the drawing
// order, so a new panel has to be placed by what it must cover.
ScreenPanels::Hud ScreenPanels::Build(core::World& w, const VelaAppSettings& settings) {
    // The canvas: the HUD on the game-play screen and one panel for every screen. Pop-ups come
    // after the screens they open over, so they are drawn on top.
    GameObject* canvasObject = w.CreateObject("Canvas");
    canvasObject->AddComponent<core::Canvas>();
    // Exists only during this call, while the click handlers made with it live on. A handler must
    // therefore capture its own copies or a Ref, never this builder or a local by reference.
    UiBuilder ui(w);
    GameObject* gamePlay = ui.Panel(canvasObject, "GamePlayPanel", VelaScreenName::GamePlay, true, true);
    GameObject* levelComplete = ui.Panel(canvasObject, "LevelCompletePanel", VelaScreenName::LevelComplete, true);
    GameObject* outOfMoves = ui.Panel(canvasObject, "OutOfMovesPanel", VelaScreenName::OutOfMoves, true);
    GameObject* levelFail = ui.Panel(canvasObject, "LevelFailPanel", VelaScreenName::LevelFail, true);
    GameObject* settingsPanel = ui.Panel(canvasObject, "SettingsPanel", VelaScreenName::Settings, false);
    GameObject* rating = ui.Panel(canvasObject, "RatingPopUpPanel", VelaScreenName::RatingPopUp, false);
    GameObject* popUp = ui.Panel(canvasObject, "PopUpMessagePanel", VelaScreenName::PopUpMessage, false);
    // Comes after the pop-ups as well, so the loading cover is drawn over them too.
    GameObject* loader = ui.Panel(canvasObject, "LoaderPanel", VelaScreenName::Loader, true);

    const Hud hud = BuildHud(ui, gamePlay, settingsPanel);
    BuildLevelComplete(ui, levelComplete);
    BuildOutOfMoves(ui, outOfMoves);
    BuildLevelFail(ui, levelFail);
    BuildSettings(ui, settingsPanel, settings);
    BuildRating(ui, rating, settings);
    BuildPopUpMessage(ui, popUp);
    BuildLoader(ui, loader);
    // Can come last although buttons above refer to it: the settings button looks up
    // GUIManager::Instance when it is clicked, not when it is built.
    w.CreateObject("GUIManager")->AddComponent<GUIManager>();
    return hud;
}

// The settings panel is taken as a Ref because the button's handler keeps it beyond this call. On
// a click both the manager and the panel are tested, and if either is gone the click does nothing.
ScreenPanels::Hud ScreenPanels::BuildHud(UiBuilder& ui, GameObject* panel, core::Ref<GameObject> settingsPanel) {
    Hud hud;
    const Vec2 topLeft{0, 0};
    ui.MakeButton("SettingsButton", panel, "button/blue", topLeft, {46, 48}, {70, 70}, "GUIManager.OpenScreen(Settings)",
                  [settingsPanel] {
                      if (GUIManager* gui = GUIManager::Instance.Get(); gui && settingsPanel) gui->OpenScreen(settingsPanel.Get());
                  },
                  "icon/settings");

    core::Image* back = ui.Picture("ProgressBar", panel, "hud/progress_back", topLeft, {270, 42}, {340, 40});
    // A child of the bar's back, centred on it with the same 340 x 40 size, so the two pictures
    // cover each other exactly. Change both sizes together.
    core::Image* fill = ui.Picture("ProgressFill", back->gameObject(), "hud/progress_fill", {0.5f, 0.5f}, {0, 0}, {340, 40});
    // The picture is revealed from the left by its fill amount instead of being resized, so its
    // rounded or patterned parts are not stretched. It starts empty at 0 and is driven later
    // through hud.bar.
    fill->type = core::Image::Type::Filled;
    fill->fillMethod = core::Image::FillMethod::Horizontal;
    fill->fillOrigin = core::Image::FillOrigin::Left;
    fill->SetFillAmount(0);
    hud.bar = fill;
    // Fractions of the bar's width, since the stars are anchored to its back: on 340 pixels they
    // sit 68, 170 and 272 from the left end. Widening the bar moves them along with it.
    const float at[] = {0.2f, 0.5f, 0.8f};
    // Pointers to the three separate Hud members, so the loop can fill them in order, left to
    // right.
    core::Ref<core::Image>* stars[] = {&hud.star1, &hud.star2, &hud.star3};
    for (int i = 0; i < 3; ++i)
        *stars[i] = ui.Picture("HudStar" + std::to_string(i + 1), back->gameObject(), "star/empty", {at[i], 0.5f}, {0, -2},
                               {50, 50});

    core::Image* badge = ui.Picture("MovesCounter", panel, "hud/moves_normal", topLeft, {492, 50}, {82, 82});
    hud.movesBadge = badge;
    // Built with empty text, like the title and the required stars below: nothing shows until the
    // holder of the Hud writes to it.
    hud.moves = ui.Label("MovesText", badge->gameObject(), "", 36, {0.5f, 0.5f}, {0, -2}, {60, 50}, kWhite, 2.5f);
    // Read at arm's length on a phone: no HUD text is smaller than a fortieth of the screen's
    // height (24 design pixels), and each has a dark outline that holds on every background.
    ui.Label("MovesCaption", badge->gameObject(), "MOVES", kHudSmallText, {0.5f, 1}, {0, 12}, {100, 28}, kWhite, 2.5f);

    hud.title = ui.Label("LevelTitle", panel, "", 36, topLeft, {270, 86}, {300, 44}, kWhite, 3);
    hud.requiredStars = ui.Label("RequiredStars", panel, "", kHudSmallText, topLeft, {270, 121}, {340, 30}, kWhite, 2.5f);
    return hud;
}

void ScreenPanels::BuildSettings(UiBuilder& ui, GameObject* panel, const VelaAppSettings& settings) {
    auto* screen = panel->AddComponent<Screen_Settings>();
    core::Ref<Screen_Settings> ref(screen);
    screen->sprite_soundOn = Pic("icon/sound_on");
    screen->sprite_soundOff = Pic("icon/sound_off");
    screen->sprite_vibrationOn = Pic("icon/vibration_on");
    screen->sprite_vibrationOff = Pic("icon/vibration_off");
    screen->privacyPolicyUrl = settings.privacyPolicyUrl;

    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Settings", {0, 470}, {440, 520});
    // Makes one settings line and returns its icon, the part that changes with the setting. The
    // button spans x -160..-60 and the label box -50..190, so a left-aligned label starts 10
    // pixels after the button whatever its length.
    auto row = [&](const std::string& name, const char* icon, const std::string& label, float y, const std::string& action,
                   std::function<void()> run) {
        // A switch is pressed again and again while the panel stays open, so it goes through
        // Repeatable; the restart and close buttons below do not.
        core::Button* b = UiBuilder::Repeatable(
            ui.MakeButton(name, card, "button/blue", {0.5f, 0}, {-110, y}, {100, 92}, action, std::move(run)));
        core::Image* glyph = ui.Picture("Icon", b->gameObject(), icon, {0.5f, 0.5f}, {0, -4}, {64, 64});
        // Raised 4 pixels like the icon, so both share one line: for the sound row the button is
        // at 120, icon and label at 116.
        ui.Label(name + "Label", card, label, 32, {0.5f, 0}, {70, y - 4}, {240, 50}, kPanelText)->alignment =
            core::Text::Anchor::MiddleLeft;
        return glyph;
    };
    // Despite its name this member receives the row's icon image, not the button. The on and off
    // pictures set above are the ones meant for it.
    screen->button_sound = row("SoundButton", "icon/sound_on", "Sound", 120, "Button_SoundClicked",
                               On(ref, &Screen_Settings::Button_SoundClicked));
    screen->button_vibration = row("VibrationButton", "icon/vibration_on", "Vibration", 230, "Button_VibrationClicked",
                                   On(ref, &Screen_Settings::Button_VibrationClicked));
    UiBuilder::Repeatable(ui.MakeButton("PrivacyButton", card, "button/green", {0.5f, 0}, {0, 345}, {320, 84},
                                        "Button_PrivacyClicked", On(ref, &Screen_Settings::Button_PrivacyClicked),
                                        "icon/privacy", "Privacy", 28));
    // Goes to the GameManager, not to this screen's component as the rows above do.
    ui.MakeButton("RestartLevelButton", card, "button/yellow", {0.5f, 0}, {0, 445}, {320, 84}, "Button_RestartClicked",
                  OnGame(&GameManager::Button_RestartClicked), "icon/restart", "Restart", 28);
    ui.MakeButton("SettingsCloseButton", card, "button/red", {1, 0}, {-22, 18}, {72, 72}, "GUIManager.Back", Back,
                  "icon/close");
}

void ScreenPanels::BuildLevelComplete(UiBuilder& ui, GameObject* panel) {
    auto* screen = panel->AddComponent<Screen_LevelComplete>();
    core::Ref<Screen_LevelComplete> ref(screen);
    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Well done!", {0, 480}, {470, 640});

    // Three slots with the earned stars popping in over them.
    const Vec2 starAt[] = {{-130, 140}, {0, 118}, {130, 140}};
    const float starSize[] = {104, 136, 104};
    // The filled star is a child of its empty slot, with the same centre and size, and starts
    // switched off, so the slot shows until the screen turns the star on. The list runs left to
    // right: index 1 is the larger, higher middle star.
    for (int i = 0; i < 3; ++i) {
        core::Image* slot = ui.Picture("StarSlot" + std::to_string(i + 1), card, "star/empty", {0.5f, 0}, starAt[i],
                                       {starSize[i], starSize[i]});
        core::Image* star = ui.Picture("Star" + std::to_string(i + 1), slot->gameObject(), "star/filled", {0.5f, 0.5f},
                                       {0, 0}, {starSize[i], starSize[i]});
        star->gameObject()->SetActive(false);
        screen->stars.emplace_back(star->gameObject());
    }

    // The bonus item filling up a little with every level.
    ui.Label("BonusCaption", card, "Bonus item", 24, {0.5f, 0}, {0, 228}, {300, 34}, kPanelText);
    GameObject* item = ui.Node("BonusItem", card, {0.5f, 0}, {0, 340}, {180, 180});
    // All layers share one 180 x 180 box and keep their aspect, so they line up. They must be made
    // as background, fill, main, since later ones are drawn on top. Each starts with the
    // background picture; the fill and main layers replace it right after.
    auto layer = [&](const char* name) {
        auto* image = ui.Picture(name, item, "bonus/1/background", {0.5f, 0.5f}, {0, 0}, {180, 180});
        image->preserveAspect = true;
        return image;
    };
    screen->image_bonusItemBackground = layer("BonusBackground");
    core::Image* fill = layer("BonusFill");
    fill->picture = Pic("bonus/1/fill");
    // Uncovers the picture from the bottom up as the amount grows, over the background layer,
    // which stays visible above the filled part.
    fill->type = core::Image::Type::Filled;
    fill->fillMethod = core::Image::FillMethod::Vertical;
    fill->fillOrigin = core::Image::FillOrigin::Bottom;
    fill->SetFillAmount(0); // below 1: after a bonus level the ordinary section shows
    screen->image_bonusItemFill = fill;
    core::Image* main = layer("BonusMain");
    main->picture = Pic("bonus/1/main");
    screen->image_bonusItemMain = main;
    screen->text_bonusPercentageCompleted =
        ui.Label("BonusPercentText", card, "0%", 34, {0.5f, 0}, {0, 452}, {200, 44}, kWhite, 3);

    // The two sections are alternatives in the same part of the card: Next covers y 500..596 and
    // the video button 515..605, so showing both would overlap them.
    GameObject* normal = ui.Fill("SectionLevelComplete", card);
    ui.MakeButton("NextLevelButton", normal, "button/green", {0.5f, 0}, {-62, 548}, {230, 96}, "Button_PlayNextLevelClicked",
                  On(ref, &Screen_LevelComplete::Button_PlayNextLevelClicked), "icon/play", "Next");
    ui.MakeButton("RestartButton", normal, "button/yellow", {0.5f, 0}, {128, 548}, {110, 96}, "Button_RestartLevelClicked",
                  On(ref, &Screen_LevelComplete::Button_RestartLevelClicked), "icon/restart");
    GameObject* bonus = ui.Fill("SectionBonusUnlocked", card);
    ui.Label("BonusUnlockedText", bonus, "Bonus level unlocked!", 28, {0.5f, 0}, {0, 494}, {420, 36},
             Color{0.85f, 0.25f, 0.35f, 1});
    ui.MakeButton("WatchVideoBonusButton", bonus, "button/green", {0.5f, 0}, {0, 560}, {300, 90},
                  "Button_WatchVideoToPlayBonusLevelClicked",
                  On(ref, &Screen_LevelComplete::Button_WatchVideoToPlayBonusLevelClicked), "icon/video", "Play bonus", 28);
    ui.TextButton("NoThanksBonusButton", bonus, "No thanks", {0.5f, 0}, {0, 640}, {220, 44},
                  "Button_NoThanksFromBonusLevelClicked", On(ref, &Screen_LevelComplete::Button_NoThanksFromBonusLevelClicked));
    // Neither section shows at first. The screen gets both references and has to switch on the one
    // that fits.
    normal->SetActive(false);
    bonus->SetActive(false);
    screen->sectionLevelComplete = normal;
    screen->sectionBonusLevelUnlocked = bonus;
}

void ScreenPanels::BuildOutOfMoves(UiBuilder& ui, GameObject* panel) {
    auto* screen = panel->AddComponent<Screen_OutOfMoves>();
    core::Ref<Screen_OutOfMoves> ref(screen);
    ui.Dim(panel);
    GameObject* card = ui.Card(panel, Screen_OutOfMoves::kTitle, {0, 470}, {450, 440});
    // Relies on the card's heading being a child named Title with a Text on it. The result is used
    // without a test, so renaming that child in the card builder means changing this line too.
    screen->text_title = card->FindChild("Title")->GetComponent<core::Text>();
    core::Text* offer = ui.Label("OfferText", card, Screen_OutOfMoves::kOffer, 28, {0.5f, 0}, {0, 150}, {370, 130}, kPanelText);
    offer->wrap = true;
    screen->text_offer = offer;
    // The 5 in the caption is plain text, not read from a setting; keep it in step with what the
    // handler gives.
    ui.MakeButton("WatchVideoContinueButton", card, "button/green", {0.5f, 0}, {0, 285}, {310, 96},
                  "Button_WatchVideoToContinueClicked", On(ref, &Screen_OutOfMoves::Button_WatchVideoToContinueClicked),
                  "icon/video", "+5 Moves");
    ui.TextButton("NoThanksButton", card, "No thanks", {0.5f, 0}, {0, 378}, {220, 44}, "Button_NoThanksClicked",
                  On(ref, &Screen_OutOfMoves::Button_NoThanksClicked));
}

// This panel has no screen component: its texts are fixed and both buttons call the GameManager
// directly.
void ScreenPanels::BuildLevelFail(UiBuilder& ui, GameObject* panel) {
    ui.Dim(panel);
    GameObject* card = ui.Card(panel, "Level failed", {0, 470}, {450, 420});
    ui.Label("FailText", card, "Not enough stars this time. Try it again, or skip ahead.", 28, {0.5f, 0}, {0, 150},
             {370, 130}, kPanelText)
        ->wrap = true;
    ui.MakeButton("RetryButton", card, "button/green", {0.5f, 0}, {-100, 300}, {190, 96}, "RetryLevel",
                  OnGame(&GameManager::RetryLevel), "icon/restart", "Retry", 30);
    ui.MakeButton("SkipButton", card, "button/blue", {0.5f, 0}, {100, 300}, {170, 96}, "Button_SkipLevelClicked",
                  OnGame(&GameManager::Button_SkipLevelClicked), "icon/skip", "Skip", 30);
}

void ScreenPanels::BuildPopUpMessage(UiBuilder& ui, GameObject* panel) {
    ui.Dim(panel, 0.5f);
    GameObject* card = ui.Card(panel, "Sorry!", {0, 480}, {420, 330});
    ui.Label("PopUpMessageText", card, "No video is available right now. Please try again in a moment.", 27, {0.5f, 0},
             {0, 140}, {350, 120}, kPanelText)
        ->wrap = true;
    // Only closes the message. The nullptr stands in the icon's place, so that the caption can
    // follow it.
    ui.MakeButton("PopUpOkButton", card, "button/green", {0.5f, 0}, {0, 262}, {180, 84}, "GUIManager.Back", Back, nullptr,
                  "OK");
}

void ScreenPanels::BuildRating(UiBuilder& ui, GameObject* panel, const VelaAppSettings& settings) {
    auto* screen = panel->AddComponent<Screen_RatingPopUp>();
    core::Ref<Screen_RatingPopUp> ref(screen);
    screen->starEmpty = Pic("star/empty");
    screen->starFull = Pic("star/filled");
    screen->storeUrl = settings.storeUrl;
    ui.Dim(panel, 0.5f);
    GameObject* card = ui.Card(panel, "Rate us", {0, 480}, {460, 470});
    ui.Label("RatingText", card, "Enjoying the game? Tap a star to rate it!", 27, {0.5f, 0}, {0, 125}, {380, 80},
             kPanelText)
        ->wrap = true;
    // Counts from 1 because the number is also the rating passed on a click, while the screen's
    // list counts from 0: star 4 is at index 3. Offsets from the middle star are -152, -76, 0, 76
    // and 152, leaving 6 pixels between the 70 wide stars.
    for (int i = 1; i <= 5; ++i) {
        core::Image* star = ui.Picture("RateStar" + std::to_string(i), card, "star/empty", {0.5f, 0},
                                       {float(i - 3) * 76, 220}, {70, 70});
        screen->stars.emplace_back(star);
        // Written out as a lambda because this handler needs the star's number, which is captured
        // by value so each star keeps its own. The Ref is tested on every click, and Repeatable
        // lets the player choose another star before submitting.
        UiBuilder::Repeatable(ui.Bind(star->gameObject(), "Button_StarClicked(" + std::to_string(i) + ")", [ref, i] {
            if (Screen_RatingPopUp* r = ref.Get()) r->Button_StarClicked(i);
        }));
    }
    ui.MakeButton("SubmitButton", card, "button/green", {0.5f, 0}, {0, 318}, {220, 84}, "Button_SubmitClicked",
                  On(ref, &Screen_RatingPopUp::Button_SubmitClicked), nullptr, "Submit");
    ui.TextButton("NotNowButton", card, "Not now", {0.5f, 0}, {0, 404}, {200, 44}, "Button_NotNowClicked",
                  On(ref, &Screen_RatingPopUp::Button_NotNowClicked));
}

// Nothing here can be pressed and no component is added, so the panel has to be opened and closed
// from outside. Its dim is the strongest of all, 0.9 against 0.5 for the small pop-ups.
void ScreenPanels::BuildLoader(UiBuilder& ui, GameObject* panel) {
    ui.Dim(panel, 0.9f);
    ui.Label("LoaderText", panel, "Loading...", 44, {0.5f, 0.5f}, {0, 0}, {400, 80}, kWhite, 3);
}
