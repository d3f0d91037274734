#include "widgets/Button.h"

namespace core {

void Button::Click() {
    if (!IsInteractable() || !onClick) return;
    // A copy: the handler may rebind or destroy this button.
    std::function<void()> handler = onClick;
    handler();
}

} // namespace core
