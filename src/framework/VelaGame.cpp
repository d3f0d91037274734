#include "framework/VelaGame.h"

#include "core/World.h"
#include "prefs/Prefs.h"

namespace {
constexpr const char* kPrefsSetKey = "prefsSet";
constexpr const char* kSoundEnabledKey = "soundEnabled";
constexpr const char* kRateClickedKey = "rateClicked";

bool ReadFlag(const char* key, bool defaultValue) {
    if (!prefs::Prefs::HasKey(key)) prefs::Prefs::SetInt(key, defaultValue ? 1 : 0);
    return prefs::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void WriteFlag(const char* key, bool value) { prefs::Prefs::SetInt(key, value ? 1 : 0); }
} // namespace

// What one run of the app knows of its VelaGame: kept in its world.
struct VelaGameState {
    std::unique_ptr<VelaGame> instance;
    bool initialized = false;

    static VelaGameState& Current() {
        if (core::World* world = core::World::Current()) return world->Local<VelaGameState>();
        thread_local VelaGameState noWorld;
        return noWorld;
    }
};

VelaGame& VelaGame::Instance() {
    VelaGameState& state = VelaGameState::Current();
    if (!state.instance) {
        state.instance.reset(new VelaGame());
        if (!state.initialized) InitializeGame();
    }
    return *state.instance;
}

bool VelaGame::IsGameInitialized() { return VelaGameState::Current().initialized; }

void VelaGame::InitializeGame() {
    VelaGameState& state = VelaGameState::Current();
    if (state.initialized) return;
    // A store that already has the marker keeps every value as it is; the other keys get their
    // defaults only when first read.
    if (prefs::Prefs::HasKey(kPrefsSetKey)) return;
    prefs::Prefs::SetInt(kPrefsSetKey, 1);
    state.initialized = true;
}

bool VelaGame::soundEnabled() const { return ReadFlag(kSoundEnabledKey, true); }

void VelaGame::SetSoundEnabled(bool value) { WriteFlag(kSoundEnabledKey, value); }

bool VelaGame::rateClicked() const { return ReadFlag(kRateClickedKey, false); }

void VelaGame::SetRateClicked(bool value) { WriteFlag(kRateClickedKey, value); }
