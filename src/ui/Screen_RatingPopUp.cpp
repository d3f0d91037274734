#include "ui/Screen_RatingPopUp.h"

#include <algorithm>

#include "ui/GUIManager.h"
#include "url/UrlOpener.h"
#include "widgets/Image.h"

void Screen_RatingPopUp::OnEnable() { Clear(); }

void Screen_RatingPopUp::Clear() {
    for (const auto& star : stars)
        if (core::Image* image = star.Get()) image->picture = starEmpty;
}

void Screen_RatingPopUp::Button_StarClicked(int starNumber) {
    // A star button passes its position; a number outside 0..the number of stars (a binding
    // mistake) is held to that range, so the rating never claims more stars than were shown.
    const int count = static_cast<int>(stars.size());
    const int chosen = std::clamp(starNumber, 0, count);
    Clear();
    for (int i = 0; i < chosen; ++i)
        if (core::Image* image = stars[static_cast<size_t>(i)].Get()) image->picture = starFull;
    starsGiven = chosen;
}

void Screen_RatingPopUp::Button_NotNowClicked() {
    if (GUIManager* gui = GUIManager::Instance.Get()) gui->Back();
}

void Screen_RatingPopUp::Button_SubmitClicked() {
    const std::int32_t rating = starsGiven;
    if (GUIManager* gui = GUIManager::Instance.Get()) gui->Back();
    if (rating >= kStoreRating) core::UrlOpener::Open(storeUrl);
}
