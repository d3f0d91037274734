#include "CuttingScene.h"

using namespace cutting;
using core::Vec2;
using core::Vec3;

namespace {

class StrokeTest : public CuttingScene {};

float KnifeRotationNear(float degrees, float expected) {
    // The same angle however it is wound.
    float d = std::fmod(degrees - expected, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

TEST_F(StrokeTest, WithNoMovesLeftAStrokeCutsNothingMovesNoKnifeAndIsSilent) {
    Load();
    Gm().currentMoves = 0;
    ClearRecords();
    const Vec3 knifeBefore = KnifeOf()->gameObject()->position();

    Press({-2, 0});
    Drag({2, 0.1f});
    EXPECT_TRUE(Stroke().IsHeld());
    EXPECT_TRUE(Stroke().CurrentTrail().Empty()) << "no trail while drawing with no moves";
    EXPECT_EQ(KnifeOf()->gameObject()->position(), knifeBefore) << "the knife is not placed";
    Release({2, 0.1f});
    Advance(0.5);

    EXPECT_TRUE(Stroke().LastResults().empty());
    EXPECT_EQ(Pieces().size(), 1u) << "the item is whole";
    EXPECT_EQ(KnifeOf()->gameObject()->position(), knifeBefore);
    EXPECT_FALSE(KnifeOf()->isMoving);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(haptics.Requests().empty());
    EXPECT_EQ(Gm().currentMoves, 0);
}

TEST_F(StrokeTest, AStrokeAcrossNothingSwingsCostsNoMoveAndSlidesTheKnifeWithoutAStain) {
    Load();
    ClearRecords();
    Press({-2, 3});
    Drag({2, 3});
    EXPECT_FALSE(Stroke().CurrentTrail().Empty()) << "with moves left the trail is drawn";
    Release({2, 3});

    EXPECT_EQ(Sounds(), std::vector<std::string>{"KNIFE_SWING"});
    EXPECT_TRUE(haptics.Requests().empty());
    EXPECT_EQ(Gm().currentMoves, 10);
    EXPECT_EQ(Gm().text_currentMoves->text, "10");
    EXPECT_TRUE(KnifeOf()->isMoving);
    EXPECT_FLOAT_EQ(KnifeOf()->distance, 4.0f);
    Advance(0.1);
    EXPECT_GT(KnifeOf()->gameObject()->position().x, -1.0f) << "it slides along the stroke";
    Advance(0.4);
    EXPECT_FALSE(Stain()->gameObject()->activeSelf());
    EXPECT_FALSE(Burst(0)->gameObject()->activeSelf());
    EXPECT_EQ(KnifeOf()->gameObject()->position(), Knife::kParkedPosition);
}

TEST_F(StrokeTest, OneStrokeThroughThreeItemsCostsOneMoveWithOneSplatAndCutAroundAHeavyHaptic) {
    items = {ItemSpec{0.5f, 0.5f, {-2, 0, 0}}, ItemSpec{0.5f, 0.5f, {0, 0, 0}}, ItemSpec{0.5f, 0.5f, {2, 0, 0}}};
    Load();
    ClearRecords();
    Swipe({-3, 0.1f}, {3, -0.1f});

    EXPECT_EQ(Stroke().LastResults().size(), 3u);
    EXPECT_EQ(Gm().currentMoves, 9);
    EXPECT_EQ(Gm().text_currentMoves->text, "9") << "the display follows the move";
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"SPLAT", "KNIFE_CUT"}));
    ASSERT_EQ(haptics.Presets(), std::vector<core::HapticPreset>{core::HapticPreset::HeavyImpact});
    EXPECT_EQ(haptics.soundsBefore, std::vector<size_t>{1}) << "the heavy haptic comes between SPLAT and KNIFE_CUT";
    world->Step(kFrame);
    EXPECT_EQ(Pieces().size(), 6u) << "every item replaced by its two pieces";
    for (core::GameObject* piece : Pieces()) {
        EXPECT_NE(piece->GetComponent<Item>(), nullptr);
        EXPECT_EQ(piece->layer, kItemLayer);
    }
}

