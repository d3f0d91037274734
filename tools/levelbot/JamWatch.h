#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace core {
class GameObject;
} // namespace core

namespace levelbot {

class BotSession;

// What one play shows of pieces getting stuck and of the wait for the field to come to rest.
struct JamFigures {
    // The longest time a piece rested on scenery its item did not start on (seconds of game
    // time), and where ("ChuteLeft", "JugWall", "Scenery 2 shelf"); 0 and empty when none did.
    float longestRest = 0;
    std::string restPlace;
    // The same on the walls and the way down: the field's side walls, chute and jug walls, and
    // the level's own walls, where a piece is on its way to the blender and must not stay; the
    // no-jam limit judges this one. A rest on a shelf, post or peg is a puzzle state the player
    // can still cut, measured above.
    float longestWallRest = 0;
    std::string wallRestPlace;
    // From the last cut until the field came to rest (every piece slower than the game's rest
    // speed for its rest time); when it was not at rest by the end of the watch (`settled` false),
    // the time watched after the last cut, which the wait exceeds.
    float settleSeconds = 0;
    bool settled = false;
    bool cut = false; // something was cut; without a cut there is no settle figure

    // Keep the longer of the rest held here and another one (a rest without a place is none);
    // true when the other one was kept.
    bool KeepRest(float seconds, const std::string& place) { return KeepLonger(longestRest, restPlace, seconds, place); }
    bool KeepWallRest(float seconds, const std::string& place) {
        return KeepLonger(longestWallRest, wallRestPlace, seconds, place);
    }

private:
    static bool KeepLonger(float& longest, std::string& at, float seconds, const std::string& place) {
        if (place.empty() || (!at.empty() && seconds <= longest)) return false;
        longest = seconds;
        at = place;
        return true;
    }
};

// Watches a play frame by frame for pieces resting where the level did not put them. A piece
// rests on a piece of scenery while it touches it and moves slower than the game's rest speed.
// Scenery is every collider of the field and the level that nothing pushes (shelves, pedestals,
// hooks, walls, turning blockers, the chutes and the jug's walls) but the blender itself, where
// pieces are meant to be. An item's own scenery is what it, or the stack it stands in, touched
// before the first cut (the cake on the crate on a pedestal owns the pedestal); its pieces share it.
class JamWatch {
public:
    // A rest is followed this long at most: a figure of kFollowSeconds means "at least that".
    static constexpr float kFollowSeconds = 3.0f;

    // After every frame.
    void Observe(BotSession& session);

    // No piece moves faster than the game's rest speed (GameManager::PiecesAtRest, read from the
    // physics bodies: a walk over every scene object each frame cost more than the frame).
    static bool PiecesAtRest(BotSession& session);

    // The field has been at rest for the game's rest time since the last cut.
    bool Settled() const;
    // A piece rests on scenery not its own and has not been followed for kFollowSeconds yet.
    bool Following() const;
    JamFigures Figures() const;

private:
    using PlaceKey = const core::GameObject*;
    // A piece by its id, which no later object shares, and where it rests.
    using RestKey = std::pair<std::pair<std::uint32_t, std::uint32_t>, PlaceKey>;

    std::map<std::string, std::set<PlaceKey>> own; // by item name (pieces keep it)
    // Items touching each other before the first cut: a stack stands on its stand as one.
    std::map<std::string, std::set<std::string>> stackedWith;
    bool stacksShared = false;
    void ShareStacks();
    std::map<RestKey, double> resting;             // since when
    int lastMoves = -1;
    double now = 0, lastCut = -1, atRestSince = -1;
    JamFigures rests; // the longest rests so far, and where
};

} // namespace levelbot
