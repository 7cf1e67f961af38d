// The saved progress as the shipped scenes use it: read back whatever the store holds, kept
// when the selector or a level is opened without the menu, and written through to the store
// file, so the next launch finds it. Each launch is a fresh engine on the same data folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "character/PlayerController.h"
#include "data/GameData.h"
#include "level/LevelSequence.h"
#include "menus/LevelSelector.h"
#include "menus/MenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/DataDir.h"
#include "platform/store/Prefs.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

const std::string kMenuScene = WOBBLE_ASSET_DIR "/scenes/MainMenu.json";
const std::string kSelectorScene = WOBBLE_ASSET_DIR "/scenes/LevelSelector.json";

// Writes `values` to the store file of `dataDir`, as an earlier launch (or a hand edit) left
// it.
void StoreFileHolds(const std::filesystem::path& dataDir,
                    const std::vector<std::pair<std::string, int>>& values) {
    auto store = PrefsStore::Open(PrefsFile(dataDir));
    for (const auto& [key, value] : values) store->SetInt(key, value);
    ASSERT_TRUE(store->Save());
}

// What the store file holds now, read by a store of its own as the next launch would.
int StoreFileValue(const std::filesystem::path& dataDir, const std::string& key) {
    return PrefsStore::Open(PrefsFile(dataDir))->GetInt(key);
}

int LogLinesWith(const std::string& part) {
    int n = 0;
    for (const std::string& line : Log::History()) n += line.find(part) != std::string::npos;
    return n;
}

// One launch of the game on the data folder `dataDir`, nothing loaded yet.
struct Launch {
    SceneHarness h;
    explicit Launch(const std::filesystem::path& dataDir) {
        Screen::SetSize(1280, 720);
        h.engine().AddService(std::make_unique<PrefsService>(dataDir));
        AddUiModules(h.engine());
        h.engine().CreateObject("Run")->AddComponent<LevelSequence>();
        h.Frames(1);  // the run marks itself to outlive the scene load
    }
    LevelSelector* OpenSelector() {
        EXPECT_TRUE(h.Load(kSelectorScene));
        LevelSelector* sel = h.Find<LevelSelector>("Selector");
        if (sel) sel->Find = 100;  // no waiting for the count
        return sel;
    }
    // Runs the selector from its start to the stop of its spin.
    ::testing::AssertionResult UntilStopped(LevelSelector* sel) {
        h.Frames(1);  // started: the spin is under way
        return h.RunUntil([&] { return sel->stopped(); }, 400);
    }
};

TEST(SavedProgress, TheSelectorsChosenLevelReachesTheStoreFile) {
    TempDir dir;
    StoreFileHolds(dir.path(), {{"currentLevel", 7}});
    Launch game(dir.path());
    LevelSelector* sel = game.OpenSelector();
    ASSERT_NE(sel, nullptr);
    game.h.Frames(1);
    EXPECT_EQ(StoreFileValue(dir.path(), "currentLevel"), 7) << "saved at start";
    ASSERT_TRUE(game.UntilStopped(sel));
    EXPECT_EQ(StoreFileValue(dir.path(), "currentLevel"), 8) << "saved at the stop";
}

TEST(SavedProgress, TheSelectorOpenedWithoutTheMenuStepsOnFromTheSavedLevel) {
    TempDir dir;
    StoreFileHolds(dir.path(), {{"currentLevel", 7}});
    Launch game(dir.path());
    LevelSelector* sel = game.OpenSelector();
    ASSERT_NE(sel, nullptr);
    game.h.Frames(1);
    EXPECT_EQ(sel->data->currentLevel, 7);
    ASSERT_TRUE(game.UntilStopped(sel));
    game.h.Seconds(0.45f);
    EXPECT_EQ(LevelSequence::manager->seq, std::vector<int>{10}) << "level 8 joins the run";

    // Read once a session: the second visit of the run steps on from what this run chose,
    // not from the store again.
    sel->data->currentLevel = 12;
    sel = game.OpenSelector();
    game.h.Frames(1);
    EXPECT_EQ(sel->data->currentLevel, 12);
}

