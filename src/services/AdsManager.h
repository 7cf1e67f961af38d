#pragma once
// The game's advertising glue: initialises the advertising service when it is created and
// offers the two requests the game makes of it, an interstitial and a rewarded video. One
// lives for the whole app: it keeps its object across scene loads, and a later one (the scene
// that holds it loaded again) removes its own object so the first stays in charge.
//
// Every request is a show-or-cache step: show the ad if a good one is ready, otherwise ask the
// service to load one for next time. Nothing waits for an ad to end or for a reward; callers
// go on at once.

#include <string>

#include "platform/core/Component.h"

class AdsManager : public Component {
public:
    // The ad-type mask the service is initialised with: interstitials only.
    static constexpr int kAdTypeMask = 3;

    // The service's application key for this game (48 lower-case hexadecimal characters):
    // the build's setting, not scene data, and never written to the log or the inspector.
    std::string appKey;
    // Kept for the service's banner and retry bookkeeping; the game does not use them.
    bool isBannerShowing = false;
    bool isMRecShowing = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    AdsManager();
    void Awake() override;
    void OnDestroy() override;

    // Shows a fresh interstitial if one is ready, else asks for one. Called by the reward
    // screen after a lost run and on the doubling.
    void showInterstitial();
    // Shows a rewarded video if one is ready, else asks for one; for binding to a control.
    void showRewardedVideo();

    // The interstitial's show-or-cache step itself, for the callers that ask the service
    // directly (the level manager between levels, the main menu's play control): a precache
    // interstitial is not worth showing, so a better one is asked for instead.
    static void ShowOrCacheInterstitial();
};
