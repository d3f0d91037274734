/*
 * Checks what survives a scene load and what an instantiated copy shares with its original.
 * Manager and Controller look for a rival through a static slot in Awake: Manager also keeps its
 * object across loads, while Controller relies on the slot being empty once the old scene is gone.
 * Build makes the scene that the first two tests register and reload. Tagged and Linked hold
 * references that RemapReferences redirects into the copy, and the Instantiate tests compare copy
 * and original.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "core/InstanceSlot.h"
#include "core/Log.h"
#include "core/World.h"

using namespace core;

namespace {

// An app-lifetime singleton: the first instance survives scene loads; the copy that arrives
// with a reloaded scene removes its own object at creation.
class Manager : public Behaviour<Manager> {
public:
    static inline InstanceSlot<Manager> Instance;
    int loadsSeen = 0;
    void Awake() override {
        // The duplicate must return before the lines below: taking the slot would displace the
        // first instance, and DontDestroyOnLoad would ask to keep the duplicate as well.
        if (Instance && Instance.Get() != this) {
            gameObject()->world().Destroy(gameObject());
            return;
        }
        Instance = this;
        gameObject()->world().DontDestroyOnLoad(gameObject());
    }
    void Start() override { ++loadsSeen; }
};

// A scene-lifetime singleton, registered anew by every load.
class Controller : public Behaviour<Controller> {
public:
    static inline InstanceSlot<Controller> Instance;
    void Awake() override {
        // A reload gets here with an empty slot because the old controller has been destroyed. If
        // the slot still held it, the new controller would remove itself and the scene would be
        // left without one.
        if (!Instance) Instance = this;
        else if (Instance.Get() != this) gameObject()->world().Destroy(gameObject());
    }
};

void Build(World& w) {
    w.CreateObject("Framework")->AddComponent<Manager>();
    w.CreateObject("GameManager")->AddComponent<Controller>();
    w.CreateObject("Level");
}

TEST(SceneLoad, PersistentSingletonSurvivesReloadsAndDuplicatesRemoveThemselves) {
    World w;
    // The slots are static and outlive any World, so they are emptied before this one makes its
    // own instances.
    Manager::Instance.Reset();
    Controller::Instance.Reset();
    w.RegisterScene(0, Build);
    w.LoadScene(0);
    w.Step(0.016f);
    Manager* first = Manager::Instance.Get();
    // Kept as an id, not a pointer, because this controller dies with the first reload and a new
    // one could get the same address.
    const ObjectId firstController = Controller::Instance.Id();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i) {
        w.LoadScene(0);
        w.RunFrames(2);
    }
    EXPECT_EQ(Manager::Instance.Get(), first);
    int frameworks = 0;
    w.ForEachObject([&](GameObject* o) { frameworks += o->name == "Framework"; });
    EXPECT_EQ(frameworks, 1);
    EXPECT_EQ(first->loadsSeen, 1) << "the first instance serves the whole run";
    // The scene-lifetime controller is a new one after every load.
    EXPECT_TRUE(Controller::Instance);
    EXPECT_NE(Controller::Instance.Id(), firstController);
    // The surviving Framework plus the new GameManager and Level; the three duplicates of
    // Framework are gone.
    EXPECT_EQ(w.ObjectCount(), 3u);
}

TEST(SceneLoad, TimeScaleIsLeftAsItWasByAReload) {
    World w;
    w.RegisterScene(0, Build);
    w.LoadScene(0);
    w.Step(0.016f);
    Time::SetTimeScale(0);
    w.LoadScene(0);
    w.RunFrames(3);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const double t = Time::time();
    w.RunFrames(3);
    EXPECT_EQ(Time::time(), t) << "the game clock stays stopped";
    // The time scale is static and not a member of this World, so it is set back for whatever runs
    // next.
    Time::SetTimeScale(1);
}

TEST(SceneLoad, UnknownBuildIndexIsRefusedWithAMessage) {
    World w;
    LogCapture log;
    w.LoadScene(7);
    EXPECT_FALSE(w.IsSceneLoadPending());
    EXPECT_TRUE(log.Contains("build index 7"));
}

// Instantiate copies a hierarchy with every component's fields.
class Tagged : public Behaviour<Tagged> {
public:
    int value = 0;
    std::vector<double> values;
    Ref<GameObject> sibling; // a reference into the copied hierarchy
    // Stays -1 until Awake runs, so it shows both whether the component woke and which value it
    // saw.
    int awakeSeenValue = -1;
    void Awake() override { awakeSeenValue = value; }
    void RemapReferences(const CloneMap& map) override { sibling = map.Remap(sibling); }
};

TEST(Instantiate, DeepCopiesHierarchyFieldsAndInternalReferences) {
    World w;
    auto* root = w.CreateObject("Template");
    root->SetLocalPosition({1, 2, 0});
    root->layer = 10;
    root->tag = "Item";
    root->SetActive(false); // templates are kept inactive
    auto* items = w.CreateObject("Items", root);
    auto* a = w.CreateObject("A", items);
    auto* t = a->AddComponent<Tagged>();
    t->value = 7;
    t->values = {1.5, 2.5};
    auto* b = w.CreateObject("B", items);
    b->SetActive(false);
    t->sibling = b;

    GameObject* copy = w.Instantiate(root, nullptr, [](GameObject* c) {
        // Activation comes first here, yet Awake must see 9 and not the copied 7: waking is held
        // back until this function has returned.
        c->SetActive(true);
        c->FindChild("Items")->FindChild("A")->GetComponent<Tagged>()->value = 9;
    });
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->layer, 10);
    EXPECT_EQ(copy->tag, "Item");
    EXPECT_EQ(copy->localPosition(), (Vec3{1, 2, 0}));
    GameObject* copyA = copy->FindChild("Items")->FindChild("A");
    GameObject* copyB = copy->FindChild("Items")->FindChild("B");
    ASSERT_NE(copyA, nullptr);
    ASSERT_NE(copyB, nullptr);
    auto* ct = copyA->GetComponent<Tagged>();
    EXPECT_EQ(ct->values, (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(ct->awakeSeenValue, 9) << "configure runs before the copy wakes";
    EXPECT_EQ(ct->sibling.Get(), copyB);
    // B keeps its own inactive flag even though its root was switched on.
    EXPECT_FALSE(copyB->activeSelf());
    EXPECT_EQ(t->awakeSeenValue, -1) << "the inactive template never woke";
    EXPECT_EQ(t->value, 7);
}

// References to components remap as well; references that leave the copied hierarchy stay.
class Linked : public Behaviour<Linked> {
public:
    Ref<Linked> next;
    Ref<GameObject> outside;
    void RemapReferences(const CloneMap& map) override {
        next = map.Remap(next);
        outside = map.Remap(outside);
    }
};

TEST(Instantiate, RemapsEveryReferenceIntoTheCopyAndKeepsTheOthers) {
    World w;
    GameObject* elsewhere = w.CreateObject("Elsewhere");
    GameObject* root = w.CreateObject("Chain");
    std::vector<Linked*> links;
    for (int i = 0; i < 40; ++i) links.push_back(w.CreateObject("Link" + std::to_string(i), root)->AddComponent<Linked>());
    for (size_t i = 0; i < links.size(); ++i) {
        // Link 0 points to 7, made later, and link 33 to 0, made earlier, so the remapping has to
        // work for targets on both sides of a link.
        links[i]->next = links[(i + 7) % links.size()]; // out of creation order
        links[i]->outside = elsewhere;
    }
    GameObject* copy = w.Instantiate(root);
    ASSERT_EQ(copy->children().size(), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        const Linked* c = copy->children()[i]->GetComponent<Linked>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->next.Get(), copy->children()[(i + 7) % links.size()]->GetComponent<Linked>()) << i;
        EXPECT_EQ(c->outside.Get(), elsewhere) << "outside the copied hierarchy: unchanged";
        EXPECT_EQ(links[i]->next.Get(), links[(i + 7) % links.size()]) << "the original is untouched";
    }
}

} // namespace
