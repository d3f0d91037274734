// What a level file can ask of the play field, played on the real game scene: turning scenery,
// items thrown in at the start, and sides open so that pieces can be lost.
#include <fstream>

#include "SceneFixture.h"
#include "physics/Rigidbody2D.h"

using namespace scenetest;

namespace {

class LevelMechanics : public SceneTest {
protected:
    // The runtime is dropped in TearDown, before the fixture's members are destroyed, so this
    // folder outlives the game that was given its path.
    TempFolder assets{"assets"};

    // One regular level of our own, and one bonus level (the game needs one of each kind).
    void WriteLevel(const std::string& json) {
        // A file stream does not create missing folders, so both must exist before the writes.
        // Folders that already exist are no error and opening a stream truncates the file, so a
        // second call in one test replaces the level. Each stream is a temporary that closes at
        // the end of its statement, so the files are complete before Launch is called.
        fs::create_directories(assets.path / "levels/regular");
        fs::create_directories(assets.path / "levels/bonus");
        std::ofstream(assets.path / "levels/regular/01.json") << json;
        std::ofstream(assets.path / "levels/bonus/01.json")
            << R"({ "items": [ { "kind": "orange", "size": 1, "position": [0, 1], "bonusPictures": 1 } ] })";
    }
    // Gives the first active piece of scenery with number n, or null when there is none, so
    // callers assert before using it.
    core::GameObject* Scenery(int n) {
        core::GameObject* found = nullptr;
        World().ForEachObject([&](core::GameObject* o) {
            // rfind from position 0 is a prefix test. The space after the number matters: without
            // it, looking for 1 would also match "Scenery 10".
            if (!found && o->name.rfind("Scenery " + std::to_string(n) + " ", 0) == 0 && o->activeInHierarchy()) found = o;
        });
        return found;
    }
    // Does not filter on whether the part is active, because the open-sides test has to inspect
    // parts that are switched off.
    core::GameObject* FieldPart(const char* name) {
        core::GameObject* field = World().Find("PlayField");
        return field ? field->FindChild(name) : nullptr;
    }
};

TEST_F(LevelMechanics, TurningSceneryTurnsFromItsPlacedAngleAndPushesWhatItMeets) {
    WriteLevel(R"({ "moves": 3, "requiredStars": 0,
        "scenery": [ { "kind": "shelf", "shape": { "type": "box", "width": 2.4, "height": 0.2 },
                       "position": [0, 0], "rotation": 30, "spin": 90 } ],
        "items": [ { "kind": "orange", "size": 0.8, "position": [0.6, 1.5] } ] })");
    Launch(assets.path.string());
    core::GameObject* paddle = Scenery(1);
    ASSERT_NE(paddle, nullptr);
    EXPECT_NEAR(paddle->rotation(), 30, 1) << "it starts where it was placed";
    Run(0.5f);
    const float turned = paddle->rotation();
    // Half a second at 90 degrees a second adds 45 to the placed 30, about 75 in all. Asking for
    // more than 60 leaves slack for the start.
    EXPECT_GT(turned, 30 + 30) << "it turns";
    Run(0.5f);
    // Measured as a difference over the second half second, so whatever happened at start-up drops
    // out. The tolerance of 1.5 is what the shelf turns in one frame, 90 / 60.
    EXPECT_NEAR(paddle->rotation() - turned, 45, 1.5f) << "90 degrees a second";
    EXPECT_NEAR(paddle->position().x, 0, 1e-3f) << "it turns in place";
    EXPECT_NEAR(paddle->position().y, 0, 1e-3f);
    core::GameObject* orange = Object("orange 1");
    if (!orange) {
        // Items are named after their kind and number by the builder; find the one item.
        World().ForEachObject([&](core::GameObject* o) {
            if (!orange && o->GetComponent<core::Sliceable2D>() && o->activeInHierarchy()) orange = o;
        });
    }
    ASSERT_NE(orange, nullptr);
    // Taken a full second after launch, so the distance checked below is what the orange covers in
    // the following 1.5 seconds.
    const core::Vec2 start = orange->position().XY();
    Run(1.5f);
    EXPECT_GT(core::Vec2::Distance(orange->position().XY(), start), 0.5f) << "the paddle moved the orange it met";
}

