#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "core/Math.h"

namespace core {
class World;
}

namespace playfield {

// Watches, frame by frame, how long pieces stay put on the named parts of the play field. A piece
// is on the parts when they bear at least kBearing of its weight (they hold it up, or it is propped
// or wedged against them); one lying on scenery or an item that merely touches a wall is not. A stay
// starts when a piece is on a part while moving slower than kStillSpeed (unless it also touches
// the blender: then it is in the blender, which the shredder and the blender deal with),
// and lasts while the piece keeps within kStayRadius of where it started and touches a part at
// least every kLetGoSeconds: a piece that hops and falls back into the same place stays. Keeps the
// longest stay seen.
class RestWatch {
public:
    static constexpr float kStillSpeed = 0.25f; // world units a second
    static constexpr float kStayRadius = 0.4f;
    static constexpr float kLetGoSeconds = 1.0f;
    static constexpr float kBearing = 0.1f; // share of a piece's weight

    struct Rest {
        float seconds = 0;
        std::string part;   // the field part the piece rested on
        std::string piece;  // the piece's object name
        bool whole = false; // an uncut item, not a piece
        core::Vec2 at;      // where the stay began
    };

    explicit RestWatch(std::set<std::string> parts) : parts(std::move(parts)) {}

    // Samples the world after a frame of `seconds`.
    void Sample(core::World& world, float seconds);
    // The longest stay of a cut piece, and of a whole item (an item the player can still cut,
    // leaning where the level let it fall).
    const Rest& Longest() const { return longest; }
    const Rest& LongestWhole() const { return longestWhole; }

private:
    struct Stay {
        Rest rest;
        float sinceTouch = 0;
    };
    std::set<std::string> parts;
    std::map<uint64_t, Stay> staying; // by the piece's object id
    Rest longest, longestWhole;
};

} // namespace playfield
