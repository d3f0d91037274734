#pragma once
#include <string>

#include "framework/IronSourceBannerPosition.h"

// The deployment settings of the app, in one place: the ad network's application keys, the
// privacy-policy address and the store page. The values here are placeholders; a release fills
// in its own. The scene copies them onto the components that use them. None of them is ever
// written to the log.
struct VelaAppSettings {
    std::string adAppKeyAndroid = "placeholder-android-app-key";
    std::string adAppKeyIOS = "placeholder-ios-app-key";
    IronSourceBannerPosition bannerPosition = IronSourceBannerPosition::BOTTOM;
    std::string privacyPolicyUrl = "https://example.com/slice-and-blend/privacy";
    std::string storeUrl = "https://example.com/slice-and-blend/store";
    // Inside the development editor, rewarded videos pay out at once without an ad.
    bool enableEditorTesting = false;
    // Shows the ad start-up progress text on screen (development builds).
    bool showAdLog = false;
};
