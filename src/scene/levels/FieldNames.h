#pragma once

// Names of the play field's parts that a level may change: the play field builds them under
// these names, and a level's openings and look find them by these names.
namespace field {
inline constexpr const char* kPlayField = "PlayField";
inline constexpr const char* kBackground = "Background";
inline constexpr const char* kWallLeft = "WallLeft";
inline constexpr const char* kWallRight = "WallRight";
inline constexpr const char* kChuteLeft = "ChuteLeft";
inline constexpr const char* kChuteRight = "ChuteRight";
} // namespace field
