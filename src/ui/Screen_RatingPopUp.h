#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Handle.h"
#include "framework/VelaAppSettings.h"
#include "render/Picture.h"

namespace core {
class Image;
} // namespace core

// The rating pop-up: the player picks a number of stars; submitting 4 or more closes the pop-up
// and opens the game's store page, anything lower (or declining) only closes it. Nothing about
// the rating is stored: the choice lasts until the scene reloads, and showing the pop-up again
// clears the stars on screen but keeps the choice for a submit.
class Screen_RatingPopUp : public core::Behaviour<Screen_RatingPopUp> {
public:
    static constexpr std::int32_t kStoreRating = 4; // ratings from here up lead to the store page

    // Scene configuration
    std::vector<core::Ref<core::Image>> stars; // left to right
    core::Picture starEmpty;
    core::Picture starFull;
    std::string storeUrl = VelaAppSettings{}.storeUrl;

    // The rating chosen; 0 until a star is chosen.
    std::int32_t starsGiven = 0;

    // The show handler.
    void OnEnable() override;

    // starNumber is the star's position, 1 for the first.
    void Button_StarClicked(int starNumber);
    void Button_NotNowClicked();
    void Button_SubmitClicked();

    void Clear();
};
