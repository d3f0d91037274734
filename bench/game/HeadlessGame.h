#pragma once
#include <memory>
#include <string>

#include "scene/GameRuntime.h"

// The real game scene headless (offscreen renderer, recorded audio), its preferences in a
// fresh temporary folder that goes away with it, so a measurement never starts from or
// touches a player's saves.
class HeadlessGame {
public:
    explicit HeadlessGame(uint64_t seed = 1);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    GameRuntime& runtime() { return *game; }
    void Step() { game->Step(kFrame); }
    // Steps until the level is in play (the play screen on top, a controller with moves and
    // items on the field); false when that does not happen within `maxFrames`.
    bool StepUntilPlaying(int maxFrames = 600);
    // Live sliceable pieces in the field.
    static size_t LivePieces();

    static constexpr float kFrame = 1.0f / 60.0f;

private:
    std::string prefsFolder;
    std::unique_ptr<GameRuntime> game;
};
