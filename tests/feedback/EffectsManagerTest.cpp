/*
 * Runs the effects manager in a scene built for these tests and checks which particle effects and
 * stains are switched on, in which colour, where, and for how long. RegisterScene supplies the
 * loader and SetUp loads the scene; a test that needs another layout changes the fixture's fields,
 * then calls Restart and Load. An object's own active flag is what marks a pool member as in use,
 * so the checks read those flags and some tests set them by hand to make a member busy. Timed
 * checks step just short of and just past the one second after which a started pool effect is
 * freed.
 */
#include <set>
#include <string>
#include <vector>

#include "FeedbackTestSupport.h"
#include "effects/AlphaFade.h"
#include "effects/ParticleSystem.h"
#include "feedback/EffectsManager.h"
#include "render/SpriteRenderer.h"

using namespace core;

namespace {

// Green is half transparent, so a check can tell whether alpha was passed on. The authored grey
// matches none of the item colours, which makes an effect that was never recoloured easy to
// recognise.
const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 0.5f}, kBlue{0, 0, 1, 1}, kAuthored{0.3f, 0.3f, 0.3f, 1};

using Pool = std::vector<bool>; // which members of a pool are in use

// Where the scene puts the pool members relative to the manager.
enum class Placement { UnderManager, TopLevel, UnderOtherObject };

class EffectsManagerTest : public FeedbackTest {
protected:
    // The loader reads these fields each time it runs. The first manager and its pools outlive a
    // reload, so a changed value reaches the pools under test only after Restart followed by Load.
    int slices = 2, blenders = 2, bursts = 2, stains = 3;
    bool stainFadesHandBack = true; // the scene's last fade switches the stain off
    Placement placement = Placement::UnderManager;
    bool partlyShown = false; // stain 1 and the slice template authored switched on

    void RegisterScene(World& w) override {
        w.RegisterScene(0, [this](World& w) {
            GameObject* root = w.CreateObject("Effects");
            GameObject* other = placement == Placement::UnderOtherObject ? w.CreateObject("Canvas") : nullptr;
            auto* m = root->AddComponent<EffectsManager>();
            // Pool members, stains and templates all go through here, so one field moves the whole
            // set under the manager, to the top level or under a foreign parent.
            auto place = [&](const char* name) {
                switch (placement) {
                case Placement::UnderManager: return w.CreateObject(name, root);
                case Placement::TopLevel: return w.CreateObject(name);
                case Placement::UnderOtherObject: return w.CreateObject(name, other);
                }
                // Every named placement has returned by now; this gives the lambda a result on the
                // remaining path.
                return w.CreateObject(name);
            };
            // Members are left switched on, as created, so that switching them off is visibly the
            // manager's work.
            auto pool = [&](std::vector<Ref<ParticleSystem>>& list, int n, const char* name) {
                for (int i = 0; i < n; ++i) {
                    auto* p = place(name)->AddComponent<ParticleSystem>();
                    p->startColor = kAuthored;
                    p->duration = 3.0f; // longer than its second: the manager cuts it off
                    list.emplace_back(p);
                }
            };
            pool(m->slicesParticles, slices, "slices");
            pool(m->blenderParticles, blenders, "blender");
            pool(m->knifeCutParticles, bursts, "knifeCut");
            for (int i = 0; i < stains; ++i) {
                GameObject* s = place("stain");
                auto* sprite = s->AddComponent<SpriteRenderer>();
                auto* in = s->AddComponent<AlphaFade>();
                in->from = 0, in->to = 1, in->duration = 0.1f;
                // This fade waits out its delay while the other one runs: opaque from 0.1 s,
                // fading from 2.0 s, ended at 2.0 + 0.5 = 2.5 s.
                auto* out = s->AddComponent<AlphaFade>();
                out->from = 1, out->to = 0, out->delay = 2.0f, out->duration = 0.5f;
                out->deactivateOnEnd = stainFadesHandBack;
                s->SetActive(partlyShown && i == 1);
                m->wallSplatterSprites.emplace_back(sprite);
            }
            GameObject* confetti = place("confetti");
            // Place and angle differ from the defaults, so a copy that failed to take them over
            // would be noticed.
            confetti->SetPosition({0.5f, 4, 0});
            confetti->SetRotation(30);
            // The effects sit on children and the root has none of its own, so playing the
            // confetti has to reach below the object that is copied.
            for (int i = 0; i < 2; ++i) w.CreateObject("burst", confetti)->AddComponent<ParticleSystem>();
            confetti->SetActive(false); // parked: must not burst at load
            m->confettiParticlesObject = confetti;
            GameObject* slice = place("slice");
            m->sliceParticles = slice->AddComponent<ParticleSystem>();
            m->sliceParticles->startColor = kAuthored;
            slice->SetActive(partlyShown);
            w.CreateObject("LevelStuff");
        });
    }
    void SetUp() override {
        FeedbackTest::SetUp();
        Load();
    }
    // Looks the manager up on each call because Restart ends the old one; a reference taken before
    // a Restart must not be used after it.
    EffectsManager& M() { return *EffectsManager::Instance; }

