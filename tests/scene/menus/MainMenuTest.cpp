// The main menu scene as it ships: saved progress in and out of the preferences store, the
// showroom character, the coin and crown counts, the result carrier, the carried result of
// the last run, and the settings panel. Each "visit" is a fresh engine on the same data
// folder, as when the game is started again.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "character/InputManager.h"
#include "data/GameData.h"
#include "level/LevelSequence.h"
#include "level/PointPlus.h"
#include "menus/MenuManager.h"
#include "menus/MenuSettings.h"
#include "menus/PointPlusUI.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/input/InputInjector.h"
#include "platform/render/Fx.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/services/Ads.h"
#include "platform/store/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "support/SceneHarness.h"
#include "support/TempDir.h"

namespace {

// Drives the shipped menu scene without a player: a visit loads it, taps controls or calls the
// menu directly, runs frames, and then looks at scene objects, the preferences store, the audio
// mixer and the ad log. Two visits on one TempDir share just what was saved in that folder, which
// is how the tests tell saved state from state in memory. Within a visit, the GameData and the
// PointPlus carrier are expected to outlive scene loads, while pointers into the scene have to be
// looked up again. The ad log is shared by the whole program, so tests that count requests reset
// it before and after.
const std::string kMenuScene = WOBBLE_ASSET_DIR "/scenes/MainMenu.json";

// One start of the game on the data folder `dir`, in the main menu.
struct Visit {
    // Declared before the injector because members are built in this order, and the injector needs
    // a live engine.
    SceneHarness h;
    InputInjector in{h.engine()};
    // Null until Open has run. A test that calls h.Load itself leaves this pointing at the
    // previous scene's menu, so look the menu up again before using it.
    MenuManager* menu = nullptr;
    // Set by Open and left alone by Reenter and EndRun: tests go on reading the same GameData
    // after a scene change, and so rely on it outliving the scene.
    GameData* data = nullptr;

