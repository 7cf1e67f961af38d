#pragma once
// The advertising service the game asks for interstitials and rewarded videos. This build's
// service is our own local one: nothing goes over the network and no real advertisement is
// shown. It keeps the state a real service would report (which ad types are ready, whether the
// ready one is a precache one) and records every call, so the game's requests can be checked.
//
// An ad asked for with Cache is loading; it counts as loaded the next time anyone asks
// whether it can be shown, never by the clock, so a headless run stays a pure function of its
// input. Show uses up the ready ad and writes a line to the log.

#include <string_view>
#include <vector>

namespace Ads {

// Ad-type codes, as the service numbers them.
constexpr int kInterstitial = 3;
constexpr int kRewardedVideo = 128;

void Initialize(std::string_view appKey, int adTypeMask);
// An ad of that type is loaded and can be shown.
bool CanShow(int adType);
// The ready ad of that type is a precache one (a cheap filler the service loaded first).
bool IsPrecache(int adType);
void Show(int adType);
void Cache(int adType);

// The game's own application key for the service: 48 lower-case hexadecimal characters.
std::string_view ApplicationKey();

// What the service was asked, oldest first; for tests.
struct Call {
    enum class Kind { Initialize, Show, Cache };
    Kind kind = Kind::Initialize;
    // The ad type (Show, Cache) or the ad-type mask (Initialize).
    int adType = 0;
};
const std::vector<Call>& Calls();
int CountCalls(Call::Kind kind, int adType);
// Times Initialize was given a well-formed key.
int Initializations();
// Forgets every call and every ready or loading ad (a fresh service).
void Reset();
// Makes an ad of that type ready at once, as a service that loaded one by itself would
// (tests use it for the precache case).
void MakeReady(int adType, bool precache);

}  // namespace Ads
