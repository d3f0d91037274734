// The real play field: every part a piece can touch is drawn where it touches, inside the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GameObject.h"
#include "levelbot/BotSession.h"
#include "levels/FieldNames.h"
#include "physics/PolygonCollider2D.h"
#include "render/PolygonRenderer.h"
#include "scene/GameScene.h"

namespace {

using levelbot::BotSession;

// World x range and y range a drawn part covers (its children's outlines too).
struct Extent {
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    bool painted = true; // every drawn outline has a picture
};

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
    const float viewHalfWidth = GameScene::kCameraSize * 9.0f / 16.0f;
    for (const char* name : {field::kWallLeft, field::kWallRight}) {
        SCOPED_TRACE(name);
        const core::GameObject* wall = Part(name);
        ASSERT_NE(wall, nullptr);
        Extent e;
        Grow(e, wall);
        EXPECT_TRUE(e.painted);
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
        EXPECT_GT(std::atan2(drop, GameScene::kWallInnerX - GameScene::kJugHalfWidth) * 57.3f, 40.0f) << "steep";
        EXPECT_EQ(chute->GetComponent<core::PolygonCollider2D>()->friction(), 0.0f) << "and glazed";
    }
}

} // namespace
