/*
 * Builds a small playable scene in code and loads it through the world, so that controller tests
 * start the way the application does. SetUp only makes the store current and registers Build as
 * scene 0; a test then changes the fields and the stored values, and StartGame loads the scene and
 * runs one frame. Build reads the fields again at every load, so a reload gives new objects from
 * the same settings. The lookup helpers search the world on each call and therefore also work
 * after a reload.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "game/Item.h"
#include "game/ItemSizeTracker.h"
#include "game/Level.h"
#include "physics/PolygonCollider2D.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"
#include "slicing/Sliceable2D.h"
#include "support/LevelTemplates.h"
#include "widgets/Image.h"
#include "widgets/Text.h"

namespace gametest {

using namespace support;

// The game scene in miniature, rebuilt by every load: regular templates "Level1".. (moves 10 + n,
// required stars n mod 4), bonus templates "Bonus1".. (stored items), the HUD and the controller.
// Each test gets a fresh in-memory preference store.
class GameScene : public ::testing::Test {
protected:
    int regularCount = 3;
    int bonusCount = 4;
    bool hudTextsStartShown = true;
    // Called for each controller at every load, after its references are assigned, so it can
    // override any of them. Left empty, it is skipped.
    std::function<void(GameManager&)> configure; // scene settings of the controller
    bool secondController = false;

    core::Picture starFilled = MakePicture("starFilled");
    core::Picture starEmpty = MakePicture("starEmpty");
    core::Picture infinite = MakePicture("infinite");
    core::Picture normal = MakePicture("normal");
    core::Picture authored = MakePicture("authored"); // what the scene shows before the load

    // Must stay above the world: members are destroyed in reverse order, so the store that Prefs
    // points to outlives the scene objects.
    prefs::PreferenceStore store;
    core::World world;

    void SetUp() override {
        prefs::Prefs::SetCurrent(&store);
        // Nothing is built yet. The callback captures this and reads the counts and switches only
        // when the scene loads, so a test can still change them before StartGame.
        world.RegisterScene(0, [this](core::World& w) { Build(w); });
    }

    // The first load, as at application start.
    void StartGame() {
        world.LoadScene(0);
        // Objects marked for destruction go at the end of a frame, so tests look at the scene
        // after one full frame.
        world.Step(1.0f / 60);
    }

    // Looked up on each call because a reload replaces the controller; a raw pointer kept across a
    // reload would dangle.
    GameManager* gm() const { return GameManager::Instance.Get(); }
    std::string PlayedTemplate() const {
        const GameManager* g = gm();
        // A copy carries its template's name, which is how tests tell what is played. Without a
        // controller or level the result is a readable mismatch instead of a null access.
        return g && g->currentLevel ? g->currentLevel->gameObject()->name : std::string("<none>");
    }
    core::GameObject* Hud(const char* name) const { return world.Find(name); }
    core::Text* HudText(const char* name) const {
        // Find sees active objects only; HUD texts may be hidden.
        core::Text* found = nullptr;
        world.ForEachObject([&](core::GameObject* o) {
            // The first match wins. Objects marked for destruction are skipped, so a leftover of
            // the same name is not taken for the live one; the result is null if nothing matches.
            if (!found && o->name == name && !o->IsMarkedForDestroy()) found = o->GetComponent<core::Text>();
        });
        return found;
    }
    core::Image* HudImage(const char* name) const {
        core::Image* found = nullptr;
        world.ForEachObject([&](core::GameObject* o) {
            if (!found && o->name == name && !o->IsMarkedForDestroy()) found = o->GetComponent<core::Image>();
        });
        return found;
    }
    std::optional<int> StoredInt(const char* key) const {
        // Asking HasKey first keeps an absent key apart from a stored 0, which the fallback of
        // GetInt would blur.
        if (!store.HasKey(key)) return std::nullopt;
        return store.GetInt(key, 0);
    }
    // Number of live, active level copies in the scene.
    int LiveLevelCopies() const {
        int n = 0;
        world.ForEachObject([&](core::GameObject* o) {
            // Templates also have a Level and no parent; being inactive is what keeps them out of
            // the count.
            if (o->parent() == nullptr && o->GetComponent<Level>() && o->activeInHierarchy() && !o->IsMarkedForDestroy())
                ++n;
        });
        return n;
    }

private:
    void Build(core::World& w) {
        std::vector<core::Ref<core::GameObject>> levels, bonusLevels;
        // Level1 to Level3 get 11, 12 and 13 moves and 1, 2 and 3 required stars. Distinct moves
        // let a test recognise the template by its number too.
        for (int i = 1; i <= regularCount; ++i)
            levels.emplace_back(MakeTemplate(w, "Level" + std::to_string(i), LevelType::REGULAR, 10 + i, i % 4, {1.0f, 0.5f}));
        for (int i = 1; i <= bonusCount; ++i)
            bonusLevels.emplace_back(MakeTemplate(w, "Bonus" + std::to_string(i), LevelType::BONUS, 3, 3, {1.0f}));

        core::GameObject* canvas = w.CreateObject("HUD");
        auto text = [&](const char* name, const char* initial) {
            core::GameObject* o = w.CreateObject(name, canvas);
            // Applies to all three texts at first, but the title is switched on again below, so
            // hudTextsStartShown matters only for the moves and the required stars.
            o->SetActive(hudTextsStartShown);
            return o->AddComponent<core::Text>(initial);
        };
        auto image = [&](const char* name, const core::Picture& p) {
            auto* i = w.CreateObject(name, canvas)->AddComponent<core::Image>(p);
            // Starts away from 0, so that a load which resets the progress bar can be told from
            // one that leaves it alone.
            i->SetFillAmount(0.7f);
            return i;
        };
        core::Text* moves = text("MovesText", "authored moves");
        core::Text* title = text("LevelTitle", "authored title");
        core::Text* required = text("RequiredStars", "authored required");
        title->gameObject()->SetActive(true);
        core::Image* bar = image("ProgressBar", authored);
        // The stars start filled because a load is expected to empty them; starting empty would
        // prove nothing.
        core::Image* star1 = image("Star1", starFilled);
        core::Image* star2 = image("Star2", starFilled);
        core::Image* star3 = image("Star3", starFilled);
        core::Image* counter = image("MovesCounter", authored);

        auto addController = [&](const char* name) {
            auto* g = w.CreateObject(name)->AddComponent<GameManager>();
            g->levels = levels;
            g->bonusLevels = bonusLevels;
            g->text_currentMoves = moves;
            g->text_levelNumber = title;
            g->text_requiredStars = required;
            g->image_levelProgressBar = bar;
            g->image_star1 = star1;
            g->image_star2 = star2;
            g->image_star3 = star3;
            g->image_movesCounterContainer = counter;
            g->sprite_starFilled = starFilled;
            g->sprite_starEmpty = starEmpty;
            g->sprite_infinite = infinite;
            g->sprite_normal = normal;
            if (configure) configure(*g);
        };
        addController("GameManager");
        // Created after the first one and wired to the same templates and HUD, so the tests expect
        // the first to stay registered.
        if (secondController) addController("GameManager (copy)");
    }
};

} // namespace gametest
