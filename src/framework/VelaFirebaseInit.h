#pragma once
#include <cstdint>
#include <string>

#include "core/Component.h"
#include "push/PushMessage.h"

namespace core {
class PushService;
}

// Registers the device for push messages when it starts: asks for permission to show
// notifications and listens for registration tokens and messages. Every token received (a
// renewed one too) subscribes the device to "/topics/all"; messages are only logged.
class VelaFirebaseInit : public core::Behaviour<VelaFirebaseInit> {
public:
    static constexpr const char* kTopic = "/topics/all";

    VelaFirebaseInit() = default;
    // A copy registers on its own when it starts.
    VelaFirebaseInit(const VelaFirebaseInit& other) : Behaviour(other) {}
    ~VelaFirebaseInit() override;

    void Start() override;
    void OnDestroy() override;

    void OnTokenReceived(core::PushService* sender, const std::string& token);
    void OnMessageReceived(core::PushService* sender, const core::PushMessage& message);

private:
    void Unregister();
    bool IsLive(const core::PushService* service) const;

    core::PushService* registeredWith = nullptr; // checked before use
    uint64_t tokenHandler = 0;
    uint64_t messageHandler = 0;
};
