/*
 * Checks how a touch is shared between widget buttons and the handler behind them. The fixture
 * puts a recording handler and one canvas button in a World; a test queues touches with PushTouch,
 * and Step delivers them. The touch-down decides who owns a touch until release: either the button
 * takes it and the recorder stays empty, or the recorder gets the whole sequence. Tests then read
 * a click counter, the button's pressed state and the recorder's log. Setup must run a frame
 * before the first touch, and the handler must be removed before it is destroyed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/World.h"
#include "widgets/Button.h"
#include "widgets/Canvas.h"
#include "widgets/Image.h"
#include "widgets/RectTransform.h"

using namespace core;

namespace {

// Stands in for the play field's stroke controller: takes every touch offered to it.
class PlayField : public TouchHandler {
public:
    // Calls in arrival order. A whole Tap that falls through leaves four entries (began, moved,
    // moved, ended), so a size of 4 means that exactly one full touch got here.
    std::vector<std::string> log;
    bool OnTouchBegan(Vec2) override {
        // Returning true claims the touch, so the moves and the release that follow come here too.
        log.push_back("began");
        return true;
    }
    void OnTouchMoved(Vec2) override { log.push_back("moved"); }
    void OnTouchEnded(Vec2) override { log.push_back("ended"); }
};

// The helpers and fields are public because the case lambdas reach them through a
// ButtonRoutingTest reference. A TEST_F body is a derived class, and C++ would refuse it protected
// members through a base reference.
class ButtonRoutingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the canvas exists, so the expectations that buttons go first do not
        // rest on the canvas having been added earlier.
        world.AddTouchHandler(&play);
        canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<Canvas>();
        panel = world.CreateObject("Panel", canvasObject);
        // Covers x 170..370 and y 760..840. The panel has no rectangle of its own and fills the
        // canvas, so these are design pixels from the top left.
        button = AddButton("Play", {270, 800}, {200, 80}, clicks);
        world.Step(0.016f);
    }
    // The world holds a pointer to `play`, which as the later member is destroyed first; unhooking
    // it here keeps that pointer from dangling.
    void TearDown() override { world.RemoveTouchHandler(&play); }

public:
    // Anchors the button to its parent's top-left corner with the default central pivot, so
    // `centre` is really its centre. The click handler keeps a reference to `counter`, which must
    // outlive any click; a test's local counter is enough as long as no touch is pushed after it
    // is gone.
    Button* AddButton(const char* name, Vec2 centre, Vec2 size, int& counter, GameObject* parent = nullptr) {
        GameObject* o = world.CreateObject(name, parent ? parent : panel);
        o->AddComponent<RectTransform>(Vec2{0, 0}, centre, size);
        return o->AddComponent<Button>([&counter] { ++counter; });
    }
    // A full touch: press, a few moves, release, delivered over frames as a device would.
    void Tap(Vec2 down, Vec2 up) {
        world.PushTouch({TouchPhase::Began, down});
        world.Step(0.016f);
        // The halfway point matters when `down` and `up` lie on different widgets: from (270, 800)
        // to (270, 400) it is (270, 600), already off the button. Both moves arrive in one frame.
        world.PushTouch({TouchPhase::Moved, (down + up) * 0.5f});
        world.PushTouch({TouchPhase::Moved, up});
        world.Step(0.016f);
        world.PushTouch({TouchPhase::Ended, up});
        world.Step(0.016f);
    }

    World world;
    PlayField play;
    GameObject* canvasObject = nullptr;
    GameObject* panel = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// Pushes the touches by hand instead of using Tap, because the state between press and release is
// what is being checked.
TEST_F(ButtonRoutingTest, ATapOnAButtonClicksOnReleaseAndNeverReachesPlay) {
    world.PushTouch({TouchPhase::Began, {270, 800}});
    world.Step(0.016f);
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    EXPECT_TRUE(button->IsPressed());
    world.PushTouch({TouchPhase::Moved, {300, 790}});
    // The move and the release share one frame, so the button has to handle both in order within a
    // single step. (300, 790) is still inside it.
    world.PushTouch({TouchPhase::Ended, {300, 790}});
    world.Step(0.016f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(play.log.empty());
}

TEST_F(ButtonRoutingTest, TouchesElsewhereGoToPlayUntouched) {
    Tap({270, 300}, {100, 500});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(play.log, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
}

// The mirror of a press on the button: the touch begins at (270, 300), outside, so lifting over
// the button neither clicks it nor takes the "ended" away from play.
TEST_F(ButtonRoutingTest, AStrokeFromPlayOverAButtonStaysWithPlay) {
    Tap({270, 300}, {270, 800});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(play.log.back(), "ended");
}

TEST_F(ButtonRoutingTest, ReleasingOutsideCancelsButKeepsTheTouchFromPlay) {
    Tap({270, 800}, {270, 400});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(play.log.empty());
    EXPECT_FALSE(button->IsPressed());
    // Sliding off and back on before lifting still clicks.
    world.PushTouch({TouchPhase::Began, {270, 800}});
    // Press and slide-off are delivered in the same frame, so the pressed look must already be
    // gone after one step.
    world.PushTouch({TouchPhase::Moved, {270, 400}});
    world.Step(0.016f);
    EXPECT_FALSE(button->IsPressed()) << "off the button: the pressed look goes";
    world.PushTouch({TouchPhase::Moved, {280, 805}});
    world.PushTouch({TouchPhase::Ended, {280, 805}});
    world.Step(0.016f);
    // Still the first click in this test, as the cancelled tap above added none.
    EXPECT_EQ(clicks, 1);
}

// Buttons that must take nothing: the touch falls through to play.
TEST_F(ButtonRoutingTest, UnavailableButtonsTakeNothing) {
    struct Case {
        const char* name;
        // Makes the button unavailable in one way; it takes the fixture so that a case can reach
        // the button, its panel or the canvas.
        std::function<void(ButtonRoutingTest&)> make;
    };
    const Case cases[] = {
        {"not interactable", [](ButtonRoutingTest& t) { t.button->interactable = false; }},
        {"hidden object", [](ButtonRoutingTest& t) { t.button->gameObject()->SetActive(false); }},
        {"hidden panel", [](ButtonRoutingTest& t) { t.panel->SetActive(false); }},
        {"disabled component", [](ButtonRoutingTest& t) { t.button->SetEnabled(false); }},
        {"canvas disabled", [](ButtonRoutingTest& t) { t.canvasObject->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case's change outlives its iteration, so all five switches are set back first;
        // otherwise a later case would pass because of an earlier one.
        button->interactable = true;
        button->SetEnabled(true);
        button->gameObject()->SetActive(true);
        panel->SetActive(true);
        canvasObject->SetActive(true);
        play.log.clear();
        clicks = 0;
        c.make(*this);
        // A frame with the change in place before the touch begins, so the button is already
        // unavailable at the press.
        world.Step(0.016f);
        Tap({270, 800}, {270, 800});
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(play.log.size(), 4u);
    }
}

// The change falls between press and release. The button loses its click but the touch is not
// handed over to play halfway, which would give play an "ended" without a "began".
TEST_F(ButtonRoutingTest, AButtonThatBecomesUnavailableWhileHeldDoesNotClick) {
    const std::function<void(Button*)> changes[] = {
        [](Button* b) { b->interactable = false; },
        [](Button* b) { b->gameObject()->SetActive(false); },
    };
    for (const auto& change : changes) {
        // Undoes the previous change; without it the second round's press would not land on the
        // button at all.
        button->interactable = true;
        button->gameObject()->SetActive(true);
        world.PushTouch({TouchPhase::Began, {270, 800}});
        world.Step(0.016f);
        change(button);
        world.PushTouch({TouchPhase::Ended, {270, 800}});
        world.Step(0.016f);
        EXPECT_EQ(clicks, 0);
        EXPECT_TRUE(play.log.empty()) << "the touch was the button's from the start";
    }
}

TEST_F(ButtonRoutingTest, TheTopmostButtonWinsAndABlockerCoversWhatIsUnder) {
    int overlayClicks = 0;
    // A later sibling is drawn on top.
    AddButton("Overlay", {300, 800}, {100, 100}, overlayClicks);
    // The overlay covers x 250..350, inside the first button's 170..370, so (300, 800) hits both
    // and (190, 800) just the first.
    Tap({300, 800}, {300, 800});
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(clicks, 0);
    Tap({190, 800}, {190, 800}); // only the first button is there
    EXPECT_EQ(clicks, 1);

    // A pop-up: a dimmed full-screen image that blocks touches, with its own button.
    GameObject* popup = world.CreateObject("Popup", canvasObject);
    // With no RectTransform the object fills the canvas, and being created after the panel it lies
    // above every button there.
    auto* dim = popup->AddComponent<Image>();
    dim->blocksTouches = true;
    int closeClicks = 0;
    AddButton("Close", {270, 480}, {120, 120}, closeClicks, popup);
    world.Step(0.016f);
    Tap({190, 800}, {190, 800});
    // A drag that begins where there is no button at all: the image alone must hold it back from
    // play.
    Tap({270, 100}, {400, 100});
    EXPECT_EQ(clicks, 1) << "the button under the pop-up is covered";
    EXPECT_TRUE(play.log.empty()) << "no stroke through a pop-up";
    Tap({270, 480}, {270, 480});
    EXPECT_EQ(closeClicks, 1);
}

// The group's pivot is its top-left corner at (100, 100), so scaling by 2 puts the inner centre at
// 100 + 2 * 50 = 200 on both axes.
TEST_F(ButtonRoutingTest, HitsFollowScaleRotationAndNesting) {
    int clicksInner = 0;
    GameObject* group = world.CreateObject("Group", panel);
    group->AddComponent<RectTransform>(Vec2{0, 0}, Vec2{100, 100}, Vec2{100, 100}, Vec2{0, 0});
    group->SetLocalScale({2, 2, 1});
    // 20 x 20 in the group's space at its centre: 40 x 40 on screen around (200, 200).
    Button* inner = AddButton("Inner", {50, 50}, {20, 20}, clicksInner, group);
    inner->gameObject()->SetLocalRotation(45);
    world.Step(0.016f);
    Tap({200, 200}, {200, 200});
    EXPECT_EQ(clicksInner, 1);
    // The offset is (19, 19). A square turned by 45 degrees contains points whose |x| + |y| is at
    // most its half diagonal, and 38 is more than 28.
    Tap({219, 219}, {219, 219}); // a corner of the unrotated square, outside the turned one
    EXPECT_EQ(clicksInner, 1);
    // 26 from the centre: beyond the unrotated half side of 20 yet within 28, so this hits only if
    // the rotation is applied.
    Tap({200, 226}, {200, 226}); // a tip of the turned square (half diagonal 28)
    EXPECT_EQ(clicksInner, 2);
}

// The handler destroys the panel, and with it the button whose click is still running, so the
// routing code must cope with its target going away during the callback.
TEST_F(ButtonRoutingTest, AClickMayDestroyItsOwnPanel) {
    button->onClick = [this] {
        ++clicks;
        world.Destroy(panel);
    };
    Tap({270, 800}, {270, 800});
    EXPECT_EQ(clicks, 1);
    world.Step(0.016f);
    EXPECT_EQ(world.Find("Panel"), nullptr);
    Tap({270, 800}, {270, 800});
    // Exactly four entries: the second tap fell through whole, and the first one left nothing in
    // the log.
    EXPECT_EQ(play.log.size(), 4u);
}

TEST_F(ButtonRoutingTest, ACopiedButtonIsNotHeldAndKeepsItsHandler) {
    world.PushTouch({TouchPhase::Began, {270, 800}});
    world.Step(0.016f);
    ASSERT_TRUE(button->IsPressed());
    // Copied in the middle of a press, so a plain copy of the button's state would bring the held
    // flag along.
    GameObject* copy = world.Instantiate(button->gameObject(), panel);
    Button* b = copy->GetComponent<Button>();
    EXPECT_FALSE(b->IsPressed());
    b->Click();
    // The copied handler refers to the same counter as the original, and the original has not been
    // released, so this one click is the copy's.
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    b->Click();
    EXPECT_EQ(clicks, 1) << "Click honours the interactable flag";
}

} // namespace