    // The colours of an item, as the game passes them.
    static std::vector<Color> MakeItem(std::vector<Color> colors) { return colors; }
    // Reads the object's own flag, so a parent that is switched off does not make a free member
    // out of a busy one.
    static bool On(const Ref<ParticleSystem>& p) { return p->gameObject()->activeSelf(); }
    static std::vector<bool> States(const std::vector<Ref<ParticleSystem>>& pool) {
        std::vector<bool> out;
        for (auto& p : pool) out.push_back(On(p));
        return out;
    }
    // M() is not const, so this const helper goes to the instance directly.
    std::vector<bool> StainStates() const {
        std::vector<bool> out;
        for (auto& s : EffectsManager::Instance->wallSplatterSprites) out.push_back(s->gameObject()->activeSelf());
        return out;
    }
    long StainsInUse() const {
        const Pool s = StainStates();
        return std::count(s.begin(), s.end(), true);
    }
    // The stain index the next MakeWallSplatter draws (the draw is its first use of the random
    // service): the service is reseeded so the call draws the same.
    int NextStainDraw(uint64_t seed) {
        // The prediction holds only while nothing else draws in between, so call this right before
        // MakeWallSplatter or reseed with the same seed. It also needs at least one stain in the
        // list.
        Random::InitState(seed);
        const int index = Random::Range(0, int(M().wallSplatterSprites.size()));
        Random::InitState(seed);
        return index;
    }
};

// --- start and the wall stain ----------------------------------------------------------------

TEST_F(EffectsManagerTest, FirstFrameSwitchesEveryPoolMemberOffAndLeavesStainsAndTemplatesAlone) {
    partlyShown = true; // pool members are authored switched on; so are one stain and the slice template
    Restart();
    Load();
    EXPECT_EQ(States(M().slicesParticles), (Pool{false, false}));
    EXPECT_EQ(States(M().blenderParticles), (Pool{false, false}));
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{false, false}));
    // Only stain 1 was authored on, and it stays on: the first frame clears the particle pools,
    // not the stains.
    EXPECT_EQ(StainStates(), (Pool{false, true, false}));
    EXPECT_TRUE(M().sliceParticles->gameObject()->activeSelf());
}

TEST_F(EffectsManagerTest, WallSplatterPlacesTurnsColoursAndFadesTheDrawnStainAndPlaysABurst) {
    const int drawn = NextStainDraw(7);
    M().MakeWallSplatter(kGreen, {1.5f, -2}, 42);
    SpriteRenderer& stain = *M().wallSplatterSprites[size_t(drawn)];
    GameObject* o = stain.gameObject();
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FLOAT_EQ(o->localRotation(), 42);
    EXPECT_EQ(o->position(), (Vec3{1.5f, -2, 0}));
    // Alpha is left out on both sides, because the stain's alpha belongs to its fades and not to
    // the colour passed in.
    EXPECT_EQ(Color(stain.color.r, stain.color.g, stain.color.b), Color(kGreen.r, kGreen.g, kGreen.b));
    EXPECT_FLOAT_EQ(stain.color.a, 0) << "the fade-in was reset to its beginning after the colour was set";
    for (auto* f : o->GetComponents<AlphaFade>()) EXPECT_TRUE(f->IsPlaying());
    // Past the 0.1 s fade-in and well before the fade-out begins at 2 s, so the stain is fully
    // opaque.
    Advance(0.2);
    EXPECT_FLOAT_EQ(stain.color.a, 1);
    EXPECT_EQ(StainsInUse(), 1);

    ParticleSystem& burst = *M().knifeCutParticles[0];
    EXPECT_TRUE(On(M().knifeCutParticles[0]));
    EXPECT_TRUE(burst.isPlaying());
    // Unlike the stain, the burst takes the colour whole, including its alpha of 0.5.
    EXPECT_EQ(burst.startColor, kGreen);
    EXPECT_EQ(burst.gameObject()->position(), (Vec3{1.5f, -2, 0}));
    EXPECT_GT(burst.ParticleCount(), 0u);
}

