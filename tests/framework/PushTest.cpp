// Push registration: permission, the topic subscription for every token, the message log lines.
#include "FrameworkScene.h"
#include "framework/VelaFirebaseInit.h"

using namespace fwtest;

namespace {

// Checks push registration against a fake service that delivers tokens and messages on the next
// frame. Each test loads the scene, lets a frame pass, then counts handlers, subscriptions and
// permission requests or reads the log.
class PushTest : public FrameworkScene {};

TEST_F(PushTest, StartAsksPermissionAndEveryTokenSubscribesToAll) {
    Load();
    EXPECT_EQ(push.PermissionRequestCount(), 1);
    EXPECT_EQ(push.SubscriptionCount("/topics/all"), 0) << "the token arrives at the next frame";
    Settle(1);
    EXPECT_EQ(push.SubscriptionCount("/topics/all"), 1);
    EXPECT_TRUE(log.Contains("Received Registration Token"));
    EXPECT_FALSE(log.Contains(push.CurrentToken())) << "the token stays out of the log";

    push.InjectToken("renewed-token-abc");
    Settle(1);
    EXPECT_EQ(push.SubscriptionCount("/topics/all"), 2) << "a renewed token subscribes again";
    EXPECT_FALSE(log.Contains("renewed-token-abc"));
    // Repeated subscriptions are recorded one by one, so a renewal shows up as a second entry.
    EXPECT_EQ(push.Subscriptions(), (std::vector<std::string>{"/topics/all", "/topics/all"}));
}

TEST_F(PushTest, MessagesWriteSenderAndIdLines) {
    Load();
    Settle(1);
    // Drops the start-up lines, so the whole log can be compared; the notification title must not
    // appear in it.
    log.Clear();
    core::PushMessage m;
    m.from = "/topics/all";
    m.messageId = "0:1234";
    m.notificationTitle = "New levels";
    push.InjectMessage(m);
    Settle(1);
    EXPECT_EQ(log.Text(), "From: /topics/all\nMessage ID: 0:1234\n");
}

TEST_F(PushTest, AReloadKeepsOneRegistration) {
    Load();
    Settle(1);
    // The reloaded scene brings a second framework object, whose registration must not add
    // handlers or ask again.
    world.LoadScene(0);
    Settle(2);
    EXPECT_EQ(push.HandlerCount(), 2u) << "one token and one message handler";
    EXPECT_EQ(push.PermissionRequestCount(), 1);
    EXPECT_EQ(push.SubscriptionCount("/topics/all"), 1);
}

TEST_F(PushTest, ARemovedRegistrationLeavesNoHandlers) {
    Load();
    Settle(1);
    // A registration on a scene object: gone with the scene, and its handlers with it.
    core::GameObject* o = world.CreateObject("Push");
    o->AddComponent<VelaFirebaseInit>();
    Settle(2);
    // Two handlers for each of the two registrations.
    EXPECT_EQ(push.HandlerCount(), 4u);
    EXPECT_EQ(push.SubscriptionCount("/topics/all"), 2) << "a late listener still hears the token";
    world.Destroy(o);
    Settle(1);
    EXPECT_EQ(push.HandlerCount(), 2u);
}

} // namespace
