#include "ui/Screen_OutOfMoves.h"

#include <algorithm>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/World.h"
#include "framework/VelaUtilities.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreenName.h"
#include "widgets/Text.h"

bool Screen_OutOfMoves::HasRequiredStars() const {
    const GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    const int required = level ? level->requiredStarsForLevel : 0;
    const int stars = gm ? gm->starsAchieved : 0;
    return stars >= required;
}

bool Screen_OutOfMoves::IsShown() const {
    const GUIManager* gui = GUIManager::Instance.Get();
    if (!gui || !gameObject()->activeInHierarchy()) return false;
    const core::GameObject* panel = gameObject();
    return std::any_of(gui->navPanel.begin(), gui->navPanel.end(),
                       [panel](const core::Ref<core::GameObject>& p) { return p.Get() == panel; });
}

void Screen_OutOfMoves::OnEnable() {
    const bool won = HasRequiredStars();
    if (core::Text* t = text_title.Get()) t->SetText(won ? kWonTitle : kTitle);
    if (core::Text* t = text_offer.Get()) t->SetText(won ? kWonOffer : kOffer);
}

void Screen_OutOfMoves::Button_NoThanksClicked() {
    if (!HasRequiredStars()) {
        // The stored level number is unchanged, so the same level starts again; the level start
        // sets the clock running.
        if (core::World* world = core::World::Current()) world->LoadScene(0);
        return;
    }
    // The clock stays stopped: the level-complete screen runs on real time.
    if (GUIManager* gui = GUIManager::Instance.Get()) {
        gui->Back();
        gui->OpenScreenExplicitly(VelaScreenName::LevelComplete);
    }
}

void Screen_OutOfMoves::Button_WatchVideoToContinueClicked() {
    VelaUtilities* ads = VelaUtilities::Instance.Get();
    if (!ads || !ads->IsVideoAdAvailable()) {
        // The clock stays stopped while the message is up; closing it returns to the offer.
        if (GUIManager* gui = GUIManager::Instance.Get()) gui->OpenScreenExplicitly(VelaScreenName::PopUpMessage);
        return;
    }
    core::Time::SetTimeScale(0);
    ads->ShowVideoAd({this, &Screen_OutOfMoves::OnVideoWatched}, {this, &Screen_OutOfMoves::OnVideoNotAvailable});
}

void Screen_OutOfMoves::OnVideoWatched() {
    // A close that comes after the player left the offer (a finished level, another screen)
    // belongs to nothing shown: it must not pop a screen, start the clock or add moves.
    if (!IsShown()) return;
    core::Time::SetTimeScale(1);
    if (GUIManager* gui = GUIManager::Instance.Get()) {
        // Whatever lies over the offer (the no-video message of an earlier tap) goes with it, so
        // the level is what is left and the bought moves can be played.
        while (gui->CURRENTPANEL() && gui->CURRENTPANEL() != gameObject()) gui->Back();
        gui->Back();
    }
    if (GameManager* gm = GameManager::Instance.Get()) gm->MovesPurchasedToContinue();
}

void Screen_OutOfMoves::OnVideoNotAvailable() {
    if (!IsShown()) return;
    // The offer stays open with the clock running; the player chooses again.
    core::Time::SetTimeScale(1);
    if (GUIManager* gui = GUIManager::Instance.Get()) gui->RearmButtons(gameObject());
}
