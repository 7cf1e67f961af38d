/*
 * Exercises the process-wide ad service from the game's side and judges it by three things: what
 * it reports as ready, which calls it recorded and what it logged. A request goes from Cache to
 * CanShow and IsPrecache, then to Show, which uses the ad up. That state outlives a test, so a
 * test that looks at ads, calls or keys begins with Reset. The loads that take time need a
 * SceneHarness to move the clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/Ads.h"
#include "support/SceneHarness.h"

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
        // Resetting inside the loop drops the ad that the previous pass cached, along with its
        // recorded calls. Without it the second pass would find an ad ready and show it, and the
        // counts below would no longer be 0 and 1.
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
    // The replacement prefix is ten characters long, just like the part it replaces, so the bad
    // key still has 48 and is refused for its contents, not its length.
    const std::string bad = "NOT-A-KEY-" + key.substr(10);
    Ads::Initialize(bad, 3);
    EXPECT_EQ(Ads::Initializations(), 1);
    // Both attempts are recorded under mask 3, the refused one included; Initializations counts
    // just the accepted one.
    EXPECT_EQ(Ads::CountCalls(Kind::Initialize, 3), 2);
    for (const std::string& line : Log::History()) {
        EXPECT_EQ(line.find(key.substr(10)), std::string::npos) << line;
    }
}

TEST(Ads, EachReadinessEndsALoadItsOwnWayAndNoneOfThemWaits) {
    // The service's readiness decides what the game's show-or-cache step finds on its next
    // request; every call returns at once whichever it is.
    const struct {
        Ads::Readiness readiness;
        bool readyAtOnce;
        bool readyAfterTheWait;
        bool logsAFailure;
    } cases[] = {
        {Ads::Readiness::Ready, true, true, false},
        {Ads::Readiness::NothingReady, false, false, false},
        {Ads::Readiness::Fail, false, false, true},
        {Ads::Readiness::Slow, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Ads::ReadinessName(c.readiness)));
        SceneHarness h;
        Ads::Reset();
        Ads::SetReadiness(c.readiness);
        Log::ClearHistory();
        Ads::Cache(Ads::kInterstitial);
        EXPECT_EQ(Ads::CanShow(Ads::kInterstitial), c.readyAtOnce);
        // Half a second beyond the slow load's time, so the check does not sit on the boundary.
        h.Seconds(static_cast<float>(Ads::kSlowLoadSeconds) + 0.5f);
        // Asking again after a failure is accepted and still leaves nothing ready.
        if (c.logsAFailure) Ads::Cache(Ads::kInterstitial);
        EXPECT_EQ(Ads::CanShow(Ads::kInterstitial), c.readyAfterTheWait);
        bool failed = false;
        for (const std::string& line : Log::History())
            failed = failed || line.find("failed to load") != std::string::npos;
        EXPECT_EQ(failed, c.logsAFailure);
        // Show is called whatever the readiness; with nothing ready it must not add to Shown.
        Ads::Show(Ads::kInterstitial);
        EXPECT_EQ(Ads::Shown(Ads::kInterstitial), c.readyAfterTheWait ? 1 : 0);
    }
    Ads::Reset();
}

TEST(Ads, TheReadinessNamesOfTheCommandLineRoundTrip) {
    for (Ads::Readiness r : {Ads::Readiness::Ready, Ads::Readiness::NothingReady,
                             Ads::Readiness::Fail, Ads::Readiness::Slow}) {
        Ads::Readiness back = Ads::Readiness::Ready;
        ASSERT_TRUE(Ads::ParseReadiness(Ads::ReadinessName(r), &back));
        EXPECT_EQ(back, r);
    }
    // Starts from Slow, not the Ready used above, so a failed parse that wrote a default would
    // show.
    Ads::Readiness untouched = Ads::Readiness::Slow;
    EXPECT_FALSE(Ads::ParseReadiness("sometimes", &untouched));
    EXPECT_EQ(untouched, Ads::Readiness::Slow);
}
