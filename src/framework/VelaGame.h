#pragma once
#include <memory>

// The framework's flags in the preference store, one object per process, made on first use.
// Every read goes to the store; nothing is cached. A flag whose key is absent is first written
// with its default and then read back; stored booleans are true exactly when the integer is 1.
class VelaGame {
public:
    // The one VelaGame; the first access also sets up the store (InitializeGame).
    static VelaGame& Instance();
    // Set when InitializeGame wrote the first-run marker in this process.
    static inline bool IsGameInitialized = false;
    // Writes the first-run marker "prefsSet" = 1 when the store has none.
    static void InitializeGame();

    bool soundEnabled() const;            // "soundEnabled", default 1
    void SetSoundEnabled(bool value);
    bool rateClicked() const;             // "rateClicked", default 0
    void SetRateClicked(bool value);

    // Forgets the process's VelaGame and marker flag, as at process start (tests).
    static void ResetForTesting();

private:
    VelaGame() = default;
    static std::unique_ptr<VelaGame>& Slot();
};