TEST_F(LevelMechanics, AThrownItemFliesInFromOutOfView) {
    WriteLevel(R"({ "moves": 3, "requiredStars": 0,
        "items": [ { "kind": "orange", "size": 0.8, "position": [-2.0, 6.5], "launch": [3, -2] } ] })");
    Launch(assets.path.string());
    core::GameObject* orange = nullptr;
    World().ForEachObject([&](core::GameObject* o) {
        if (!orange && o->GetComponent<core::Sliceable2D>() && o->activeInHierarchy()) orange = o;
    });
    ASSERT_NE(orange, nullptr);
    // One frame has already run, so the bound sits a unit below the placed height of 6.5 instead
    // of matching it.
    EXPECT_GT(orange->position().y, 5.5f) << "it starts out of view, above the field";
    Run(0.5f);
    // From y 6.5, a steady launch speed of -2 would reach 5.5 in half a second. The bound of 4.5
    // therefore asks for a faster descent than the launch alone gives.
    EXPECT_LT(orange->position().y, 4.5f) << "and is thrown into it";
    // From x -2, a sideways speed of 3 covers 1.5 in half a second and ends near -0.5, which
    // clears the bound of -1.
    EXPECT_GT(orange->position().x, -1.0f) << "along its launch";
}

TEST_F(LevelMechanics, OpenSidesAndPitsLetPiecesBeLost) {
    // The open text is a raw JSON array pasted into the level. The removed and kept names are the
    // field parts expected off and on for it.
    struct Case {
        const char* name;
        const char* open;
        const char* removed;
        const char* kept;
    };
    const Case cases[] = {
        {"open at the left", R"(["left"])", "WallLeft", "WallRight"},
        {"a pit at the right", R"(["rightPit"])", "ChuteRight", "ChuteLeft"},
    };
    // Each pass rewrites the level and launches again. Launch destroys the previous runtime, so
    // object pointers from an earlier pass are dead and are looked up anew inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevel(std::string(R"({ "moves": 3, "requiredStars": 1, "open": )") + c.open + R"(,
            "items": [ { "kind": "orange", "size": 0.8, "position": [0, 1] } ] })");
        Launch(assets.path.string());
        ASSERT_NE(FieldPart(c.removed), nullptr);
        EXPECT_FALSE(FieldPart(c.removed)->activeSelf());
        EXPECT_TRUE(FieldPart(c.kept)->activeSelf());
        // Something that goes out that way is lost, not blended.
        core::GameObject* orange = nullptr;
        World().ForEachObject([&](core::GameObject* o) {
            if (!orange && o->GetComponent<core::Sliceable2D>() && o->activeInHierarchy()) orange = o;
        });
        ASSERT_NE(orange, nullptr);
        // The direction comes from the part's name: "WallLeft" contains "Left" and gives a fast
        // throw to the left with a little lift, while "ChuteRight" gives a gentler push of 2.2 to
        // the right.
        const bool left = std::string(c.removed).find("Left") != std::string::npos;
        orange->GetComponent<core::Rigidbody2D>()->SetVelocity({left ? -7.0f : 2.2f, left ? 1.0f : 0.0f});
        ASSERT_TRUE(RunUntil([&] { return Gm().percentLost > 0; }, 6)) << "the orange left the field";
        // The orange is the level's one item and leaves uncut, so losing it loses the whole of the
        // level's area.
        EXPECT_NEAR(Gm().percentLost, 100, 0.5f);
        EXPECT_EQ(Gm().percentCompleted, 0);
    }
}

} // namespace
