#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace levelbot {

// The soak's check on the stored progress: the stored level number ("currentLevel") may move
// only as the play says. A regular level's completion and a skip each move it up by one; a
// replay from the level-complete screen of a regular level takes that completion back (down by
// one); nothing else moves it. The soak notes what it saw and did, then compares after every
// frame. After a finding the ledger takes the stored number as the new truth, so one fault is
// reported once, not on every later frame.
class ProgressLedger {
public:
    void Reset(int storedLevel);

    // The level-complete screen opened for a regular level (once per played level).
    void NoteCompletion();
    // A button's bound operation ran (e.g. "Button_SkipLevelClicked"). `playingBonus`: the level
    // being played is a bonus level.
    void NoteAction(std::string_view action, bool playingBonus);

    // Compares the stored level number with what the notes say; a message naming both when
    // they disagree.
    std::optional<std::string> Check(int storedLevel);
    // The stored bonus values in their ranges: the bonus flag -1 or a bonus level's index, the
    // bonus level number 1..bonusCount, the bonus fill 0..1.
    static std::optional<std::string> CheckBonusValues(int bonusFlagIndex, int bonusLevelNumber, float bonusFill,
                                                       int bonusCount);

    // How far a button's operation moves the stored level number.
    static int LevelDelta(std::string_view action, bool playingBonus);

    int Expected() const { return expected; }
    int Completions() const { return completions; }
    int Skips() const { return skips; }
    int Replays() const { return replays; }

private:
    int expected = 1;
    int completions = 0;
    int skips = 0;
    int replays = 0;
};

} // namespace levelbot
