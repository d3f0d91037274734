#include "prefs/Prefs.h"

namespace prefs {

namespace {
PreferenceStore& BuiltInStore() {
    static PreferenceStore store;
    return store;
}
PreferenceStore* installed = nullptr;
} // namespace

PreferenceStore& Prefs::Current() { return installed ? *installed : BuiltInStore(); }

void Prefs::SetCurrent(PreferenceStore* store) { installed = store; }

} // namespace prefs
