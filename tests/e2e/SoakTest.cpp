// Whole runs back to back in one process (--runs): every run is played out and summed up, and
// what the process holds after the first run (live objects, open files, memory) is what it
// holds after the last.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "e2e/E2eSupport.h"

namespace {

RunOptions Soak(const e2e::ScratchDir& dir, int runs) {
    RunOptions o;
    o.headless = true;
    o.autoplay = true;
    o.scene = "0";
    o.seconds = 1800.0;
    o.runs = runs;
    o.soak = true;
    o.seed = 4;
    o.dataDir = dir / "data";
    return o;
}

TEST(Soak, RunsBackToBackLeaveTheProcessAsTheFirstRunLeftIt) {
    e2e::ScratchDir dir;
    // Two runs keep the sanitised build's share of CI small; ./dev soak plays hundreds.
    const RunResult r = RunHeadless(Soak(dir, 2));
    ASSERT_TRUE(r.loaded) << r.error;
    ASSERT_EQ(r.runs.size(), 2u);
    for (size_t i = 0; i < r.runs.size(); ++i) {
        SCOPED_TRACE("run " + std::to_string(i + 1));
        const RunResult::SoakRun& run = r.runs[i];
        EXPECT_TRUE(run.result == "win" || run.result == "lose") << run.result;
        ASSERT_FALSE(run.levels.empty());
        for (const auto& level : run.levels) EXPECT_NE(level.result, "undecided");
        EXPECT_EQ(run.objects, r.runs[0].objects);
        EXPECT_EQ(run.process.openFiles, r.runs[0].process.openFiles);
    }
    EXPECT_TRUE(r.nonFinite.empty()) << r.nonFinite;
    // The progress carries over: the selector walks on through the slots, and crowns (never
    // spent) add up.
    EXPECT_NE(r.runs[0].levels[0].buildIndex, r.runs[1].levels[0].buildIndex);
    int wins = 0;
    for (const auto& run : r.runs) wins += run.result == "win";
    EXPECT_EQ(r.runs[1].crowns, wins);
    // The report's levels are the last run's.
    EXPECT_EQ(r.levels.size(), r.runs[1].levels.size());
    // Between them the two runs give the game's common sounds their turn: the reward's coins,
    // the countdown, both musics, clicks, and footsteps, which in an autoplayed run are all the
    // bots' (the autoplayed player has no input axes to step with); and each level's result its
    // sting. Which levels the runs meet (bumpers, water) is the seed's to say, so those sounds
    // have tests of their own.
    const std::map<std::string, uint64_t> heard(r.sounds.begin(), r.sounds.end());
    std::vector<std::string> due = {"coin",        "footstep1",  "footstep2", "footstep3",
                                    "footstep4",   "jump",       "hit",       "countdown",
                                    "music_level", "music_menu", "ui_click"};
    for (const auto& run : r.runs)
        for (const auto& level : run.levels) due.push_back(level.result);
    for (const std::string& sound : due)
        EXPECT_TRUE(heard.contains(sound)) << sound << " was never played";
#if !defined(__SANITIZE_ADDRESS__)
    // Address sanitising holds freed memory back on purpose, so memory is judged only in
    // plain builds: a few megabytes of allocator slack, not a level's worth per run.
    const double grown = static_cast<double>(r.runs[1].process.rssBytes) -
                         static_cast<double>(r.runs[0].process.rssBytes);
    EXPECT_LT(grown, 8.0 * 1048576.0) << "resident memory grew by " << grown / 1048576.0 << " MB";
#endif
}

TEST(Soak, FreshDataStartsEveryRunFromNothing) {
    e2e::ScratchDir dir;
    RunOptions o = Soak(dir, 2);
    o.freshData = true;
    const RunResult r = RunHeadless(o);
    ASSERT_TRUE(r.loaded) << r.error;
    ASSERT_EQ(r.runs.size(), 2u);
    // Both runs start at the first level with no coins: the same first level, and no more
    // coins than one run's award.
    EXPECT_EQ(r.runs[0].levels.at(0).buildIndex, r.runs[1].levels.at(0).buildIndex);
    EXPECT_LE(r.runs[1].coins, 100);
    EXPECT_EQ(r.runs[1].crowns, r.runs[1].result == "win" ? 1 : 0);
    // Each run's folder goes once the next has begun; the last one stays to be looked at.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "soak-run-1"));
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "soak-run-2"));
}

}  // namespace
