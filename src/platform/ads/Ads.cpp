/*
 * Each ad type has a slot that Cache moves from empty to loading, CanShow from loading to ready,
 * and Show from ready back to empty. The order matters: Show straight after Cache finds the slot
 * still loading and only logs, so CanShow has to come between them. The slots and the record of
 * calls live in one static service, which Reset replaces whole.
 */
#include "platform/ads/Ads.h"

#include <algorithm>
#include <string>

#include "platform/ads/AdsConfig.h"
#include "platform/core/Log.h"

namespace {

enum class Slot { Empty, Loading, Ready };

struct AdState {
    int adType = 0;
    Slot slot = Slot::Empty;
    bool precache = false;
};

struct Service {
    std::vector<Ads::Call> calls;
    // One entry per ad type the game has mentioned; a handful at most.
    std::vector<AdState> ads;
    int mask = 0;
    int initializations = 0;
};

Service& S() {
    static Service s;
    return s;
}

// Adds an empty slot at the first mention of a type, even by a query. The reference points into
// the vector, so it holds only until a call that adds another type.
AdState& StateOf(int adType) {
    auto& ads = S().ads;
    for (AdState& a : ads)
        if (a.adType == adType) return a;
    ads.push_back(AdState{adType, Slot::Empty, false});
    return ads.back();
}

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

}  // namespace

namespace Ads {

void Initialize(std::string_view appKey, int adTypeMask) {
    // Recorded before the key is tested, so a refused attempt shows in Calls() but not in
    // Initializations().
    S().calls.push_back({Call::Kind::Initialize, adTypeMask});
    if (!WellFormedKey(appKey)) {
        // The key itself stays out of the log; its shape is enough to find the fault.
        Log::Print(
            "Ads: initialise refused: the application key must be 48 lower-case "
            "hexadecimal characters (got " +
            std::to_string(appKey.size()) + " characters)");
        return;
    }
    S().mask = adTypeMask;
    ++S().initializations;
}

bool CanShow(int adType) {
    AdState& a = StateOf(adType);
    if (a.slot == Slot::Loading) {
        a.slot = Slot::Ready;
        a.precache = false;
    }
    return a.slot == Slot::Ready;
}

bool IsPrecache(int adType) {
    const AdState& a = StateOf(adType);
    // Unlike CanShow, this does not move a loading ad on, so it stays false while the ad is
    // loading.
    return a.slot == Slot::Ready && a.precache;
}

void Show(int adType) {
    S().calls.push_back({Call::Kind::Show, adType});
    AdState& a = StateOf(adType);
    if (a.slot != Slot::Ready) {
        Log::Print(std::string("Ads: no ") + TypeName(adType) + " ready to show");
        return;
    }
    a.slot = Slot::Empty;
    a.precache = false;
    Log::Print(std::string("Ads: showing the ") + TypeName(adType));
}

void Cache(int adType) {
    S().calls.push_back({Call::Kind::Cache, adType});
    AdState& a = StateOf(adType);
    // A loading or ready ad is left as it is, so asking again does not cost a ready one.
    if (a.slot == Slot::Empty) a.slot = Slot::Loading;
}

std::string_view ApplicationKey() {
    return AdsConfig::kApplicationKey;
}

// The live list, not a copy: later requests lengthen it and Reset empties it.
const std::vector<Call>& Calls() {
    return S().calls;
}

int CountCalls(Call::Kind kind, int adType) {
    const auto& c = S().calls;
    return static_cast<int>(std::count_if(c.begin(), c.end(), [&](const Call& call) {
        return call.kind == kind && call.adType == adType;
    }));
}

int Initializations() {
    return S().initializations;
}

void Reset() {
    S() = Service{};
}

void MakeReady(int adType, bool precache) {
    AdState& a = StateOf(adType);
    a.slot = Slot::Ready;
    a.precache = precache;
}

}  // namespace Ads
