#pragma once
#include "core/Component.h"

// The interface through which the ad mediation drives one advertising network. Every operation
// has a default (do nothing, answer false), so a network overrides only what it supports.
// Networks are told apart by their concrete class.
class BasicAdNetwork : public core::Behaviour<BasicAdNetwork> {
public:
    virtual void InitializeAdNetwork() {}
    virtual void RequestBanner() {}
    virtual void DestroyBanner() {}
    virtual void RequestInterstitial() {}
    virtual void RequestVideoAd() {}
    virtual void ShowInterstitialAd() {}
    virtual void ShowVideoAd() {}
    virtual void ShowForcedInterstitial() {}
    virtual void ShowForcedVideoAd() {}
    virtual bool IsInterstitialRequested() { return false; }
    virtual bool IsInterstitialLoaded() { return false; }
    virtual bool IsVideoAdRequested() { return false; }
    virtual bool IsVideoAdLoaded() { return false; }
};
