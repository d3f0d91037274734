#pragma once
#include "core/System.h"
#include "prefs/PreferenceStore.h"

namespace prefs {

// Takes the store's writes into the frame: whatever changed during a frame is saved at its end,
// and everything is saved when the app goes to the background or quits.
class PreferenceSaver : public core::System {
public:
    explicit PreferenceSaver(PreferenceStore& store) : store(store) {}
    void EndFrame() override { store.SaveIfChanged(); }
    void ApplicationPause(bool paused) override {
        if (paused) store.SaveIfChanged();
    }
    void ApplicationQuit() override { store.SaveIfChanged(); }

private:
    PreferenceStore& store;
};

} // namespace prefs
