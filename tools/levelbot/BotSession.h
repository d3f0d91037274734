#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"
#include "geometry/Polygon.h"
#include "scene/GameRuntime.h"
#include "ui/VelaScreenName.h"

namespace core {
class Button;
class GameObject;
} // namespace core

namespace levelbot {

// Which level a run plays: a regular level by its number (1-based, as the stored level number
// names it) or a bonus level by its place in the unlock order (1-based).
struct LevelChoice {
    bool bonus = false;
    int number = 1;
};

// What the game shows and knows at one moment.
struct GameState {
    bool hasLevel = false;
    bool bonus = false;
    int movesLeft = 0;
    int movesAllowed = 0;
    int requiredStars = 0;
    int stars = 0;
    float percentCompleted = 0;
    float percentLost = 0;
    bool levelCompleted = false; // the win sequence has started
    bool totalDecided = false;   // the decision check has decided the level (won or failed)
    float decisionPercent = 0;   // consumed and lost area at which the level is decided
    VelaScreenName screen = VelaScreenName::GamePlay;
    int storedLevel = 0;
    float timeScale = 1;
};

// A live item or piece the player could still cut: anywhere above the blender's jug.
struct LiveItem {
    geom::Polygon outline; // world space
    double area = 0;
    core::Vec2 position;
};

// One headless game run, driven the way the replay tool drives it: the same runtime options,
// frames of 1/60 s, every touch phase in a frame of its own, strokes as press, one move a frame
// and release. Preferences live in a fresh temporary folder, removed at the end.
class BotSession {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr float kStrokeSeconds = 0.15f; // the replay tool's default stroke time

    struct Options {
        std::string assetsFolder; // empty: the runtime finds it
        std::uint64_t seed = 1;
        bool testAds = false;     // false: the scripted ad SDK (ad events come from the caller)
        // The offscreen picture's size. Play happens in the fixed design space (touches, camera),
        // so a small picture of the same 9:16 shape plays the same and renders far faster.
        int width = 54, height = 96;
        // False: frames are not drawn. Play is the same either way (nothing of it reads the
        // picture); the plan search plays without, the soak with (drawing is part of what it
        // watches grow).
        bool render = true;
    };

    explicit BotSession(const Options& options);
    ~BotSession();
    BotSession(const BotSession&) = delete;
    BotSession& operator=(const BotSession&) = delete;

    GameRuntime& runtime() { return *game; }
    core::World& world() { return game->world(); }

    // Stores the values that choose the level, starts the game and runs its first frame
    // (the replay tool's `pref int ...` lines and `start`).
    void Start(const LevelChoice& level);
    // In a play forked from this session: a preferences folder of the play's own (inside this
    // session's), so parallel plays never write one file.
    void UseOwnPreferencesFolder();
    void Frames(int count);

    // A straight stroke between two world points. False when the press was not the play
    // field's (a HUD control or a screen took it); the stroke then still ran its frames.
    bool WorldStroke(core::Vec2 a, core::Vec2 b, float seconds = kStrokeSeconds);
    // A tap at the centre of the active, interactable, uncovered button whose object is named
    // `name` or whose bound operation is `name` (the replay tool's `click`). False when there
    // is no such button.
    bool Click(std::string_view name);
    // A tap on this very button (see Click); false when it is covered or off-canvas.
    bool Tap(core::Button& button);

    GameState State() const;
    std::vector<LiveItem> LiveItems() const;
    // The level being played (the copy of its template), or null.
    core::GameObject* LevelRoot() const;
    double LevelArea() const;

    // Every enabled button on an active object, and the operation it is bound to.
    std::vector<core::Button*> ActiveButtons() const;
    static std::string ActionOf(const core::Button& button);
    // The screen coordinates of a world point.
    core::Vec2 ToScreen(core::Vec2 world) const;

    int FrameCount() const { return frames; }

    // Runs after every frame the session steps (the soak's checks).
    std::function<void()> afterFrame;

private:
    void Touch(int phase, core::Vec2 screen);

    std::string prefsFolder;
    std::unique_ptr<GameRuntime> game;
    int frames = 0;
};

} // namespace levelbot