TEST_F(EffectsManagerTest, DrawnStainInUseMeansNoStainThisTimeButTheBurstStillPlays) {
    const int drawn = NextStainDraw(11);
    SpriteRenderer& busy = *M().wallSplatterSprites[size_t(drawn)];
    busy.gameObject()->SetActive(true);
    busy.color = kBlue;
    const Vec3 before = busy.gameObject()->position();
    // Goes back to the predicted sequence, whatever the setup above may have drawn, so that the
    // call picks the busy stain.
    Random::InitState(11);
    M().MakeWallSplatter(kRed, {3, 3}, 10);
    Pool expected(3, false);
    expected[size_t(drawn)] = true;
    EXPECT_EQ(StainStates(), expected) << "no other stain is tried";
    EXPECT_EQ(busy.color, kBlue);
    EXPECT_EQ(busy.gameObject()->position(), before);
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, false}));
}

TEST_F(EffectsManagerTest, WithEveryBurstInUseTheStainIsStillMade) {
    // With both flags on there is no free burst; the call has to pass over that and still make the
    // stain.
    for (auto& p : M().knifeCutParticles) p->gameObject()->SetActive(true);
    M().MakeWallSplatter(kRed, {0, 0}, 0);
    EXPECT_EQ(StainsInUse(), 1);
    for (auto& p : M().knifeCutParticles) EXPECT_FALSE(p->isPlaying()) << "nothing was started on a busy member";
}

TEST_F(EffectsManagerTest, TwoSplattersWithinASecondUseTwoBurstsEachFreedASecondAfterItsOwnStart) {
    M().MakeWallSplatter(kRed, {0, 0}, 0);
    // The starts are half a second apart, so the two stops fall due at 1.0 s and 1.5 s. One shared
    // timer would free both members together.
    Advance(0.5);
    M().MakeWallSplatter(kBlue, {1, 1}, 0);
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, true}));
    EXPECT_EQ(M().knifeCutParticles[1]->startColor, kBlue);
    Advance(0.46); // 0.96 s after the first
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, true}));
    // Now at 1.02 s: the first burst is over its second, the other is only 0.52 s old.
    Advance(0.06);
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{false, true}));
    EXPECT_EQ(M().knifeCutParticles[0]->ParticleCount(), 0u) << "its particles are cleared from view";
    M().MakeWallSplatter(kGreen, {2, 2}, 0); // the freed first member takes the next burst
    EXPECT_EQ(M().knifeCutParticles[0]->startColor, kGreen);
    // Now at 1.52 s: the second burst is due, while the one restarted in member 0 at 1.02 s has
    // run for only half a second.
    Advance(0.5); // 1.02 s after the second
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, false}));
}

TEST_F(EffectsManagerTest, StainReturnsToThePoolWhenItsFadesHaveEnded) {
    for (bool sceneHandsBack : {true, false}) {
        SCOPED_TRACE(sceneHandsBack ? "scene's fade hands the stain back" : "scene forgot to");
        // When false, the faded stain is invisible but still switched on, and it would count as in
        // use until the manager switches it off.
        stainFadesHandBack = sceneHandsBack;
        Restart();
        Load();
        M().MakeWallSplatter(kRed, {0, 0}, 0);
        EXPECT_EQ(StainsInUse(), 1);
        // The fades end at 2.5 s, so this stops just before the end and the next step, to 2.6 s,
        // goes just past it.
        Advance(2.4);
        EXPECT_EQ(StainsInUse(), 1) << "still fading out";
        Advance(0.2);
        EXPECT_EQ(StainStates(), Pool(3, false));
    }
}

TEST_F(EffectsManagerTest, EmptyStainListStillPlaysTheBurst) {
    // There is nothing to draw an index from, so the stain has to be skipped without taking the
    // burst with it.
    stains = 0;
    Restart();
    Load();
    M().MakeWallSplatter(kRed, {0, 0}, 0);
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, false}));
}

// --- blender effects -------------------------------------------------------------------------

