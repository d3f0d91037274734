/*
 * Runs a real world frame with the saver registered as a system, then reads the folder through a
 * second store, so the values checked come from disk and not from memory. Three ways to a save
 * follow in turn: a finished frame, a pause and a quit.
 */
#include <gtest/gtest.h>

#include "PrefsTestSupport.h"
#include "core/World.h"
#include "prefs/PreferenceSaver.h"
#include "prefs/Prefs.h"

namespace prefs::test {
namespace {

// A game component that writes a value in its Update, as the level controller does.
class Writer : public core::Behaviour<Writer> {
public:
    int frame = 0;
    void Update() override { Prefs::SetInt("currentLevel", ++frame); }
};


TEST(PreferenceSaver, AFrameThatChangedAValueEndsWithItOnDiskAndPauseAndQuitSaveToo) {
    TempFolder folder;
    PreferenceStore store;
    store.Open(folder.Path());
    {
        core::World w;
        Prefs::Install(w, &store);
        PreferenceSaver saver(store);
        w.AddSystem(&saver);
        auto* writer = w.CreateObject("W")->AddComponent<Writer>();
        w.Step(0.016f);
        EXPECT_FALSE(store.HasUnsavedChanges());
        {
            PreferenceStore other;
            other.Open(folder.Path());
            EXPECT_EQ(other.GetInt("currentLevel", 0), 1);
        }
        // No further Update may count up, so currentLevel must still be 1 at the end.
        writer->SetEnabled(false);
        Prefs::SetFloat("bonus", 0.5f); // changed outside a frame: the pause saves it
        w.SetApplicationPaused(true);
        EXPECT_FALSE(store.HasUnsavedChanges());
        Prefs::SetInt("late", 3);
        w.Quit();
        EXPECT_FALSE(store.HasUnsavedChanges());
        // The saver is declared after the world and so is destroyed before it; the world must not
        // keep its pointer.
        w.RemoveSystem(&saver);
    }
    PreferenceStore other;
    other.Open(folder.Path());
    EXPECT_EQ(other.GetInt("currentLevel", 0), 1);
    EXPECT_EQ(other.GetFloat("bonus", 0), 0.5f);
    EXPECT_EQ(other.GetInt("late", 0), 3);
}

} // namespace
} // namespace prefs::test
