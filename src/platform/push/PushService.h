#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/System.h"
#include "push/PushMessage.h"

namespace core {

// The push-messaging seam: the calls the game makes and the two events it listens to. A real
// messaging SDK goes behind it as a backend of its own; the desktop game, the tests and the
// tools use LocalPushService.
//
// Events reach the handlers on the main thread between frames, in BeginFrame (add the service to
// the world with world.AddSystem). A handler may add or remove handlers while it runs.
class PushService : public System {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    // The push service among the current world's systems, or null.
    static PushService* Current();

    // Asks the player for permission to show notifications; the answer is not reported.
    virtual void RequestPermission() = 0;
    virtual void SubscribeToTopic(std::string_view topic) = 0;
    // Handlers get an id to remove them with; a token handler added late still hears the current
    // token at the next frame.
    virtual uint64_t AddTokenReceivedHandler(TokenHandler handler) = 0;
    virtual void RemoveTokenReceivedHandler(uint64_t id) = 0;
    virtual uint64_t AddMessageReceivedHandler(MessageHandler handler) = 0;
    virtual void RemoveMessageReceivedHandler(uint64_t id) = 0;
};

} // namespace core