    // With `open` false no scene is loaded and `menu` and `data` stay null. A test can then fill
    // the store before the menu reads it, or load a level in place of the menu.
    explicit Visit(const TempDir& dir, bool open = true) {
        Screen::SetSize(1280, 720);
        // The store has to be in place before any scene loads, because the menu reads the saved
        // progress while it opens.
        h.engine().AddService(std::make_unique<PrefsService>(dir.path()));
        AddUiModules(h.engine());
        if (open) Open();
    }
    void Open() {
        EXPECT_TRUE(h.Load(kMenuScene));
        menu = h.Find<MenuManager>("Menu");
        // A scene without a menu leaves both pointers null, so the failure shows up as a failed
        // expectation here or in the test before anything is read through them.
        data = menu ? menu->data : nullptr;
        h.Frames(1);
    }
    void Tap(const std::string& path) {
        // The control must exist, since the lookup is used without a check. The centre is taken
        // once, before the press, so press and release land on the same spot even if the control
        // moves in between.
        const Vector2 at = h.Find<RectTransform>(path)->rect().center();
        // Press and release fall in separate frames so that the UI sees both. A tap therefore
        // costs two frames, during which a running coin count also moves on.
        in.TouchDown(0, at);
        h.Frames(1);
        in.TouchUp(0, at);
        h.Frames(1);
    }
    // Leaves for the menu scene again at the end of a frame, as a control or the level
    // manager does.
    void Reenter() {
        h.engine().LoadScene(kMenuScene);
        // The switch waits for the end of a frame: the first frame carries it out and the second
        // runs the new scene. The menu can be looked up only after that.
        h.Frames(2);
        menu = h.Find<MenuManager>("Menu");
    }
    bool Shown(const std::string& path) {
        // Reports the object's own switch, not whether its parents are on, so a child of a hidden
        // panel can still count as shown. A wrong path fails the test with the path in the
        // message.
        GameObject* go = h.Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go && go->activeSelf();
    }
    int Carriers() {
        std::vector<PointPlus*> all;
        h.engine().FindObjectsOfType(all, true);
        int live = 0;
        // Objects already marked destroyed may still be listed, so they are left out. A duplicate
        // that removed itself does not count as a second carrier.
        for (PointPlus* p : all) live += p->destroyed() ? 0 : 1;
        return live;
    }
};

TEST(MainMenuProgress, AFirstStartHasNothingButTheFreeSkin) {
    TempDir dir;
    Visit v(dir);
    ASSERT_NE(v.data, nullptr);
    EXPECT_EQ(v.data->Coin, 0);
    EXPECT_EQ(v.data->Crown, 0);
    EXPECT_EQ(v.data->selectedskin, 0);
    EXPECT_EQ(v.data->currentLevel, 0);
    // At least two skins are needed, or the loop below would check nothing and still pass.
    ASSERT_GE(v.data->skins.size(), 2u);
    EXPECT_TRUE(v.data->skins[0].isbuy);
    for (size_t i = 1; i < v.data->skins.size(); ++i) EXPECT_FALSE(v.data->skins[i].isbuy) << i;
}

TEST(MainMenuProgress, SaveWritesEveryKeyAndTheNextStartReadsThemBack) {
    TempDir dir;
    {
        // The inner block ends the first visit before the second begins, while the folder,
        // declared outside it, stays. No two engines run on the store at once.
        Visit v(dir);
        v.data->Coin = 1234;
        v.data->Crown = 7;
        v.data->selectedskin = 3;
        v.data->currentLevel = 11;
        v.data->skins[3].isbuy = true;
        v.data->skins[5].isbuy = true;
        v.menu->SaveData();
        EXPECT_EQ(Prefs::GetInt("Coin"), 1234);
        EXPECT_EQ(Prefs::GetInt("Crown"), 7);
        EXPECT_EQ(Prefs::GetInt("Skin"), 3);
        EXPECT_EQ(Prefs::GetInt("currentLevel"), 11);
        // Every skin has its own key, and skins not owned are expected as 0: with skins 3 and 5
        // bought, "skindetail4" holds 0 and "skindetail5" holds 1.
        for (size_t i = 0; i < v.data->skins.size(); ++i)
            EXPECT_EQ(Prefs::GetInt("skindetail" + std::to_string(i)),
                      v.data->skins[i].isbuy ? 1 : 0)
                << i;
    }
    Visit again(dir);
    EXPECT_EQ(again.data->Coin, 1234);
    EXPECT_EQ(again.data->Crown, 7);
    EXPECT_EQ(again.data->selectedskin, 3);
    EXPECT_EQ(again.data->currentLevel, 11);
    // Starts at 1 because skin 0's flag is not taken from the store; a test below covers that
    // rule.
    for (size_t i = 1; i < again.data->skins.size(); ++i)
        EXPECT_EQ(again.data->skins[i].isbuy, i == 3 || i == 5) << i;
    // The showroom wears the saved skin.
    const auto* body = again.h.Find<SkinnedMeshRenderer>("Showroom");
    EXPECT_EQ(body->sharedMaterial(), again.data->skins[3].mat);
}

TEST(MainMenuProgress, SkinZerosOwnedFlagIsWrittenButNeverReadBack) {
    const struct {
        const char* name;
        bool authored;  // skin 0's flag in the game data when the menu loads
        int stored;     // "skindetail0" in the store
    } cases[] = {{"stored 0, authored owned", true, 0},
                 {"stored 1, authored not owned", false, 1},
                 {"never stored, authored owned", true, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Opened later, so that the store already holds the case's values when the menu first
        // loads.
        Visit v(dir, false);
        // -1 stands for a key that is absent, which is a different case from a stored 0.
        if (c.stored >= 0) Prefs::SetInt("skindetail0", c.stored);
        // A control value: if loading did nothing at all, skin 0 would keep its flag too, and skin
        // 1 shows that the load really happened.
        Prefs::SetInt("skindetail1", 1);
        v.Open();
        // The flag is set after opening and LoadData is called again by hand, so the authored
        // value is known at the moment of loading. In the second case a stored 1 must leave it
        // false, and saving then turns that 1 into 0.
        v.data->skins[0].isbuy = c.authored;
        v.menu->LoadData();
        EXPECT_EQ(v.data->skins[0].isbuy, c.authored);
        EXPECT_TRUE(v.data->skins[1].isbuy) << "the other skins are read";
        v.menu->SaveData();
        EXPECT_EQ(Prefs::GetInt("skindetail0"), c.authored ? 1 : 0);
    }
}

TEST(MainMenuProgress, APurchaseStaysOwnedSelectedAndPaidForAfterLeavingTheMenu) {
    TempDir dir;
    {
        Visit v(dir);
        v.data->Coin = 500;
        v.menu->SaveData();
        // What the shop does on a purchase: pay, own, wear, save.
        v.data->Coin -= v.data->skins[2].Price;
        v.data->skins[2].isbuy = true;
        v.data->selectedskin = 2;
        v.menu->SaveData();
        v.menu->LoadLevel(v.h.files().BuildIndexOf("scenes/Sandbox.json"));
        // One frame carries out the move to the level, so that Reenter really comes from another
        // scene and not from the menu itself.
        v.h.Frames(1);
        v.Reenter();
        // The price comes off once: coming back must neither restore the 500 coins nor charge
        // again.
        EXPECT_EQ(v.data->Coin, 500 - v.data->skins[2].Price);
        EXPECT_TRUE(v.data->skins[2].isbuy);
        EXPECT_EQ(v.data->selectedskin, 2);
    }
    Visit next(dir);
    EXPECT_EQ(next.data->Coin, 500 - next.data->skins[2].Price);
    EXPECT_TRUE(next.data->skins[2].isbuy);
    EXPECT_EQ(next.data->selectedskin, 2);
}

TEST(MainMenuProgress, EnteringTheMenuReplacesUnsavedChanges) {
    TempDir dir;
    Visit v(dir);
    v.data->Coin = 40;
    v.menu->SaveData();
    // Neither this nor the skin below is saved. SaveData has just stored 40 coins and a 0 for skin
    // 4, so the next load has explicit values to put back.
    v.data->Coin = 9999;
    v.data->skins[4].isbuy = true;
    ASSERT_TRUE(v.h.Load(kMenuScene));
    v.h.Frames(1);
    EXPECT_EQ(v.data->Coin, 40);
    EXPECT_FALSE(v.data->skins[4].isbuy);
}

TEST(MainMenuRun, TheRandomContinuationDrawsEveryLevelSceneAndNeverTheSelector) {
    TempDir dir;
    Visit v(dir);
    LevelSequence* run = LevelSequence::manager;
    ASSERT_NE(run, nullptr);
    std::set<int> drawn;
    // The draw is random, so a single run need not show every scene. The set gathers the results
    // of 40 runs.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Emptying the sequence starts a new run, in which all levels can be drawn again.
        run->seq.clear();
        // A result of 0 means that the run has no level left and ends the loop; it is not added to
        // the set.
        for (int n; (n = run->GetNextLevel()) != 0;) drawn.insert(n);
    }
    std::set<int> levelScenes;
    // Level n has build index n + 2, so the first level is 2. Index 1 is the level selector, and
    // comparing the sets for equality also catches a draw of 1.
    for (int level = 0; level < GameData::kLevelCount; ++level) levelScenes.insert(level + 2);
    EXPECT_EQ(drawn, levelScenes);
}

TEST(MainMenuProgress, CountsShowTheCoinsAndCrowns) {
    TempDir dir;
    Visit v(dir);
    auto* coins = v.h.Find<Text>("MenuCanvas/TopBar/Coins/Count");
    auto* crowns = v.h.Find<Text>("MenuCanvas/TopBar/Crowns/Count");
    EXPECT_EQ(coins->text, "0");
    v.data->Coin = 2150;
    v.data->Crown = 12;
    // The labels follow the data by themselves: nothing tells them of the change, and one frame is
    // enough for them to show it.
    v.h.Frames(1);
    EXPECT_EQ(coins->text, "2150");
    EXPECT_EQ(crowns->text, "12");
}

TEST(MainMenu, TheResultCarrierIsMadeOnceHoweverOftenTheMenuOpens) {
    TempDir dir;
    Visit v(dir);
    EXPECT_EQ(v.Carriers(), 1);
    PointPlus* first = PointPlus::manager;
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 3; ++i) v.Reenter();
    EXPECT_EQ(v.Carriers(), 1);
    // The count alone would also pass if each visit replaced the carrier. The same pointer shows
    // that the first one stays, and with it any result it carries.
    EXPECT_EQ(PointPlus::manager, first);
}

