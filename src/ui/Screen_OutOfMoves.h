#pragma once
#include "core/Component.h"

// The out-of-moves offer, opened with the game clock stopped when the moves run out before the
// level is decided. The player watches a rewarded video for five more moves, or declines: with
// the stars the level requires the level counts as complete, otherwise it starts again. With no
// video ready the message pop-up opens over the offer. The screen keeps no state of its own.
class Screen_OutOfMoves : public core::Behaviour<Screen_OutOfMoves> {
public:
    void Button_NoThanksClicked();
    void Button_WatchVideoToContinueClicked();

    // The two rewarded-video actions.
    void OnVideoWatched();
    void OnVideoNotAvailable();
};
