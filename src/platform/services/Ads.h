#pragma once
// The advertising service the game asks for interstitials and rewarded videos. This build's
// service is our own local one: nothing goes over the network and no real advertisement is
// shown. It keeps the state a real service would report (which ad types are ready, whether the
// ready one is a precache one) and records every call, so the game's requests can be checked.
//
// An ad asked for with Cache is loading. How the load ends is the service's readiness (a
// setting of the run, PlatformOptions::adsReadiness, the --ads option): with Ready it counts
// as loaded the next time anyone asks whether it can be shown; with Slow only once
// kSlowLoadSeconds of game time have passed; with NothingReady it never loads; with Fail it
// fails at that first question and the slot is empty again. None of them ever makes a caller
// wait: every call returns at once. Show uses up the ready ad; in a window it puts up a
// full-screen card with a countdown and a close control (InterstitialCard), headless the ad
// completes at once; either way a line goes to the log.

#include <string_view>
#include <vector>

namespace Ads {

// Ad-type codes, as the service numbers them.
constexpr int kInterstitial = 3;
constexpr int kRewardedVideo = 128;

// How the service's loads end (see the header comment).
enum class Readiness { Ready, NothingReady, Fail, Slow };
// Game seconds a load takes with Readiness::Slow.
constexpr double kSlowLoadSeconds = 30.0;

void Initialize(std::string_view appKey, int adTypeMask);
// An ad of that type is loaded and can be shown.
bool CanShow(int adType);
// The ready ad of that type is a precache one (a cheap filler the service loaded first).
bool IsPrecache(int adType);
void Show(int adType);
void Cache(int adType);

// The game's own application key for the service: 48 lower-case hexadecimal characters.
std::string_view ApplicationKey();

// How loads end from now on; the ads already ready stay ready.
void SetReadiness(Readiness readiness);
Readiness GetReadiness();
// "ready", "none", "fail", "slow": the names the --ads option takes; false for another.
bool ParseReadiness(std::string_view name, Readiness* out);
std::string_view ReadinessName(Readiness readiness);

// What the service was asked, oldest first; for tests and the run's report.
struct Call {
    enum class Kind { Initialize, Show, Cache };
    Kind kind = Kind::Initialize;
    // The ad type (Show, Cache) or the ad-type mask (Initialize).
    int adType = 0;
};
const std::vector<Call>& Calls();
int CountCalls(Call::Kind kind, int adType);
// Ads of that type that were really shown (a Show that found one ready).
int Shown(int adType);
// Times Initialize was given a well-formed key.
int Initializations();
// Forgets every call and every ready or loading ad, and loads become Ready again (a fresh
// service).
void Reset();
// Makes an ad of that type ready at once, as a service that loaded one by itself would
// (tests use it for the precache case).
void MakeReady(int adType, bool precache);

}  // namespace Ads
