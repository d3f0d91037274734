/*
 * Drives a World frame by frame and checks when components get their callbacks, when scene loads
 * and destructions take effect, what handles report afterwards and how transforms combine. In most
 * tests a Journal is declared before the World, Probes write "label:Callback" lines into it, and
 * frames are advanced between the checks. Order is checked by comparing the index of journal
 * lines, number by counting them. The last two tests use no journal and look at handles and
 * positions directly.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "core/World.h"

using namespace core;

namespace {

// A scene of three objects, one with a child, each with a probe.
void BuildScene(World& w, Journal& j) {
    auto* a = w.CreateObject("A");
    a->AddComponent<Probe>(&j, "A");
    auto* b = w.CreateObject("B");
    b->AddComponent<Probe>(&j, "B");
    auto* c = w.CreateObject("C", b);
    c->AddComponent<Probe>(&j, "C");
}

TEST(Lifecycle, ApplicationStartWakesEveryComponentBeforeAnyStart) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    w.RegisterScene(0, [&](World& world) { BuildScene(world, j); });
    w.LoadScene(0);
    w.Step(1 / 60.f);
    // IndexOf gives -1 for a missing line. The smallest Start index therefore turns negative if
    // one Start is absent, but the largest Awake index only if all three Awakes are; the counts
    // below check them one by one.
    const int lastAwake = std::max({j.IndexOf("A:Awake"), j.IndexOf("B:Awake"), j.IndexOf("C:Awake")});
    const int firstStart = std::min({j.IndexOf("A:Start"), j.IndexOf("B:Start"), j.IndexOf("C:Start")});
    ASSERT_GE(lastAwake, 0);
    ASSERT_GE(firstStart, 0);
    EXPECT_LT(lastAwake, firstStart);
    // OnEnable follows each Awake, before any Start.
    EXPECT_LT(j.IndexOf("A:Awake"), j.IndexOf("A:OnEnable"));
    EXPECT_LT(j.IndexOf("C:OnEnable"), firstStart);
    // Start before the first Update, in the same first frame.
    EXPECT_LT(j.IndexOf("A:Start"), j.IndexOf("A:Update"));
    w.RunFrames(3);
    for (const char* n : {"A", "B", "C"}) {
        EXPECT_EQ(j.Count(std::string(n) + ":Start"), 1) << n;
        EXPECT_EQ(j.Count(std::string(n) + ":Awake"), 1) << n;
        // One frame from Step and three from RunFrames make 4 updates, so the frame that starts a
        // component also updates it.
        EXPECT_EQ(j.Count(std::string(n) + ":Update"), 4) << n;
    }
}

TEST(Lifecycle, ReloadDestroysTheOldSceneAndStartsTheNewOneAsAtStart) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    w.RegisterScene(0, [&](World& world) { BuildScene(world, j); });
    w.LoadScene(0);
    w.RunFrames(2);
    Ref<GameObject> oldA = w.Find("A");
    ASSERT_TRUE(oldA);
    // Without this, IndexOf would find the lines of the first load, where A:Awake comes before any
    // A:OnDestroy, and the order checks below would fail.
    j.lines.clear();
    w.LoadScene(0);
    EXPECT_TRUE(oldA) << "a load waits for the next frame boundary";
    w.Step(1 / 60.f);
    EXPECT_FALSE(oldA);
    // The old scene's components are disabled and destroyed before the new ones wake.
    EXPECT_LT(j.IndexOf("A:OnDestroy"), j.IndexOf("A:Awake"));
    EXPECT_LT(j.IndexOf("A:OnDisable"), j.IndexOf("A:OnDestroy"));
    const int lastAwake = std::max({j.IndexOf("A:Awake"), j.IndexOf("B:Awake"), j.IndexOf("C:Awake")});
    EXPECT_LT(lastAwake, j.IndexOf("A:Start"));
    EXPECT_EQ(j.Count("A:Start"), 1);
    EXPECT_EQ(w.ObjectCount(), 3u);
}

TEST(Lifecycle, OnEnableRunsOnEveryActivationStartOnlyOnce) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    auto* o = w.CreateObject("O");
    o->AddComponent<Probe>(&j, "O");
    w.Step(0.016f);
    o->SetActive(false);
    w.Step(0.016f);
    o->SetActive(true);
    w.Step(0.016f);
    // Frame 1 enables, starts and updates; frame 2 runs disabled; frame 3 is enabled again and
    // updates. That gives 2 OnEnable, 1 OnDisable, 2 Update and still 1 Start.
    EXPECT_EQ(j.Count("O:OnEnable"), 2);
    EXPECT_EQ(j.Count("O:OnDisable"), 1);
    EXPECT_EQ(j.Count("O:Start"), 1);
    EXPECT_EQ(j.Count("O:Update"), 2) << "no update while inactive";
}

TEST(Lifecycle, ComponentsOfAnInactiveObjectWakeOnFirstActivation) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    auto* parent = w.CreateObject("P");
    parent->SetActive(false);
    auto* child = w.CreateObject("Child", parent);
    child->AddComponent<Probe>(&j, "Child");
    w.Step(0.016f);
    // The child's own flag stays on; it is inactive only through its parent, and that alone holds
    // back Awake.
    EXPECT_FALSE(j.Has("Child:Awake"));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // No Step lies between this call and the checks, so Awake and OnEnable must run inside
    // SetActive.
    parent->SetActive(true);
    EXPECT_TRUE(j.Has("Child:Awake"));
    EXPECT_TRUE(j.Has("Child:OnEnable"));
    EXPECT_FALSE(j.Has("Child:Start")) << "Start waits for the next frame";
    w.Step(0.016f);
    EXPECT_TRUE(j.Has("Child:Start"));
    EXPECT_EQ(w.Find("Child"), child);
    parent->SetActive(false);
    EXPECT_EQ(w.Find("Child"), nullptr) << "Find sees active objects only";
    EXPECT_EQ(parent->FindChild("Child"), child) << "children by name, active or not";
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    auto* o = w.CreateObject("O");
    auto* child = w.CreateObject("Kid", o);
    auto* probe = o->AddComponent<Probe>(&j, "O");
    child->AddComponent<Probe>(&j, "Kid");
    Ref<GameObject> ref = o;
    Ref<GameObject> kidRef = child;
    Ref<Probe> probeRef = probe;
    w.Step(0.016f);
    // Marks the object; the next Step carries the destruction out. The child goes with it, and the
    // handles to object, child and component become empty.
    w.Destroy(o);
    EXPECT_TRUE(ref) << "still readable until the frame ends";
    EXPECT_EQ(ref->name, "O");
    EXPECT_FALSE(j.Has("O:OnDestroy"));
    w.Step(0.016f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(kidRef);
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(j.Has("Kid:OnDestroy"));
    EXPECT_EQ(j.Count("O:Update"), 1) << "a marked object gets no more updates";
    EXPECT_EQ(w.ObjectCount(), 0u);
}

TEST(Lifecycle, HandleToARemovedObjectStaysEmptyWhenItsSlotIsReused) {
    World w;
    Ref<GameObject> old = w.CreateObject("old");
    w.Destroy(old.Get());
    w.Step(0.016f);
    // Ten creations give the freed slot a chance of being used again. A handle that knew only the
    // slot would now point to an object named "new".
    for (int i = 0; i < 10; ++i) w.CreateObject("new");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.Get(), nullptr);
}

TEST(Lifecycle, TransformsComposeThroughParents) {
    World w;
    auto* parent = w.CreateObject("P");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotation(90);
    parent->SetLocalScale({2, 2, 1});
    auto* child = w.CreateObject("C", parent);
    child->SetLocalPosition({1, 0, 0});
    // Local (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by the
    // parent to (10, 2).
    const Vec3 p = child->position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(child->rotation(), 90, 1e-5);
    // The way back: (10, 4) lies (0, 4) from the parent; turned back that is (4, 0), and divided
    // by the scale (2, 0).
    child->SetPosition({10, 4, 0});
    EXPECT_NEAR(child->localPosition().x, 2, 1e-5);
    EXPECT_NEAR(child->localPosition().y, 0, 1e-5);
    const Vec2 back = child->InverseTransformPoint(child->TransformPoint({0.5f, -0.25f}));
    EXPECT_NEAR(back.x, 0.5f, 1e-5);
    EXPECT_NEAR(back.y, -0.25f, 1e-5);
    child->SetParent(nullptr, true);
    EXPECT_NEAR(child->position().x, 10, 1e-5);
    EXPECT_NEAR(child->position().y, 4, 1e-5);
    EXPECT_NEAR(child->rotation(), 90, 1e-5);
}

} // namespace
