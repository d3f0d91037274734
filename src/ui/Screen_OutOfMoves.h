#pragma once
#include <string>

#include "core/Component.h"
#include "core/Handle.h"

namespace core {
class Text;
}

// The out-of-moves offer, opened with the game clock stopped when the moves run out before the
// level is decided. The player watches a rewarded video for five more moves, or declines: with
// the stars the level requires the level counts as complete, otherwise it starts again. With no
// video ready the message pop-up opens over the offer.
//
// When the required stars are already earned the offer does not read as a failure: it says the
// level is won and offers the video for more stars. A reward belongs to the offer that asked for
// it: it is paid only while this offer is still the screen shown (a pop-up over it included).
class Screen_OutOfMoves : public core::Behaviour<Screen_OutOfMoves> {
public:
    // Scene configuration: the card's texts, set on every show.
    core::Ref<core::Text> text_title;
    core::Ref<core::Text> text_offer;

    static constexpr const char* kTitle = "Out of moves!";
    static constexpr const char* kOffer = "Watch a short video and get 5 more moves to finish the level.";
    static constexpr const char* kWonTitle = "Level won!";
    static constexpr const char* kWonOffer =
        "You have the stars you need. Watch a short video for 5 more moves and go for more stars.";

    // The show handler.
    void OnEnable() override;

    void Button_NoThanksClicked();
    void Button_WatchVideoToContinueClicked();

    // The two rewarded-video actions.
    void OnVideoWatched();
    void OnVideoNotAvailable();

private:
    bool HasRequiredStars() const;
    bool IsShown() const;
};
