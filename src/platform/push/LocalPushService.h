#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/System.h"
#include "push/PushMessage.h"

namespace core {

// Push messaging without a server: the desktop game's, the tests' and the replay tool's backend.
// It answers a permission request at once (granted unless told otherwise), issues a locally
// generated registration token at its first frame, and delivers the messages and renewed tokens
// that tests and tools inject. Topic subscriptions are recorded.
//
// Events reach the handlers on the main thread between frames, in BeginFrame (add the service to
// the world with world.AddSystem). A token handler added later still gets the current token at
// the next frame, as a messaging SDK tells a late listener; messages wait until someone listens.
// The most recently created service still alive is Current().
class LocalPushService : public System {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    // `seed` makes the generated token reproducible (replays); 0 picks a fresh one.
    explicit LocalPushService(uint64_t seed = 0);
    ~LocalPushService() override;
    LocalPushService(const LocalPushService&) = delete;
    LocalPushService& operator=(const LocalPushService&) = delete;

    static LocalPushService* Current();
    static bool IsLive(const LocalPushService* service);

    // ---- calls
    void RequestPermission();
    void SubscribeToTopic(std::string_view topic);
    uint64_t AddTokenReceivedHandler(TokenHandler handler);
    void RemoveTokenReceivedHandler(uint64_t id);
    uint64_t AddMessageReceivedHandler(MessageHandler handler);
    void RemoveMessageReceivedHandler(uint64_t id);

    // ---- the outside world (tests, tools)
    bool grantPermission = true;
    void InjectToken(std::string token); // a renewed token, delivered at the next frame
    void InjectMessage(PushMessage message);

    // ---- what the app asked
    int PermissionRequestCount() const { return permissionRequests; }
    bool IsPermissionGranted() const { return permissionGranted; }
    const std::vector<std::string>& Subscriptions() const { return subscriptions; }
    int SubscriptionCount(std::string_view topic) const;
    // Empty until the first frame has issued one.
    const std::string& CurrentToken() const { return token; }
    size_t HandlerCount() const { return tokenHandlers.size() + messageHandlers.size(); }

    void BeginFrame() override;

private:
    struct TokenEntry {
        uint64_t id;
        TokenHandler handler;
        std::string delivered; // the token this handler was last told
    };
    struct MessageEntry {
        uint64_t id;
        MessageHandler handler;
    };
    bool HasMessageHandler(uint64_t id) const;

    uint64_t seed;
    std::string token;
    std::vector<TokenEntry> tokenHandlers;
    std::vector<MessageEntry> messageHandlers;
    std::vector<PushMessage> pendingMessages;
    std::vector<std::string> subscriptions;
    uint64_t nextId = 1;
    int permissionRequests = 0;
    bool permissionGranted = false;
};

} // namespace core
