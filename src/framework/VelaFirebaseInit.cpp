#include "framework/VelaFirebaseInit.h"

#include "core/Log.h"
#include "core/GameObject.h"
#include "core/World.h"
#include "push/PushService.h"

VelaFirebaseInit::~VelaFirebaseInit() { Unregister(); }

void VelaFirebaseInit::Start() {
    core::PushService* push = core::PushService::Current();
    if (!push) return; // no push service on this build: the game runs on without messages
    // The answer is not awaited: a refusal only means no notifications are shown.
    push->RequestPermission();
    core::Ref<VelaFirebaseInit> self(this);
    tokenHandler = push->AddTokenReceivedHandler([self, push](const std::string& token) {
        if (VelaFirebaseInit* s = self.Get()) s->OnTokenReceived(push, token);
    });
    messageHandler = push->AddMessageReceivedHandler([self, push](const core::PushMessage& message) {
        if (VelaFirebaseInit* s = self.Get()) s->OnMessageReceived(push, message);
    });
    registeredWith = push;
}

void VelaFirebaseInit::OnDestroy() { Unregister(); }

void VelaFirebaseInit::Unregister() {
    // Handlers of a removed component would only pile up in the service (one set per scene load
    // when this component lives in the scene).
    if (IsLive(registeredWith)) {
        registeredWith->RemoveTokenReceivedHandler(tokenHandler);
        registeredWith->RemoveMessageReceivedHandler(messageHandler);
    }
    registeredWith = nullptr;
    tokenHandler = messageHandler = 0;
}

bool VelaFirebaseInit::IsLive(const core::PushService* service) const {
    // The service may be gone, or no longer in this world: its handlers went with it.
    return service && gameObject() && gameObject()->world().HasSystem(service);
}

void VelaFirebaseInit::OnTokenReceived(core::PushService* sender, const std::string&) {
    // The token identifies the device: it stays out of the log.
    core::Log::Info("Received Registration Token");
    if (IsLive(sender)) sender->SubscribeToTopic(kTopic);
}

void VelaFirebaseInit::OnMessageReceived(core::PushService*, const core::PushMessage& message) {
    core::Log::Info("From: " + message.from);
    core::Log::Info("Message ID: " + message.messageId);
}
