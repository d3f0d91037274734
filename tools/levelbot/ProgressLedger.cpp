/*
 * Keeps a running expected level number from what the soak noted and compares it with the stored
 * one. Notes must arrive before the Check that follows the change they explain, or that change is
 * reported as a fault. CheckBonusValues stands apart and uses no state.
 */
#include "levelbot/ProgressLedger.h"

#include <cmath>

namespace levelbot {

void ProgressLedger::Reset(int storedLevel) {
    expected = storedLevel;
    completions = skips = replays = 0;
}

void ProgressLedger::NoteCompletion() {
    ++completions;
    ++expected;
}

// From expected 5, a completion gives 6 and a replay brings it back to 5. Unlisted actions, such
// as a restart during play, give 0.
int ProgressLedger::LevelDelta(std::string_view action, bool playingBonus) {
    if (action == "Button_SkipLevelClicked") return 1;
    // After a bonus level the replay plays that bonus level again and leaves the number alone.
    if (action == "Button_RestartLevelClicked") return playingBonus ? 0 : -1;
    return 0;
}

void ProgressLedger::NoteAction(std::string_view action, bool playingBonus) {
    const int delta = LevelDelta(action, playingBonus);
    if (delta > 0) ++skips;
    if (delta < 0) ++replays;
    expected += delta;
}

std::optional<std::string> ProgressLedger::Check(int storedLevel) {
    if (storedLevel == expected) return std::nullopt;
    std::string message = "stored level number is " + std::to_string(storedLevel) + " but completions, skips and replays say " +
                          std::to_string(expected) + " (" + std::to_string(completions) + " completions, " +
                          std::to_string(skips) + " skips, " + std::to_string(replays) + " replays so far)";
    // The three counts stay as they are, so after a finding expected no longer follows from them
    // alone.
    expected = storedLevel;
    return message;
}

std::optional<std::string> ProgressLedger::CheckBonusValues(int bonusFlagIndex, int bonusLevelNumber, float bonusFill,
                                                            int bonusCount) {
    if (bonusFlagIndex != -1 && (bonusFlagIndex < 0 || bonusFlagIndex >= bonusCount))
        return "stored _bonusLevelFlagIndex " + std::to_string(bonusFlagIndex) + " names no bonus level (-1 or 0.." +
               std::to_string(bonusCount - 1) + ")";
    // Without bonus levels the range 1..0 would be empty and reject every number.
    if (bonusCount > 0 && (bonusLevelNumber < 1 || bonusLevelNumber > bonusCount))
        return "stored currentBonusLevel " + std::to_string(bonusLevelNumber) + " is outside 1.." + std::to_string(bonusCount);
    // NaN fails both comparisons, so it needs the isfinite test.
    if (!std::isfinite(bonusFill) || bonusFill < 0 || bonusFill > 1.0001f)
        return "stored bonus fill " + std::to_string(bonusFill) + " is outside 0..1";
    return std::nullopt;
}

} // namespace levelbot
