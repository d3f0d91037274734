#pragma once
#include "core/System.h"
#include "prefs/PreferenceStore.h"

namespace prefs {

// Takes the store's writes into the frame: whatever changed during a frame is saved at its end,
// and everything is saved when the app goes to the background or quits. A save that fails has
// said why in the log and keeps the changes unsaved, so the next frame tries again.
class PreferenceSaver : public core::System {
public:
    explicit PreferenceSaver(PreferenceStore& store) : store(store) {}
    void EndFrame() override { Save(); }
    void ApplicationPause(bool paused) override {
        if (paused) Save();
    }
    void ApplicationQuit() override { Save(); }

private:
    void Save() { static_cast<void>(store.SaveIfChanged()); }
    PreferenceStore& store;
};

} // namespace prefs
