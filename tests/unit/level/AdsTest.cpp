/*
 * Checks the static Ads interface, where Cache makes an ad type ready, Show uses it up, and calls
 * are counted by kind and argument. This state belongs to the whole program, so a test starts with
 * Ads::Reset(). The calls for an ad are followed through readiness, the precache mark and the
 * counts; those to Initialize through the counts and the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/Ads.h"
#include "platform/core/Log.h"

using Kind = Ads::Call::Kind;

TEST(Ads, NothingIsReadyUntilACacheIsAskedFor) {
    Ads::Reset();
    EXPECT_FALSE(Ads::CanShow(Ads::kInterstitial));
    EXPECT_FALSE(Ads::IsPrecache(Ads::kInterstitial));
    Ads::Cache(Ads::kInterstitial);
    // The load completes before the next question; only the type asked for is ready.
    EXPECT_TRUE(Ads::CanShow(Ads::kInterstitial));
    EXPECT_FALSE(Ads::IsPrecache(Ads::kInterstitial));
    EXPECT_FALSE(Ads::CanShow(Ads::kRewardedVideo));
    Ads::Show(Ads::kInterstitial);
    EXPECT_FALSE(Ads::CanShow(Ads::kInterstitial)) << "showing uses the ad up";
    EXPECT_EQ(Ads::CountCalls(Kind::Cache, Ads::kInterstitial), 1);
    EXPECT_EQ(Ads::CountCalls(Kind::Show, Ads::kInterstitial), 1);
}

TEST(Ads, ShowOrCacheNeverShowsWhenNothingIsReady) {
    // The game's request, asked again and again with nothing ready in between.
    Ads::Reset();
    for (int i = 0; i < 3; ++i) {
        // Clears readiness as well as the counts, so every round starts with nothing loaded and
        // expects one Cache call, not a running total.
        Ads::Reset();
        if (Ads::CanShow(Ads::kInterstitial) && !Ads::IsPrecache(Ads::kInterstitial))
            Ads::Show(Ads::kInterstitial);
        else
            Ads::Cache(Ads::kInterstitial);
        EXPECT_EQ(Ads::CountCalls(Kind::Show, Ads::kInterstitial), 0);
        EXPECT_EQ(Ads::CountCalls(Kind::Cache, Ads::kInterstitial), 1);
    }
}

TEST(Ads, APrecacheAdReportsItselfAndAFreshCacheDoesNotReplaceIt) {
    Ads::Reset();
    // Puts a ready ad in place with its precache mark set, without a Cache call.
    Ads::MakeReady(Ads::kInterstitial, true);
    EXPECT_TRUE(Ads::CanShow(Ads::kInterstitial));
    EXPECT_TRUE(Ads::IsPrecache(Ads::kInterstitial));
    Ads::Cache(Ads::kInterstitial);
    EXPECT_TRUE(Ads::IsPrecache(Ads::kInterstitial)) << "a ready ad stays until shown";
}

TEST(Ads, InitializeRecordsTheMaskAndRefusesAMalformedKeyWithoutLoggingIt) {
    Ads::Reset();
    Log::ClearHistory();
    const std::string key(Ads::ApplicationKey());
    ASSERT_EQ(key.size(), 48u);
    Ads::Initialize(key, 3);
    EXPECT_EQ(Ads::Initializations(), 1);
    // The replacement prefix is ten characters long, so the bad key keeps the length of 48 and
    // cannot be refused for its length alone.
    const std::string bad = "NOT-A-KEY-" + key.substr(10);
    Ads::Initialize(bad, 3);
    EXPECT_EQ(Ads::Initializations(), 1);
    // Both attempts are recorded under mask 3, although only the accepted one raised
    // Initializations().
    EXPECT_EQ(Ads::CountCalls(Kind::Initialize, 3), 2);
    for (const std::string& line : Log::History()) {
        // The good and the bad key share everything after the tenth character, so one search
        // covers both.
        EXPECT_EQ(line.find(key.substr(10)), std::string::npos) << line;
    }
}
