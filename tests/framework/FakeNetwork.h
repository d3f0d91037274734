/*
 * Lets a test play both sides of an ad network. The mediation calls the overridden operations,
 * which only journal the call and move the flags; the test then calls the reporting methods, which
 * set the flags and tell the mediation. Nothing loads by itself, so a request stays in flight
 * until the test reports a result.
 */
#pragma once
// Test networks derived from BasicAdNetwork: each template argument is a class of its own, so
// the mediation tells them apart. They keep requested / loaded flags like a real adapter and
// write every operation into a shared journal ("A.RequestInterstitial").
#include <string>
#include <vector>

#include "framework/BasicAdNetwork.h"
#include "framework/VelaUtilities.h"

namespace fwtest {

// One list shared by all networks, which keeps their calls in a common order. It lives as long as
// the process, so a test must clear what earlier ones left.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

template <char Name>
class FakeNetwork : public core::Behaviour<FakeNetwork<Name>, BasicAdNetwork> {
public:
    bool interstitialRequested = false, interstitialLoaded = false;
    bool videoRequested = false, videoLoaded = false;
    int initialized = 0;

    void InitializeAdNetwork() override { Note("InitializeAdNetwork"), ++initialized; }
    void RequestBanner() override { Note("RequestBanner"); }
    void DestroyBanner() override { Note("DestroyBanner"); }
    void RequestInterstitial() override {
        Note("RequestInterstitial");
        // Requested and loaded are never both true: asking again gives up a loaded ad.
        interstitialRequested = true;
        interstitialLoaded = false;
    }
    void RequestVideoAd() override {
        Note("RequestVideoAd");
        videoRequested = true;
        videoLoaded = false;
    }
    void ShowInterstitialAd() override {
        Note("ShowInterstitialAd");
        // The slot is idle as soon as the show is called, and no close is reported.
        interstitialRequested = interstitialLoaded = false;
    }
    void ShowVideoAd() override {
        Note("ShowVideoAd");
        videoRequested = videoLoaded = false;
    }
    bool IsInterstitialRequested() override { return interstitialRequested; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    bool IsVideoAdRequested() override { return videoRequested; }
    bool IsVideoAdLoaded() override { return videoLoaded; }

    // What the network's SDK would report.
    void InterstitialLoaded(VelaUtilities& m) {
        // The flags change before the mediation is told, so it sees the new state if it asks
        // during the call.
        interstitialRequested = false;
        interstitialLoaded = true;
        m.InterstitialLoadSuccess(this);
    }
    void InterstitialFailed(VelaUtilities& m) {
        // Cleared first, because a new request made from inside the call below would otherwise be
        // wiped out.
        interstitialRequested = interstitialLoaded = false;
        m.InterstitialLoadFailed(this);
    }
    void VideoLoaded(VelaUtilities& m) {
        videoRequested = false;
        videoLoaded = true;
        m.VideoAdLoadSuccess(this);
    }
    void VideoFailed(VelaUtilities& m) {
        videoRequested = videoLoaded = false;
        m.VideoAdLoadFailed(this);
    }
    // Puts both slots in flight, or back to idle, without a journal entry or a word to the
    // mediation.
    void SetBusy(bool busy) {
        interstitialRequested = videoRequested = busy;
        interstitialLoaded = videoLoaded = false;
    }

private:
    void Note(const char* what) { Journal().push_back(std::string(1, Name) + "." + what); }
};

using NetA = FakeNetwork<'A'>;
using NetB = FakeNetwork<'B'>;
using NetC = FakeNetwork<'C'>;
using NetD = FakeNetwork<'D'>; // never listed

} // namespace fwtest
