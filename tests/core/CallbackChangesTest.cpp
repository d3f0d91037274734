#include <gtest/gtest.h>

#include <map>

#include "Probe.h"
#include "core/World.h"

using namespace core;

namespace {

// Changes made from inside a callback. The scene: five root objects S0..S4 with a probe each;
// S2 also has a child K. On frame 3 the probe of S2 makes one change from its Update.
struct Case {
    const char* name;
    std::function<void(World&, Probe&)> action;
    std::vector<std::string> removed;     // objects that must be gone afterwards
    std::vector<std::string> deactivated; // objects that stop updating but stay
    bool reload = false;
};

class Stepper : public Behaviour<Stepper> {
public:
    SequenceHandle handle;
    int runs = 0;
    Journal* journal = nullptr;
    Sequence Body() {
        for (;;) {
            ++runs;
            journal->lines.push_back("Seq:run");
            if (runs == 2) StopCoroutine(handle); // stops itself from inside
            co_await NextFrame();
            journal->lines.push_back("Seq:after-stop-wait");
        }
    }
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"DestroySelf", [](World& w, Probe& p) { w.Destroy(p.gameObject()); }, {"S2", "K"}, {}},
        {"DestroyEarlierSibling", [](World& w, Probe&) { w.Destroy(w.Find("S1")); }, {"S1"}, {}},
        {"DestroyLaterSibling", [](World& w, Probe&) { w.Destroy(w.Find("S3")); }, {"S3"}, {}},
        {"CreateObject",
         [](World& w, Probe& p) {
             auto* o = w.CreateObject("New");
             o->AddComponent<Probe>(p.journal, "New");
         },
         {}, {}},
        {"DestroyParentFromChild", [](World& w, Probe&) { w.Destroy(w.Find("K")->parent()); }, {"S2", "K"}, {}},
        {"DeactivateObject", [](World& w, Probe&) { w.Find("S4")->SetActive(false); }, {}, {"S4"}},
        {"DestroyTwiceAndDestroyChildThenParent",
         [](World& w, Probe& p) {
             w.Destroy(w.Find("K"));
             w.Destroy(w.Find("K"));
             w.Destroy(p.gameObject());
         },
         {"S2", "K"}, {}},
        {"ReloadScene", [](World& w, Probe&) { w.LoadScene(0); }, {}, {}, true},
    };
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CallbackChanges : public ::testing::TestWithParam<Case> {};

