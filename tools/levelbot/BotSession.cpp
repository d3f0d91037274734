/*
 * Plays one headless game through its touch input, frame by frame. The constructor builds the
 * runtime, Start chooses the level through the preferences and starts the game, and the destructor
 * takes it all down. Touch pushes one phase and steps one frame, and strokes and taps are built
 * from it, so the frame count and the afterFrame hook cover them too. The query methods read the
 * live world and the game's singletons, so their answers hold for the current frame only.
 */
#include "levelbot/BotSession.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/GameObject.h"
#include "core/Input.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/Level.h"
#include "game/PhysicsLayers.h"
#include "prefs/PreferenceStore.h"
#include "render/Camera.h"
#include "render/OffscreenRenderer.h"
#include "scene/ButtonAction.h"
#include "scene/GameScene.h"
#include "slicing/Sliceable2D.h"
#include "slicing/StrokeController.h"
#include "ui/GUIManager.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace levelbot {

BotSession::BotSession(const Options& options) {
    std::error_code ec;
    // mkdtemp writes the real name over the X's in place, so pattern is the finished path
    // afterwards. prefsFolder is set only when that succeeded, which keeps the destructor from
    // deleting a folder this session did not make.
    std::string pattern = (fs::temp_directory_path(ec) / "slicedrop-levelbot-XXXXXX").string();
    if (!ec && mkdtemp(pattern.data())) prefsFolder = pattern;

    GameRuntimeOptions o;
    o.headless = true;
    o.seed = options.seed;
    o.testAds = options.testAds;
    o.width = options.width;
    o.height = options.height;
    o.assetsFolder = options.assetsFolder;
    o.prefsFolder = prefsFolder; // empty when no folder could be made: the runtime keeps them in memory
    game = std::make_unique<GameRuntime>(o);
    // Nothing of play reads the picture, so a run that looks at none skips drawing it: three
    // quarters of a play's time went into drawing and into painting the item pictures of every
    // forked play afresh.
    if (!options.render)
        if (core::OffscreenRenderer* renderer = game->offscreen()) game->world().RemoveSystem(renderer);
}

BotSession::~BotSession() {
    // The runtime goes first, so that nothing it may still write while closing lands in a folder
    // already removed.
    game.reset();
    if (!prefsFolder.empty()) {
        std::error_code ec;
        fs::remove_all(prefsFolder, ec);
    }
}

void BotSession::UseOwnPreferencesFolder() {
    // Without a folder the preferences are in memory, and a forked process has its own copy of
    // that.
    if (prefsFolder.empty()) return;
    // A play forked from the prototype would share its folder (and race on the file) with every
    // other play: it gets a folder of its own inside, which the prototype removes with its own.
    const fs::path own = fs::path(prefsFolder) / ("play-" + std::to_string(getpid()));
    std::error_code ec;
    fs::create_directories(own, ec);
    if (!ec) static_cast<void>(game->preferences().Open(own.string()));
}

void BotSession::Start(const LevelChoice& level) {
    prefs::PreferenceStore& store = game->preferences();
    // The bonus index counts from zero, the regular number from one: bonus level 1 is stored as 0,
    // regular level 12 as 12.
    if (level.bonus) store.SetInt("_bonusLevelFlagIndex", level.number - 1);
    else store.SetInt("currentLevel", level.number);
    game->Start();
    Frames(1);
}

void BotSession::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        game->Step(kFrameSeconds);
        // Counted before the hook runs, so afterFrame sees a FrameCount that includes the frame
        // just stepped.
        ++frames;
        if (afterFrame) afterFrame();
    }
}

void BotSession::Touch(int phase, core::Vec2 screen) {
    // Pushed before the step, so that the frame about to run can read it.
    world().PushTouch({static_cast<core::TouchPhase>(phase), screen});
    Frames(1);
}

core::Vec2 BotSession::ToScreen(core::Vec2 w) const {
    const core::Camera* camera = core::Camera::MainOf(game->world());
    // With no main camera the point comes back unchanged.
    return camera ? camera->WorldToScreenPoint(w) : w;
}

bool BotSession::WorldStroke(core::Vec2 a, core::Vec2 b, float seconds) {
    // Both ends are converted before the press, so a camera that moves during the stroke cannot
    // bend it.
    const core::Vec2 from = ToScreen(a), to = ToScreen(b);
    // The default 0.15 s gives 9 moves, so the stroke takes 11 frames with press and release. The
    // minimum of one move keeps the division below from dividing by zero.
    const long long moves = std::max<long long>(1, std::llround(seconds / kFrameSeconds));
    Touch(static_cast<int>(core::TouchPhase::Began), from);
    const core::StrokeController* controller = world().FindObjectOfType<core::StrokeController>();
    // Asked after the press frame and before the first move: this is the moment that tells whether
    // the play field took the press.
    const bool taken = controller && controller->IsHeld();
    // Counting from 1 makes the first of 9 moves land a ninth of the way along and the last at the
    // end point, so the release adds no jump.
    for (long long i = 1; i <= moves; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(moves);
        Touch(static_cast<int>(core::TouchPhase::Moved), from + (to - from) * f);
    }
    Touch(static_cast<int>(core::TouchPhase::Ended), to);
    return taken;
}