TEST_F(StrokeTest, AStrokeThatEndsInsideAnItemCutsNothingAndCostsNothing) {
    Load();
    ClearRecords();
    Swipe({-2, 0}, {0, 0}); // ends in the middle of the item
    EXPECT_EQ(Gm().currentMoves, 10);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"KNIFE_SWING"});
}

struct StainCase {
    const char* name;
    std::vector<core::Color> firstInScene;  // colours of the first item in the scene (right)
    std::vector<core::Color> secondInScene; // colours of the second item (left, nearest the start)
    bool stain;
    core::Color color;
};

TEST_F(StrokeTest, TheStainTakesTheFirstColourOfTheFirstResultInTheSlicersOrder) {
    const StainCase cases[] = {
        {"first in scene order, though farther from the stroke's start", {kRed, kGreen}, {kBlue}, true, kRed},
        {"a white main colour leaves no stain", {core::Color::White(), kRed}, {kBlue}, false, {}},
        {"a nearly white one counts as white", {core::Color{1, 1, 1, 0.999999f}}, {kBlue}, false, {}},
        {"an off-white one stains", {core::Color{1, 1, 1, 0.99f}}, {kBlue}, true, core::Color{1, 1, 1, 0.99f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        items = {ItemSpec{0.5f, 0.5f, {1.5f, 0, 0}, c.firstInScene}, ItemSpec{0.5f, 0.5f, {-1.5f, 0, 0}, c.secondInScene}};
        Load();
        Swipe({-3, 0}, {3, 0.2f});
        ASSERT_EQ(Stroke().LastResults().size(), 2u);
        EXPECT_EQ(Stroke().LastResults()[0].originObject.Get(), nullptr) << "the origins are gone after the frame";
        Advance(0.1);
        EXPECT_FALSE(Stain()->gameObject()->activeSelf()) << "nothing before 0.15 s";
        Advance(0.1);
        EXPECT_EQ(Stain()->gameObject()->activeSelf(), c.stain);
        EXPECT_EQ(Burst(0)->gameObject()->activeSelf(), c.stain) << "the burst goes with the stain";
        if (c.stain) {
            EXPECT_EQ(Stain()->color, c.color);
            EXPECT_EQ(Burst(0)->startColor, c.color);
        }
        Advance(0.3);
        EXPECT_FALSE(KnifeOf()->isPieceCut);
        EXPECT_EQ(KnifeOf()->currentItemColor, core::Color::White());
        // The stains of this scene have no fades to hand them back; free it for the next case,
        // and let the burst's second run out.
        Stain()->gameObject()->SetActive(false);
        Advance(1.0);
    }
}

// The stain takes the first cut item's colour, so it must land on that item: where its cut is,
// not wherever the sliding blade happens to be 0.15 s later (a stain in one item's colour on
// another item, or in empty air).
TEST_F(StrokeTest, TheStainLandsOnTheFirstCutItemsCutInItsColour) {
    items = {ItemSpec{0.5f, 0.5f, {-1.5f, 0, 0}, {kRed}}, ItemSpec{0.5f, 0.5f, {1.5f, 1, 0}, {kGreen}}};
    Load();
    // From the right, through the green item first along the stroke, then the red one.
    Swipe({2.5f, 1.5f}, {-2.5f, -0.5f});
    Advance(0.16);
    ASSERT_TRUE(Stain()->gameObject()->activeSelf());
    EXPECT_EQ(Stain()->color, kRed) << "the first item in the slicer's order";
    const Vec3 at = Stain()->gameObject()->position();
    // The red box's cut: the stroke's line y = 0.5 + 0.4 x crosses it between x -2 and -1.
    EXPECT_NEAR(at.x, -1.5f, 0.02f);
    EXPECT_NEAR(at.y, 0.5f + 0.4f * -1.5f, 0.02f);
}

TEST_F(StrokeTest, TheKnifeSlidesAlongTheStrokeStainsAtItsAngleStopsAtTheEndAndIsParked) {
    Load();
    const Vec2 a{-2, -1}, b{2, 1};
    Press(a);
    Drag(b);
    Release(b);
    Advance(0.1);
    EXPECT_TRUE(KnifeOf()->isMoving);
    Advance(0.06); // 0.15 s from the release
    ASSERT_TRUE(Stain()->gameObject()->activeSelf());
    // The item (a unit box at the origin) was cut from (-0.5, -0.25) to (0.5, 0.25).
    EXPECT_NEAR(Stain()->gameObject()->position().x, 0, 1e-4f) << "the stain is on the item's cut";
    EXPECT_NEAR(Stain()->gameObject()->position().y, 0, 1e-4f);
    EXPECT_NEAR(KnifeRotationNear(Stain()->gameObject()->rotation(), KnifeOf()->gameObject()->rotation()), 0, 1e-3f)
        << "the stain lies along the stroke, at the knife's angle in degrees";
    Advance(0.1);
    EXPECT_FALSE(KnifeOf()->isMoving) << "halted at 0.2 s";
    const Vec3 rest = KnifeOf()->gameObject()->position();
    // It comes to rest at the stroke's end, give or take the frames in which the waits end (a
    // frame of slide is speed x frame time of the stroke's length).
    const float length = Vec2::Distance(a, b);
    const float travelled = Vec2::Distance(a, rest.XY());
    EXPECT_GE(travelled, length * 0.95f);
    EXPECT_LE(travelled, length * (1 + 4 * 5 * kFrame));
    EXPECT_NEAR(core::Vec2::Cross(rest.XY() - a, b - a), 0, 1e-3f) << "on the stroke's line";
    Advance(0.1);
    EXPECT_EQ(KnifeOf()->gameObject()->position(), rest) << "it rests until 0.4 s";
    Advance(0.1);
    EXPECT_EQ(KnifeOf()->gameObject()->position(), Knife::kParkedPosition);
}

TEST_F(StrokeTest, AtTimeScaleZeroTheKnifeStandsStill) {
    Load();
    Swipe({-2, 3}, {2, 3});
    const Vec3 at = KnifeOf()->gameObject()->position();
    core::Time::SetTimeScale(0);
    Advance(1.0);
    EXPECT_EQ(KnifeOf()->gameObject()->position(), at);
    EXPECT_TRUE(KnifeOf()->isMoving) << "its stop sequence waits on game time";
}

struct DirectionCase {
    const char* name;
    Vec2 to; // from (0, 2)
    float rotation;
};

TEST_F(StrokeTest, WhileAStrokeIsHeldTheKnifeSitsAtItsStartTurnedAlongIt) {
    const DirectionCase cases[] = {
        {"straight up: theta 90, rotation 0", {0, 4}, 0},
        {"right: theta 0", {2, 2}, -90},
        {"left: theta 180", {-2, 2}, 90},
        {"down: theta -90", {0, 0}, -180},
        {"up and right at 45 degrees", {1, 3}, -45},
    };
    Load();
    const Vec2 start{0, 2};
    Press(start);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(c.to); // it follows every change of direction of the held stroke
        const core::GameObject* knife = KnifeOf()->gameObject();
        EXPECT_EQ(knife->localPosition(), Vec3(start.x, start.y, 0));
        EXPECT_NEAR(KnifeRotationNear(knife->rotation(), c.rotation), 0, 1e-3f);
        const Vec2 dir = (c.to - start) / Vec2::Distance(c.to, start);
        EXPECT_NEAR(knife->Up().x, dir.x, 1e-5f) << "its up axis points from the press point to the touch";
        EXPECT_NEAR(knife->Up().y, dir.y, 1e-5f);
    }
    Release({0, 4});
}

TEST_F(StrokeTest, TheTrailHasThePlatformsPiecesAndEndings) {
    Load();
    Press({-2, 3});
    Drag({2, 3});
    const core::TrailMesh& mesh = Stroke().CurrentTrail();
    const core::TrailMesh expected = core::TrailBuilder::Build(Stroke().StrokePoints(), Stroke().trail);
    EXPECT_EQ(mesh.indices, expected.indices);
    EXPECT_EQ(mesh.vertices, expected.vertices);
    Release({2, 3});
    EXPECT_TRUE(Stroke().CurrentTrail().Empty());
}

TEST_F(StrokeTest, WithoutAKnifeStrokesStillCutSpendMovesAndSound) {
    withKnife = false;
    Load();
    ClearRecords();
    Swipe({-2, 0}, {2, 0});
    EXPECT_EQ(Gm().currentMoves, 9);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"SPLAT", "KNIFE_CUT"}));
}