TEST_P(CallbackChanges, NothingReachesARemovedObjectAndNothingElseIsSkipped) {
    const Case& c = GetParam();
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    int frame = 0;
    std::map<std::string, Ref<GameObject>> refs;
    w.RegisterScene(0, [&](World& world) {
        for (int i = 0; i < 5; ++i) {
            const std::string name = "S" + std::to_string(i);
            auto* o = world.CreateObject(name);
            auto* probe = o->AddComponent<Probe>(&j, name);
            if (i == 2) {
                auto* k = world.CreateObject("K", o);
                k->AddComponent<Probe>(&j, "K");
                probe->onUpdate = [&, action = c.action](Probe& self) {
                    if (frame == 3) action(world, self);
                };
            }
        }
    });
    w.LoadScene(0);
    for (frame = 1; frame <= 2; ++frame) w.Step(1 / 60.f);
    for (const char* n : {"S0", "S1", "S2", "S3", "S4", "K"}) refs[n] = w.Find(n);
    const size_t linesBefore = j.lines.size();
    for (; frame <= 5; ++frame) {
        j.lines.push_back("--frame " + std::to_string(frame));
        w.Step(1 / 60.f);
    }

    // Removed objects read as empty and get no callback after their OnDestroy.
    for (const auto& name : c.removed) {
        EXPECT_FALSE(refs[name]) << name;
        const int destroyedAt = j.IndexOf(name + ":OnDestroy");
        ASSERT_GE(destroyedAt, 0) << name;
        for (size_t i = static_cast<size_t>(destroyedAt) + 1; i < j.lines.size(); ++i)
            EXPECT_NE(j.lines[i].rfind(name + ":", 0), 0u) << name << " got " << j.lines[i];
    }
    // Deactivated objects stay, but are not updated after the change.
    for (const auto& name : c.deactivated) {
        EXPECT_TRUE(refs[name]);
        const int disabledAt = j.IndexOf(name + ":OnDisable");
        ASSERT_GE(disabledAt, 0);
        for (size_t i = static_cast<size_t>(disabledAt) + 1; i < j.lines.size(); ++i)
            EXPECT_NE(j.lines[i], name + ":Update");
    }
    // No other component is skipped: every untouched object updates once in every frame.
    if (!c.reload) {
        for (const char* n : {"S0", "S1", "S2", "S3", "S4", "K"}) {
            const std::string name = n;
            auto listed = [&](const std::vector<std::string>& v) {
                return std::find(v.begin(), v.end(), name) != v.end();
            };
            if (listed(c.removed) || listed(c.deactivated)) continue;
            int updates = 0;
            for (size_t i = linesBefore; i < j.lines.size(); ++i) updates += j.lines[i] == name + ":Update";
            EXPECT_EQ(updates, 3) << name;
        }
    } else {
        // The reload replaced every object: old handles are empty, new objects run.
        for (auto& [name, ref] : refs) EXPECT_FALSE(ref) << name;
        EXPECT_NE(w.Find("S0"), nullptr);
        EXPECT_EQ(w.ObjectCount(), 6u);
    }
    // An object created during a frame gets its first update in the next frame.
    if (j.Has("New:Awake")) {
        const int created = j.IndexOf("New:Awake");
        const int nextFrame = j.IndexOf("--frame 4");
        EXPECT_LT(created, nextFrame);
        EXPECT_GT(j.IndexOf("New:Start"), nextFrame);
        EXPECT_GT(j.IndexOf("New:Update"), nextFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(FromUpdate, CallbackChanges, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CallbackChanges, SequenceStoppedFromInsideItselfNeverResumes) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    auto* o = w.CreateObject("O");
    auto* s = o->AddComponent<Stepper>();
    s->journal = &j;
    s->handle = s->StartCoroutine(s->Body()); // first run happens here, before the handle exists
    w.RunFrames(5);
    EXPECT_EQ(s->runs, 2);
    EXPECT_EQ(w.RunningSequenceCount(), 0u);
}

TEST(CallbackChanges, OnDestroyThatDestroysAnotherObjectRemovesItInTheSameFrame) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    auto* a = w.CreateObject("A");
    auto* b = w.CreateObject("B");
    auto* pa = a->AddComponent<Probe>(&j, "A");
    b->AddComponent<Probe>(&j, "B");
    Ref<GameObject> rb = b;
    pa->onDestroy = [&](Probe&) { w.Destroy(rb.Get()); };
    w.Step(0.016f);
    w.Destroy(a);
    w.Step(0.016f);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(j.Has("B:OnDestroy"));
}

TEST(CallbackChanges, ComponentRemovedInsideItsOwnUpdateGoesAtFrameEnd) {
    Journal j;
    World w;
    auto* o = w.CreateObject("O");
    auto* p = o->AddComponent<Probe>(&j, "P");
    auto* other = o->AddComponent<Probe>(&j, "Q");
    Ref<Probe> ref = p;
    p->onUpdate = [&](Probe& self) {
        w.DestroyComponent(&self);
        self.Note("still-alive"); // the component is still readable in its own callback
    };
    w.RunFrames(3);
    EXPECT_FALSE(ref);
    EXPECT_EQ(j.Count("P:Update"), 1);
    EXPECT_TRUE(j.Has("P:still-alive"));
    EXPECT_LT(j.IndexOf("P:OnDisable"), j.IndexOf("P:OnDestroy"));
    EXPECT_EQ(j.Count("Q:Update"), 3) << "the other component is untouched";
    EXPECT_EQ(o->GetComponent<Probe>(), other);
}

TEST(CallbackChanges, SingletonDuplicateDestroyedInAwakeGetsNoFurtherCallbacks) {
    Journal j; // outlives the world, whose shutdown still writes to it
    World w;
    auto* first = w.CreateObject("Dup");
    first->SetActive(false); // wakes on activation, after the hook is in place
    auto* p = first->AddComponent<Probe>(&j, "Dup");
    p->onAwake = [&](Probe& self) { w.Destroy(self.gameObject()); };
    first->SetActive(true);
    w.RunFrames(2);
    EXPECT_TRUE(j.Has("Dup:Awake"));
    EXPECT_FALSE(j.Has("Dup:OnEnable"));
    EXPECT_FALSE(j.Has("Dup:Start"));
    EXPECT_FALSE(j.Has("Dup:Update"));
    EXPECT_EQ(w.ObjectCount(), 0u);
}

} // namespace
