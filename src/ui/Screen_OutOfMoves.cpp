#include "ui/Screen_OutOfMoves.h"

#include "core/Time.h"
#include "core/World.h"
#include "framework/VelaUtilities.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "ui/GUIManager.h"
#include "ui/VelaScreenName.h"

void Screen_OutOfMoves::Button_NoThanksClicked() {
    const GameManager* gm = GameManager::Instance.Get();
    const Level* level = gm ? gm->currentLevel.Get() : nullptr;
    const int required = level ? level->requiredStarsForLevel : 0;
    const int stars = gm ? gm->starsAchieved : 0;
    if (stars < required) {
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
    core::Time::SetTimeScale(1);
    if (GUIManager* gui = GUIManager::Instance.Get()) gui->Back();
    if (GameManager* gm = GameManager::Instance.Get()) gm->MovesPurchasedToContinue();
}

void Screen_OutOfMoves::OnVideoNotAvailable() {
    // The offer stays open with the clock running; the player chooses again.
    core::Time::SetTimeScale(1);
}