TEST(MainMenu, EachVisitStartsAFreshRun) {
    TempDir dir;
    Visit v(dir);
    ASSERT_NE(LevelSequence::manager, nullptr);
    // Stands for a run in progress that must not leak into the next visit.
    LevelSequence::manager->seq = {5, 9};
    ASSERT_TRUE(v.h.Load(kMenuScene));
    v.h.Frames(1);
    // Read again through the static pointer, since the sequence after the load may be another
    // object than the one filled above.
    ASSERT_NE(LevelSequence::manager, nullptr);
    EXPECT_TRUE(LevelSequence::manager->seq.empty());
}

TEST(MainMenu, ChangePosPutsTheShowroomCharacterOnTheLineWhateverItsHeight) {
    const struct {
        Vector3 before;
        float x;
    } cases[] = {{{0, 0, 0}, 2.5f}, {{1, 3, 4}, 2.5f}, {{-4, -1, 0.5f}, -1.9f}, {{2, 0, 0}, 0}};
    TempDir dir;
    Visit v(dir);
    Transform& t = v.h.Find("Showroom")->transform();
    for (const auto& c : cases) {
        // The starting height and depth must not survive: from (1, 3, 4), ChangePos(2.5) gives
        // (2.5, 0, 0). The position is set and not added to, so exact comparison holds.
        t.SetLocalPosition(c.before);
        v.menu->ChangePos(c.x);
        EXPECT_EQ(t.localPosition(), Vector3(c.x, 0, 0));
    }
}

