// The real play field: every part a piece can touch is drawn where it touches, inside the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "levelbot/BotSession.h"
#include "levels/FieldNames.h"
#include "art/PictureLibrary.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"
#include "render/PolygonRenderer.h"
#include "render/SpriteRenderer.h"
#include "scene/GameScene.h"

namespace {

using levelbot::BotSession;

// World x range and y range a drawn part covers (its children's outlines too).
struct Extent {
    // The bounds start inside out, so the first outline point sets all four. An object that draws
    // no outline leaves them at 1e9 and -1e9 with painted still true; the face and mouth checks
    // then fail on the huge distance.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    bool painted = true; // every drawn outline has a picture
};

// Widens e by this object's outline and then, by recursion, by its children's, at any depth. It
// never resets e, so a caller that wants one part measured passes a fresh Extent.
void Grow(Extent& e, const core::GameObject* o) {
    if (const auto* r = o->GetComponent<core::PolygonRenderer>()) {
        e.painted = e.painted && !r->picture.IsEmpty();
        for (const geom::Vec2& p : r->outline().outer) {
            const core::Vec2 w = o->TransformPoint(core::Vec2{p.x, p.y});
            e.x0 = std::min(e.x0, w.x), e.x1 = std::max(e.x1, w.x);
            e.y0 = std::min(e.y0, w.y), e.y1 = std::max(e.y1, w.y);
        }
    }
    for (const core::GameObject* c : o->children()) Grow(e, c);
}

class PlayFieldTest : public ::testing::Test {
protected:
    // Level 1 is started once and shared by the suite's tests, which read the field through const
    // pointers. A test that moved or removed a part would change what later tests see.
    static void SetUpTestSuite() {
        BotSession::Options o;
        o.assetsFolder = PLAYFIELD_ASSETS_DIR;
        session = new BotSession(o);
        session->Start({false, 1});
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    static const core::GameObject* Part(const char* name) {
        const core::GameObject* field = session->world().Find(field::kPlayField);
        return field ? field->FindChild(name) : nullptr;
    }
    static inline BotSession* session = nullptr;
};

TEST_F(PlayFieldTest, TheSideWallsAreDrawnInsideTheViewWherePiecesTouchThem) {
    // kCameraSize serves as half the view's height; on an upright 9:16 screen a size of 8 would
    // give a half width of 4.5.
    const float viewHalfWidth = GameScene::kCameraSize * 9.0f / 16.0f;
    for (const char* name : {field::kWallLeft, field::kWallRight}) {
        SCOPED_TRACE(name);
        const core::GameObject* wall = Part(name);
        ASSERT_NE(wall, nullptr);
        Extent e;
        Grow(e, wall);
        EXPECT_TRUE(e.painted);
        // The face is the edge nearer x = 0, which serves both sides: a wall from -5 to -4 and one
        // from 4 to 5 both give 4.
        const float face = std::min(std::fabs(e.x0), std::fabs(e.x1));
        EXPECT_NEAR(face, GameScene::kWallInnerX, 0.01f) << "drawn up to the face pieces touch";
        EXPECT_LT(face, viewHalfWidth - 0.08f) << "which is on screen";
        EXPECT_LE(e.y0, GameScene::kChuteTopY) << "from down behind the chute";
        EXPECT_GE(e.y1, 8.5f) << "up past the top of a tall phone's view";
    }
}

TEST_F(PlayFieldTest, TheChuteIsASteepDrawnSlideIntoTheJug) {
    for (const char* name : {field::kChuteLeft, field::kChuteRight}) {
        SCOPED_TRACE(name);
        const core::GameObject* chute = Part(name);
        ASSERT_NE(chute, nullptr);
        Extent e;
        Grow(e, chute);
        EXPECT_TRUE(e.painted);
        EXPECT_LE(std::min(std::fabs(e.x0), std::fabs(e.x1)), GameScene::kJugHalfWidth + 0.01f) << "it reaches the mouth";
        EXPECT_GE(std::max(std::fabs(e.x0), std::fabs(e.x1)), GameScene::kWallInnerX) << "from the wall";
        const float drop = GameScene::kChuteTopY - GameScene::kBlenderRimY;
        // 57.3 turns radians into degrees. 40 degrees asks for a drop of more than about 0.84
        // times the run from wall to jug; the slope comes from the constants, not from the drawn
        // outline.
        EXPECT_GT(std::atan2(drop, GameScene::kWallInnerX - GameScene::kJugHalfWidth) * 57.3f, 40.0f) << "steep";
        EXPECT_EQ(chute->GetComponent<core::PolygonCollider2D>()->friction(), 0.0f) << "and glazed";
    }
}

// Level 9 has a pit on the right: no chute there, and the jug's wall stands bare beside the pit.
// A box dropped just off the middle of its top slides off one side or the other; on a flat top it
// would lie there, neither in play nor on its way to the blender.
TEST(PlayFieldPit, NothingLiesOnTheJugWallWhereAPitTookTheChuteAway) {
    BotSession::Options o;
    o.assetsFolder = PLAYFIELD_ASSETS_DIR;
    BotSession session(o);
    session.Start({false, 9});
    core::GameObject* field = session.world().Find(field::kPlayField);
    ASSERT_NE(field, nullptr);
    const core::GameObject* chute = field->FindChild(field::kChuteRight);
    ASSERT_TRUE(chute && !chute->activeInHierarchy()) << "the right pit takes the chute away";
    const core::GameObject* wall = nullptr;
    for (const core::GameObject* c : field->children())
        if (c->name == field::kJugWall) {
            // Jug walls are told apart by their collider's outline, not their name: one with a
            // point right of x = 0 in its own space is taken, the last such child if several
            // match.
            const auto& outline = c->GetComponent<core::PolygonCollider2D>()->shape().outer;
            if (std::any_of(outline.begin(), outline.end(), [](const geom::Vec2& p) { return p.x > 0; })) wall = c;
        }
    ASSERT_NE(wall, nullptr);
    float top = -1e9f, topX = 0;
    for (const geom::Vec2& p : wall->GetComponent<core::PolygonCollider2D>()->shape().outer) {
        const core::Vec2 w = wall->TransformPoint(core::Vec2{p.x, p.y});
        if (w.y > top) top = w.y, topX = w.x;
    }

    core::GameObject* box = session.world().CreateObject("Box");
    // The box is 0.3 wide and high, so its underside starts 0.05 above the top point, and the 0.02
    // offset keeps it from balancing exactly there.
    box->SetPosition({topX + 0.02f, top + 0.2f, 0});
    box->AddComponent<core::PolygonCollider2D>(geom::Polygon{{{-0.15f, -0.15f}, {0.15f, -0.15f}, {0.15f, 0.15f}, {-0.15f, 0.15f}}, {}});
    box->AddComponent<core::Rigidbody2D>();
    session.Frames(150);
    const core::Vec2 at = box->position().XY();
    // At rest on the top, the box's centre would be near topX and about 0.15 above top. Having
    // left means over 0.2 to the side or over 0.3 below the top.
    EXPECT_TRUE(std::fabs(at.x - topX) > 0.2f || at.y < top - 0.3f) << "still on the wall's top at " << at.x << ", " << at.y;
}

TEST(PlayFieldLook, ALevelIsPlayedOnItsChaptersBackgroundAndFrame) {
    // Level 11 opens the second chapter; the level before it is the first chapter's.
    struct Row {
        int level;
        const char* background;
    };
    for (const Row& row : {Row{11, "bg/garden"}, Row{10, "bg/kitchen"}}) {
        SCOPED_TRACE(row.level);
        BotSession::Options o;
        o.assetsFolder = PLAYFIELD_ASSETS_DIR;
        BotSession session(o);
        session.Start({false, row.level});
        const core::GameObject* field = session.world().Find(field::kPlayField);
        ASSERT_NE(field, nullptr);
        // Compared by address below: the sprites must show the library's own image, not a copy
        // that looks the same.
        const art::Image* painting = session.runtime().pictures().Find(row.background);
        // Counted because the loop checks nothing if no child matches.
        int backgrounds = 0;
        for (const core::GameObject* part : field->children())
            if (part->name == field::kBackground || part->name == field::kBackgroundMirror) {
                EXPECT_EQ(part->GetComponent<core::SpriteRenderer>()->picture.image(), painting) << part->name;
                ++backgrounds;
            }
        EXPECT_EQ(backgrounds, 3) << "the background and its mirrors above and below";
        const auto* chute = field->FindChild(field::kChuteLeft)->GetComponent<core::PolygonRenderer>();
        EXPECT_NE(chute->color, core::Color::White()) << "the frame takes the chapter's tint";
    }
}

} // namespace
