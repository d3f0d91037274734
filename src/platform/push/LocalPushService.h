#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "push/PushMessage.h"
#include "push/PushService.h"

namespace core {

// Push messaging without a server: the desktop game's, the tests' and the replay tool's backend.
// It answers a permission request at once (granted unless told otherwise), issues a locally
// generated registration token at its first frame, and delivers the messages and renewed tokens
// that tests and tools inject. Topic subscriptions are recorded.
//
// Events reach the handlers on the main thread between frames, in BeginFrame (add the service to
// the world with world.AddSystem). A token handler added later still gets the current token at
// the next frame, as a messaging SDK tells a late listener; messages wait until someone listens.
class LocalPushService : public PushService {
public:
    // `seed` makes the generated token reproducible (replays); 0 picks a fresh one.
    explicit LocalPushService(uint64_t seed = 0);
    ~LocalPushService() override;
    LocalPushService(const LocalPushService&) = delete;
    LocalPushService& operator=(const LocalPushService&) = delete;

    // The local service among the current world's systems, or null (tests, tools).
    static LocalPushService* Current();

    // ---- calls
    void RequestPermission() override;
    void SubscribeToTopic(std::string_view topic) override;
    uint64_t AddTokenReceivedHandler(TokenHandler handler) override;
    void RemoveTokenReceivedHandler(uint64_t id) override;
    uint64_t AddMessageReceivedHandler(MessageHandler handler) override;
    void RemoveMessageReceivedHandler(uint64_t id) override;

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
