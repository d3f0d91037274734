// Two running apps side by side in one process: each world keeps its own clock, random numbers,
// physics, audio, layer matrix, services and singletons, whichever order they are stepped and
// destroyed in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "audio/RecordingAudioBackend.h"
#include "core/InstanceSlot.h"
#include "core/Random.h"
#include "core/Time.h"
#include "core/World.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody2D.h"
#include "prefs/Prefs.h"
#include "render/Camera.h"
#include "support/HeadlessServices.h"

namespace {

// A scene singleton as the game's managers are: the first one registered in its world.
class Registered : public core::Behaviour<Registered> {
public:
    static inline core::InstanceSlot<Registered> Instance;
    void Awake() override {
        if (!Instance) Instance = this;
    }
};

// One app: its world, its services, its physics, and a falling box with a sound player.
struct App {
    support::HeadlessServices services;
    std::unique_ptr<core::World> world = std::make_unique<core::World>();
    std::unique_ptr<core::PhysicsWorld> physics;
    core::GameObject* box = nullptr;
    core::AudioSource* player = nullptr;
    Registered* singleton = nullptr;

    App(float timeScale, int ignoredLayer) {
        services.Install(*world);
        physics = std::make_unique<core::PhysicsWorld>(*world);
        core::Random::InitState(7);
        core::Time::SetTimeScale(timeScale);
        core::Physics2D::IgnoreLayerCollision(ignoredLayer, ignoredLayer);
        prefs::Prefs::SetInt("app", ignoredLayer);
        box = world->CreateObject("Box");
        box->AddComponent<core::BoxCollider2D>(core::Vec2{1, 1});
        box->AddComponent<core::Rigidbody2D>();
        player = box->AddComponent<core::AudioSource>();
        singleton = world->CreateObject("Singleton")->AddComponent<Registered>();
        world->CreateObject("Camera")->AddComponent<core::Camera>();
    }
    void Close() {
        physics.reset();
        world.reset();
    }
    size_t Plays() const { return services.audio.Recorder()->CallsOf(core::AudioCall::Kind::Play).size(); }
};

struct Order {
    const char* name;
    bool firstGoesFirst;
};

class TwoWorlds : public ::testing::TestWithParam<Order> {};

TEST_P(TwoWorlds, KeepTheirOwnStateWhateverOrderTheyAreSteppedAndDestroyedIn) {
    App a(1.0f, 3);
    App b(0.5f, 4); // made second: the current world now, yet a keeps everything of its own
    constexpr float kFrame = 1.0f / 64; // exact in binary, so the clocks compare exactly
    constexpr int kFrames = 50;
    std::vector<float> drawsA, drawsB;
    auto clip = core::AudioClip::Create("tick", std::vector<int16_t>(44, 100));
    for (int i = 0; i < kFrames; ++i) {
        a.world->Step(kFrame);
        drawsA.push_back(core::Random::Value());
        if (i == 10) a.player->PlayOneShot(clip);
        b.world->Step(kFrame);
        drawsB.push_back(core::Random::Value());
    }

    // Clocks: each advanced by its own scale.
    EXPECT_NEAR(a.world->clock().gameTime, kFrames * kFrame, 1e-12);
    EXPECT_NEAR(b.world->clock().gameTime, kFrames * kFrame * 0.5, 1e-12);
    EXPECT_EQ(a.world->clock().frameCount, uint64_t(kFrames));
    // Random numbers: the same seed gives both the same sequence, drawn interleaved.
    EXPECT_EQ(drawsA, drawsB);
    // Physics: one body each, and the slower clock let its box fall less far.
    EXPECT_NE(core::PhysicsWorld::For(a.world.get()), core::PhysicsWorld::For(b.world.get()));
    EXPECT_EQ(a.physics->BodyCount(), 1);
    EXPECT_EQ(b.physics->BodyCount(), 1);
    EXPECT_LT(a.box->position().y, b.box->position().y);
    EXPECT_LT(b.box->position().y, 0.0f);
    // Layer matrices.
    EXPECT_FALSE(core::Physics2D::MatrixOf(*a.world).Collide(3, 3));
    EXPECT_TRUE(core::Physics2D::MatrixOf(*a.world).Collide(4, 4));
    EXPECT_FALSE(core::Physics2D::MatrixOf(*b.world).Collide(4, 4));
    EXPECT_TRUE(core::Physics2D::MatrixOf(*b.world).Collide(3, 3));
    // Audio: the sound went to a's output only.
    EXPECT_EQ(a.Plays(), 1u);
    EXPECT_EQ(b.Plays(), 0u);
    EXPECT_EQ(core::AudioSystem::Of(a.world.get()), &a.services.audio);
    // Services, singletons and cameras.
    EXPECT_EQ(a.services.store.GetInt("app", 0), 3);
    EXPECT_EQ(b.services.store.GetInt("app", 0), 4);
    a.world->Step(kFrame);
    EXPECT_EQ(Registered::Instance.Get(), a.singleton);
    EXPECT_EQ(&prefs::Prefs::Current(), &a.services.store);
    EXPECT_EQ(core::Camera::MainOf(*a.world)->gameObject()->name, "Camera");
    b.world->Step(kFrame);
    EXPECT_EQ(Registered::Instance.Get(), b.singleton);

    App& first = GetParam().firstGoesFirst ? a : b;
    App& second = GetParam().firstGoesFirst ? b : a;
    const float timeScale = &second == &a ? 1.0f : 0.5f;
    first.Close();
    // The world left is current again, never the destroyed one.
    ASSERT_EQ(core::World::Current(), second.world.get());
    const double before = second.world->clock().gameTime;
    const float fallen = second.box->position().y;
    second.world->RunFrames(10, kFrame);
    EXPECT_NEAR(second.world->clock().gameTime - before, 10 * kFrame * timeScale, 1e-12);
    EXPECT_LT(second.box->position().y, fallen);
    EXPECT_EQ(core::Time::timeScale(), timeScale);
    EXPECT_EQ(Registered::Instance.Get(), second.singleton);
    second.Close();
    EXPECT_EQ(core::World::Current(), nullptr);
    EXPECT_FALSE(Registered::Instance);
}

INSTANTIATE_TEST_SUITE_P(Destruction, TwoWorlds,
                         ::testing::Values(Order{"FirstMadeGoesFirst", true}, Order{"LastMadeGoesFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
