/*
 * Tests which objects collide according to the layers they are on, first through the ignore matrix
 * alone and then through falling boxes. Most cases drop a unit box over a ground whose top is at y
 * 0.5, so a centre near y 1 means it landed and a negative one means it fell through. The later
 * tests change a layer or the matrix while a box rests or passes a trigger, and expect the next
 * frames to obey the change.
 */
#include "PhysicsTestSupport.h"

#include "core/Log.h"

using namespace core;

namespace {

using Layers = PhysicsTest;

constexpr int kItems = 10;
constexpr int kPassed = 18;

TEST_F(Layers, MatrixIsSymmetricAndStartsWithEverythingColliding) {
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kItems, kPassed));
    Physics2D::IgnoreLayerCollision(kPassed, kItems);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kItems, kPassed));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kPassed, kItems));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kItems, kItems));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kPassed, 0));
    Physics2D::IgnoreLayerCollision(kItems, kPassed, false);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(kPassed, kItems));
    // The edges of the range work; outside it is refused with a message.
    Physics2D::IgnoreLayerCollision(0, 31);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(31, 0));
    LogCapture log;
    Physics2D::IgnoreLayerCollision(32, 1);
    Physics2D::IgnoreLayerCollision(-1, 1);
    EXPECT_TRUE(log.Contains("physics layers are 0..31"));
    // The refused calls must leave the valid layer they also named untouched, so layer 1 still
    // collides with itself.
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(1, 1));
}

struct PairCase {
    int boxLayer, groundLayer;
    // Applies to the pair kItems and kPassed in every row, whatever layers the row gives its box
    // and ground.
    bool ignore;
    bool lands;
};

class LayerPairs : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(LayerPairs, IgnoredPairsPassThroughEachOther) {
    const PairCase c = GetParam();
    Physics2D::IgnoreLayerCollision(kItems, kPassed, c.ignore);
    GameObject* ground = Ground();
    ground->layer = c.groundLayer;
    GameObject* box = Box({0, 2});
    box->layer = c.boxLayer;
    ContactProbe* p = Probe(box);
    Frames(90);
    // A box that lands and stays in contact is counted once, since only the start of a contact is
    // recorded.
    EXPECT_EQ(p->Collisions(), c.lands ? 1 : 0);
    if (c.lands) EXPECT_NEAR(box->position().y, 1.0f, 0.05f);
    else EXPECT_LT(box->position().y, -2.0f);
}

INSTANTIATE_TEST_SUITE_P(Matrix, LayerPairs,
                         ::testing::Values(PairCase{kItems, kPassed, true, false},
                                           PairCase{kPassed, kItems, true, false},
                                           PairCase{kItems, kItems, true, true}, // only the named pair
                                           PairCase{kItems, 0, true, true},
                                           PairCase{kItems, kPassed, false, true}));

TEST_F(Layers, ChangingAnObjectsLayerWhileRestingLetsItFallThrough) {
    // The ground stays on layer 0, so this has no effect on the box until it leaves kItems.
    Physics2D::IgnoreLayerCollision(kPassed, 0);
    Ground();
    GameObject* box = Box({0, 1.5f});
    box->layer = kItems;
    Frames(60);
    ASSERT_NEAR(box->position().y, 1.0f, 0.05f);
    box->layer = kPassed; // now ignored by the ground's layer
    Frames(60);
    EXPECT_LT(box->position().y, -1.0f);
}

TEST_F(Layers, ChangingTheMatrixWhileRestingTakesEffect) {
    Ground();
    GameObject* box = Box({0, 1.5f});
    box->layer = kItems;
    Frames(60);
    ASSERT_NEAR(box->position().y, 1.0f, 0.05f);
    Physics2D::IgnoreLayerCollision(kItems, 0);
    Frames(60);
    EXPECT_LT(box->position().y, -1.0f);
}

TEST_F(Layers, AZoneMovingPiecesToAnotherLayerChangesWhatTheyHitBelow) {
    // The progress-zone pattern: items on layer 10 pass a floor, pieces moved to 18 in the zone
    // land on a catcher that ignores layer 10.
    Physics2D::IgnoreLayerCollision(kItems, 5);
    // Covers x -2 to 2, so the piece at x 0 falls through it and the one at x 6 does not. It stays
    // on layer 0, which still meets kItems.
    GameObject* zone = Zone({0, 0}, {4, 1});
    Probe(zone)->onHit = [](ContactProbe&, GameObject* other) {
        if (other->layer == kItems) other->layer = kPassed;
    };
    // Its top is at y -2.5, so a piece of half height 0.25 rests at -2.25. It reaches x 10, so the
    // missed piece passes through it rather than beside it.
    GameObject* catcher = Ground({0, -3}, {20, 1}, "Catcher");
    catcher->layer = 5;
    GameObject* piece = Box({0, 2}, {0.5f, 0.5f}, "Piece");
    piece->layer = kItems;
    GameObject* missed = Box({6, 2}, {0.5f, 0.5f}, "Missed"); // never passes the zone
    missed->layer = kItems;
    ContactProbe* caught = Probe(catcher);
    Frames(150);
    EXPECT_EQ(piece->layer, kPassed);
    EXPECT_NEAR(piece->position().y, -2.25f, 0.05f) << "landed on the catcher";
    EXPECT_EQ(missed->layer, kItems);
    EXPECT_LT(missed->position().y, -6.0f) << "fell through the catcher";
    ASSERT_EQ(caught->Collisions(), 1);
    EXPECT_EQ(caught->hits[0].other, "Piece");
}

TEST_F(Layers, AnOutOfRangeLayerIsReportedAndCollidesAsLayerZero) {
    LogCapture log;
    Ground();
    GameObject* box = Box({0, 2});
    box->layer = 40;
    Frames(90);
    EXPECT_TRUE(log.Contains("layer 40"));
    EXPECT_NEAR(box->position().y, 1.0f, 0.05f);
}

} // namespace
