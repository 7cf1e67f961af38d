#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelRig.h"
#include "platform/services/Ads.h"

using levelrig::Rig;

namespace {

// Opens the menu fixture (the run and the carrier) and asks for the selector, as the menu's
// play control does.
::testing::AssertionResult StartRun(Rig& r) {
    auto loaded = r.h.LoadIndex(0);
    if (!loaded) return loaded;
    r.h.Frames(1);
    r.h.engine().LoadScene(1);
    // The selector appends the first race and plays it.
    return r.h.RunUntil([&] { return r.h.engine().activeSceneIndex() == 2; }, 5);
}

// Plays the current race to a win and runs until the next scene has loaded.
::testing::AssertionResult WinLevel(Rig& r) {
    auto play = r.UntilPlay();
    if (!play) return play;
    r.Into("Player", "Finish");
    const int loads = r.h.engine().sceneLoads();
    return r.h.RunUntil([&] { return r.h.engine().sceneLoads() > loads; }, 60 * 4);
}

int InterstitialRequests() {
    return Ads::CountCalls(Ads::Call::Kind::Show, Ads::kInterstitial) +
           Ads::CountCalls(Ads::Call::Kind::Cache, Ads::kInterstitial);
}

}  // namespace

TEST(LevelRun, ThreeWonLevelsReturnToTheMenuWithAWinAndAnInterstitialAfterTheSecond) {
    Ads::Reset();
    Rig r;
    ASSERT_TRUE(StartRun(r));
    const std::vector<int> expectedLevels = {2, 3, 4};
    for (size_t level = 0; level < expectedLevels.size(); ++level) {
        ASSERT_EQ(r.h.engine().activeSceneIndex(), expectedLevels[level]);
        ASSERT_EQ(LevelSequence::manager->Position(), static_cast<int>(level));
        ASSERT_TRUE(WinLevel(r)) << "level " << level;
        // Won levels one and two continue in the selector, level three ends the run.
        EXPECT_EQ(InterstitialRequests(), level >= 1 ? 1 : 0) << "after level " << level;
        if (level + 1 < expectedLevels.size()) {
            EXPECT_EQ(r.h.engine().activeSceneIndex(), 1);
            r.h.Frames(1);
        }
    }
    // Nothing was ready, so the one request asked the service to load an interstitial.
    EXPECT_EQ(Ads::CountCalls(Ads::Call::Kind::Cache, Ads::kInterstitial), 1);
    EXPECT_EQ(r.h.engine().activeSceneIndex(), 0);
    ASSERT_NE(PointPlus::manager, nullptr);
    EXPECT_TRUE(PointPlus::manager->ReturnfromGame);
    EXPECT_TRUE(PointPlus::manager->IsWin);
    r.h.Frames(1);
    ASSERT_NE(LevelSequence::manager, nullptr);
    EXPECT_TRUE(LevelSequence::manager->seq.empty()) << "the menu starts a fresh run";
}

TEST(LevelRun, TheInterstitialRequestShowsOnlyAReadyFullAd) {
    struct Case {
        const char* name;
        bool ready, precache;
        int shows, caches;
    } cases[] = {
        {"nothing ready", false, false, 0, 1},
        {"a full ad ready", true, false, 1, 0},
        {"only a precache ad", true, true, 0, 1},
    };
    for (const Case& c : cases) {
        Ads::Reset();
        if (c.ready) Ads::MakeReady(Ads::kInterstitial, c.precache);
        Rig r;
        ASSERT_TRUE(StartRun(r));
        ASSERT_TRUE(WinLevel(r));
        r.h.Frames(1);
        ASSERT_TRUE(WinLevel(r));
        EXPECT_EQ(Ads::CountCalls(Ads::Call::Kind::Show, Ads::kInterstitial), c.shows) << c.name;
        EXPECT_EQ(Ads::CountCalls(Ads::Call::Kind::Cache, Ads::kInterstitial), c.caches) << c.name;
    }
}

TEST(LevelRun, CarrierFlagsFollowHowTheRunEnded) {
    struct Case {
        const char* path;
        bool returned, won;
    } cases[] = {
        {"lost", true, false},
        {"random continuation finds nothing", true, true},
        {"menu reached mid-run", false, false},
    };
    for (const Case& c : cases) {
        Rig r;
        ASSERT_TRUE(StartRun(r));
        ASSERT_TRUE(r.UntilPlay());
        LevelSequence* run = LevelSequence::manager;
        const std::string path = c.path;
        if (path == "lost") {
            r.Into("Player", "Pit");
            r.h.Seconds(5.1f);
        } else if (path == "random continuation finds nothing") {
            run->TotalLevel = 1;  // the one level is already in seq
            r.gm()->ContinueNextLevel();
            r.h.Frames(1);
        } else {
            r.h.engine().LoadScene(0);
            r.h.Frames(1);
        }
        ASSERT_EQ(r.h.engine().activeSceneIndex(), 0) << c.path;
        ASSERT_NE(PointPlus::manager, nullptr);
        EXPECT_EQ(PointPlus::manager->ReturnfromGame, c.returned) << c.path;
        EXPECT_EQ(PointPlus::manager->IsWin, c.won) << c.path;
        r.h.Frames(1);
        // The menu's own run replaces any run kept alive; it is always fresh.
        ASSERT_NE(LevelSequence::manager, nullptr);
        EXPECT_TRUE(LevelSequence::manager->seq.empty()) << c.path;
    }
}

TEST(LevelRun, TheCarriedResultSurvivesSceneLoadsAndASecondCarrier) {
    Rig r;
    ASSERT_TRUE(StartRun(r));
    ASSERT_TRUE(r.UntilPlay());
    r.Into("Player", "Pit");
    r.h.Seconds(5.1f);
    ASSERT_EQ(r.h.engine().activeSceneIndex(), 0);
    PointPlus* carrier = PointPlus::manager;
    ASSERT_NE(carrier, nullptr);
    // Round trips through the menu (which holds a carrier of its own) and a level.
    for (int trip = 0; trip < 3; ++trip) {
        r.h.Frames(1);
        r.h.engine().LoadScene(1);
        ASSERT_TRUE(r.h.RunUntil([&] { return r.h.engine().activeSceneIndex() == 2; }, 5));
        r.h.Frames(3);
        r.h.engine().LoadScene(0);
        r.h.Frames(2);
        ASSERT_EQ(PointPlus::manager, carrier) << "trip " << trip;
        EXPECT_TRUE(carrier->ReturnfromGame);
        EXPECT_FALSE(carrier->IsWin);
    }
}
