#pragma once

namespace core {

// Banner sizes the ad SDK knows; Smart fits the width of the screen.
enum class AdBannerSize { Banner, Large, Rectangle, Smart };

// Where the SDK places a banner.
enum class AdBannerPosition { Top = 1, Bottom = 2 };

} // namespace core
