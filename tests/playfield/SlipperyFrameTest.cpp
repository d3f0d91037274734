// The play field's frame lets no cut piece rest on it: a piece lying still on a frame part hops
// off it and loses its grip; whole items, pieces lying on scenery beside the frame, and a paused
// game are left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/PhysicsLayers.h"
#include "levels/ShapePresets.h"
#include "physics/PhysicsWorld.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "scene/SlipperyFrame.h"

namespace {

struct Case {
    const char* name;
    bool cut;         // a piece cut from an item, or the whole item
    bool onFrame;     // lying on a frame part, or on a shelf that is not part of the frame
    bool paused;      // the game's time scale is 0
    bool hops;        // what should happen
};

class SlipperyFrameCase : public ::testing::TestWithParam<Case> {
protected:
    core::World world;
    core::PhysicsWorld physics{world};

    core::GameObject* Static(const char* name, float x, float y, float w, float h) {
        core::GameObject* o = world.CreateObject(name);
        o->SetPosition({x, y, 0});
        o->AddComponent<core::PolygonCollider2D>(geom::Polygon{ShapePresets::Box(w, h), {}})->SetFriction(0);
        return o;
    }
};

TEST_P(SlipperyFrameCase, APieceLyingOnTheFrameHopsOffIt) {
    const Case& c = GetParam();
    // A floor and, just touching the piece's left side, a wall; either the floor is frame or a
    // shelf of the level, the wall is always frame.
    core::GameObject* floor = Static(c.onFrame ? "ChuteLeft" : "Shelf", 0, -0.1f, 4, 0.2f);
    core::GameObject* wall = Static("WallLeft", -0.45f, 1, 0.5f, 2.4f);
    floor->GetComponent<core::PolygonCollider2D>()->SetFriction(0.6f);
    auto* frame = world.CreateObject("PlayField")->AddComponent<SlipperyFrame>();
    frame->parts.emplace_back(wall->GetComponent<core::PolygonCollider2D>());
    if (c.onFrame) frame->parts.emplace_back(floor->GetComponent<core::PolygonCollider2D>());

    core::GameObject* piece = world.CreateObject("Item 1 crate");
    piece->layer = kItemLayer;
    piece->SetPosition({0, 0.2f, 0});
    auto* collider = piece->AddComponent<core::PolygonCollider2D>(geom::Polygon{ShapePresets::Box(0.4f, 0.4f), {}});
    collider->SetFriction(0.6f);
    piece->AddComponent<core::Rigidbody2D>();
    piece->AddComponent<Item>()->currentArea = 0.16;
    piece->AddComponent<ItemSizeTracker>()->fullItemArea = c.cut ? 0.32 : 0.16;

    world.Step(1.0f / 60); // settles onto the floor
    if (c.paused) core::Time::SetTimeScale(0);
    const float restY = piece->position().y;
    float highest = restY, movedBeforeRest = 0;
    for (int step = 0; step < 120; ++step) {
        world.Step(1.0f / 60);
        if (step < int(frame->restSeconds * 60) - 3)
            movedBeforeRest = std::max(movedBeforeRest, std::abs(piece->position().y - restY));
        highest = std::max(highest, piece->position().y);
    }
    EXPECT_LT(movedBeforeRest, 0.02f) << "it lies still until it has rested";
    if (c.hops) {
        EXPECT_GT(highest, restY + 0.1f) << "it hopped";
        EXPECT_EQ(collider->friction(), 0.0f) << "and lost its grip";
    } else {
        EXPECT_LT(highest, restY + 0.02f) << "it stays where it lies";
        EXPECT_GT(collider->friction(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SlipperyFrameCase,
    ::testing::Values(Case{"ACutPieceOnTheFrame", true, true, false, true},
                      Case{"AWholeItemOnTheFrame", false, true, false, false},
                      Case{"ACutPieceOnAShelfBesideTheWall", true, false, false, false},
                      Case{"ACutPieceOnTheFrameWhilePaused", true, true, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
