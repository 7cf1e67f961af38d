// A whole run played by autoplay from the main menu, headless: PLAY is pressed, every level
// of the run is played by the autoplayed player and the run ends back in the menu.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "e2e/E2eSupport.h"
#include "support/TempDir.h"

namespace {

// A whole unattended run from the main menu, on its own data folder.
RunOptions FromTheMenu(const TempDir& data) {
    RunOptions o;
    o.scene = "0";
    o.headless = true;
    o.autoplay = true;
    o.seconds = 1800.0;
    o.dataDir = data.path();
    return o;
}

}  // namespace

TEST(AutoplayRun, FromTheMenuThroughAWholeRunAndBack) {
    TempDir data;
    const RunOptions o = FromTheMenu(data);
    const RunResult r = RunHeadless(o);
    ASSERT_TRUE(r.loaded) << r.error;
    EXPECT_NE(r.runResult, "unfinished");
    EXPECT_EQ(r.buildIndex, 0);
    EXPECT_LT(r.simSeconds, 1800.0) << "it stopped once back in the menu";
    ASSERT_FALSE(r.levels.empty());
    ASSERT_EQ(r.levelCharacters.size(), r.levels.size());
    for (const LevelRecord& level : r.levelCharacters) {
        bool player = false;
        for (const CharacterRecord& c : level.characters) player |= !c.bot;
        EXPECT_TRUE(player) << level.scene;
    }
    if (r.runResult == "win") {
        EXPECT_EQ(r.levelsWon, static_cast<int>(r.levels.size()));
        // The player finished every race and outlasted the quota on every survival level.
        for (size_t i = 0; i < r.levelCharacters.size(); ++i) {
            const LevelRecord& level = r.levelCharacters[i];
            const bool survival = r.levels[i].type == "Eliminated";
            for (const CharacterRecord& c : level.characters)
                if (!c.bot) {
                    EXPECT_TRUE(survival ? !c.eliminated : c.finished) << level.scene;
                }
        }
    }
}

TEST(AutoplayRun, WithoutADisplayTheProgramPlaysOneRunAndSaysHowToPlay) {
    e2e::ScratchDir dir;
    const auto run =
        e2e::RunWobble(dir, {"--report", "report.json", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("running headless with --autoplay"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("opens a window to play in"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("level "), std::string::npos) << "the summary tells the levels";
    std::ifstream in(dir / "report.json");
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_NE(r["run"]["result"], "unfinished");
    EXPECT_EQ(r["scene"]["build_index"], 0);
    // PLAY asked the advertising service for an interstitial; the report says so.
    ASSERT_TRUE(r.contains("ads"));
    EXPECT_GE(
        r["ads"]["interstitial_shown"].get<int>() + r["ads"]["interstitial_cached"].get<int>(), 1);
    EXPECT_EQ(r["ads"]["rewarded_shown"], 0);
    EXPECT_EQ(r["ads"]["readiness"], "ready");
}

TEST(AutoplayRun, AnAdServiceThatFailsHangsOrHasNothingNeverHoldsUpTheRun) {
    for (const char* readiness : {"fail", "slow", "none"}) {
        SCOPED_TRACE(readiness);
        TempDir data;
        RunOptions o = FromTheMenu(data);
        o.ads = readiness;
        const RunResult r = RunHeadless(o);
        ASSERT_TRUE(r.loaded) << r.error;
        EXPECT_NE(r.runResult, "unfinished") << "the run played through";
        EXPECT_LT(r.simSeconds, 1800.0);
        EXPECT_EQ(r.ads.readiness, readiness);
        EXPECT_EQ(r.ads.interstitialShown, 0) << "nothing ever became ready to show";
        // PLAY asked for one, and so did the level manager after a second won level or the
        // reward screen after a lost run.
        EXPECT_GE(r.ads.interstitialCached, 2);
    }
}
