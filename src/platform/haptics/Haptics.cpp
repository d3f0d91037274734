#include "haptics/Haptics.h"

#include "haptics/DesktopHapticsBackend.h"

namespace core {

DesktopHapticsBackend& Haptics::BuiltIn() {
    static DesktopHapticsBackend builtIn;
    return builtIn;
}

HapticsBackend& Haptics::Current() { return installed ? *installed : BuiltIn(); }

void Haptics::SetCurrent(HapticsBackend* backend) { installed = backend; }

} // namespace core
