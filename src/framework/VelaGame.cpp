#include "framework/VelaGame.h"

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

std::unique_ptr<VelaGame>& VelaGame::Slot() {
    static std::unique_ptr<VelaGame> instance;
    return instance;
}

VelaGame& VelaGame::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new VelaGame());
        if (!IsGameInitialized) InitializeGame();
    }
    return *slot;
}

void VelaGame::InitializeGame() {
    if (IsGameInitialized) return;
    // A store that already has the marker keeps every value as it is; the other keys get their
    // defaults only when first read.
    if (prefs::Prefs::HasKey(kPrefsSetKey)) return;
    prefs::Prefs::SetInt(kPrefsSetKey, 1);
    IsGameInitialized = true;
}

bool VelaGame::soundEnabled() const { return ReadFlag(kSoundEnabledKey, true); }

void VelaGame::SetSoundEnabled(bool value) { WriteFlag(kSoundEnabledKey, value); }

bool VelaGame::rateClicked() const { return ReadFlag(kRateClickedKey, false); }

void VelaGame::SetRateClicked(bool value) { WriteFlag(kRateClickedKey, value); }

void VelaGame::ResetForTesting() {
    Slot().reset();
    IsGameInitialized = false;
}