// The first stroke's stop sequence keeps running through the second: it parks the knife in the
// middle of the second slide and clears the second stroke's cut flag, so the second stroke leaves
// no stain.
TEST_F(StrokeTest, TwoStrokesReleasedWithinPointFourSecondsShareTheKnife) {
    items = {ItemSpec{0.5f, 0.5f, {0, 1, 0}}, ItemSpec{0.5f, 0.5f, {0, -1, 0}, {kGreen}}};
    Load();
    Swipe({-2, 1}, {2, 1}); // t = 0: cuts the upper item
    ASSERT_EQ(Gm().currentMoves, 9);
    Advance(0.2);
    ASSERT_TRUE(Burst(0)->gameObject()->activeSelf()) << "the first stroke's splatter";
    Advance(0.09);
    Swipe({-2, -1}, {2, -1}); // released 0.32 s after the first
    EXPECT_EQ(Gm().currentMoves, 8);
    EXPECT_TRUE(KnifeOf()->isPieceCut);
    EXPECT_EQ(KnifeOf()->currentItemColor, kGreen);
    Advance(0.12); // past 0.4 s: the first sequence parks the knife and clears the flag
    EXPECT_FALSE(KnifeOf()->isPieceCut);
    EXPECT_EQ(KnifeOf()->currentItemColor, core::Color::White());
    Advance(0.1); // past the second stroke's 0.15 s
    EXPECT_FALSE(Burst(1)->gameObject()->activeSelf()) << "no splatter for the second stroke";
    Advance(0.4);
    EXPECT_FALSE(KnifeOf()->isMoving);
    EXPECT_EQ(KnifeOf()->gameObject()->position(), Knife::kParkedPosition) << "the second sequence parks it at its end";
}

