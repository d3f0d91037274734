#include "widgets/Button.h"

namespace core {

void Button::Click() {
    if (!IsInteractable() || !onClick) return;
    if (oncePerShow) {
        if (used) return;
        used = true;
    }
    // A copy: the handler may rebind or destroy this button.
    std::function<void()> handler = onClick;
    handler();
}

} // namespace core
