/*
 * Delivers push tokens and messages to registered handlers from local state alone. Adding a
 * handler or injecting a token or message only stores it; BeginFrame does the delivering, tokens
 * first and then messages. Each token handler's entry remembers the last token it was told, so a
 * renewed token reaches it once, while messages queue until a message handler exists.
 */
#include "push/LocalPushService.h"

#include <algorithm>
#include <random>

#include "core/World.h"

namespace core {

namespace {
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Draws four 64-bit words and writes each as 16 hex digits, lowest digit first (a word ending in
// 2f starts "f2"), so the same seed gives the same 70 characters.
std::string MakeToken(uint64_t seed) {
    static const char* hex = "0123456789abcdef";
    std::string out = "local-";
    uint64_t state = seed;
    for (int word = 0; word < 4; ++word) {
        uint64_t v = SplitMix(state);
        for (int i = 0; i < 16; ++i, v >>= 4) out += hex[v & 0xF];
    }
    return out;
}
} // namespace

LocalPushService::LocalPushService(uint64_t seedValue) : seed(seedValue) {
    if (seed == 0) seed = (uint64_t(std::random_device{}()) << 32) | std::random_device{}();
}

LocalPushService::~LocalPushService() = default;

LocalPushService* LocalPushService::Current() {
    World* world = World::Current();
    return world ? world->FindSystem<LocalPushService>() : nullptr;
}

void LocalPushService::RequestPermission() {
    ++permissionRequests;
    permissionGranted = grantPermission;
}

void LocalPushService::SubscribeToTopic(std::string_view topic) { subscriptions.emplace_back(topic); }

int LocalPushService::SubscriptionCount(std::string_view topic) const {
    return static_cast<int>(std::count(subscriptions.begin(), subscriptions.end(), topic));
}

uint64_t LocalPushService::AddTokenReceivedHandler(TokenHandler handler) {
    // The empty delivered string differs from any issued token, so the next BeginFrame tells this
    // handler. Both handler lists draw ids from one counter, so no two entries share an id.
    tokenHandlers.push_back({nextId, std::move(handler), {}});
    return nextId++;
}

void LocalPushService::RemoveTokenReceivedHandler(uint64_t id) {
    std::erase_if(tokenHandlers, [id](const TokenEntry& e) { return e.id == id; });
}

uint64_t LocalPushService::AddMessageReceivedHandler(MessageHandler handler) {
    messageHandlers.push_back({nextId, std::move(handler)});
    return nextId++;
}

void LocalPushService::RemoveMessageReceivedHandler(uint64_t id) {
    std::erase_if(messageHandlers, [id](const MessageEntry& e) { return e.id == id; });
}

void LocalPushService::InjectToken(std::string value) {
    // An empty value is ignored, since BeginFrame takes an empty token to mean none was issued yet
    // and would generate one.
    if (!value.empty()) token = std::move(value);
}

void LocalPushService::InjectMessage(PushMessage message) { pendingMessages.push_back(std::move(message)); }

bool LocalPushService::HasMessageHandler(uint64_t id) const {
    return std::any_of(messageHandlers.begin(), messageHandlers.end(), [id](const MessageEntry& e) { return e.id == id; });
}

void LocalPushService::BeginFrame() {
    if (token.empty()) token = MakeToken(seed);

    // Nothing to deliver in the usual frame: every handler already has the token.
    if (std::all_of(tokenHandlers.begin(), tokenHandlers.end(), [this](const TokenEntry& e) { return e.delivered == token; })) {
        if (messageHandlers.empty() || pendingMessages.empty()) return;
    }
    // Handlers may add or remove handlers: walk a snapshot of ids and look each one up again.
    std::vector<uint64_t> ids;
    for (const TokenEntry& e : tokenHandlers) ids.push_back(e.id);
    for (uint64_t id : ids) {
        auto it = std::find_if(tokenHandlers.begin(), tokenHandlers.end(), [id](const TokenEntry& e) { return e.id == id; });
        if (it == tokenHandlers.end() || it->delivered == token) continue;
        // Marked before the call, because the handler may change the list and leave the iterator
        // dangling.
        it->delivered = token;
        TokenHandler handler = it->handler; // the entry may go away inside the call
        if (handler) handler(token);
    }

    if (messageHandlers.empty() || pendingMessages.empty()) return;
    std::vector<PushMessage> batch;
    // Emptying the queue first leaves messages injected by a handler for the next frame.
    batch.swap(pendingMessages);
    // A handler added during delivery misses this batch; one removed meanwhile is skipped by the
    // id check.
    const std::vector<MessageEntry> snapshot = messageHandlers;
    for (const PushMessage& m : batch)
        for (const MessageEntry& e : snapshot)
            if (HasMessageHandler(e.id) && e.handler) e.handler(m);
}

} // namespace core