TEST(SavedProgress, ALevelOpenedWithoutTheMenuDressesThePlayerInTheSavedSkin) {
    TempDir dir;
    StoreFileHolds(dir.path(), {{"Skin", 3}, {"skindetail3", 1}, {"currentLevel", 5}});
    Launch game(dir.path());
    ASSERT_TRUE(game.h.LoadIndex(3));
    auto* player = game.h.Find<PlayerController>("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->data, nullptr);
    game.h.Frames(1);
    EXPECT_EQ(player->data->selectedskin, 3);
    EXPECT_EQ(player->data->currentLevel, 5);
    const auto* body = player->gameObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->sharedMaterial(), player->data->skins[3].mat);
}

TEST(SavedProgress, ASavedLevelOutsideTheSixteenStartsFromLevelZero) {
    for (const int saved : {-1, -2, 16, 1000}) {
        SCOPED_TRACE(saved);
        TempDir dir;
        StoreFileHolds(dir.path(), {{"currentLevel", saved}, {"Coin", 30}});
        Launch game(dir.path());
        Log::ClearHistory();
        ASSERT_TRUE(game.h.Load(kMenuScene));
        game.h.Frames(1);
        const GameData* data = game.h.Find<MenuManager>("Menu")->data;
        EXPECT_EQ(data->currentLevel, 0);
        EXPECT_EQ(data->Coin, 30) << "the rest of the progress is read as saved";
        EXPECT_EQ(LogLinesWith("saved level " + std::to_string(saved)), 1);

        // The run goes on from level 0: the first spin stops on level 1, scene 3.
        LevelSelector* sel = game.OpenSelector();
        ASSERT_TRUE(game.UntilStopped(sel));
        game.h.Seconds(0.45f);
        EXPECT_EQ(LevelSequence::manager->seq, std::vector<int>{3});
        EXPECT_TRUE(game.h.RunUntil([&] { return game.h.engine().activeSceneIndex() == 3; }, 300));
    }
}

TEST(SavedProgress, ASavedSkinOutsideTheSkinListIsWornAsSkinZeroAndTheRestReadAsSaved) {
    for (const int saved : {-1, 14, 1000}) {
        SCOPED_TRACE(saved);
        TempDir dir;
        StoreFileHolds(
            dir.path(),
            {{"Skin", saved}, {"Coin", 30}, {"Crown", 2}, {"currentLevel", 6}, {"skindetail2", 1}});
        Launch game(dir.path());
        Log::ClearHistory();
        ASSERT_TRUE(game.h.Load(kMenuScene));
        game.h.Frames(1);
        const GameData* data = game.h.Find<MenuManager>("Menu")->data;
        ASSERT_EQ(data->skins.size(), 14u);  // the shipped game data: 14 is the first past it
        EXPECT_EQ(data->selectedskin, 0);
        EXPECT_EQ(data->Coin, 30);
        EXPECT_EQ(data->Crown, 2);
        EXPECT_EQ(data->currentLevel, 6);
        EXPECT_TRUE(data->skins[2].isbuy);
        EXPECT_EQ(game.h.Find<SkinnedMeshRenderer>("Showroom")->sharedMaterial(),
                  data->skins[0].mat);
        // Told once, not on every frame or by every screen that wears the skin.
        game.h.Frames(30);
        EXPECT_EQ(LogLinesWith("saved skin " + std::to_string(saved)), 1);
        EXPECT_EQ(LogLinesWith("outside the game data"), 0);
        // Loading changes nothing in the store; the next save writes the skin worn.
        EXPECT_EQ(StoreFileValue(dir.path(), "Skin"), saved);
        game.h.Find<MenuManager>("Menu")->SaveData();
        EXPECT_EQ(StoreFileValue(dir.path(), "Skin"), 0);
    }
}

TEST(SavedProgress, AStoreThatCannotBeWrittenIsReportedOncePerSession) {
    TempDir dir;
    // A file where the data folder should be: the store can only live in memory.
    const std::filesystem::path notAFolder = dir.Write("data", "not a folder");
    Log::ClearHistory();
    Launch game(notAFolder);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        LevelSelector* sel = game.OpenSelector();
        ASSERT_NE(sel, nullptr);
        ASSERT_TRUE(game.UntilStopped(sel));
    }
    ASSERT_TRUE(game.h.Load(kMenuScene));
    game.h.Frames(1);
    game.h.Find<MenuManager>("Menu")->SaveData();
    int storeLines = 0;
    for (const std::string& line : Log::History())
        storeLines += line.find(notAFolder.string()) != std::string::npos ||
                      line.find("written") != std::string::npos;
    EXPECT_EQ(storeLines, 1);
}

}  // namespace