TEST_F(EffectsManagerTest, BlenderEffectsTakeTheFirstFreeMemberOfEachPool) {
    struct Case {
        const char* name;
        Pool slicesBefore, blenderBefore, slicesAfter, blenderAfter;
    };
    // Each pool is searched by itself. In the third row slices has no free member and stays as it
    // was, while blender, with only member 1 busy, still takes member 0.
    const Case cases[] = {
        {"both pools free", {false, false}, {false, false}, {true, false}, {true, false}},
        {"first member busy", {true, false}, {true, false}, {true, true}, {true, true}},
        {"slices exhausted: only the second effect", {true, true}, {false, true}, {true, true}, {true, true}},
        {"blender exhausted: only the first effect", {true, false}, {true, true}, {true, true}, {true, true}},
        {"both exhausted: nothing", {true, true}, {true, true}, {true, true}, {true, true}},
    };
    const std::vector<Color> item = MakeItem({kRed});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed 2 matches the pool sizes set in the fixture and the length of the rows above.
        for (size_t i = 0; i < 2; ++i) {
            M().slicesParticles[i]->gameObject()->SetActive(c.slicesBefore[i]);
            M().blenderParticles[i]->gameObject()->SetActive(c.blenderBefore[i]);
            // Stopped after the flags are set, so that a member found playing later can only have
            // been started by the call under test.
            M().slicesParticles[i]->Stop();
            M().blenderParticles[i]->Stop();
        }
        M().GenerateBlenderParticles(item);
        EXPECT_EQ(States(M().slicesParticles), c.slicesAfter);
        EXPECT_EQ(States(M().blenderParticles), c.blenderAfter);
        // Exactly the members that went from free to in use were started, in the item's colour.
        auto started = [&](const std::vector<Ref<ParticleSystem>>& pool, const Pool& before, const Pool& after) {
            for (size_t i = 0; i < pool.size(); ++i) {
                // A member that was already busy must not be started either, so it is expected to
                // be still even though its flag is on.
                const bool expected = !before[i] && after[i];
                EXPECT_EQ(pool[i]->isPlaying(), expected) << i;
                if (expected) {
                    EXPECT_EQ(pool[i]->startColor, kRed);
                }
            }
        };
        started(M().slicesParticles, c.slicesBefore, c.slicesAfter);
        started(M().blenderParticles, c.blenderBefore, c.blenderAfter);
        // Also lets the pending stops run out, so that none of them switches off a member the next
        // case has just set up.
        Advance(1.1); // the started ones free themselves
    }
}

TEST_F(EffectsManagerTest, BlenderColoursAreFreshDrawsFromTheItemsColours) {
    const std::vector<Color> single = MakeItem({kBlue});
    M().GenerateBlenderParticles(single);
    EXPECT_EQ(M().slicesParticles[0]->startColor, kBlue);
    EXPECT_EQ(M().blenderParticles[0]->startColor, kBlue);
    Advance(1.1);

    const std::vector<Color> item = MakeItem({kRed, kGreen, kBlue});
    std::set<std::pair<int, int>> pairs; // indices of (first, second) effect colours
    // -1 stands for a colour the item does not have, such as the authored one.
    auto index = [](const Color& c) { return c == kRed ? 0 : c == kGreen ? 1 : c == kBlue ? 2 : -1; };
    // With even and independent draws a given pair stays unseen with a chance of (8/9)^60, about
    // 0.0009, so sixty rounds are enough to expect all of them.
    for (int i = 0; i < 60; ++i) {
        M().GenerateBlenderParticles(item);
        pairs.insert({index(M().slicesParticles[0]->startColor), index(M().blenderParticles[0]->startColor)});
        // Just over the one-second hold, so member 0 of each pool is free again and each round can
        // be read from index 0.
        Advance(1.02);
    }
    // Three colours on each effect make 3 * 3 = 9 pairs; one draw shared by both effects would
    // give only 3.
    EXPECT_EQ(pairs.size(), 9u) << "every colour on each effect, and the two effects drawn apart";
    EXPECT_EQ(pairs.count({-1, -1}) + pairs.count({0, -1}) + pairs.count({-1, 0}), 0u);
}

TEST_F(EffectsManagerTest, BlenderEffectsPlayWhereTheyStand) {
    // The call takes no position, so a member has to stay where the scene, or here the test, has
    // put it.
    M().slicesParticles[0]->gameObject()->SetPosition({0, -4, 0});
    M().GenerateBlenderParticles(MakeItem({kRed}));
    EXPECT_EQ(M().slicesParticles[0]->gameObject()->position(), (Vec3{0, -4, 0}));
}

