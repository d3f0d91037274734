#pragma once
#include <cstdint>

enum class VelaScreenName : std::int32_t {
    GamePlay = 0, // the in-level display; the default screen
    Settings = 1,
    LevelComplete = 2,
    OutOfMoves = 3,
    Loader = 4, // a loading screen; nothing in the game opens it
    PopUpMessage = 5,
    RatingPopUp = 6,
    LevelFail = 7,
};

// The screen's name as the code spells it ("GamePlay", "LevelFail"); nullptr for a value that
// names no screen.
constexpr const char* ScreenNameText(VelaScreenName screenName) {
    switch (screenName) {
    case VelaScreenName::GamePlay: return "GamePlay";
    case VelaScreenName::Settings: return "Settings";
    case VelaScreenName::LevelComplete: return "LevelComplete";
    case VelaScreenName::OutOfMoves: return "OutOfMoves";
    case VelaScreenName::Loader: return "Loader";
    case VelaScreenName::PopUpMessage: return "PopUpMessage";
    case VelaScreenName::RatingPopUp: return "RatingPopUp";
    case VelaScreenName::LevelFail: return "LevelFail";
    }
    return nullptr;
}