std::vector<core::Button*> BotSession::ActiveButtons() const {
    std::vector<core::Button*> buttons;
    game->world().ForEachObject([&](core::GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy()) return;
        for (core::Button* b : o->GetComponents<core::Button>())
            if (b->IsEnabled()) buttons.push_back(b);
    });
    return buttons;
}

std::string BotSession::ActionOf(const core::Button& button) {
    // The button's own action wins, then a non-empty ButtonAction on the same object, and the
    // object's name is the fallback.
    if (!button.action.empty()) return button.action;
    const core::GameObject* o = button.gameObject();
    if (const auto* named = o->GetComponent<ButtonAction>(); named && !named->action.empty()) return named->action;
    return o->name;
}

bool BotSession::Tap(core::Button& button) {
    // Each refusal returns before a touch is pushed, so a false result has cost no frame.
    if (!button.IsInteractable()) return false;
    core::GameObject* object = button.gameObject();
    core::Canvas* canvas = core::Canvas::Of(object);
    core::UiRect rect;
    if (!canvas || !canvas->RectOf(object, rect)) return false;
    const core::Vec2 centre = rect.Centre();
    if (canvas->ButtonAt(centre) != &button) return false; // covered: a finger would press the other one
    // The button is not read again from here on, since the frames may destroy it.
    Touch(static_cast<int>(core::TouchPhase::Began), centre);
    Touch(static_cast<int>(core::TouchPhase::Ended), centre);
    return true;
}

bool BotSession::Click(std::string_view name) {
    // The first interactable match settles the call, whatever Tap answers. Going on would be
    // unsound after a tap, because its frames may destroy other buttons in the list.
    for (core::Button* b : ActiveButtons())
        if ((b->gameObject()->name == name || ActionOf(*b) == name) && b->IsInteractable()) return Tap(*b);
    return false;
}

GameState BotSession::State() const {
    GameState s;
    s.storedLevel = game->preferences().GetInt("currentLevel", 1);
    s.timeScale = core::Time::timeScale();
    if (const GUIManager* gui = GUIManager::Instance.Get()) s.screen = gui->CURRENTSCREENNAME();
    const GameManager* gm = GameManager::Instance.Get();
    // Before a GameManager exists only the stored level, time scale and screen are filled in; the
    // rest keeps its defaults. Likewise hasLevel stays false, and the allowed moves zero, until a
    // level is loaded.
    if (!gm) return s;
    s.movesLeft = gm->currentMoves;
    s.stars = gm->starsAchieved;
    s.percentCompleted = gm->percentCompleted;
    s.percentLost = gm->percentLost;
    s.levelCompleted = gm->levelCompleted;
    s.totalDecided = gm->isTotalPerecentageCompleted;
    s.decisionPercent = gm->percentageRequiredGameCompletion;
    if (const Level* level = gm->currentLevel.Get()) {
        s.hasLevel = true;
        s.bonus = level->type == LevelType::BONUS;
        s.movesAllowed = s.bonus ? GameManager::kBonusLevelMoves : level->movesAllowed;
        s.requiredStars = level->requiredStarsForLevel;
    }
    return s;
}

core::GameObject* BotSession::LevelRoot() const {
    const GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    return level ? level->gameObject() : nullptr;
}

double BotSession::LevelArea() const {
    const GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    // Zero stands for no level, so check it before dividing by it.
    return level ? level->totalArea : 0;
}

std::vector<LiveItem> BotSession::LiveItems() const {
    std::vector<LiveItem> items;
    game->world().ForEachObject([&](core::GameObject* o) {
        if (!o->activeInHierarchy() || o->IsMarkedForDestroy() || !IsPieceLayer(o->layer)) return;
        const core::Sliceable2D* s = o->GetComponent<core::Sliceable2D>();
        if (!s || !s->IsEnabled() || !o->GetComponent<Item>()) return;
        // Pieces in the jug are the shredder's; a piece wedged in the funnel above it is not.
        if (o->position().y < GameScene::kBlenderRimY) return;
        // Each entry holds figures instead of an object pointer, so the list can outlive the
        // pieces it describes.
        LiveItem item;
        item.outline = s->WorldOutline();
        item.area = s->WorldArea();
        item.position = o->position().XY();
        items.push_back(std::move(item));
    });
    return items;
}

} // namespace levelbot
