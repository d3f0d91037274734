/*
 * Compares what the runtime holds now with what was last reported and emits the difference as
 * trace events. The constructor registers the watcher with the world, whose callbacks then run
 * Poll several times a frame. For the clock and the sound it remembers the last value; for
 * recorded calls it remembers how many entries it has already emitted, so a poll that finds
 * nothing new writes nothing.
 */
#include "replay/RuntimeWatcher.h"

#include "ads/AdSdk.h"
#include "ads/ScriptedAdSdk.h"
#include "ads/TestAdsSdk.h"
#include "audio/AudioSystem.h"
#include "core/Time.h"
#include "core/Trace.h"
#include "push/LocalPushService.h"
#include "scene/GameRuntime.h"
#include "url/RecordingUrlOpener.h"

namespace replay {

namespace {

// The scripted SDK is preferred over the test one; the result can be null, which Poll checks.
core::AdSdk* AdsOf(GameRuntime& runtime) {
    if (core::ScriptedAdSdk* s = runtime.scriptedAds()) return s;
    return runtime.testAds();
}

} // namespace

RuntimeWatcher::RuntimeWatcher(GameRuntime& runtime) : runtime(runtime) {
    // What happened before the watch began (a pause the game set while waking) is reported at
    // the first poll, as a change from the plain start: clock running, sound on.
    runtime.world().AddSystem(this);
}

// Uses the runtime's world, so the watcher must be destroyed before the runtime.
RuntimeWatcher::~RuntimeWatcher() { runtime.world().RemoveSystem(this); }

void RuntimeWatcher::Poll() {
    if (const float scale = core::Time::timeScale(); scale != timeScale) {
        timeScale = scale;
        core::Trace::Emit("timescale", {{"value", scale}});
    }
    if (const core::AudioSystem* audio = core::AudioSystem::Current()) {
        if (audio->IsPaused() != audioPaused) {
            audioPaused = audio->IsPaused();
            core::Trace::Emit("audio", {{"paused", audioPaused}});
        }
    }
    if (const core::AdSdk* ads = AdsOf(runtime)) {
        const auto& calls = ads->Calls();
        // With 5 calls reported and only 2 now in the list, the count returns to 0 and both are
        // emitted.
        if (calls.size() < adCalls) adCalls = 0; // someone cleared the record: read it afresh
        for (; adCalls < calls.size(); ++adCalls) {
            const core::AdSdkCall& call = calls[adCalls];
            if (call.arguments.empty()) core::Trace::Emit("ad", {{"call", call.name}});
            else core::Trace::Emit("ad", {{"call", call.name}, {"arguments", call.arguments}});
        }
    }
    const core::LocalPushService& push = runtime.push();
    for (; permissionRequests < push.PermissionRequestCount(); ++permissionRequests)
        core::Trace::Emit("push", {{"call", "requestPermission"}});
    for (; subscriptions < push.Subscriptions().size(); ++subscriptions)
        core::Trace::Emit("push", {{"call", "subscribeToTopic"}, {"topic", push.Subscriptions()[subscriptions]}});
    if (const core::RecordingUrlOpener* opener = runtime.urls()) {
        const auto& opened = opener->Opened();
        if (opened.size() < urls) urls = 0;
        for (; urls < opened.size(); ++urls) core::Trace::Emit("url", {{"url", opened[urls]}});
    }
}

} // namespace replay