TEST(MainMenu, PanelsSwitchFromTheControls) {
    TempDir dir;
    Visit v(dir);
    GameObject* home = v.h.Find("MenuCanvas/Home");
    GameObject* settings = v.h.Find("MenuCanvas/Settings");
    EXPECT_TRUE(home->activeSelf());
    EXPECT_FALSE(settings->activeSelf());
    AudioMixer& mixer = AudioModule::Of(v.h.engine())->mixer();
    // Drops whatever played while the menu opened, so that the log holds just the sounds of the
    // tap.
    mixer.ClearLog();
    v.Tap("MenuCanvas/Home/SettingsButton");
    const auto plays = mixer.PlayLog();
    // Must stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(plays.size(), 1u) << "one click sound";
    EXPECT_STREQ(plays[0].object, "Sfx");
    EXPECT_FALSE(home->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
    EXPECT_LT(v.h.Find("Showroom")->transform().localPosition().x, 0.0f) << "stepped aside";
    v.Tap("MenuCanvas/Settings/Card/DoneButton");
    EXPECT_TRUE(home->activeSelf());
    EXPECT_FALSE(settings->activeSelf());
    // A panel index the menu does not have changes nothing.
    v.menu->ActiveMenu(7);
    v.menu->ActiveMenu(-1);
    EXPECT_TRUE(home->activeSelf());
    v.menu->DisableAllMenu();
    EXPECT_FALSE(home->activeSelf());
}

// Interstitial requests of any kind (a show or a cache) since the last Ads::Reset.
int InterstitialRequests() {
    // Both kinds are counted because the menu shows an ad when a fresh one is ready and caches one
    // otherwise; either way it has asked once.
    return Ads::CountCalls(Ads::Call::Kind::Show, Ads::kInterstitial) +
           Ads::CountCalls(Ads::Call::Kind::Cache, Ads::kInterstitial);
}

// Ends a run the way the level manager does and enters the menu again (at once, so the
// menu left behind never sees the result, as the level scene has no reward screen).
void EndRun(Visit& v, bool won) {
    // The flags are set on the carrier before the load, because the menu being opened reads and
    // clears them. Set afterwards, they would come too late for this visit.
    PointPlus::manager->ReturnfromGame = true;
    PointPlus::manager->IsWin = won;
    EXPECT_TRUE(v.h.Load(kMenuScene));
    v.menu = v.h.Find<MenuManager>("Menu");
    // Lets the reward screen start its count, so callers see a count under way. `data` is not
    // looked up again and stays the same object.
    v.h.Frames(2);
}

// Looked up on each call, as a pointer taken before EndRun would belong to the previous scene.
PointPlusUI* Reward(Visit& v) {
    return v.h.Find<PointPlusUI>("RewardScreen");
}

TEST(RewardScreen, CoinsRingAsTheCountRunsUpAndWhenTheyAreSpent) {
    TempDir dir;
    Visit v(dir);
    AudioMixer& mixer = AudioModule::Of(v.h.engine())->mixer();
    auto coins = [&] {
        int n = 0;
        // A log entry may have no clip, so that is checked before its name is read; the match adds
        // 1 or 0.
        for (const auto& r : mixer.PlayLog()) n += r.clip && r.clip->name == "coin";
        return n;
    };
    mixer.ClearLog();
    EndRun(v, true);
    PointPlusUI* screen = Reward(v);
    // The limit of 60 * 30 = 1800 makes a count that does not finish fail the test instead of
    // hanging it.
    ASSERT_TRUE(v.h.RunUntil([&] { return !screen->dothis; }, 60 * 30));
    // The last coins of the count ring a moment after it.
    v.h.Seconds(0.3f);
    const int counted = coins();
    EXPECT_GE(counted, 2) << "the count rings as it goes";
    EXPECT_LT(counted, screen->coin) << "but not once per coin of a fast count";
    v.h.Seconds(0.5f);
    EXPECT_EQ(coins(), counted) << "and stops with it";
    // The shop takes the price.
    v.data->Coin -= 10;
    v.h.Frames(1);
    EXPECT_EQ(coins(), counted + 1);
}

TEST(RewardScreen, ARunsAwardIsGrantedAndSavedAtOnceAndTheCountRunsUpToIt) {
    const struct {
        bool win;
        const char* crowns;
        int crownsGained;
        int adRequests;
    } cases[] = {{true, "1", 1, 0}, {false, "0", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "won" : "lost");
        TempDir dir;
        Visit v(dir);
        EXPECT_FALSE(v.Shown("MenuCanvas/Reward")) << "no run played yet";
        // A saved balance other than zero shows that the award is added and does not replace what
        // was there: the result must be 30 + award.
        v.data->Coin = 30;
        v.menu->SaveData();
        const int award = c.win ? v.data->CoinWin : v.data->CoinLose;
        // With an award of 0 or 1 the count could be over before the check further down that it is
        // still on its way.
        ASSERT_GT(award, 1);
        Ads::Reset();
        EndRun(v, c.win);
        EXPECT_TRUE(v.Shown("MenuCanvas/Reward"));
        // Reading the result uses it up. If either flag stayed set, the next visit would grant the
        // award again.
        EXPECT_FALSE(PointPlus::manager->ReturnfromGame);
        EXPECT_FALSE(PointPlus::manager->IsWin);
        // Granted and saved before the count has got anywhere.
        EXPECT_EQ(v.data->Coin, 30 + award);
        EXPECT_EQ(v.data->Crown, c.crownsGained);
        EXPECT_EQ(Prefs::GetInt("Coin"), 30 + award);
        EXPECT_EQ(Prefs::GetInt("Crown"), c.crownsGained);
        EXPECT_EQ(v.h.Find<Text>("MenuCanvas/Reward/Card/Crowns/Count")->text, c.crowns);
        EXPECT_EQ(InterstitialRequests(), c.adRequests) << "a lost run asks for an ad";
        PointPlusUI* screen = Reward(v);
        EXPECT_TRUE(screen->dothis);
        // The balance is already complete while the number on screen still lags behind: the count
        // is display only, and the grant does not wait for it.
        EXPECT_LT(screen->coin, award);
        ASSERT_TRUE(v.h.RunUntil([&] { return !screen->dothis; }, 60 * 30));
        EXPECT_EQ(screen->coin, award);
        EXPECT_EQ(v.h.Find<Text>("MenuCanvas/Reward/Card/Coins/Count")->text,
                  std::to_string(award));
        v.Tap("MenuCanvas/Reward/Card/CloseButton");
        EXPECT_FALSE(v.Shown("MenuCanvas/Reward"));
        // The next visit has nothing to award.
        v.Reenter();
        EXPECT_FALSE(v.Shown("MenuCanvas/Reward"));
        EXPECT_EQ(v.data->Coin, 30 + award);
        // Leaves no requests behind for the next case or test, since the log outlives this visit.
        Ads::Reset();
    }
}

TEST(RewardScreen, TheDoublingGrantsTheAwardOnceMoreAndOnlyOnce) {
    const struct {
        bool win;
        const char* crowns;
        int crownsGained;
        int adRequests;
    } cases[] = {{true, "2", 2, 1}, {false, "0", 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.win ? "won" : "lost");
        TempDir dir;
        Visit v(dir);
        const int award = c.win ? v.data->CoinWin : v.data->CoinLose;
        Ads::Reset();
        EndRun(v, c.win);
        v.Tap("MenuCanvas/Reward/Card/DoubleButton");
        EXPECT_FALSE(v.Shown("MenuCanvas/Reward/Card/DoubleButton")) << "used up";
        // The visit starts with no coins, so the total is the award plus its repeat. Requests add
        // up the same way: a win asks for none and the doubling for one, a loss makes 1 + 1 = 2.
        EXPECT_EQ(v.data->Coin, 2 * award);
        EXPECT_EQ(v.data->Crown, c.crownsGained);
        EXPECT_EQ(Prefs::GetInt("Coin"), 2 * award) << "saved at once";
        EXPECT_EQ(v.h.Find<Text>("MenuCanvas/Reward/Card/Crowns/Count")->text, c.crowns);
        EXPECT_EQ(InterstitialRequests(), c.adRequests) << "the doubling asks for an ad";
        // A second doubling (a double tap, a binding that calls it twice) grants nothing.
        Reward(v)->Reward_x2();
        EXPECT_EQ(v.data->Coin, 2 * award);
        EXPECT_EQ(v.data->Crown, c.crownsGained);
        EXPECT_EQ(InterstitialRequests(), c.adRequests);
        PointPlusUI* screen = Reward(v);
        ASSERT_TRUE(v.h.RunUntil([&] { return !screen->dothis; }, 60 * 30));
        EXPECT_EQ(screen->coin, 2 * award) << "the count goes on to twice the award";
        Ads::Reset();
    }
}

TEST(RewardScreen, DoublingWithNoAwardToDoubleGrantsNothing) {
    TempDir dir;
    Visit v(dir);
    Ads::Reset();
    // No run has ended, so there is nothing to repeat. The call must not open the screen or cost
    // the player an ad.
    Reward(v)->Reward_x2();
    v.h.Frames(1);
    EXPECT_EQ(v.data->Coin, 0);
    EXPECT_EQ(v.data->Crown, 0);
    EXPECT_EQ(InterstitialRequests(), 0);
    EXPECT_FALSE(v.Shown("MenuCanvas/Reward"));
    Ads::Reset();
}

TEST(RewardScreen, AZeroAwardShowsZeroAndStopsAtOnceAlsoAfterDoubling) {
    TempDir dir;
    Visit v(dir);
    // Changed in the shared GameData before the run ends; it still holds when the new menu
    // computes the award.
    v.data->CoinLose = 0;
    EndRun(v, false);
    PointPlusUI* screen = Reward(v);
    EXPECT_FALSE(screen->dothis);
    EXPECT_EQ(v.h.Find<Text>("MenuCanvas/Reward/Card/Coins/Count")->text, "0");
    // Twice zero is still zero, so the doubling must not start the count again and leave it
    // waiting for a coin that does not come.
    screen->Reward_x2();
    v.h.Frames(1);
    EXPECT_FALSE(screen->dothis);
    EXPECT_EQ(screen->coin, 0);
    EXPECT_EQ(v.data->Coin, 0);
}

TEST(RewardScreen, WithNoWaitPerStepTheCountAdvancesOneCoinAFrame) {
    TempDir dir;
    Visit v(dir);
    PointPlusUI* screen = Reward(v);
    // Without a wait, several steps would fit into one frame, or none. The rule is one coin per
    // frame, so an award of 5 reads 1, 2, 3, 4, 5.
    screen->duration = 0.0f;
    v.data->CoinLose = 5;
    // Called directly, without a scene load, so that no frame of the count has passed before the
    // loop starts.
    screen->AddPoint(false);
    for (int frame = 1; frame <= 5; ++frame) {
        v.h.Frames(1);
        EXPECT_EQ(screen->coin, frame);
    }
    // The fifth frame shows the last coin; the count is required to have ended one frame later.
    v.h.Frames(1);
    EXPECT_FALSE(screen->dothis);
    EXPECT_EQ(v.h.Find<Text>("MenuCanvas/Reward/Card/Coins/Count")->text, "5");
}

TEST(RewardScreen, TheCrownBadgeOfAWonRunShowsForTenSeconds) {
    TempDir dir;
    Visit v(dir);
    EXPECT_FALSE(v.Shown("MenuCanvas/Reward/Card/CrownBadge"));
    PointPlusUI* screen = Reward(v);
    screen->AddPoint(true);
    EXPECT_TRUE(v.Shown("MenuCanvas/Reward/Card/CrownBadge"));
    // With ten seconds for the badge, the checks fall at about 9.9 and 10.1. The tenth of a second
    // on each side leaves room for the length of a frame.
    v.h.Seconds(PointPlusUI::kCrownBadgeSeconds - 0.1f);
    EXPECT_TRUE(v.Shown("MenuCanvas/Reward/Card/CrownBadge"));
    v.h.Seconds(0.2f);
    EXPECT_FALSE(v.Shown("MenuCanvas/Reward/Card/CrownBadge"));
}

TEST(RewardScreen, StoppingTheGameDuringTheCountLosesNothingGranted) {
    TempDir dir;
    // Kept outside the block because the GameData it is read from is gone when the second start is
    // checked.
    int award = 0;
    {
        Visit v(dir);
        award = v.data->CoinWin;
        EndRun(v, true);
        v.Tap("MenuCanvas/Reward/Card/DoubleButton");
        // The visit has to end during the count; had it finished, the test would say nothing about
        // stopping early.
        ASSERT_TRUE(Reward(v)->dothis);
        // The program ends here, mid-count: nothing else is saved.
    }
    Visit again(dir);
    EXPECT_EQ(again.data->Coin, 2 * award);
    EXPECT_EQ(again.data->Crown, 2);
    EXPECT_FALSE(again.Shown("MenuCanvas/Reward")) << "a new start awards nothing";
}

TEST(MainMenu, PlayAsksForAnInterstitialAndOpensTheLevelSelector) {
    using Kind = Ads::Call::Kind;
    const struct {
        const char* name;
        bool ready, precache;
        Kind asked;
    } cases[] = {{"nothing ready", false, false, Kind::Cache},
                 {"a fresh one ready", true, false, Kind::Show},
                 {"only a precache one", true, true, Kind::Cache}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Visit v(dir);
        // Clears requests made while the menu opened, so that the one call expected below is the
        // one Play makes.
        Ads::Reset();
        // A ready ad is not enough: when it is a precache one, Play asks for a new one to be
        // cached and does not show it.
        if (c.ready) Ads::MakeReady(Ads::kInterstitial, c.precache);
        v.Tap("MenuCanvas/Home/PlayButton");
        ASSERT_EQ(Ads::Calls().size(), 1u);
        EXPECT_EQ(Ads::Calls()[0].kind, c.asked);
        EXPECT_EQ(Ads::Calls()[0].adType, Ads::kInterstitial);
        // The tap itself ran two frames; one more makes sure that the scene change has been
        // carried out before the index is read.
        v.h.Frames(1);
        EXPECT_EQ(v.h.engine().activeSceneIndex(), 1);
        Ads::Reset();
    }
}

TEST(MainMenuSettings, VolumesReachTheMixerAndHoldToTheNextStart) {
    TempDir dir;
    {
        Visit v(dir);
        AudioMixer& mixer = AudioModule::Of(v.h.engine())->mixer();
        // Starts at a value other than the expected 0, so that the 0 must really have come from
        // the mixer.
        float dB = 1.0f;
        ASSERT_TRUE(mixer.GetFloat("musicVol", dB));
        EXPECT_EQ(dB, 0.0f) << "full volume before any choice";
        v.h.Find<Slider>("MenuCanvas/Settings/Card/Music/Slider")->SetValue(-24.0f);
        v.h.Find<Slider>("MenuCanvas/Settings/Card/Effects/Slider")->SetValue(-80.0f);
        ASSERT_TRUE(mixer.GetFloat("musicVol", dB));
        EXPECT_EQ(dB, -24.0f);
        ASSERT_TRUE(mixer.GetFloat("sfxVol", dB));
        EXPECT_EQ(dB, -80.0f);
    }
    // No slider is touched in this visit, so the volumes can reach the mixer just by way of the
    // store.
    Visit next(dir);
    AudioMixer& mixer = AudioModule::Of(next.h.engine())->mixer();
    float dB = 0.0f;
    ASSERT_TRUE(mixer.GetFloat("musicVol", dB));
    EXPECT_EQ(dB, -24.0f);
    ASSERT_TRUE(mixer.GetFloat("sfxVol", dB));
    EXPECT_EQ(dB, -80.0f);
    EXPECT_EQ(next.h.Find<Slider>("MenuCanvas/Settings/Card/Music/Slider")->value, -24.0f);
}

TEST(MainMenuSettings, CameraShakeIsOnUntilSwitchedOffAndStaysOff) {
    TempDir dir;
    {
        Visit v(dir);
        FxModule* fx = v.h.engine().Module<FxModule>();
        EXPECT_TRUE(fx->shakeEnabled()) << "a player who never chose gets the shake";
        v.Tap("MenuCanvas/Home/SettingsButton");
        v.Tap("MenuCanvas/Settings/Card/Shake/Off");
        EXPECT_FALSE(fx->shakeEnabled());
        // With the shake off, a request made through the effects module is swallowed there, so
        // levels can ask for a shake without checking the setting.
        fx->Shake(1.0f, 1.0f);
        EXPECT_EQ(fx->ShakeOffset(), Vector3(0.0f)) << "nothing moves the picture";
    }
    Visit next(dir);
    EXPECT_FALSE(next.h.engine().Module<FxModule>()->shakeEnabled()) << "the choice was saved";
    next.Tap("MenuCanvas/Home/SettingsButton");
    next.Tap("MenuCanvas/Settings/Card/Shake/On");
    EXPECT_TRUE(next.h.engine().Module<FxModule>()->shakeEnabled());
}

TEST(MainMenuSettings, TheChosenControlModeDrivesTheLevelsInputRouter) {
    const struct {
        const char* choice;  // null: never chosen
        ControlMode inLevel;
    } cases[] = {{nullptr, ControlMode::KeyBoard},
                 {"Touch", ControlMode::touch},
                 {"Keyboard", ControlMode::KeyBoard}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice ? c.choice : "never chosen");
        TempDir dir;
        {
            Visit v(dir);
            if (c.choice) {
                v.Tap("MenuCanvas/Home/SettingsButton");
                // Keyboard is already the mode of a player who never chose, so tapping it alone
                // would prove nothing. Touch is chosen first, and the second tap has to switch
                // back.
                if (std::string(c.choice) == "Keyboard")
                    v.Tap("MenuCanvas/Settings/Card/Controls/Touch");
                v.Tap(std::string("MenuCanvas/Settings/Card/Controls/") + c.choice);
                // The setting is a plain number that must equal the ControlMode value; changing
                // the order of either side would send players to the wrong controls.
                EXPECT_EQ(v.h.Find<MenuSettings>("Menu")->controlMode(),
                          static_cast<int>(c.inLevel));
            }
        }
        // The menu is not opened here, so the level's router has to find the choice in the store
        // by itself.
        Visit level(dir, false);
        ASSERT_TRUE(level.h.Load("menus/InputRouting.json"));
        EXPECT_EQ(level.h.Find<InputManager>("TouchControls")->controlMode, c.inLevel);
    }
}

}  // namespace
