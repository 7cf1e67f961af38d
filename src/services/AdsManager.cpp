#include "services/AdsManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/services/Ads.h"

// appKey is left out on purpose: scenes cannot set it and the inspector never shows it.
WOBBLE_COMPONENT(AdsManager) {
    WOBBLE_FIELD(isBannerShowing);
    WOBBLE_FIELD(isMRecShowing);
    WOBBLE_FIELD(interstitialRetryAttempt);
    WOBBLE_FIELD(rewardedRetryAttempt);
    WOBBLE_METHOD(showInterstitial);
    WOBBLE_METHOD(showRewardedVideo);
}

AdsManager::AdsManager() : appKey(Ads::ApplicationKey()) {}

void AdsManager::Awake() {
    DontDestroyOnLoad(&gameObject());
    auto& live = gameObject().engine()->Live<AdsManager>();
    live.push_back(this);
    // The earlier glue stays; this one's object goes at the end of the frame.
    if (live.size() > 1) Destroy(&gameObject());
    // Every glue initialises the service, the one about to go too: the service takes a
    // repeated initialisation as a fresh start with the same key and mask.
    Ads::Initialize(appKey, kAdTypeMask);
}

void AdsManager::OnDestroy() {
    std::erase(gameObject().engine()->Live<AdsManager>(), this);
}

void AdsManager::showInterstitial() {
    ShowOrCacheInterstitial();
}

void AdsManager::showRewardedVideo() {
    // A rewarded video is worth showing even when it is a precache one.
    if (Ads::CanShow(Ads::kRewardedVideo))
        Ads::Show(Ads::kRewardedVideo);
    else
        Ads::Cache(Ads::kRewardedVideo);
}

void AdsManager::ShowOrCacheInterstitial() {
    if (Ads::CanShow(Ads::kInterstitial) && !Ads::IsPrecache(Ads::kInterstitial))
        Ads::Show(Ads::kInterstitial);
    else
        Ads::Cache(Ads::kInterstitial);
}
