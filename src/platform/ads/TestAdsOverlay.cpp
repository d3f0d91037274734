/*
 * Builds the placeholder ad screen and banner strip once, hidden, and then copies the SDK's state
 * into them on every Update. The overlay keeps no ad state of its own: what is shown, the
 * countdown and the close permission are read from TestAdsSdk each time. Control flows back
 * through one path, the close button, which calls the SDK's Close; the screen then disappears on a
 * later Update, when CurrentShow is None.
 */
#include "ads/TestAdsOverlay.h"

#include <string>

#include "ads/TestAdsSdk.h"
#include "art/Image.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "render/Picture.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"
#include "widgets/Text.h"

namespace core {

namespace {

Picture WhitePicture() {
    art::Image image;
    image.width = image.height = 4;
    // The pixel count has to equal width times height, here 4 x 4 = 16. White leaves the visible
    // colour to each panel's tint.
    image.pixels.assign(16, art::PackRgba(255, 255, 255, 255));
    return Picture::Own("test-ads-white", std::move(image));
}

// Null when there is no current SDK and also when it is another backend, such as ScriptedAdSdk;
// callers must check.
TestAdsSdk* Sdk() { return dynamic_cast<TestAdsSdk*>(AdSdk::Current()); }

GameObject* Panel(World& world, const char* name, GameObject* parent, const Picture& white, Color tint, bool blocks) {
    GameObject* o = world.CreateObject(name, parent);
    auto* image = o->AddComponent<Image>(white, tint);
    image->blocksTouches = blocks;
    return o;
}

Text* Label(World& world, const char* name, GameObject* parent, std::string s, float size, Vec2 anchor, Vec2 position,
            Vec2 box) {
    GameObject* o = world.CreateObject(name, parent);
    o->AddComponent<RectTransform>(anchor, position, box);
    return o->AddComponent<Text>(std::move(s), size);
}

} // namespace

GameObject* TestAdsOverlay::Create(World& world) {
    const Picture white = WhitePicture();
    GameObject* root = world.CreateObject("TestAdsOverlay");
    root->AddComponent<Canvas>()->orderInLayer = kCanvasOrder;
    auto* overlay = root->AddComponent<TestAdsOverlay>();

    GameObject* strip = Panel(world, "TestAdsBanner", root, white, {0.12f, 0.13f, 0.18f, 1}, true);
    auto* stripRect = strip->AddComponent<RectTransform>();
    // Anchored across the full width at y = 1, the bottom edge, with the pivot on the strip's own
    // bottom edge so that it extends upward from there.
    stripRect->anchorMin = {0, 1};
    stripRect->anchorMax = {1, 1};
    stripRect->pivot = {0.5f, 1};
    stripRect->sizeDelta = {0, kBannerHeight};
    Label(world, "TestAdsBannerText", strip, "Test banner ad", 24, {0.5f, 0.5f}, {0, 0}, {500, kBannerHeight - 8})
        ->color = {0.85f, 0.87f, 0.95f, 1};
    // Both panels start inactive, so nothing flashes up before the first Update has looked at the
    // SDK.
    strip->SetActive(false);

    GameObject* ad = Panel(world, "TestAdsFullScreen", root, white, {0.05f, 0.06f, 0.1f, 0.97f}, true);
    Text* heading = Label(world, "TestAdsTitle", ad, "Test ad", 48, {0.5f, 0.4f}, {0, 0}, {480, 80});
    Label(world, "TestAdsNote", ad, "A placeholder: no network is asked", 22, {0.5f, 0.48f}, {0, 0}, {480, 40})
        ->color = {0.7f, 0.72f, 0.8f, 1};
    Text* timer = Label(world, "TestAdsCountdown", ad, "", 40, {0.5f, 0.6f}, {0, 0}, {300, 60});

    GameObject* close = Panel(world, "TestAdsClose", ad, white, {0.9f, 0.9f, 0.95f, 1}, false);
    close->AddComponent<RectTransform>(Vec2{1, 0}, Vec2{-56, 56}, Vec2{80, 80});
    // The SDK is looked up at the moment of the press instead of being captured, so the button
    // can't hold a pointer to one that is gone.
    close->AddComponent<Button>([] {
        if (TestAdsSdk* sdk = Sdk()) sdk->Close();
    });
    Label(world, "TestAdsCloseText", close, "X", 44, {0.5f, 0.5f}, {0, 0}, {80, 80})->color = {0.1f, 0.1f, 0.15f, 1};
    ad->SetActive(false);

    overlay->fullScreenAd = ad;
    overlay->banner = strip;
    overlay->closeButton = close;
    overlay->title = heading;
    overlay->countdown = timer;
    world.DontDestroyOnLoad(root);
    return root;
}

void TestAdsOverlay::Update() {
    TestAdsSdk* sdk = Sdk();
    // True only with a non-null SDK, which is why the code after the early return below uses sdk
    // without another check.
    const bool showing = sdk && sdk->CurrentShow() != TestAdsSdk::Showing::None;
    if (GameObject* b = banner.Get()) {
        // The banner gives way while a full-screen ad is up and returns afterwards, since the SDK
        // still reports it as shown.
        b->SetActive(sdk && sdk->IsBannerShown() && !showing);
        if (sdk && b->activeSelf()) {
            const float edge = sdk->BannerPosition() == AdBannerPosition::Top ? 0.0f : 1.0f;
            RectTransform* r = RectTransform::Of(b);
            // Anchors and pivot move together: at 0 the strip's top edge meets the window's top,
            // at 1 its bottom edge meets the window's bottom.
            r->anchorMin.y = r->anchorMax.y = r->pivot.y = edge;
        }
    }
    if (GameObject* ad = fullScreenAd.Get()) ad->SetActive(showing);
    if (!showing) return;

    const bool video = sdk->CurrentShow() == TestAdsSdk::Showing::RewardedVideo;
    if (Text* t = title.Get()) t->SetText(video ? "Test rewarded video" : "Test interstitial");
    if (Text* c = countdown.Get()) {
        const int left = sdk->CountdownSecondsLeft();
        // With 3.2 seconds to go the SDK answers 4 and the text is "Reward in 4"; at 0 a video
        // reads "Reward earned". An interstitial has no countdown, so its text stays empty.
        c->SetText(left > 0 ? "Reward in " + std::to_string(left) : (video ? "Reward earned" : ""));
    }
    if (GameObject* x = closeButton.Get()) x->SetActive(sdk->CanClose());
}

} // namespace core
