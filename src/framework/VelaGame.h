#pragma once
#include <memory>

// The framework's flags in the preference store, one object per running app (per world), made on
// first use. Every read goes to the store; nothing is cached. A flag whose key is absent is first
// written with its default and then read back; stored booleans are true exactly when the integer
// is 1.
class VelaGame {
public:
    // The one VelaGame; the first access also sets up the store (InitializeGame).
    static VelaGame& Instance();
    // True once InitializeGame wrote the first-run marker in this run of the app.
    static bool IsGameInitialized();
    // Writes the first-run marker "prefsSet" = 1 when the store has none.
    static void InitializeGame();

    bool soundEnabled() const;            // "soundEnabled", default 1
    void SetSoundEnabled(bool value);
    bool rateClicked() const;             // "rateClicked", default 0
    void SetRateClicked(bool value);

private:
    friend struct VelaGameState;
    VelaGame() = default;
};