TEST_F(EffectsManagerTest, ItemWithoutColoursKeepsTheEffectsAuthoredColour) {
    // An empty list offers nothing to draw, so the effects still play but their start colour is
    // left alone.
    M().GenerateBlenderParticles({});
    EXPECT_EQ(States(M().slicesParticles), (Pool{true, false}));
    EXPECT_EQ(M().slicesParticles[0]->startColor, kAuthored);
    EXPECT_EQ(M().blenderParticles[0]->startColor, kAuthored);
}

// --- the stop sequence -----------------------------------------------------------------------

TEST_F(EffectsManagerTest, EffectsWaitOnGameTimeAndStayOnWhileTheClockIsStopped) {
    M().GenerateBlenderParticles(MakeItem({kRed}));
    M().MakeWallSplatter(kRed, {0, 0}, 0);
    Advance(0.5);
    // Stopped half a second into the effects. The five seconds that follow would free everything
    // if the wait ran on real time.
    Time::SetTimeScale(0);
    Advance(5.0);
    EXPECT_EQ(States(M().slicesParticles), (Pool{true, false}));
    EXPECT_EQ(States(M().blenderParticles), (Pool{true, false}));
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, false}));
    Time::SetTimeScale(1);
    // Only running time counts: 0.5 + 0.46 = 0.96 s is still short of the second, and the next
    // 0.06 s crosses it.
    Advance(0.46);
    EXPECT_TRUE(On(M().knifeCutParticles[0]));
    Advance(0.06);
    EXPECT_EQ(States(M().slicesParticles), (Pool{false, false}));
    EXPECT_EQ(States(M().blenderParticles), (Pool{false, false}));
    EXPECT_EQ(States(M().knifeCutParticles), (Pool{false, false}));
}

TEST_F(EffectsManagerTest, MemberThatFreedItselfEarlyIsNotCutShortWhenReused) {
    ParticleSystem& first = *M().knifeCutParticles[0];
    first.stopAction = ParticleSystem::StopAction::Deactivate; // the effect switches itself off when done
    first.duration = 0.2f;
    // Emission ends at 0.2 s and the last particle lives 0.1 s more, so the effect switches itself
    // off at about 0.3 s, long before the manager's stop.
    first.lifetimeMin = first.lifetimeMax = 0.1f;
    M().MakeWallSplatter(kRed, {0, 0}, 0);
    Advance(0.6);
    ASSERT_FALSE(On(M().knifeCutParticles[0])) << "freed by its own end";
    M().MakeWallSplatter(kBlue, {0, 0}, 0); // reuses it at 0.6 s
    ASSERT_TRUE(On(M().knifeCutParticles[0]));
    // The second play is given a long run without an end of its own, so only a stop from the
    // manager can switch it off.
    first.stopAction = ParticleSystem::StopAction::None;
    first.duration = 3.0f;
    // 1.1 s after the first start but only 0.5 s after the second, so a stop left over from the
    // first play would already have struck.
    Advance(0.5); // past the first play's second
    EXPECT_TRUE(On(M().knifeCutParticles[0])) << "the earlier play's stop must not end the new one";
    EXPECT_TRUE(first.isPlaying());
    // 1.02 s after the second start, when that play's own stop is due.
    Advance(0.52);
    EXPECT_FALSE(On(M().knifeCutParticles[0]));
}

// --- templates -------------------------------------------------------------------------------

TEST_F(EffectsManagerTest, EveryWinCreatesAnotherConfettiCopyAtTheTemplatesPlaceThatPlays) {
    GameObject* original = M().confettiParticlesObject.Get();
    M().GenerateLevelWinConfettis();
    M().GenerateLevelWinConfettis();
    // A template placed at the top level would be counted as a root as well, hence one more in
    // that case.
    EXPECT_EQ(CountRoots("confetti"), placement == Placement::TopLevel ? 3u : 2u);
    std::vector<GameObject*> copies;
    for (GameObject* r : world->Roots())
        if (r->name == "confetti" && r != original) copies.push_back(r);
    ASSERT_EQ(copies.size(), 2u);
    for (GameObject* c : copies) {
        EXPECT_EQ(c->parent(), nullptr);
        // The template is switched off, so a plain copy would be off too; the copy has to be
        // switched on before it can be seen.
        EXPECT_TRUE(c->activeInHierarchy());
        EXPECT_EQ(c->position(), original->position());
        EXPECT_FLOAT_EQ(c->rotation(), original->rotation());
        auto effects = c->GetComponentInChildren<ParticleSystem>();
        ASSERT_NE(effects, nullptr);
        for (GameObject* child : c->children()) EXPECT_TRUE(child->GetComponent<ParticleSystem>()->isPlaying());
    }
    EXPECT_FALSE(original->activeSelf()) << "the template stays parked";

    Load(); // next level: the copies go with the scene, the template stays with the manager
    for (GameObject* r : world->Roots()) EXPECT_NE(r->name, "confetti");
    EXPECT_TRUE(M().confettiParticlesObject);
    M().GenerateLevelWinConfettis();
    EXPECT_EQ(CountRoots("confetti"), 1u);
}