// While the finger is down the items the stroke would cut are outlined; nothing is cut before the
// release, and no piece keeps an outline after it.
TEST_F(StrokeTest, AHeldStrokeOutlinesWhatItWouldCutAndNothingElse) {
    items = {ItemSpec{0.5f, 0.5f, {-1.5f, 0, 0}}, ItemSpec{0.5f, 0.5f, {1.5f, 0, 0}}};
    Load();
    auto& preview = *world->Find("Stroke")->GetComponent<StrokePreview>();
    core::GameObject* left = Pieces()[0];
    core::GameObject* right = Pieces()[1];
    auto width = [](core::GameObject* o) { return o->GetComponent<core::PolygonRenderer>()->outlineWidth; };
    const float authored = width(left);

    Press({-2.5f, 0});
    Drag({-0.5f, 0}); // right through the left item
    EXPECT_TRUE(preview.IsOutlined(left));
    EXPECT_FALSE(preview.IsOutlined(right));
    EXPECT_GT(width(left), authored);
    Drag({2.5f, 0}); // now across both
    EXPECT_TRUE(preview.IsOutlined(left));
    EXPECT_TRUE(preview.IsOutlined(right));
    Drag({-1.5f, 0}); // ends inside the left item: only a line that passes right through cuts
    EXPECT_EQ(preview.OutlinedCount(), 0u);
    EXPECT_EQ(width(left), authored) << "back to its own look";
    EXPECT_EQ(Pieces().size(), 2u) << "looking cuts nothing";
    EXPECT_EQ(Gm().currentMoves, moves);

    Drag({-0.5f, 0});
    Release({-0.5f, 0});
    ASSERT_EQ(Pieces().size(), 3u);
    for (core::GameObject* piece : Pieces()) EXPECT_EQ(width(piece), authored) << piece->name << " inherited no outline";

    Gm().currentMoves = 0;
    Press({1.5f, 2});
    Drag({1.5f, -2});
    EXPECT_EQ(preview.OutlinedCount(), 0u) << "no moves: the stroke shows nothing";
    Release({1.5f, -2});
}

} // namespace
