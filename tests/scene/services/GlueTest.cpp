/*
 * Loads one fixture scene into an engine and checks, through the call records of the ad and social
 * services, what the scene's AdsManager and SocialSdkStarter ask of them. The ad record outlives a
 * harness, so the tests clear it themselves: before the load where the initialisation is the
 * subject, after it where just the later requests count. The social service is a module of the
 * harness's own engine, so its counts begin anew with each harness. Its initialisation completes
 * in a later frame, which is why the social tests step frames before they expect an activation.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Ads.h"
#include "platform/services/Social.h"
#include "services/AdsManager.h"
#include "services/SocialSdkStarter.h"
#include "support/SceneHarness.h"

namespace {

using Kind = Ads::Call::Kind;
const char* const kGlue = "services/Glue.json";

}  // namespace

TEST(AdsGlue, InitialisesTheServiceWithTheMaskOfInterstitialsOnlyAndKeepsTheKeyOutOfTheLog) {
    // The reset has to come before the load, because the glue initialises the service while the
    // scene loads and a later reset would wipe the call checked below.
    Ads::Reset();
    Log::ClearHistory();
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    ASSERT_EQ(Ads::Calls().size(), 1u);
    EXPECT_EQ(Ads::Calls()[0].kind, Kind::Initialize);
    EXPECT_EQ(Ads::Calls()[0].adType, 3) << "mask 3: rewarded video (128) is not in it";
    EXPECT_EQ(Ads::Initializations(), 1) << "the build's key is well formed";
    const std::string key(Ads::ApplicationKey());
    for (const std::string& line : Log::History())
        EXPECT_EQ(line.find(key), std::string::npos) << line;
    Ads::Reset();
}

TEST(AdsGlue, ASecondGlueInitialisesAgainThenRemovesItsOwnObjectAndTheFirstStays) {
    Ads::Reset();
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    h.Frames(1);
    AdsManager* first = h.Find<AdsManager>("Ads");
    ASSERT_NE(first, nullptr);
    // The scene that holds the glue, loaded again: the kept glue and the new one meet.
    ASSERT_TRUE(h.Load(kGlue));
    // These frames let the second glue remove its object before the live list is read.
    h.Frames(2);
    const auto& live = h.engine().Live<AdsManager>();
    ASSERT_EQ(live.size(), 1u);
    // Comparing pointers tells the kept glue from a newcomer; a count of one alone would also pass
    // if the first had gone.
    EXPECT_EQ(live[0], first);
    EXPECT_FALSE(first->destroyed());
    // One call for each load, so the glue that removed itself is counted too.
    EXPECT_EQ(Ads::CountCalls(Kind::Initialize, 3), 2) << "every glue initialises at creation";
    Ads::Reset();
}

TEST(AdsGlue, ShowOrCacheShowsOnlyAGoodReadyAdAndOtherwiseAsksForOneOnce) {
    const struct {
        const char* name;
        Ads::Readiness readiness;
        bool ready, precache;
        // Expected counts after one request of each kind. In every row the shows and caches of a
        // kind add up to 1: a request either shows an ad or asks for one.
        int interstitialShows, interstitialCaches;
        // A rewarded video in the same state: a precache one is shown too.
        int rewardedShows, rewardedCaches;
    } cases[] = {
        {"nothing ready", Ads::Readiness::Ready, false, false, 0, 1, 0, 1},
        {"a fresh ad ready", Ads::Readiness::Ready, true, false, 1, 0, 1, 0},
        {"only a precache ad", Ads::Readiness::Ready, true, true, 0, 1, 1, 0},
        {"a service that never fills", Ads::Readiness::NothingReady, false, false, 0, 1, 0, 1},
        {"a service whose loads fail", Ads::Readiness::Fail, false, false, 0, 1, 0, 1},
        {"a slow service", Ads::Readiness::Slow, false, false, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h;
        ASSERT_TRUE(h.Load(kGlue));
        // Clearing after the load drops the initialisation call, so the counts below come from the
        // two requests alone.
        Ads::Reset();
        Ads::SetReadiness(c.readiness);
        if (c.ready) {
            // Both kinds get the same precache flag, so the precache row isolates their
            // difference: the interstitial is held back and cached (0 shows, 1 cache), the
            // rewarded video is shown (1 show, 0 caches).
            Ads::MakeReady(Ads::kInterstitial, c.precache);
            Ads::MakeReady(Ads::kRewardedVideo, c.precache);
        }
        AdsManager* glue = h.Find<AdsManager>("Ads");
        glue->showInterstitial();
        glue->showRewardedVideo();
        EXPECT_EQ(Ads::CountCalls(Kind::Show, Ads::kInterstitial), c.interstitialShows);
        EXPECT_EQ(Ads::CountCalls(Kind::Cache, Ads::kInterstitial), c.interstitialCaches);
        EXPECT_EQ(Ads::CountCalls(Kind::Show, Ads::kRewardedVideo), c.rewardedShows);
        EXPECT_EQ(Ads::CountCalls(Kind::Cache, Ads::kRewardedVideo), c.rewardedCaches);
        EXPECT_EQ(Ads::Shown(Ads::kInterstitial), c.interstitialShows);
    }
    Ads::Reset();
}

TEST(AdsGlue, RequestsWhileNothingIsEverReadyNeverShowAndEachEndsInOneCacheRequest) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    Ads::Reset();
    Ads::SetReadiness(Ads::Readiness::NothingReady);
    AdsManager* glue = h.Find<AdsManager>("Ads");
    for (int i = 1; i <= 4; ++i) {
        glue->showInterstitial();
        h.Frames(30);
        // The count is a running total: after the third pass it is 3, so a request adds exactly
        // one and the 30 frames of waiting add no retry.
        EXPECT_EQ(Ads::CountCalls(Kind::Cache, Ads::kInterstitial), i);
    }
    EXPECT_EQ(Ads::CountCalls(Kind::Show, Ads::kInterstitial), 0);
    Ads::Reset();
}

TEST(SocialGlue, ReportsTheActivationAtStartFromTheCompletionOfALaterFrame) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    SocialService* social = Social::Current();
    EXPECT_EQ(social->initializeCalls(), 1);
    EXPECT_EQ(social->activations(), 0) << "the service is still initialising";
    h.Frames(1);
    EXPECT_EQ(social->activations(), 1);
    // Further frames must leave the count alone: the completion reports once, not on every frame.
    h.Frames(10);
    EXPECT_EQ(social->activations(), 1);
}

TEST(SocialGlue, EveryResumeReportsOneActivationAndAPauseNone) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    SocialService* social = Social::Current();
    // This frame lets the start's own activation in, so the loop begins at 1: pass 1 expects 1
    // after the pause and 2 after the resume, and pass 3 ends at 4.
    h.Frames(1);
    for (int resume = 1; resume <= 3; ++resume) {
        h.engine().SendApplicationPause(true);
        EXPECT_EQ(social->activations(), resume) << "a pause reports nothing";
        h.engine().SendApplicationPause(false);
        EXPECT_EQ(social->activations(), resume + 1);
    }
    EXPECT_EQ(social->initializeCalls(), 1) << "initialised once, then reported directly";
}

TEST(SocialGlue, AResumeBeforeTheServiceIsReadyInitialisesItFirst) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    SocialService* social = Social::Current();
    // No frame has been stepped since the load, so the first initialisation is still pending and
    // the resume starts a second one. Both complete in the next frame, taking the activations from
    // 0 straight to 2.
    h.engine().SendApplicationPause(false);
    EXPECT_EQ(social->initializeCalls(), 2);
    EXPECT_EQ(social->activations(), 0);
    h.Frames(1);
    EXPECT_EQ(social->activations(), 2) << "the start and the resume, each from its callback";
}

TEST(SocialGlue, ReturningToTheSceneThatHoldsTheStarterIsNotAnActivation) {
    SceneHarness h;
    ASSERT_TRUE(h.Load(kGlue));
    h.Frames(1);
    ASSERT_TRUE(h.Load(kGlue));
    h.Frames(2);
    SocialService* social = Social::Current();
    EXPECT_EQ(social->activations(), 1);
    EXPECT_EQ(h.engine().Live<SocialSdkStarter>().size(), 1u);
    // The kept starter still answers the resume.
    h.engine().SendApplicationPause(false);
    // A rise of exactly one also shows that a single starter heard the resume.
    EXPECT_EQ(social->activations(), 2);
}