TEST_F(EffectsManagerTest, SliceEffectIsAFreshCopyInAnItemColourAtThePoint) {
    M().GenerateSliceParticles(MakeItem({kGreen}), {1, 2, 3});
    M().GenerateSliceParticles(MakeItem({}), {-1, 0, 0});
    std::vector<ParticleSystem*> copies;
    // The template sits under the manager here, so every root with this name is a copy. The checks
    // below rely on roots being listed in order of creation.
    for (GameObject* r : world->Roots())
        if (r->name == "slice") copies.push_back(r->GetComponent<ParticleSystem>());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0]->startColor, kGreen);
    EXPECT_EQ(copies[0]->gameObject()->position(), (Vec3{1, 2, 3}));
    EXPECT_TRUE(copies[0]->isPlaying());
    EXPECT_EQ(copies[1]->startColor, kAuthored);
    EXPECT_EQ(M().sliceParticles->startColor, kAuthored) << "the template is not changed";
}

// --- across reloads --------------------------------------------------------------------------

// The pools serve the whole run; what they were showing belongs to the attempt before the
// reload and is gone with it (no stain of the last try on the new level).
TEST_F(EffectsManagerTest, PoolsSurviveEveryReloadWhereverTheSceneKeepsThemAndComeBackEmpty) {
    // In the last two placements the members belong to the scene and would go with it, unless the
    // manager takes them over before the reload.
    for (Placement p : {Placement::UnderManager, Placement::TopLevel, Placement::UnderOtherObject}) {
        SCOPED_TRACE(int(p));
        placement = p;
        Restart();
        Load();
        Load(); // Start has run; now a running effect across a reload
        EffectsManager* first = EffectsManager::Instance.Get();
        M().MakeWallSplatter(kRed, {0, 0}, 0);
        M().GenerateBlenderParticles(MakeItem({kRed}));
        // Halfway through the second, so the stop sequences are still pending when the scene is
        // reloaded.
        Advance(0.5);
        Load();
        // A second reload brings one more copy of the manager, which must not disturb the pools
        // kept by the first.
        Load();
        EXPECT_EQ(EffectsManager::Instance.Get(), first);
        // A reference to a destroyed object reads as empty, so this shows the members themselves
        // survived, not just the lists.
        for (const auto* pool : {&M().slicesParticles, &M().blenderParticles, &M().knifeCutParticles})
            for (auto& member : *pool) ASSERT_TRUE(member) << "pool member lost in the reload";
        for (auto& s : M().wallSplatterSprites) ASSERT_TRUE(s);
        ASSERT_TRUE(M().confettiParticlesObject);
        ASSERT_TRUE(M().sliceParticles);
        EXPECT_EQ(CountRoots("Effects"), 1u);
        EXPECT_LE(CountRoots("Canvas"), 1u) << "the enclosing scene object is not kept alive";
        EXPECT_EQ(States(M().knifeCutParticles), (Pool{false, false})) << "the burst is gone with the attempt";
        EXPECT_EQ(States(M().slicesParticles), (Pool{false, false}));
        EXPECT_EQ(States(M().blenderParticles), (Pool{false, false}));
        EXPECT_EQ(StainsInUse(), 0) << "and so is the stain";
        M().MakeWallSplatter(kBlue, {0, 0}, 0);
        EXPECT_EQ(States(M().knifeCutParticles), (Pool{true, false})) << "the pools work on";
        // Past the one-second hold: the wait that frees a member must work for plays started after
        // a reload too.
        Advance(1.1);
        EXPECT_EQ(States(M().knifeCutParticles), (Pool{false, false})) << "with their stop sequences";
    }
}

} // namespace
