// Pieces below PhysicsWorld::kFragmentArea pass through each other and through nothing else, a peg
// holds only what hangs on it, and no piece, however fast, passes through the thinnest scenery
// the game is built from.
#include "PhysicsTestSupport.h"

#include <cmath>

using namespace core;

namespace {

class Fragments : public PhysicsTest {
protected:
    Fragments() { Ground({0, -0.5f}, {20, 1}); } // its top at y 0
};

// One square dropped from above onto another resting on the ground, side by side in x.
struct StackCase {
    const char* name;
    float lowerSide, upperSide;
    bool upperRestsOnLower; // false: it passes through and lies on the ground
};

class FragmentStacks : public Fragments, public ::testing::WithParamInterface<StackCase> {};

TEST_P(FragmentStacks, RestOnEachOtherUnlessBothAreFragments) {
    const StackCase c = GetParam();
    GameObject* lower = Box({0, c.lowerSide / 2}, {c.lowerSide, c.lowerSide}, "Lower");
    GameObject* upper = Box({0, c.lowerSide + c.upperSide / 2 + 0.3f}, {c.upperSide, c.upperSide}, "Upper");
    Frames(120);
    // Box2D keeps resting polygons about 0.015 apart (their skins less the slop).
    constexpr float kGap = 0.015f;
    EXPECT_NEAR(lower->position().y, c.lowerSide / 2 + kGap, 0.01f) << "the lower square rests on the ground";
    const float onLower = c.lowerSide + c.upperSide / 2 + 2 * kGap, onGround = c.upperSide / 2 + kGap;
    EXPECT_NEAR(upper->position().y, c.upperRestsOnLower ? onLower : onGround, 0.01f);
}

// kFragmentArea is 0.02: squares of side 0.1 (0.01) are fragments, of 0.2 (0.04) are not.
INSTANTIATE_TEST_SUITE_P(Rows, FragmentStacks,
                         ::testing::Values(StackCase{"TwoFragmentsPass", 0.1f, 0.1f, false},
                                           StackCase{"FragmentOnPiece", 0.2f, 0.1f, true},
                                           StackCase{"PieceOnFragment", 0.1f, 0.2f, true},
                                           StackCase{"TwoPieces", 0.2f, 0.2f, true},
                                           StackCase{"JustAboveTheLimit", 0.15f, 0.15f, true},
                                           StackCase{"JustBelowTheLimit", 0.14f, 0.14f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fragments, AFragmentStillTouchesTriggersAndHearsTheGround) {
    GameObject* zone = Zone({0, 1}, {2, 0.5f});
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* lower = Box({0, 0.05f}, {0.1f, 0.1f}, "Lower");
    GameObject* upper = Box({0, 2}, {0.1f, 0.1f}, "Upper");
    auto* probe = upper->AddComponent<ContactProbe>();
    Frames(120);
    EXPECT_EQ(zoneProbe->Triggers(), 1) << "the falling fragment passed the trigger";
    ASSERT_EQ(probe->Collisions(), 1);
    for (const auto& hit : probe->hits) {
        if (!hit.trigger) {
            EXPECT_EQ(hit.other, "Ground") << "never the other fragment";
        }
    }
    EXPECT_LT(upper->position().y, 0.1f) << "it lies on the ground beside the other";
    EXPECT_NEAR(lower->position().y, 0.065f, 0.01f);
}

// The thinnest static colliders the game uses: the jug's walls in the play field are 0.16 thick;
// in the shipped levels the hook pins have a radius of 0.09, the pedestals are 0.26 wide and the
// shelves 0.2 high. Pieces of every size, fragments included, are thrown faster than anything in
// the game moves (a fall across the whole field reaches about 17 units a second).
struct ThrowCase {
    const char* name;
    float side;   // the piece: a square
    float speed;  // units a second, straight at the wall
    float angle;  // of the throw, degrees from the wall's normal
};

class ThinScenery : public PhysicsTest, public ::testing::WithParamInterface<ThrowCase> {
protected:
    static constexpr float kThinnest = 0.16f;
    ThinScenery() { physics->SetGravity({0, 0}); }
};

TEST_P(ThinScenery, FastPiecesStopAtAWallOfTheThinnestScenery) {
    const ThrowCase c = GetParam();
    Ground({0, 0}, {kThinnest, 6}, "Wall"); // upright, its near face at x -0.08
    std::vector<GameObject*> thrown;
    for (int i = 0; i < 5; ++i) { // at several distances, so the wall falls at every point of a step
        GameObject* o = Box({-0.5f - 0.07f * float(i), -2.0f + 1.0f * float(i)}, {c.side, c.side}, "Piece");
        o->SetRotation(17.0f * float(i));
        const float a = c.angle * kDeg2Rad;
        Body(o)->SetVelocity({c.speed * std::cos(a), c.speed * std::sin(a)});
        thrown.push_back(o);
    }
    Frames(30);
    for (GameObject* o : thrown) EXPECT_LT(o->position().x, -kThinnest / 2) << "the piece stayed on its side";
}

TEST_P(ThinScenery, FastPiecesStopOnAPinOfTheThinnestHook) {
    const ThrowCase c = GetParam();
    GameObject* pin = world.CreateObject("Pin");
    pin->AddComponent<CircleCollider2D>(0.09f);
    GameObject* o = Box({-0.6f, 0}, {c.side, c.side}, "Piece");
    Body(o)->SetVelocity({c.speed, 0});
    Frames(30);
    EXPECT_LT(o->position().x, 0.0f) << "the piece did not pass through the pin";
}

INSTANTIATE_TEST_SUITE_P(Rows, ThinScenery,
                         ::testing::Values(ThrowCase{"Fragment", 0.06f, 25, 0}, ThrowCase{"SmallPiece", 0.15f, 25, 0},
                                           ThrowCase{"Piece", 0.4f, 25, 0}, ThrowCase{"Sliver", 0.03f, 40, 0},
                                           ThrowCase{"FragmentAtAnAngle", 0.06f, 25, 40},
                                           ThrowCase{"LargePiece", 1.0f, 30, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// A peg (a holder of hold group 1) under a falling box: the box of its own group lands on it,
// any other box falls past it onto the ground; a trigger still hears every box.
struct HoldCase {
    const char* name;
    int boxGroup;
    bool restsOnPeg;
};

class Holds : public Fragments, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(Holds, APegHoldsOnlyItsOwnGroup) {
    const HoldCase c = GetParam();
    GameObject* peg = world.CreateObject("Peg");
    peg->SetPosition({0, 2, 0});
    peg->AddComponent<BoxCollider2D>(Vec2{0.4f, 0.2f})->SetHoldGroup(1, true);
    GameObject* zone = Zone({0, 1}, {2, 0.5f});
    auto* zoneProbe = zone->AddComponent<ContactProbe>();
    GameObject* box = Box({0, 3}, {0.5f, 0.5f}, "Box");
    box->GetComponent<BoxCollider2D>()->SetHoldGroup(c.boxGroup);
    Frames(120);
    if (c.restsOnPeg) {
        EXPECT_NEAR(box->position().y, 2.1f + 0.25f, 0.05f) << "it lies on the peg";
        EXPECT_EQ(zoneProbe->Triggers(), 0);
    } else {
        EXPECT_NEAR(box->position().y, 0.25f, 0.05f) << "it fell past the peg onto the ground";
        EXPECT_EQ(zoneProbe->Triggers(), 1) << "a trigger hears what a peg lets pass";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Holds,
                         ::testing::Values(HoldCase{"ItsOwnItem", 1, true}, HoldCase{"AnotherItemsPiece", 2, false},
                                           HoldCase{"AnUngroupedPiece", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fragments, APieceCutFromAHungItemKeepsItsHold) {
    GameObject* peg = world.CreateObject("Peg");
    peg->SetPosition({0, 2, 0});
    peg->AddComponent<BoxCollider2D>(Vec2{0.4f, 0.2f})->SetHoldGroup(1, true);
    GameObject* item = Box({5, 3}, {0.5f, 0.5f}, "Item");
    item->GetComponent<BoxCollider2D>()->SetHoldGroup(1);
    // A piece is a copy of its item.
    GameObject* piece = world.Instantiate(item);
    piece->SetPosition({0, 3, 0});
    Frames(120);
    EXPECT_EQ(piece->GetComponent<BoxCollider2D>()->holdGroup(), 1);
    EXPECT_NEAR(piece->position().y, 2.1f + 0.25f, 0.05f) << "it lies on its item's peg";
}

} // namespace
