// A pile that has come to rest sleeps, as Box2D lets it: nothing of ours (writing the poses back,
// syncing the objects before each step) may keep it awake, which would cost a phone its battery
// and every frame the whole pile's contacts. What lay on a support still wakes when it goes.
#include "PhysicsTestSupport.h"

using namespace core;

namespace {

class Sleep : public PhysicsTest {
protected:
    Sleep() { Ground({0, -0.5f}, {20, 1}); } // its top at y 0

    // Three columns of pieces of the game's sizes, a fragment on top of each.
    std::vector<GameObject*> Pile() {
        std::vector<GameObject*> pile;
        for (int c = 0; c < 3; ++c) {
            const float x = -1.2f + 1.2f * float(c);
            pile.push_back(Box({x, 0.3f}, {0.8f, 0.6f}, "Bottom"));
            pile.push_back(Box({x + 0.1f, 0.85f}, {0.5f, 0.4f}, "Middle"));
            pile.push_back(Box({x - 0.05f, 1.2f}, {0.3f, 0.2f}, "Top"));
            pile.push_back(Box({x, 1.45f}, {0.1f, 0.1f}, "Fragment")); // under PhysicsWorld::kFragmentArea
        }
        return pile;
    }
    static int Awake(const std::vector<GameObject*>& pile) {
        int n = 0;
        for (GameObject* o : pile) n += Body(o)->IsAwake();
        return n;
    }
};

TEST_F(Sleep, ASettledPileFallsAsleepAndStaysAsleep) {
    const std::vector<GameObject*> pile = Pile();
    Frames(30);
    ASSERT_EQ(Awake(pile), int(pile.size())) << "falling and landing";
    Frames(60 * 4);
    EXPECT_EQ(Awake(pile), 0) << "at rest for more than Box2D's half second";
    std::vector<Vec3> rest;
    for (GameObject* o : pile) rest.push_back(o->position());
    Frames(60 * 2);
    EXPECT_EQ(Awake(pile), 0) << "the steps and syncs that follow leave it asleep";
    for (size_t i = 0; i < pile.size(); ++i) EXPECT_EQ(pile[i]->position(), rest[i]) << pile[i]->name;
}

TEST_F(Sleep, ASleepingPileFallsWhenTheSupportUnderItGoes) {
    GameObject* support = Box({0, 0.25f}, {3, 0.5f}, "Support");
    Body(support)->SetBodyType(RigidbodyType2D::Kinematic);
    const std::vector<GameObject*> pile = {Box({0, 0.8f}, {0.8f, 0.6f}, "Lower"), Box({0, 1.4f}, {0.5f, 0.5f}, "Upper"),
                                           Box({0, 1.8f}, {0.1f, 0.1f}, "Fragment")};
    Frames(60 * 4);
    ASSERT_EQ(Awake(pile), 0);
    std::vector<float> restY;
    for (GameObject* o : pile) restY.push_back(o->position().y);
    world.Destroy(support);
    Frames(60);
    // Only the lowest piece touched the support; the rest wake through what they rest on and
    // all come down by the support's height.
    for (size_t i = 0; i < pile.size(); ++i) EXPECT_NEAR(pile[i]->position().y, restY[i] - 0.5f, 0.05f) << pile[i]->name;
}

} // namespace
