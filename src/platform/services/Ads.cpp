/*
 * Simulates an ad service in memory, with one slot per ad type: Cache moves it from Empty to
 * Loading, a finished load makes it Ready, and Show empties it again. Nothing runs in the
 * background. A load is settled only when CanShow asks, by the readiness set at that moment, so
 * callers ask CanShow before Show. Initialize, Show and Cache record each call, even one that has
 * no effect. The state is shared by the whole process and has no locking.
 */
#include "platform/services/Ads.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"
#include "platform/services/AdsConfig.h"
#include "platform/services/InterstitialCard.h"

namespace {

enum class Slot { Empty, Loading, Ready };

struct AdState {
    int adType = 0;
    Slot slot = Slot::Empty;
    // Set only through MakeReady; a load that finishes and an ad that is shown both clear it.
    bool precache = false;
    // Game time the load was asked for (Readiness::Slow), seconds.
    double loadStarted = 0.0;
    // Ads of this type really shown.
    int shown = 0;
};

struct Service {
    std::vector<Ads::Call> calls;
    // One entry per ad type the game has mentioned; a handful at most.
    std::vector<AdState> ads;
    int mask = 0;
    int initializations = 0;
    Ads::Readiness readiness = Ads::Readiness::Ready;
};

// Built at first use, so it works whatever the order of static initialisation.
Service& S() {
    static Service s;
    return s;
}

// Adds an empty entry at the first mention of a type. That can move the others, so a returned
// reference holds only until StateOf is called for a new type.
AdState& StateOf(int adType) {
    auto& ads = S().ads;
    for (AdState& a : ads)
        if (a.adType == adType) return a;
    ads.push_back(AdState{adType, Slot::Empty, false, 0.0, 0});
    return ads.back();
}

// Tests the shape alone; the key is not compared with ApplicationKey.
bool WellFormedKey(std::string_view key) {
    return key.size() == 48 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

const char* TypeName(int adType) {
    switch (adType) {
        case Ads::kInterstitial:
            return "interstitial";
        case Ads::kRewardedVideo:
            return "rewarded video";
        default:
            return "unknown ad type";
    }
}

// Game time of the running engine (0 without one): a slow load ends by the game's clock, so a
// headless run stays a pure function of its input.
double Now() {
    const Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->clock().unscaledTime : 0.0;
}

// Ends a load the way the service's readiness says, when someone asks about it.
void SettleLoad(AdState& a) {
    // Only a running load can change here. NothingReady leaves it Loading, so a later switch to
    // Ready lets the same load finish, while Fail empties the slot and needs a new Cache.
    if (a.slot != Slot::Loading) return;
    switch (S().readiness) {
        case Ads::Readiness::Ready:
            break;
        case Ads::Readiness::NothingReady:
            return;
        case Ads::Readiness::Slow:
            if (Now() - a.loadStarted < Ads::kSlowLoadSeconds) return;
            break;
        case Ads::Readiness::Fail:
            a.slot = Slot::Empty;
            Log::Print(std::string("Ads: the ") + TypeName(a.adType) + " failed to load");
            return;
    }
    a.slot = Slot::Ready;
    a.precache = false;
}

}  // namespace

namespace Ads {

void Initialize(std::string_view appKey, int adTypeMask) {
    // Recorded before the key is checked: a refused call appears in Calls but does not raise
    // Initializations.
    S().calls.push_back({Call::Kind::Initialize, adTypeMask});
    if (!WellFormedKey(appKey)) {
        // The key itself stays out of the log; its shape is enough to find the fault.
        Log::Warn(
            "Ads: initialise refused: the application key must be 48 lower-case "
            "hexadecimal characters (got " +
            std::to_string(appKey.size()) + " characters)");
        return;
    }
    S().mask = adTypeMask;
    ++S().initializations;
}

// More than a query: it may finish a load, or end it with a logged failure.
bool CanShow(int adType) {
    AdState& a = StateOf(adType);
    SettleLoad(a);
    return a.slot == Slot::Ready;
}

// Does not settle a load, so it stays false until CanShow has made the slot Ready.
bool IsPrecache(int adType) {
    const AdState& a = StateOf(adType);
    return a.slot == Slot::Ready && a.precache;
}

void Show(int adType) {
    S().calls.push_back({Call::Kind::Show, adType});
    AdState& a = StateOf(adType);
    if (a.slot != Slot::Ready) {
        Log::Print(std::string("Ads: no ") + TypeName(adType) + " ready to show");
        return;
    }
    // Emptied before the card opens, so each further ad needs its own Cache.
    a.slot = Slot::Empty;
    a.precache = false;
    ++a.shown;
    Engine* engine = Engine::CurrentOrNull();
    if (engine && engine->Module<RenderModule>()) {
        InterstitialCard::Open(*engine, TypeName(adType));
        Log::Print(std::string("Ads: showing the ") + TypeName(adType) + " card");
    } else {
        // Headless nobody can watch it: the ad completes at once.
        Log::Print(std::string("Ads: showing the ") + TypeName(adType));
    }
}

void Cache(int adType) {
    S().calls.push_back({Call::Kind::Cache, adType});
    AdState& a = StateOf(adType);
    // A repeated Cache during a load keeps the first start time, so asking again does not delay a
    // slow load.
    if (a.slot == Slot::Empty) {
        a.slot = Slot::Loading;
        a.loadStarted = Now();
    }
}

std::string_view ApplicationKey() {
    return AdsConfig::kApplicationKey;
}

// The list is live: the next recorded call may move its elements, so don't hold on to one.
const std::vector<Call>& Calls() {
    return S().calls;
}

// For Initialize calls the adType compared here is the whole mask that was passed.
int CountCalls(Call::Kind kind, int adType) {
    const auto& c = S().calls;
    return static_cast<int>(std::count_if(c.begin(), c.end(), [&](const Call& call) {
        return call.kind == kind && call.adType == adType;
    }));
}

// Searches by itself rather than through StateOf, so asking about an unknown type adds no entry.
int Shown(int adType) {
    for (const AdState& a : S().ads)
        if (a.adType == adType) return a.shown;
    return 0;
}

void SetReadiness(Readiness readiness) {
    S().readiness = readiness;
}

Readiness GetReadiness() {
    return S().readiness;
}

namespace {
constexpr std::pair<Readiness, std::string_view> kReadinessNames[] = {
    {Readiness::Ready, "ready"},
    {Readiness::NothingReady, "none"},
    {Readiness::Fail, "fail"},
    {Readiness::Slow, "slow"},
};
}  // namespace

// On an unknown name `out` is left as it was.
bool ParseReadiness(std::string_view name, Readiness* out) {
    for (const auto& [r, n] : kReadinessNames)
        if (n == name) {
            *out = r;
            return true;
        }
    return false;
}

std::string_view ReadinessName(Readiness readiness) {
    for (const auto& [r, n] : kReadinessNames)
        if (r == readiness) return n;
    return "ready";
}

int Initializations() {
    return S().initializations;
}

// Also returns readiness to Ready and empties the list that Calls refers to.
void Reset() {
    S() = Service{};
}

// Skips the loading step whatever the slot held, and records no call.
void MakeReady(int adType, bool precache) {
    AdState& a = StateOf(adType);
    a.slot = Slot::Ready;
    a.precache = precache;
}

}  // namespace Ads
