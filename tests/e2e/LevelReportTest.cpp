// The headless report's account of levels and runs, from the real program on the level-flow
// fixtures (build index 5: the player starts inside a finish; 6: three bots do).

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"

using nlohmann::json;

namespace {

// The report is passed by bare name because the program runs in the scratch folder, where
// `RunReport` reads it back. `--asset-dir` makes scene numbers pick the fixtures. Runs sharing one
// `dir` also share its `data` folder.
std::vector<std::string> LevelArgs(const e2e::ScratchDir& dir, const std::string& scene,
                                   const std::string& seconds, const std::string& report) {
    // clang-format off
    return {"--headless", "--scene", scene, "--seconds", seconds, "--report", report,
            "--asset-dir", std::string(WOBBLE_FIXTURE_DIR) + "/level/assets",
            "--data-dir", (dir / "data").string()};
    // clang-format on
}

// Runs the program to its end, then parses the report it wrote. The checks here are EXPECTs
// because gtest's ASSERT macros only work in functions returning void. Empty text becomes a null
// json, as `json::parse` would throw on it.
json RunReport(const e2e::ScratchDir& dir, const std::string& scene, const std::string& seconds,
               const std::string& name) {
    const auto run = e2e::RunWobble(dir, LevelArgs(dir, scene, seconds, name));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string text = e2e::ReadText(dir / name);
    return text.empty() ? json() : json::parse(text);
}

}  // namespace

TEST(LevelReport, AWonRaceIsOneLevelWithThePlayersArrival) {
    e2e::ScratchDir dir;
    const json r = RunReport(dir, "5", "4", "report.json");
    // Fatal, since the lines below index element 0 of a const array.
    ASSERT_EQ(r["levels"].size(), 1u) << r["levels"];
    const json& l = r["levels"][0];
    EXPECT_EQ(l["build_index"], 5);
    EXPECT_EQ(l["type"], "Qualified");
    EXPECT_EQ(l["result"], "win");
    // One arrival against a quota of 3: the player's own finish wins the race without the other
    // places being filled.
    EXPECT_EQ(l["reach"], 1);
    EXPECT_EQ(l["quota"], 3);
    EXPECT_EQ(l["players"], 6);
    ASSERT_EQ(l["arrivals"].size(), 1u);
    EXPECT_EQ(l["arrivals"][0]["name"], "Player");
    EXPECT_EQ(l["arrivals"][0]["player"], true);
    EXPECT_GE(l["arrivals"][0]["time"].get<double>(), 0.0);
    // The win continues 3 s later; a level opened outside a run goes back to the menu.
    EXPECT_EQ(r["scene_loads"], 2);
    // Winning one level does not finish a run, so the run stays open while `levels_won` counts it.
    EXPECT_EQ(r["run"]["result"], "unfinished");
    EXPECT_EQ(r["run"]["levels_won"], 1);
}

TEST(LevelReport, ALostRaceListsTheBotsThatFilledTheQuotaAndLosesTheRun) {
    e2e::ScratchDir dir;
    // Two seconds stop the run before the return to the menu, which follows a loss after 5 s.
    const json r = RunReport(dir, "6", "2", "report.json");
    ASSERT_EQ(r["levels"].size(), 1u) << r["levels"];
    const json& l = r["levels"][0];
    EXPECT_EQ(l["result"], "lose");
    EXPECT_EQ(l["reach"], 3);
    EXPECT_EQ(l["quota"], 3);
    std::vector<std::string> names;
    for (const json& a : l["arrivals"]) {
        names.push_back(a["name"]);
        EXPECT_EQ(a["player"], false);
    }
    // Sorted so that the test depends on which bots arrived, not on their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Bot1", "Bot2", "Bot3"}));
    EXPECT_EQ(r["run"]["result"], "lose");
    EXPECT_EQ(r["run"]["levels_won"], 0);
}

TEST(LevelReport, UndecidedWhenTheRunStopsFirstAndEmptyOutsideLevels) {
    e2e::ScratchDir dir;
    // One second is too short to decide the level, yet it must still be listed, with an empty
    // `arrivals` array.
    const json level = RunReport(dir, "2", "1", "level.json");
    ASSERT_EQ(level["levels"].size(), 1u);
    EXPECT_EQ(level["levels"][0]["result"], "undecided");
    EXPECT_EQ(level["levels"][0]["arrivals"], json::array());
    const json menu = RunReport(dir, "0", "1", "menu.json");
    EXPECT_EQ(menu["levels"], json::array());
    EXPECT_EQ(menu["run"]["result"], "unfinished");
}

TEST(LevelReport, SameCommandGivesTheSameLevels) {
    e2e::ScratchDir dir;
    // Seven seconds cover the loss and the 5 s wait, so the menu load is compared too.
    json a = RunReport(dir, "6", "7", "a.json");
    json b = RunReport(dir, "6", "7", "b.json");
    // Pointers, because a braced list of values would hold copies and the erasures would miss `a`
    // and `b`.
    for (json* r : {&a, &b}) {
        // Wall-clock times vary between identical runs, so they are dropped before the whole
        // reports are compared.
        r->erase("wall_seconds");
        (*r)["navigation"].erase("bake_wall_seconds");
    }
    EXPECT_EQ(a, b) << json::diff(a, b).dump(2);
    EXPECT_EQ(a["scene_loads"], 2) << "the loss went back to the menu after 5 s";
}

TEST(LevelReport, AFootballMatchListsItsScoreAndEveryGoalAndARaceNeither) {
    // Calls the program directly: `LevelArgs` has no `--autoplay` and would select the fixture
    // assets. Scene 7 is level 5 plus 2.
    e2e::ScratchDir dir;
    // Wobbleball Derby (level 5) a minute into play.
    const auto run =
        e2e::RunWobble(dir, {"--headless", "--scene", "7", "--autoplay", "--seconds", "70",
                             "--report", "match.json", "--data-dir", (dir / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const json r = json::parse(e2e::ReadText(dir / "match.json"));
    ASSERT_EQ(r["levels"].size(), 1u);
    const json& l = r["levels"][0];
    EXPECT_EQ(l["type"], "TimeOut");
    // The run's 70 s end before the match's clock of nearly two minutes does.
    EXPECT_EQ(l["result"], "undecided");
    ASSERT_TRUE(l["score"].is_object()) << l;
    ASSERT_TRUE(l["goals"].is_array()) << l;
    // Without a goal the loop below would check nothing and 0 would equal 0.
    ASSERT_FALSE(l["goals"].empty()) << "a minute of play without a goal";
    int red = 0, blue = 0;
    for (const json& g : l["goals"]) {
        ASSERT_TRUE(g["time"].is_number());
        EXPECT_GT(g["time"].get<double>(), 0.0);
        // Must precede the tally, which counts any team other than red as blue.
        ASSERT_TRUE(g["team"] == "red" || g["team"] == "blue") << g;
        (g["team"] == "red" ? red : blue) += 1;
        EXPECT_TRUE(g["by"].is_null() || g["by"].is_string()) << g;
    }
    EXPECT_EQ(l["score"]["red"], red);
    EXPECT_EQ(l["score"]["blue"], blue);
    ASSERT_EQ(l["balls"].size(), 2u);

    // A race must leave these keys out entirely; a null value would still fail `contains`.
    const json race = RunReport(dir, "5", "4", "race.json");
    ASSERT_EQ(race["levels"].size(), 1u);
    EXPECT_FALSE(race["levels"][0].contains("score"));
    EXPECT_FALSE(race["levels"][0].contains("goals"));
    EXPECT_FALSE(race["levels"][0].contains("balls"));
}
