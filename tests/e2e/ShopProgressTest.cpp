// Two unattended starts of the game on one data folder, each a whole run from the main
// menu: after the first run autoplay buys the cheapest skin its coins pay for and selects
// it, the report's `progress` gives the saved values, and the second run's player wears it.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.h"
#include "app/Report.h"
#include "platform/store/DataDir.h"
#include "platform/store/PrefsStore.h"
#include "support/TempDir.h"

namespace {

RunOptions FromTheMenu(const TempDir& data) {
    RunOptions o;
    o.scene = "0";
    o.headless = true;
    o.autoplay = true;
    o.seconds = 1800.0;
    o.dataDir = data.path();
    return o;
}

nlohmann::json GameDataAsset() {
    std::ifstream in(WOBBLE_ASSET_DIR "/data/game_data.json");
    return nlohmann::json::parse(in);
}

// Coins a finished run adds on the menu's reward screen: the game data's award for its result.
int Award(const std::string& result) {
    const nlohmann::json data = GameDataAsset();
    return result == "win" ? data["CoinWin"].get<int>() : data["CoinLose"].get<int>();
}

// A won run adds one crown, a lost one none.
int Crowns(const std::string& result) {
    return result == "win" ? 1 : 0;
}

}  // namespace

TEST(ShopProgress, AutoplayBuysTheCheapestSkinItCanPayForAndTheNextRunWearsIt) {
    TempDir data;
    const nlohmann::json skins = GameDataAsset()["skins"];
    const int cheapest = skins[1]["Price"].get<int>();  // the first paid skin is the cheapest
    ASSERT_LT(cheapest, skins[2]["Price"].get<int>());
    const int start = cheapest + 20;  // enough for skin 1 only
    {
        auto store = PrefsStore::Open(PrefsFile(data.path()));
        store->SetInt("Coin", start);
        ASSERT_TRUE(store->Save());
    }

    const RunOptions o = FromTheMenu(data);
    const RunResult first = RunHeadless(o);
    ASSERT_TRUE(first.loaded) << first.error;
    ASSERT_NE(first.runResult, "unfinished");
    EXPECT_EQ(first.progress.playerSkin, 0) << "the first run wears the free skin";
    EXPECT_EQ(first.progress.coins, start + Award(first.runResult) - cheapest);
    EXPECT_EQ(first.progress.crowns, Crowns(first.runResult));
    EXPECT_EQ(first.progress.selectedSkin, 1);
    EXPECT_EQ(first.progress.ownedSkins, (std::vector<int>{0, 1}));
    EXPECT_EQ(first.progress.currentLevel, static_cast<int>(first.levels.size()))
        << "the selector stepped on once per level from level 0";
    // The report says the same.
    const nlohmann::ordered_json j = ReportJson(o, first);
    EXPECT_EQ(j["progress"]["coins"], first.progress.coins);
    EXPECT_EQ(j["progress"]["selected_skin"], 1);
    EXPECT_EQ(j["progress"]["owned_skins"], nlohmann::json::array({0, 1}));
    EXPECT_EQ(j["progress"]["crowns"], first.progress.crowns);
    EXPECT_EQ(j["progress"]["current_level"], first.progress.currentLevel);

    const RunResult second = RunHeadless(o);
    ASSERT_TRUE(second.loaded) << second.error;
    ASSERT_NE(second.runResult, "unfinished");
    EXPECT_EQ(second.progress.playerSkin, 1) << "the bought skin is worn in the next run";
    const int left = first.progress.coins + Award(second.runResult);
    // Whatever the second visit could afford it bought; the coins say exactly how much.
    int spent = 0;
    for (int s : second.progress.ownedSkins)
        if (s > 1) spent += skins[static_cast<size_t>(s)]["Price"].get<int>();
    EXPECT_EQ(second.progress.coins, left - spent);
    EXPECT_EQ(second.progress.crowns, first.progress.crowns + Crowns(second.runResult));
    EXPECT_LE(second.progress.ownedSkins.size(), 3u);
}
