#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace replay {

enum class CommandKind {
    Invalid, // a line that could not be read; `error` says why
    Seed, Size, PrefsDir, PrefInt, PrefFloat, Ads, // set-up, before Start
    Start,
    Wait, Frames,
    Down, Move, Up, Stroke, WStroke, Click,
    Ad, PushToken, PushMessage,
    Background, Foreground,
    Screenshot, State, Quit,
};

// One line of a replay script, already checked: numbers are parsed and in range, words are
// the ones the command expects.
struct ReplayCommand {
    CommandKind kind = CommandKind::Invalid;
    int line = 0;                  // 1-based line in the script
    std::string name;              // the command word as written
    std::vector<double> numbers;   // coordinates, seconds, sizes, pref values
    std::uint64_t count = 0;       // seed and frame counts, exactly
    std::vector<std::string> words; // keys, names, paths, ad event and its argument
    std::string error;             // Invalid only
};

} // namespace replay
