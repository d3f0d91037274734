/*
 * Assembles the framework's object tree in a single pass: the root carries the working components,
 * and two child canvases carry the loading curtain and the log text. Each setting is copied onto
 * its component right after that component is added. The finished root goes back to the caller.
 */
#include "framework/VelaFrameworkObject.h"

#include "art/Image.h"
#include "core/World.h"
#include "framework/VelaFirebaseInit.h"
#include "framework/VelaIronSourceImplementation.h"
#include "framework/VelaUtilities.h"
#include "render/Picture.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

namespace {
constexpr int kPreloaderOrder = 900;
// Ranked above the preloader, 950 against 900, so the ad progress stays readable while the curtain
// is up.
constexpr int kLogOrder = 950;

core::Picture WhitePicture() {
    art::Image image;
    image.width = image.height = 4;
    // The count must equal width times height, here 4 * 4 = 16; change them together or the buffer
    // no longer matches the image's stated size.
    image.pixels.assign(16, art::PackRgba(255, 255, 255, 255));
    return core::Picture::Own("framework-white", std::move(image));
}
} // namespace

core::GameObject* VelaFrameworkObject::Build(core::World& world, const VelaAppSettings& settings) {
    core::GameObject* framework = world.CreateObject(kName);
    // VelaUtilities first: a duplicate removes itself before anything else on it wakes.
    framework->AddComponent<VelaUtilities>()->ENABLE_EDITOR_TESTING = settings.enableEditorTesting;
    auto* adapter = framework->AddComponent<VelaIronSourceImplementation>();
    // Both keys are copied on every platform; no choice between them is made here.
    adapter->appKeyAndroid = settings.adAppKeyAndroid;
    adapter->appKeyIOS = settings.adAppKeyIOS;
    adapter->bannerPosition = settings.bannerPosition;
    framework->AddComponent<VelaFirebaseInit>();

    core::GameObject* preloader = world.CreateObject("VelaPreLoaderCanvas", framework);
    preloader->AddComponent<core::Canvas>()->orderInLayer = kPreloaderOrder;
    core::GameObject* curtain = world.CreateObject("VelaPreLoaderBackground", preloader);
    auto* image = curtain->AddComponent<core::Image>(WhitePicture(), core::Color{0.1f, 0.11f, 0.16f, 1});
    // The curtain takes the touches itself, so controls behind it cannot be pressed during
    // loading.
    image->blocksTouches = true;
    core::GameObject* loading = world.CreateObject("VelaPreLoaderText", curtain);
    loading->AddComponent<core::RectTransform>(core::Vec2{0.5f, 0.5f}, core::Vec2{0, 0}, core::Vec2{400, 80});
    loading->AddComponent<core::Text>("Loading...", 44);

    core::GameObject* logCanvas = world.CreateObject("VelaLogCanvas", framework);
    logCanvas->AddComponent<core::Canvas>()->orderInLayer = kLogOrder;
    core::GameObject* log = world.CreateObject("VELALOG", logCanvas);
    log->AddComponent<core::RectTransform>(core::Vec2{0.5f, 0}, core::Vec2{0, 40}, core::Vec2{520, 60});
    // An alpha of 0 hides the log without leaving it out: the text object exists whether showAdLog
    // is on or off, so progress always has somewhere to go.
    auto* text = log->AddComponent<core::Text>("", 14, core::Color{1, 1, 0.6f, settings.showAdLog ? 0.9f : 0.0f});
    text->wrap = true;
    text->alignment = core::Text::Anchor::UpperLeft;
    return framework;
}
