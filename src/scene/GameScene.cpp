#include "scene/GameScene.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "ads/TestAdsOverlay.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "framework/VelaAppSettings.h"
#include "framework/VelaFrameworkObject.h"
#include "game/GameManager.h"
#include "game/Knife.h"
#include "game/PhysicsLayers.h"
#include "game/SliceHook.h"
#include "game/StrokePreview.h"
#include "physics/Physics2D.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "render/TrailRenderer.h"
#include "scene/GameRuntime.h"
#include "scene/PlayField.h"
#include "scene/SceneFeedback.h"
#include "scene/ScreenPanels.h"
#include "scene/UiBuilder.h"
#include "slicing/StrokeController.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

using core::GameObject;

namespace {

// The deployment settings, in one place.
VelaAppSettings AppSettings() {
    VelaAppSettings settings; // placeholder ad keys and links until a release fills in its own
    // The ad start-up log is a developer's aid: drawn over the jug it spoils every screenshot,
    // so it shows only when asked for (SLICE_SHOW_AD_LOG=1), and never in a release build.
#ifdef NDEBUG
    settings.showAdLog = false;
#else
    const char* show = std::getenv("SLICE_SHOW_AD_LOG");
    settings.showAdLog = show && std::string_view(show) == "1";
#endif
    return settings;
}

} // namespace

void GameScene::ApplyCollisionMatrix() {
    core::Physics2D::ResetLayerCollisionMatrix();
    // Items rest on each other (levels stack them). Once a piece has passed the progress zone
    // it falls through every other piece, so whatever reaches the jug lies on the blender itself
    // instead of on a pile, and fresh pieces never bounce off the ones in the jug. Scenery on
    // layer 0 (shelves, the funnel, the blender, the lost zone) holds pieces of both layers.
    core::Physics2D::IgnoreLayerCollision(kItemLayer, kProgressedLayer);
    core::Physics2D::IgnoreLayerCollision(kProgressedLayer, kProgressedLayer);
    // The liquid only meets itself and the jug that holds it.
    for (int layer = 0; layer < core::Physics2D::kLayerCount; ++layer) {
        if (layer != kWaterLayer && layer != kJugLayer) core::Physics2D::IgnoreLayerCollision(kWaterLayer, layer);
        if (layer != kWaterLayer) core::Physics2D::IgnoreLayerCollision(kJugLayer, layer);
    }
}

void GameScene::Build(core::World& w, GameRuntime& runtime) {
    ApplyCollisionMatrix();
    const VelaAppSettings settings = AppSettings();

    // App-lifetime objects (the copies a reload brings remove themselves).
    GameObject* framework = VelaFrameworkObject::Build(w, settings);
    if (GameObject* log = framework->FindChild("VelaLogCanvas")) {
        // The development log sits at the bottom, clear of the HUD.
        if (GameObject* text = log->FindChild("VELALOG")) {
            core::RectTransform* rect = core::RectTransform::Of(text);
            rect->anchorMin = rect->anchorMax = {0.5f, 1};
            rect->anchoredPosition = {0, -core::TestAdsOverlay::kBannerHeight - 22};
            rect->sizeDelta = {520, 36};
            if (auto* t = text->GetComponent<core::Text>()) {
                t->fontSize = 11;
                t->color.a = std::min(t->color.a, 0.6f);
            }
        }
    }
    SceneFeedback::Build(w, runtime);

    // Camera, knife and stroke.
    GameObject* cameraObject = w.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    auto* camera = cameraObject->AddComponent<core::Camera>();
    camera->orthographicSize = kCameraSize;
    cameraObject->SetPosition({0, kCameraY, 0});
    camera->backgroundColor = {0.55f, 0.78f, 0.95f, 1};

    GameObject* knife = w.CreateObject("Knife");
    knife->SetPosition(Knife::kParkedPosition);
    auto* blade = knife->AddComponent<core::SpriteRenderer>(Pic("knife"));
    blade->size = {0.42f, 1.68f};
    blade->sortingLayer = core::SortingLayer::Foreground;
    blade->orderInLayer = 20;
    knife->AddComponent<Knife>();

    GameObject* strokeObject = w.CreateObject("StrokeController");
    auto* stroke = strokeObject->AddComponent<core::StrokeController>();
    stroke->trail.lineWidth = 0.09f;
    stroke->trail.lineEndWidth = 0.12f;
    stroke->trail.lineEndSize = 0.12f;
    stroke->trail.color = {1, 1, 1, 0.85f};
    stroke->trail.vertexSpacing = 0; // one unbroken line
    strokeObject->AddComponent<SliceHook>();
    strokeObject->AddComponent<StrokePreview>();
    // The controller shows its trail through the renderer on its object.
    auto* trail = strokeObject->AddComponent<core::TrailRenderer>();
    trail->sortingLayer = core::SortingLayer::Foreground;

    PlayField::Build(w);
    PlayField::BuildWater(w);
    const ScreenPanels::Hud hud = ScreenPanels::Build(w, settings);

    // The level controller.
    auto* gm = w.CreateObject("GameManager")->AddComponent<GameManager>();
    const LevelLoader::Result& levels = runtime.levels();
    gm->levels = levels.levels;
    gm->bonusLevels = levels.bonusLevels;
    gm->percentageRequiredGameCompletion = GameManager::kDecisionPercentage;
    gm->bonusIncrementValue = 0.25f; // a bonus level every fourth completed level
    gm->text_levelNumber = hud.title;
    gm->text_currentMoves = hud.moves;
    gm->text_requiredStars = hud.requiredStars;
    gm->image_levelProgressBar = hud.bar;
    gm->image_star1 = hud.star1;
    gm->image_star2 = hud.star2;
    gm->image_star3 = hud.star3;
    gm->image_movesCounterContainer = hud.movesBadge;
    gm->sprite_starFilled = Pic("star/filled");
    gm->sprite_starEmpty = Pic("star/empty");
    gm->sprite_normal = Pic("hud/moves_normal");
    gm->sprite_infinite = Pic("hud/moves_infinity");
}
