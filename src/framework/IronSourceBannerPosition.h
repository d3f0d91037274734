#pragma once

// Where the ad network places the banner.
enum class IronSourceBannerPosition { TOP = 1, BOTTOM = 2 };
