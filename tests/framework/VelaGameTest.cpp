// The framework flags in the preference store and the first-run marker.
#include <gtest/gtest.h>

#include "core/World.h"
#include "framework/VelaGame.h"
#include "prefs/PreferenceStore.h"
#include "prefs/Prefs.h"

namespace {

class VelaGameTest : public ::testing::Test {
protected:
    void SetUp() override { prefs::Prefs::Install(world, &store); }
    // Declared before the world and so destroyed after it, which keeps the pointer given to
    // Install valid for the world's whole life.
    prefs::PreferenceStore store;
    core::World world; // one run of the app, with the store installed
};

struct Flag {
    const char* key;
    // Pointers to members let one loop run the same checks on every row; the call needs an object,
    // hence (VelaGame::Instance().*f.get)().
    bool (VelaGame::*get)() const;
    void (VelaGame::*set)(bool);
    bool defaultValue;
};
const Flag kFlags[] = {
    {"soundEnabled", &VelaGame::soundEnabled, &VelaGame::SetSoundEnabled, true},
    {"rateClicked", &VelaGame::rateClicked, &VelaGame::SetRateClicked, false},
};

TEST_F(VelaGameTest, AnAbsentFlagIsWrittenWithItsDefaultThenRead) {
    for (const Flag& f : kFlags) {
        SCOPED_TRACE(f.key);
        // The key must be absent first, or the value found below could not be credited to the
        // getter.
        ASSERT_FALSE(store.HasKey(f.key));
        EXPECT_EQ((VelaGame::Instance().*f.get)(), f.defaultValue);
        // The fallback -1 is neither 0 nor 1, so a key that was not written fails here instead of
        // passing as a default.
        EXPECT_EQ(store.GetInt(f.key, -1), f.defaultValue ? 1 : 0);
    }
}

TEST_F(VelaGameTest, StoredValuesReadTrueOnlyForOne) {
    struct Stored {
        int value;
        bool reads;
    };
    for (const Flag& f : kFlags)
        for (const Stored s : {Stored{1, true}, Stored{0, false}, Stored{2, false}, Stored{-1, false}}) {
            SCOPED_TRACE(std::string(f.key) + "=" + std::to_string(s.value));
            store.SetInt(f.key, s.value);
            EXPECT_EQ((VelaGame::Instance().*f.get)(), s.reads);
            // -9 is none of the values in the table, so a missing key cannot be mistaken for the
            // stored -1.
            EXPECT_EQ(store.GetInt(f.key, -9), s.value) << "a read never rewrites a stored value";
        }
}

TEST_F(VelaGameTest, WritingStoresOneOrZeroEveryReadGoesToTheStore) {
    for (const Flag& f : kFlags) {
        SCOPED_TRACE(f.key);
        (VelaGame::Instance().*f.set)(true);
        EXPECT_EQ(store.GetInt(f.key, -1), 1);
        store.SetInt(f.key, 0); // changed behind its back
        // The setter has just been given true, so a getter that remembered that value would still
        // return true here.
        EXPECT_FALSE((VelaGame::Instance().*f.get)());
        (VelaGame::Instance().*f.set)(false);
        EXPECT_EQ(store.GetInt(f.key, -1), 0);
    }
}

TEST_F(VelaGameTest, FirstRunWritesTheMarkerOnce) {
    VelaGame::Instance(); // first access sets the store up
    EXPECT_EQ(store.GetInt("prefsSet", -1), 1);
    EXPECT_TRUE(VelaGame::IsGameInitialized());
    EXPECT_EQ(store.Count(), 1u) << "the other keys get their defaults only when read";
}

TEST_F(VelaGameTest, ANextRunFindsTheMarkerAndWritesNothing) {
    // 7 differs both from an absent key and from the 1 a first run writes, so any rewrite would
    // show.
    store.SetInt("prefsSet", 7);
    VelaGame::Instance();
    EXPECT_EQ(store.GetInt("prefsSet", -1), 7);
    EXPECT_FALSE(VelaGame::IsGameInitialized());
    EXPECT_EQ(store.Count(), 1u);
}

TEST_F(VelaGameTest, InitializeGameDoesNothingOnceInitialized) {
    VelaGame::InitializeGame();
    // With the marker deleted, a second call that ran its set-up again would have to write it
    // back, and the check below would see that.
    store.DeleteKey("prefsSet");
    VelaGame::InitializeGame();
    EXPECT_FALSE(store.HasKey("prefsSet"));
}

} // namespace
