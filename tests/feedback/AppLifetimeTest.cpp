#include "FeedbackTestSupport.h"
#include "audio/AudioSource.h"
#include "feedback/EffectsManager.h"
#include "feedback/VelaSoundManager.h"
#include "feedback/VelaVibrationsManager.h"

using namespace core;

namespace {

// The three feedback managers serve the whole run: the first one stays through every reload,
// the copy that each reload brings removes itself in its first frame.
template <class Manager>
class AppLifetimeTest : public FeedbackTest {
protected:
    bool nested = false; // the manager sits under an enclosing scene object

    void RegisterScene(World& w) override {
        w.RegisterScene(0, [this](World& w) {
            GameObject* parent = nested ? w.CreateObject("Managers") : nullptr;
            GameObject* o = w.CreateObject("Manager", parent);
            if constexpr (std::is_same_v<Manager, VelaSoundManager>) o->AddComponent<AudioSource>();
            o->AddComponent<Manager>();
            w.CreateObject("LevelStuff");
        });
    }
};

using Managers = ::testing::Types<VelaSoundManager, VelaVibrationsManager, EffectsManager>;
TYPED_TEST_SUITE(AppLifetimeTest, Managers);

size_t CountManagers(World& w) {
    size_t n = 0;
    w.ForEachObject([&](GameObject* o) {
        if (o->name == "Manager" && !o->IsMarkedForDestroy()) ++n;
    });
    return n;
}

TYPED_TEST(AppLifetimeTest, FirstManagerServesEveryLevelAndTheReloadedCopyRemovesItself) {
    this->Load();
    TypeParam* first = TypeParam::Instance.Get();
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i) {
        this->world->LoadScene(0);
        this->world->Step(this->kFrame);
        EXPECT_EQ(TypeParam::Instance.Get(), first);
        EXPECT_EQ(CountManagers(*this->world), 1u);
        EXPECT_EQ(this->CountRoots("LevelStuff"), 1u) << "scene objects still come and go";
    }
}

TYPED_TEST(AppLifetimeTest, ReloadedCopyDoesNotKeepItsEnclosingSceneObjectAlive) {
    this->nested = true;
    this->Load();
    TypeParam* first = TypeParam::Instance.Get();
    for (int i = 0; i < 4; ++i) this->Load();
    EXPECT_EQ(TypeParam::Instance.Get(), first);
    EXPECT_EQ(CountManagers(*this->world), 1u);
    // The first manager's enclosing object survives with it; each reload's own enclosing object
    // lives only for its level instead of piling up.
    EXPECT_EQ(this->CountRoots("Managers"), 2u);
}

TYPED_TEST(AppLifetimeTest, ManagerOfAnEndedRunIsReplacedByTheNextRunsFirst) {
    this->Load();
    this->Restart();
    EXPECT_FALSE(TypeParam::Instance) << "the slot reads empty once its manager is gone";
    this->Load();
    ASSERT_TRUE(TypeParam::Instance);
    EXPECT_EQ(CountManagers(*this->world), 1u);
}

} // namespace
